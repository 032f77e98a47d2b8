#pragma once
// Background polls of outside state ("every 100 ms until disconnected"). Two modes:
// - Simulated: the poll is checked on the World's clock every interval, deterministically.
// - Threads: a real worker thread sleeps the interval between checks and posts the
//   continuation to the main-thread queue. The predicate then runs on the worker, so it may
//   read only values that are safe to read from another thread (atomics).
// Either way the awaiting code resumes on the main thread.
#include <atomic>
#include <coroutine>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class World;

enum class SchedulerMode { Simulated, Threads };

class Scheduler {
public:
    explicit Scheduler(World& world) : world_(world) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    SchedulerMode mode() const { return mode_; }
    void set_mode(SchedulerMode m) { mode_ = m; }

    // co_await PollUntil(pred) resumes with true once pred() holds (checked at once, then every
    // interval), or with false once `timeout` seconds passed. With an owner, a poll whose owner
    // is gone by then ends the awaiting flow instead of resuming it on a dead object.
    struct PollAwaiter {
        Scheduler* scheduler;
        std::function<bool()> predicate;
        double interval;
        double timeout;
        std::shared_ptr<LifeBlock> owner;
        bool result = false;
        bool await_ready() {
            result = predicate();
            return result;
        }
        void await_suspend(std::coroutine_handle<> h);
        bool await_resume() const { return result; }
    };
    PollAwaiter PollUntil(std::function<bool()> predicate, double interval = 0.1,
                          double timeout = 30.0, const Object* owner = nullptr) {
        return PollAwaiter{this, std::move(predicate), interval, timeout,
                           owner ? owner->life() : nullptr};
    }
    // co_await Delay(s): resumes after s seconds (world clock in simulated mode).
    PollAwaiter Delay(double seconds, const Object* owner = nullptr);

    // Called by the World at the start of each frame (simulated mode checks).
    void Tick();
    // Ends every pending poll (threads joined, suspended flows destroyed). Called at World end.
    void Shutdown();
    size_t pending() const;

private:
    struct Entry {
        std::coroutine_handle<> handle;
        std::function<bool()> predicate;
        double interval;
        double deadline;
        double nextCheck;
        std::shared_ptr<LifeBlock> owner;
        bool* result;
        std::shared_ptr<std::atomic<bool>> stop;
        std::thread worker;
    };
    void Complete(long long id, bool value);

    World& world_;
    SchedulerMode mode_ = SchedulerMode::Simulated;
    mutable std::mutex mutex_;
    std::map<long long, Entry> entries_;
    long long nextId_ = 1;
    bool shuttingDown_ = false;
};

}  // namespace engine
