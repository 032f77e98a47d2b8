#pragma once
// Awaitable tasks for asynchronous flows (waits on the network service and the like). A task
// starts at once, runs on the main thread, and resumes whoever awaits it on the main thread;
// an exception travels to the awaiting code. A task nobody awaits logs its exception.
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace engine {

struct TaskStateBase {
    bool done = false;
    bool observed = false;
    bool detached = false;
    std::exception_ptr error;
    std::coroutine_handle<> continuation;
    virtual ~TaskStateBase() = default;
};

// Logs an exception that nobody awaited (defined with the World).
void ReportUnobservedTaskException(std::exception_ptr error);
// The text of an exception, for a log line.
std::string DescribeException(std::exception_ptr error);

template <class T>
struct TaskState : TaskStateBase {
    std::optional<T> value;
};
template <>
struct TaskState<void> : TaskStateBase {};

namespace detail {

// The task object is gone: report a failure nobody can observe any more, or remember that
// one arriving later is unobserved.
inline void DetachTask(TaskStateBase* st) {
    if (!st) return;
    if (!st->done) {
        st->detached = true;
    } else if (st->error && !st->observed) {
        st->observed = true;
        ReportUnobservedTaskException(st->error);
    }
}

template <class T>
struct TaskPromiseBase {
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();

    std::suspend_never initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            auto st = h.promise().state;
            auto cont = std::exchange(st->continuation, {});
            h.destroy();
            if (st->error && !cont && st->detached && !st->observed) {
                st->observed = true;
                ReportUnobservedTaskException(st->error);
            }
            return cont ? cont : std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() {
        state->error = std::current_exception();
        state->done = true;
    }
    ~TaskPromiseBase() {
        // Destroyed before it finished (the World shut down while it waited): whoever waits on
        // it can never be resumed, so it goes too.
        if (!state->done) {
            if (auto cont = std::exchange(state->continuation, {})) cont.destroy();
        }
    }
};

}  // namespace detail

template <class T = void>
class Task {
public:
    struct promise_type : detail::TaskPromiseBase<T> {
        Task get_return_object() { return Task(this->state); }
        template <class U>
        void return_value(U&& v) {
            this->state->value.emplace(std::forward<U>(v));
            this->state->done = true;
        }
    };

    Task() = default;
    explicit Task(std::shared_ptr<TaskState<T>> s) : state_(std::move(s)) {}
    Task(Task&&) noexcept = default;
    Task& operator=(Task&& o) noexcept {
        Detach();
        state_ = std::move(o.state_);
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Detach(); }

    bool IsCompleted() const { return state_ && state_->done; }
    bool IsFaulted() const { return state_ && state_->done && state_->error; }
    // The result of a completed task; rethrows its exception.
    T Result() const {
        state_->observed = true;
        if (state_->error) std::rethrow_exception(state_->error);
        return *state_->value;
    }
    const std::shared_ptr<TaskState<T>>& state() const { return state_; }

    bool await_ready() const noexcept { return state_->done; }
    void await_suspend(std::coroutine_handle<> h) const noexcept { state_->continuation = h; }
    T await_resume() const { return Result(); }

    static Task FromResult(T v) {
        auto s = std::make_shared<TaskState<T>>();
        s->value.emplace(std::move(v));
        s->done = true;
        return Task(s);
    }

private:
    void Detach() { detail::DetachTask(state_.get()); }
    std::shared_ptr<TaskState<T>> state_;
};

template <>
class Task<void> {
public:
    struct promise_type : detail::TaskPromiseBase<void> {
        Task get_return_object() { return Task(this->state); }
        void return_void() { this->state->done = true; }
    };

    Task() = default;
    explicit Task(std::shared_ptr<TaskState<void>> s) : state_(std::move(s)) {}
    Task(Task&&) noexcept = default;
    Task& operator=(Task&& o) noexcept {
        detail::DetachTask(state_.get());
        state_ = std::move(o.state_);
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { detail::DetachTask(state_.get()); }

    bool IsCompleted() const { return state_ && state_->done; }
    bool IsFaulted() const { return state_ && state_->done && state_->error; }
    void Result() const {
        state_->observed = true;
        if (state_->error) std::rethrow_exception(state_->error);
    }
    const std::shared_ptr<TaskState<void>>& state() const { return state_; }

    bool await_ready() const noexcept { return state_->done; }
    void await_suspend(std::coroutine_handle<> h) const noexcept { state_->continuation = h; }
    void await_resume() const { Result(); }

    static Task CompletedTask() {
        auto s = std::make_shared<TaskState<void>>();
        s->done = true;
        return Task(s);
    }

private:
    std::shared_ptr<TaskState<void>> state_;
};

}  // namespace engine
