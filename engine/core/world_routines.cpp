// Routines: started by a component, resumed by the frame at the wait they yielded (a frame,
// seconds, real time, the end of the frame, a fixed step, a condition, another routine or a
// task), and stopped with their owner.
#include <string>

#include "engine/core/task.h"
#include "engine/core/world.h"

namespace engine {

RoutineHandle World::StartRoutine(Component* owner, Coroutine routine) {
    if (!routine.valid()) return nullptr;
    if (!owner || !owner->alive() || !owner->gameObject()->activeInHierarchy()) {
        log_.Warning(
            std::string("Coroutine couldn't be started because the game object '") +
            (owner && owner->gameObject() ? owner->gameObject()->name() : std::string("?")) +
            "' is inactive!");
        return nullptr;
    }
    auto st = std::make_shared<RoutineState>();
    st->world = this;
    st->owner = owner;
    st->ownerLife = owner->life();
    st->handle = routine.release();
    st->handle.promise().state = st.get();
    routines_.push_back(st);
    ResumeRoutine(*st);
    return st;
}

void World::ResumeRoutine(RoutineState& st) {
    if (st.done || st.running) return;
    Scope scope(*this);
    st.running = true;
    st.handle.resume();
    st.running = false;
    if (st.pendingError) {
        log_.Exception(std::string("routine of ") +
                       (st.ownerLife->alive ? st.owner->TypeName() : "?") + ": " +
                       DescribeException(st.pendingError));
        st.pendingError = nullptr;
    }
    if (st.handle.done() || st.stopRequested) {
        st.done = true;
        st.handle.destroy();
        st.handle = {};
        st.child.reset();
        st.task.reset();
        st.predicate = nullptr;
    }
}

void World::StopRoutine(const RoutineHandle& h) {
    if (!h || h->done) return;
    if (h->running) {
        h->stopRequested = true;
        return;
    }
    h->done = true;
    if (h->handle) h->handle.destroy();
    h->handle = {};
    h->child.reset();
    h->task.reset();
    h->predicate = nullptr;
}

void World::StopRoutinesOf(const Component* owner) {
    for (auto& r : routines_)
        if (r->owner == owner && !r->done) StopRoutine(r);
}

void World::RunRoutines(WaitKind phase) {
    // The routines there as the pass begins: those started during it (appended; nothing is
    // taken out before the end of the pass) run on a later pass.
    // A pass inside a pass (a routine stepping the World) leaves the clean-up to the outer one.
    struct Pass {
        World& w;
        ~Pass() {
            if (--w.routinePassDepth_ == 0)
                std::erase_if(w.routines_, [](const RoutineHandle& r) { return r->done; });
        }
    } pass{*this};
    ++routinePassDepth_;
    const size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineState* r = routines_[i].get();
        if (r->done || r->running) continue;
        if (!r->ownerLife->alive) {
            StopRoutine(routines_[i]);
            continue;
        }
        bool resume = false;
        switch (phase) {
            case WaitKind::Frame:
                switch (r->kind) {
                    case WaitKind::Frame:
                        resume = frameCount_ > r->setFrame;
                        break;
                    case WaitKind::Seconds:
                        resume = frameCount_ > r->setFrame && time_ + 1e-9 >= r->wake;
                        break;
                    case WaitKind::Realtime:
                        resume = frameCount_ > r->setFrame && unscaledTime_ + 1e-9 >= r->wake;
                        break;
                    case WaitKind::Until:
                        if (frameCount_ > r->setFrame) resume = r->predicate();
                        break;
                    case WaitKind::While:
                        if (frameCount_ > r->setFrame) resume = !r->predicate();
                        break;
                    case WaitKind::Routine:
                        resume = !r->child || r->child->done;
                        break;
                    case WaitKind::Task:
                        resume = !r->task || r->task->done;
                        break;
                    default:
                        break;
                }
                break;
            case WaitKind::EndOfFrame:
                resume = r->kind == WaitKind::EndOfFrame;
                break;
            case WaitKind::Fixed:
                resume = r->kind == WaitKind::Fixed && fixedSeq_ > r->fixedSeq;
                break;
            default:
                break;
        }
        if (resume) ResumeRoutine(*r);
    }
}

}  // namespace engine
