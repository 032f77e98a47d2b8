/*
 * Owns a scene node's components and answers lookups by type on the node itself, below it and
 * above it. Lookups walk the transform links and use the cached active flag to skip or cut off
 * inactive objects. Components added here belong to the object, and callers get plain pointers to
 * them.
 */
#pragma once
// A game object: a named node of the scene with a transform, a tag, a layer and components.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class World;

class GameObject final : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    World& world() const { return *world_; }
    Transform* transform() const { return transform_; }

    const std::string& tag() const { return tag_; }
    void set_tag(std::string t);
    bool CompareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void set_layer(int l) { layer_ = l; }

    bool activeSelf() const { return activeSelf_; }
    // Kept up to date whenever this object's or a parent's flag or the parent changes.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Sets the object's own flag only: turning a child on under an inactive parent leaves
    // activeInHierarchy false until the parent is active.
    void SetActive(bool value);
    // Objects kept as templates (prefabs and other assets) are never awake and never found.
    bool isAsset() const { return isAsset_; }
    bool persistent() const { return persistent_; }

    // The World is told of the component before this returns, so fields the caller sets on the
    // result come after that call. Constructor arguments are in place earlier.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    Component* AddComponentCopy(const Component& prototype);

    // Returns the first match in the order of attachment, or null. On a living object destroyed
    // components are passed over; once the object itself is gone they are returned too, so its
    // parts can still reach each other. T may also be a base class or an interface, since the cast
    // goes by the dynamic class.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (c->alive() || !alive())
                if (auto* t = ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (c->alive() || !alive())
                if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
        return out;
    }
    // Searches depth first, this object before its children, and stops at the first match. Unless
    // inactive ones are included, an inactive object ends the search of its whole branch, as
    // nothing below it can be active.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* c : transform_->children())
            if (auto* t = c->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = transform_; t; t = t->parent()) {
            GameObject* g = t->gameObject();
            // Skips this object but keeps climbing, because a parent can be active while its child
            // is not. From a switched-off button under an active panel, the panel's component is
            // still found.
            if (!includeInactive && !g->activeInHierarchy()) continue;
            if (auto* c = g->GetComponent<T>()) return c;
        }
        return nullptr;
    }
    // Nearest object first, and within one object in the order of attachment.
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const Transform* t = transform_; t; t = t->parent()) {
            GameObject* g = t->gameObject();
            if (!includeInactive && !g->activeInHierarchy()) continue;
            for (T* c : g->GetComponents<T>())
                out.push_back(c);
        }
        return out;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Scene path of the object ("Canvas/Panel/Button").
    std::string path() const;

private:
    friend class World;
    friend class Transform;
    // One vector is passed down the recursion, so results come parent before child without joining
    // lists at each level.
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (T* c : GetComponents<T>())
            out.push_back(c);
        for (Transform* c : transform_->children())
            c->gameObject()->CollectInChildren<T>(out, includeInactive);
    }
    void Attach(std::unique_ptr<Component> c);
    void OnHierarchyChanged(bool wasActiveInHierarchy);
    // Recomputes the cached active state of this object and, where it changed, below it.
    void RefreshActiveInHierarchy();
    bool parentIsAsset() const;

    World* world_;
    // Points at the first entry of components_, put there by the constructor; the code uses it
    // without a null check, so that entry must stay as long as the object does.
    Transform* transform_ = nullptr;
    // Held by unique_ptr, so pointers given out stay valid when the vector grows.
    std::vector<std::unique_ptr<Component>> components_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    // Cache of activeSelf_ and the parent's own cached value; starts true because a new object has
    // no parent. Whoever changes either input must call RefreshActiveInHierarchy.
    bool activeInHierarchy_ = true;
    bool isAsset_ = false;
    bool persistent_ = false;
};

// These bodies stand here because they need the complete GameObject, which component.h only
// declares. A component without an owner finds nothing and returns null.
template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_ ? gameObject_->GetComponentInParent<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}

}  // namespace engine
