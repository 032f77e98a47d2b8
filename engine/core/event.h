#pragma once
// Events that widgets and packages raise (a button's click, a slider's value change).
// Two kinds of listener, as in an editor-built scene:
// - persistent: a method of a component, set by the scene builder; copied with the object, and
//   re-pointed at the copy when the target is inside the copied hierarchy;
// - runtime: any callable added by code; not copied.
// Listeners whose target component is gone are skipped. Adding or removing listeners while the
// event is being raised is safe; the change applies from the next raise.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/object.h"

namespace engine {

template <class... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;

    Event() = default;
    Event(const Event& other) : persistent_(other.persistent_) {}
    Event& operator=(const Event& other) {
        persistent_ = other.persistent_;
        runtime_.clear();
        return *this;
    }

    // Runtime listener; returns an id for RemoveListener.
    int AddListener(Fn fn) {
        int id = nextId_++;
        runtime_.push_back({id, std::move(fn)});
        return id;
    }
    void RemoveListener(int id) {
        std::erase_if(runtime_, [id](const auto& l) { return l.id == id; });
    }
    void RemoveAllListeners() { runtime_.clear(); }

    // Persistent listener: target->method(args...).
    template <class T>
    void AddPersistent(T* target, void (T::*method)(Args...)) {
        Persistent p;
        p.target = Ref<Object>(static_cast<Object*>(target));
        p.call = [method](Object* o, Args... a) { (static_cast<T*>(o)->*method)(a...); };
        persistent_.push_back(std::move(p));
    }
    // Persistent listener with fixed arguments that ignores the event's own (a button bound to
    // a method taking an int set in the editor).
    template <class T, class... Bound>
    void AddPersistentBound(T* target, void (T::*method)(Bound...), Bound... bound) {
        Persistent p;
        p.target = Ref<Object>(static_cast<Object*>(target));
        p.call = [method, bound...](Object* o, Args...) {
            (static_cast<T*>(o)->*method)(bound...);
        };
        persistent_.push_back(std::move(p));
    }

    void Invoke(Args... args) const {
        auto persistent = persistent_;
        auto runtime = runtime_;
        for (auto& p : persistent)
            if (Object* o = p.target.object()) p.call(o, args...);
        for (auto& r : runtime)
            r.fn(args...);
    }

    int persistentCount() const { return static_cast<int>(persistent_.size()); }
    int runtimeCount() const { return static_cast<int>(runtime_.size()); }

private:
    struct Persistent {
        Ref<Object> target;
        std::function<void(Object*, Args...)> call;
    };
    struct Runtime {
        int id;
        Fn fn;
    };
    std::vector<Persistent> persistent_;
    std::vector<Runtime> runtime_;
    int nextId_ = 1;
};

}  // namespace engine
