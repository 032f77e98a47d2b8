/*
 * Keeps suspended polls in a map by id, guarded by one mutex, and resumes each when its predicate
 * holds or its time is up. PollAwaiter registers the entry; then either Tick checks it on the
 * world clock or a worker thread checks it and posts the outcome to the main queue. Both routes
 * end in Complete, which removes the entry before touching the coroutine, so an id is completed at
 * most once.
 */
#include "engine/core/scheduler.h"

#include <chrono>

#include "engine/core/world.h"

namespace engine {

Scheduler::~Scheduler() {
    Shutdown();
}

void Scheduler::PollAwaiter::await_suspend(std::coroutine_handle<> h) {
    Scheduler& s = *scheduler;
    std::lock_guard lock(s.mutex_);
    long long id = s.nextId_++;
    double now = s.world_.realtime();
    Entry& e = s.entries_[id];
    e.handle = h;
    e.predicate = predicate;
    e.interval = interval;
    e.deadline = now + timeout;
    e.nextCheck = now + interval;
    e.owner = owner;
    // Points into the awaiter, which lives in the suspended coroutine's frame, so it is valid only
    // until that frame is resumed or destroyed.
    e.result = &result;
    e.stop = std::make_shared<std::atomic<bool>>(false);
    if (s.mode_ == SchedulerMode::Threads) {
        // The worker gets its own copies because Complete and Shutdown move the entry out of the
        // map while the thread may still be finishing.
        auto pred = predicate;
        auto stop = e.stop;
        double iv = interval, to = timeout;
        World* world = &s.world_;
        Scheduler* self = &s;
        e.worker = std::thread([pred, stop, iv, to, world, self, id] {
            auto start = std::chrono::steady_clock::now();
            auto step = std::chrono::duration<double>(iv);
            while (!stop->load()) {
                std::this_thread::sleep_for(step);
                if (stop->load()) return;
                bool ok = pred();
                double elapsed =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                if (ok || elapsed >= to) {
                    world->mainQueue().Post([self, id, ok] { self->Complete(id, ok); });
                    return;
                }
            }
        });
    }
}

// With 2 seconds, the first check and the deadline both fall at now + 2, so one check ends the
// wait, with false as its result.
Scheduler::PollAwaiter Scheduler::Delay(double seconds, const Object* owner) {
    // A poll that is never satisfied and times out after the delay.
    PollAwaiter a = PollUntil([] { return false; }, seconds, seconds, owner);
    return a;
}

void Scheduler::Tick() {
    if (mode_ != SchedulerMode::Simulated) return;
    std::vector<std::pair<long long, bool>> due;
    {
        std::lock_guard lock(mutex_);
        double now = world_.realtime();
        for (auto& [id, e] : entries_) {
            if (e.worker.joinable()) continue;
            // The tolerance accepts a clock that is a rounding error short of the due time.
            if (now + 1e-9 < e.nextCheck) continue;
            // Skips missed checks instead of catching up: due at 1.0 with interval 0.1 and now
            // 1.35, the next check is 1.4. A zero interval steps by 1 ms so the loop ends.
            while (e.nextCheck <= now + 1e-9)
                e.nextCheck += e.interval > 0 ? e.interval : 1e-3;
            // Runs with mutex_ held, so a predicate must not call back into the scheduler.
            bool ok = e.predicate();
            if (ok || now + 1e-9 >= e.deadline) due.emplace_back(id, ok);
        }
    }
    // Done after the lock is released: Complete takes the same mutex, and a resumed flow may
    // register a new poll.
    for (auto [id, ok] : due)
        Complete(id, ok);
}

void Scheduler::Complete(long long id, bool value) {
    Entry e;
    {
        std::lock_guard lock(mutex_);
        auto it = entries_.find(id);
        if (it == entries_.end()) return;
        e = std::move(it->second);
        entries_.erase(it);
    }
    // A joinable std::thread must not be destroyed. The wait is short, as posting was the worker's
    // last act.
    if (e.worker.joinable()) e.worker.join();
    if (e.owner && !e.owner->alive) {
        // The object that started the flow is gone: end the flow rather than resume it.
        e.handle.destroy();
        return;
    }
    *e.result = value;
    e.handle.resume();
}

void Scheduler::Shutdown() {
    std::map<long long, Entry> entries;
    {
        std::lock_guard lock(mutex_);
        shuttingDown_ = true;
        entries.swap(entries_);
    }
    // All workers are told to stop before the first join, so their remaining sleeps overlap. A
    // worker sees the flag only after its current sleep.
    for (auto& [id, e] : entries)
        e.stop->store(true);
    for (auto& [id, e] : entries)
        if (e.worker.joinable()) e.worker.join();
    // Frames go last, when no worker can still be running a predicate that refers to them.
    for (auto& [id, e] : entries)
        e.handle.destroy();
}

size_t Scheduler::pending() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

}  // namespace engine
