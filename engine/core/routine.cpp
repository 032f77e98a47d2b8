/*
 * Turns each co_await in a routine body into a wait record on the routine's RoutineState. An
 * await_transform overload stores the wait kind and its data, such as a wake time, predicate,
 * child or task, and returns an awaiter that suspends unless the thing awaited has already
 * finished. When the body is resumed, await_resume clears the record and rethrows a failed task's
 * error into the body. The promise's state pointer must be set before the first co_await, since
 * the overloads use it unchecked.
 */
#include "engine/core/routine.h"

#include "engine/core/task.h"
#include "engine/core/world.h"

namespace engine {

Coroutine& Coroutine::operator=(Coroutine&& o) noexcept {
    if (this != &o) {
        // The frame held so far would leak once its handle is overwritten.
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Coroutine::~Coroutine() {
    if (handle_) handle_.destroy();
}

void Coroutine::promise_type::unhandled_exception() {
    // Storing the exception lets resume() return normally; the frame then rests at its final
    // suspend until destroyed.
    if (state) state->pendingError = std::current_exception();
}

void Coroutine::Awaiter::await_resume() const {
    if (state && state->kind == WaitKind::Task && state->task) {
        // The local reference keeps the task state alive during the rethrow, while the routine
        // already lets go of it.
        auto t = std::move(state->task);
        // Cleared before the throw, which would skip the reset at the end.
        state->kind = WaitKind::None;
        if (t->error) std::rethrow_exception(t->error);
    }
    if (state) state->kind = WaitKind::None;
}

namespace {
Coroutine::Awaiter Wait(RoutineState* st, WaitKind kind) {
    st->kind = kind;
    // Both counters are stamped for every kind that comes through here, so a frame or physics wait
    // can be told from the step it began in.
    st->setFrame = st->world->frameCount();
    st->fixedSeq = st->world->fixedStepCount();
    return {st};
}
}  // namespace

Coroutine::Awaiter Coroutine::promise_type::await_transform(WaitForSeconds w) {
    auto a = Wait(state, WaitKind::Seconds);
    state->wake = state->world->timeAsDouble() + w.seconds;
    return a;
}

Coroutine::Awaiter Coroutine::promise_type::await_transform(WaitForSecondsRealtime w) {
    auto a = Wait(state, WaitKind::Realtime);
    state->wake = state->world->realtime() + w.seconds;
    return a;
}

Coroutine::Awaiter Coroutine::promise_type::await_transform(NextFrame) {
    return Wait(state, WaitKind::Frame);
}

Coroutine::Awaiter Coroutine::promise_type::await_transform(WaitForEndOfFrame) {
    return Wait(state, WaitKind::EndOfFrame);
}

Coroutine::Awaiter Coroutine::promise_type::await_transform(WaitForFixedUpdate) {
    return Wait(state, WaitKind::Fixed);
}

Coroutine::Awaiter Coroutine::promise_type::await_transform(WaitUntil w) {
    auto a = Wait(state, WaitKind::Until);
    state->predicate = std::move(w.predicate);
    // Checked first on the next frame, as the engine does.
    return a;
}

Coroutine::Awaiter Coroutine::promise_type::await_transform(WaitWhile w) {
    auto a = Wait(state, WaitKind::While);
    state->predicate = std::move(w.predicate);
    return a;
}

Coroutine::Awaiter Coroutine::promise_type::await_transform(Coroutine nested) {
    RoutineHandle child = state->world->StartRoutine(state->owner, std::move(nested));
    // A child that ended during its synchronous start needs no wait: the ready awaiter lets the
    // body run on without suspending.
    if (!child || child->done) return {state, true};
    auto a = Wait(state, WaitKind::Routine);
    state->child = child;
    return a;
}

Coroutine::Awaiter Coroutine::promise_type::await_transform(RoutineHandle running) {
    if (!running || running->done) return {state, true};
    auto a = Wait(state, WaitKind::Routine);
    state->child = std::move(running);
    return a;
}

Coroutine::Awaiter Coroutine::promise_type::AwaitTask(std::shared_ptr<TaskStateBase> task) {
    if (!task) return {state, true};
    // Marked at the await, so that dropping the Task object does not also report an error that
    // await_resume will deliver.
    task->observed = true;
    state->kind = WaitKind::Task;
    state->task = std::move(task);
    state->setFrame = state->world->frameCount();
    // A finished task does not suspend the body, but kind and task are set already, so
    // await_resume still finds its error.
    return {state, state->task->done};
}

}  // namespace engine
