/*
 * Numbers component classes for the lookups by type and passes a component's calls on to its owner
 * object or World. Tag and enabled calls also work before the component is attached; the coroutine
 * calls go straight to the World and need an attached one.
 */
#include "engine/core/component.h"

#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "engine/core/gameobject.h"
#include "engine/core/world.h"

namespace engine {

namespace detail {

int ComponentTypeSlot(const std::type_info& type) {
    static std::mutex mutex;
    static std::unordered_map<std::type_index, int> slots;
    std::lock_guard<std::mutex> lock(mutex);
    // The size is read before the insertion, so the first class gets 0 and the next 1; a class
    // already known keeps its number.
    auto [it, added] = slots.try_emplace(std::type_index(type), static_cast<int>(slots.size()));
    return it->second;
}

}  // namespace detail

Component::~Component() = default;

const std::string& Component::tag() const {
    static const std::string none;
    return gameObject_ ? gameObject_->tag() : none;
}

bool Component::CompareTag(const std::string& t) const {
    return gameObject_ && gameObject_->CompareTag(t);
}

void Component::set_enabled(bool value) {
    // Setting the same value again stays silent, so the World hears of real changes only.
    if (enabled_ == value) return;
    enabled_ = value;
    if (gameObject_) gameObject_->world().OnComponentEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && awoken_ && alive() && gameObject_ && gameObject_->activeInHierarchy();
}

RoutineHandle Component::StartCoroutine(Coroutine routine) {
    return world().StartRoutine(this, std::move(routine));
}

void Component::StopCoroutine(const RoutineHandle& handle) {
    world().StopRoutine(handle);
}

void Component::StopAllCoroutines() {
    world().StopRoutinesOf(this);
}

}  // namespace engine
