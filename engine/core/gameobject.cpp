/*
 * Builds a game object around its transform, wires further components to it and keeps the cached
 * active state in step with the parent chain. Each change is stored here first and reported to the
 * World afterwards, so the World sees the new state when it is called.
 */
#include "engine/core/gameobject.h"

#include "engine/core/world.h"

namespace engine {

// The transform is wired by hand, not through Attach, so the World gets no attach call for it, and
// phases of 0 keep it out of the per-frame calls.
GameObject::GameObject(World& world, std::string name) : Object(std::move(name)), world_(&world) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    t->transform_ = transform_;
    t->world_ = world_;
    t->typeSlot_ = detail::ComponentTypeSlot(typeid(Transform));
    t->phases_ = 0;
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::RefreshActiveInHierarchy() {
    const Transform* p = transform_->parent();
    const bool now = activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
    // Children depend on this object only through its cached result, so an unchanged result ends
    // the walk. Toggling a child under an inactive parent stops here.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    for (Transform* c : transform_->children())
        c->gameObject()->RefreshActiveInHierarchy();
}

void GameObject::set_tag(std::string t) {
    if (t == tag_) return;
    tag_ = std::move(t);
    world_->TouchHierarchy();  // what was found by tag may have changed
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    // Read before the refresh, which overwrites it; the World is given the old state beside the
    // new one.
    bool was = activeInHierarchy();
    activeSelf_ = value;
    RefreshActiveInHierarchy();
    world_->OnActiveChanged(this, was);
}

void GameObject::OnHierarchyChanged(bool wasActiveInHierarchy) {
    // Moving under an asset makes this object one too; moving out again does not clear the flag
    // here.
    if (parentIsAsset()) isAsset_ = true;
    world_->OnActiveChanged(this, wasActiveInHierarchy);
}

bool GameObject::parentIsAsset() const {
    Transform* p = transform_->parent();
    return p && p->gameObject()->isAsset_;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    c->gameObject_ = this;
    c->transform_ = transform_;
    c->world_ = world_;
    const Component& made = *c;
    // typeid on a reference to a polymorphic object gives its dynamic class, which is what the
    // slot and the phase check need.
    const std::type_info& type = typeid(made);
    c->typeSlot_ = detail::ComponentTypeSlot(type);
    // A class that missed ENGINE_COMPONENT reports its base's phases: tick it in all of them.
    c->phases_ = c->ComponentClass() == type ? c->ComponentPhases() : kAllPhases;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    // Told last, when the component has its owner, transform, slot and phases and can be found by
    // GetComponent.
    world_->OnComponentAttached(raw);
}

Component* GameObject::AddComponentCopy(const Component& prototype) {
    auto c = prototype.CloneComponent();
    Component* raw = c.get();
    Attach(std::move(c));
    return raw;
}

std::string GameObject::path() const {
    std::string p = name();
    for (const Transform* t = transform_->parent(); t; t = t->parent())
        p = t->gameObject()->name() + "/" + p;
    return p;
}

}  // namespace engine
