#include "engine/core/gameobject.h"

#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(World& world, std::string name) : Object(std::move(name)), world_(&world) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->gameObject()->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    bool was = activeInHierarchy();
    activeSelf_ = value;
    world_->OnActiveChanged(this, was);
}

void GameObject::OnHierarchyChanged(bool wasActiveInHierarchy) {
    if (parentIsAsset()) isAsset_ = true;
    world_->OnActiveChanged(this, wasActiveInHierarchy);
}

bool GameObject::parentIsAsset() const {
    Transform* p = transform_->parent();
    return p && p->gameObject()->isAsset_;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    c->gameObject_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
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
