#pragma once
// Components: the game's behaviour, attached to game objects and called by the World.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/object.h"

namespace engine {

class Component;
class GameObject;
class Transform;
class World;
class Collider;
struct Collision;
struct RoutineState;
class Coroutine;
using RoutineHandle = std::shared_ptr<RoutineState>;

// The per-frame calls a class can override; the World ticks a component only in the phases
// its class overrides. The physics scene likewise raises each trigger and collision callback
// only on components whose class overrides it.
enum ComponentPhase : unsigned {
    kPhaseStart = 1u << 0,
    kPhaseUpdate = 1u << 1,
    kPhaseLateUpdate = 1u << 2,
    kPhaseFixedUpdate = 1u << 3,
    kCallTriggerEnter = 1u << 4,
    kCallTriggerStay = 1u << 5,
    kCallTriggerExit = 1u << 6,
    kCallCollisionEnter = 1u << 7,
    kCallCollisionStay = 1u << 8,
    kCallCollisionExit = 1u << 9,
    kPhysicsCalls = kCallTriggerEnter | kCallTriggerStay | kCallTriggerExit | kCallCollisionEnter |
                    kCallCollisionStay | kCallCollisionExit,
    kAllPhases = kPhaseStart | kPhaseUpdate | kPhaseLateUpdate | kPhaseFixedUpdate | kPhysicsCalls,
};

namespace detail {
// A member named through a class that does not declare it has the type of the class that
// does: `&Derived::Update` is `void (Component::*)()` until some class on the way overrides it.
template <class Start, class Update, class Late, class Fixed>
constexpr unsigned PhasesOf() {
    using Base = void (Component::*)();
    return (std::is_same_v<Start, Base> ? 0u : kPhaseStart) |
           (std::is_same_v<Update, Base> ? 0u : kPhaseUpdate) |
           (std::is_same_v<Late, Base> ? 0u : kPhaseLateUpdate) |
           (std::is_same_v<Fixed, Base> ? 0u : kPhaseFixedUpdate);
}
template <class TriggerEnter, class TriggerStay, class TriggerExit, class CollisionEnter,
          class CollisionStay, class CollisionExit>
constexpr unsigned PhysicsCallsOf() {
    using OnTrigger = void (Component::*)(Collider&);
    using OnCollision = void (Component::*)(const Collision&);
    return (std::is_same_v<TriggerEnter, OnTrigger> ? 0u : kCallTriggerEnter) |
           (std::is_same_v<TriggerStay, OnTrigger> ? 0u : kCallTriggerStay) |
           (std::is_same_v<TriggerExit, OnTrigger> ? 0u : kCallTriggerExit) |
           (std::is_same_v<CollisionEnter, OnCollision> ? 0u : kCallCollisionEnter) |
           (std::is_same_v<CollisionStay, OnCollision> ? 0u : kCallCollisionStay) |
           (std::is_same_v<CollisionExit, OnCollision> ? 0u : kCallCollisionExit);
}
}  // namespace detail

// Every concrete component class says ENGINE_COMPONENT(ClassName) in its body, which lets
// Instantiate copy it with its editor values and tells the World which phases it overrides.
#define ENGINE_COMPONENT(Class)                                                              \
public:                                                                                      \
    std::unique_ptr<::engine::Component> CloneComponent() const override {                   \
        return std::make_unique<Class>(*this);                                               \
    }                                                                                        \
    const char* TypeName() const override {                                                  \
        return #Class;                                                                       \
    }                                                                                        \
    const std::type_info& ComponentClass() const override {                                  \
        return typeid(Class);                                                                \
    }                                                                                        \
    unsigned ComponentPhases() const override {                                              \
        return ::engine::detail::PhasesOf<decltype(&Class::Start), decltype(&Class::Update), \
                                          decltype(&Class::LateUpdate),                      \
                                          decltype(&Class::FixedUpdate)>() |                 \
               ::engine::detail::PhysicsCallsOf<                                             \
                   decltype(&Class::OnTriggerEnter), decltype(&Class::OnTriggerStay),        \
                   decltype(&Class::OnTriggerExit), decltype(&Class::OnCollisionEnter),      \
                   decltype(&Class::OnCollisionStay), decltype(&Class::OnCollisionExit)>();  \
    }                                                                                        \
                                                                                             \
private:

class Component : public Object {
public:
    Component() = default;
    // Copies carry editor values only; identity, owner and lifecycle state are fresh.
    Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
    ~Component() override;

    virtual std::unique_ptr<Component> CloneComponent() const = 0;
    virtual const char* TypeName() const = 0;
    // The class that said ENGINE_COMPONENT, and the phases it overrides. A class that derives
    // from a concrete component without saying it is ticked in every phase.
    virtual const std::type_info& ComponentClass() const { return typeid(Component); }
    virtual unsigned ComponentPhases() const { return kAllPhases; }

    GameObject* gameObject() const { return gameObject_; }
    // Kept beside the owner: both are read on nearly every per-frame call.
    Transform* transform() const { return transform_; }
    World& world() const { return *world_; }
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;

    bool enabled() const { return enabled_; }
    void set_enabled(bool value);
    // Enabled, on an object active in the hierarchy, and awake.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    // Routines run on this component until it is destroyed or its object deactivated.
    RoutineHandle StartCoroutine(Coroutine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();

    // Lifecycle, called by the World.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    // Physics callbacks, raised by the physics scene.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    // The phases the World calls this component in and the physics callbacks its class
    // overrides (worked out once, when it is attached).
    unsigned phases() const { return phases_; }
    // Dense number of the component's class, used by the lookups by type.
    int typeSlot() const { return typeSlot_; }

private:
    friend class World;
    friend class GameObject;
    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr;  // the owner's; it never changes
    World* world_ = nullptr;          // the owner's World
    std::uint64_t seq_ = 0;           // creation order in its World; orders the per-phase lists
    unsigned phases_ = kAllPhases;
    int typeSlot_ = -1;
    bool ticking_ = false;  // in the World's per-phase lists
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enableCalled_ = false;  // OnEnable delivered and not yet matched by OnDisable
    bool destroyCalled_ = false;
};

namespace detail {
// A dense number per component class (by its dynamic type), handed out on first use.
int ComponentTypeSlot(const std::type_info& type);
inline constexpr int kCastSlots = 1024;
inline constexpr int kNotA = 1;
inline constexpr int kOffsetBias = 1 << 20;
// What a cast from Component to T gives for each class: 0 not worked out yet, kNotA, or the
// pointer offset plus kOffsetBias. The offset is fixed for a class, so one dynamic_cast per
// (class, T) is enough; racing threads store the same value.
template <class T>
inline std::atomic<int> castOffsets[kCastSlots] = {};
}  // namespace detail

// dynamic_cast<T*>(c) for a component, answered from a per-class table after the first time.
template <class T>
T* ComponentCast(Component* c) {
    if constexpr (std::is_base_of_v<T, Component>) {
        return c;
    } else {
        const int slot = c->typeSlot();
        if (slot < 0 || slot >= detail::kCastSlots) return dynamic_cast<T*>(c);
        std::atomic<int>& entry = detail::castOffsets<T>[slot];
        int v = entry.load(std::memory_order_relaxed);
        if (v == 0) {
            T* t = dynamic_cast<T*>(c);
            v = t ? detail::kOffsetBias +
                        static_cast<int>(reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c))
                  : detail::kNotA;
            entry.store(v, std::memory_order_relaxed);
            return t;
        }
        if (v == detail::kNotA) return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + (v - detail::kOffsetBias));
    }
}

}  // namespace engine
