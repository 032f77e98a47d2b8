#pragma once
// Components: the game's behaviour, attached to game objects and called by the World.
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/object.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;
struct RoutineState;
class Coroutine;
using RoutineHandle = std::shared_ptr<RoutineState>;

// Every concrete component class says ENGINE_COMPONENT(ClassName) in its body, which lets
// Instantiate copy it with its editor values.
#define ENGINE_COMPONENT(Class)                                            \
public:                                                                    \
    std::unique_ptr<::engine::Component> CloneComponent() const override { \
        return std::make_unique<Class>(*this);                             \
    }                                                                      \
    const char* TypeName() const override {                                \
        return #Class;                                                     \
    }                                                                      \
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

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    World& world() const;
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

    // Which per-frame calls this class overrides is worked out once so that the World skips
    // components with nothing to do each frame.
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

private:
    friend class World;
    friend class GameObject;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enableCalled_ = false;  // OnEnable delivered and not yet matched by OnDisable
    bool destroyCalled_ = false;
};

}  // namespace engine
