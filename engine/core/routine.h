#pragma once
// Routines: C++20 coroutines that a component starts and the World resumes at the waits the
// body asks for. A routine runs synchronously up to its first wait when it is started, and is
// stopped when its owner is destroyed or its object deactivated (not when it is disabled).
//
//   engine::Coroutine Blink() {
//       co_await engine::WaitForSeconds{0.5f};
//       co_await engine::NextFrame{};
//   }
//   StartCoroutine(Blink());
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

#include "engine/core/object.h"

namespace engine {

class Component;
class World;
struct TaskStateBase;
template <class T>
class Task;

struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
// Resumes on the next frame, after Update.
struct NextFrame {};
// Resumes at the end of the frame, after LateUpdate.
struct WaitForEndOfFrame {};
// Resumes after the next physics step.
struct WaitForFixedUpdate {};
struct WaitUntil {
    std::function<bool()> predicate;
};
struct WaitWhile {
    std::function<bool()> predicate;
};

class Coroutine;
struct RoutineState;
using RoutineHandle = std::shared_ptr<RoutineState>;

enum class WaitKind {
    None,
    Frame,
    Seconds,
    Realtime,
    EndOfFrame,
    Fixed,
    Until,
    While,
    Routine,
    Task
};

class Coroutine {
public:
    struct promise_type;
    using handle_type = std::coroutine_handle<promise_type>;

    struct Awaiter {
        RoutineState* state;
        bool ready = false;
        bool await_ready() const noexcept { return ready; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const;
    };

    struct promise_type {
        RoutineState* state = nullptr;
        Coroutine get_return_object() { return Coroutine(handle_type::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        Awaiter await_transform(WaitForSeconds w);
        Awaiter await_transform(WaitForSecondsRealtime w);
        Awaiter await_transform(NextFrame w);
        Awaiter await_transform(WaitForEndOfFrame w);
        Awaiter await_transform(WaitForFixedUpdate w);
        Awaiter await_transform(WaitUntil w);
        Awaiter await_transform(WaitWhile w);
        Awaiter await_transform(Coroutine nested);
        Awaiter await_transform(RoutineHandle running);
        template <class T>
        Awaiter await_transform(const Task<T>& task) {
            return AwaitTask(task.state());
        }
        Awaiter AwaitTask(std::shared_ptr<TaskStateBase> task);
    };

    Coroutine() = default;
    explicit Coroutine(handle_type h) : handle_(h) {}
    Coroutine(Coroutine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Coroutine& operator=(Coroutine&& o) noexcept;
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine();

    handle_type release() {
        auto h = handle_;
        handle_ = {};
        return h;
    }
    bool valid() const { return static_cast<bool>(handle_); }

private:
    handle_type handle_;
};

struct RoutineState {
    World* world = nullptr;
    Coroutine::handle_type handle;
    Component* owner = nullptr;
    std::shared_ptr<LifeBlock> ownerLife;
    WaitKind kind = WaitKind::None;
    double wake = 0;
    long long setFrame = 0;
    long long fixedSeq = 0;
    bool endOfFrameThisFrame = false;
    std::function<bool()> predicate;
    RoutineHandle child;
    std::shared_ptr<TaskStateBase> task;
    std::exception_ptr pendingError;
    bool running = false;
    bool done = false;
    bool stopRequested = false;

    bool finished() const { return done; }
};

}  // namespace engine
