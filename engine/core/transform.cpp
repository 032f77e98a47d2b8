#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/gameobject.h"

namespace engine {

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    GameObject* go = gameObject();
    bool wasActive = go ? go->activeInHierarchy() : false;
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    if (parent_) parent_->DetachChild(this);
    if (parent) parent->AttachChild(this, parent->childCount());
    if (worldPositionStays) {
        set_position(wp);
        set_rotation(wr);
        if (parent_) {
            Vector3 ps = parent_->lossyScale();
            localScale_ = {ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0,
                           ps.z != 0 ? ws.z / ps.z : 0};
        } else {
            localScale_ = ws;
        }
    }
    if (go) go->OnHierarchyChanged(wasActive);
}

void Transform::AttachChild(Transform* child, int index) {
    index = std::clamp(index, 0, childCount());
    children_.insert(children_.begin() + index, child);
    child->parent_ = this;
    child->gameObject()->RefreshActiveInHierarchy();
}

void Transform::DetachChild(Transform* child) {
    std::erase(children_, child);
    child->parent_ = nullptr;
    child->gameObject()->RefreshActiveInHierarchy();
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_) {
            if (c->gameObject() && c->gameObject()->alive() && c->gameObject()->name() == part) {
                next = c;
                break;
            }
        }
        cur = next;
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur == this ? nullptr : cur);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    Transform* p = parent_;
    std::erase(p->children_, this);
    index = std::clamp(index, 0, p->childCount());
    p->children_.insert(p->children_.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(parent_->childCount());
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

void Transform::DetachChildren() {
    auto copy = children_;
    for (Transform* c : copy)
        c->SetParent(nullptr, true);
}

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::set_position(Vector3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
}

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::set_rotation(Quaternion q) {
    localRotation_ = (parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q).normalized();
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_)
        s = Vector3::Scale(s, t->localScale_);
    return s;
}

Vector3 Transform::TransformPoint(Vector3 p) const {
    Vector3 local = localRotation_ * Vector3::Scale(localScale_, p) + localPosition_;
    return parent_ ? parent_->TransformPoint(local) : local;
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
    Vector3 v = Quaternion::Inverse(localRotation_) * (inParent - localPosition_);
    return {localScale_.x != 0 ? v.x / localScale_.x : 0,
            localScale_.y != 0 ? v.y / localScale_.y : 0,
            localScale_.z != 0 ? v.z / localScale_.z : 0};
}

Vector3 Transform::TransformVector(Vector3 v) const {
    Vector3 local = localRotation_ * Vector3::Scale(localScale_, v);
    return parent_ ? parent_->TransformVector(local) : local;
}

Vector3 Transform::InverseTransformVector(Vector3 v) const {
    Vector3 inParent = parent_ ? parent_->InverseTransformVector(v) : v;
    Vector3 r = Quaternion::Inverse(localRotation_) * inParent;
    return {localScale_.x != 0 ? r.x / localScale_.x : 0,
            localScale_.y != 0 ? r.y / localScale_.y : 0,
            localScale_.z != 0 ? r.z / localScale_.z : 0};
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    Vector3 d = worldPoint - position();
    if (d.sqrMagnitude() < 1e-12f) return;
    set_rotation(Quaternion::LookRotation(d, worldUp));
}

namespace {
// The local rotation turned by `halfAngle` about one of its own axes (0 x, 1 y, 2 z): the
// product with a one-axis turn, without the terms that the turn's zeros cancel (the same value
// as the full product, up to the sign of a zero).
Quaternion TurnAboutOwnAxis(Quaternion l, int axis, float halfAngle) {
    float s, c;
    ::sincosf(halfAngle, &s, &c);
    switch (axis) {
        case 0:
            return {l.w * s + l.x * c, l.y * c + l.z * s, l.z * c - l.y * s, l.w * c - l.x * s};
        case 1:
            return {l.x * c - l.z * s, l.w * s + l.y * c, l.z * c + l.x * s, l.w * c - l.y * s};
        default:
            return {l.x * c + l.y * s, l.y * c - l.x * s, l.w * s + l.z * c, l.w * c - l.z * s};
    }
}
}  // namespace

void Transform::Rotate(Vector3 eulers, Space space) {
    const bool x0 = eulers.x == 0.0f, y0 = eulers.y == 0.0f, z0 = eulers.z == 0.0f;
    if (x0 && y0 && z0) return;
    // A spin about one of the object's own axes is what most per-frame turns are.
    if (space == Space::Self && int(x0) + int(y0) + int(z0) == 2) {
        const int axis = !x0 ? 0 : (!y0 ? 1 : 2);
        const float deg = axis == 0 ? eulers.x : (axis == 1 ? eulers.y : eulers.z);
        localRotation_ =
            TurnAboutOwnAxis(localRotation_, axis, deg * Mathf::Deg2Rad * 0.5f).normalized();
        return;
    }
    Quaternion q = Quaternion::Euler(eulers);
    if (space == Space::Self)
        localRotation_ = (localRotation_ * q).normalized();
    else
        set_rotation(q * rotation());
}

void Transform::Rotate(Vector3 axis, float angle, Space space) {
    if (space == Space::Self)
        localRotation_ = (localRotation_ * Quaternion::AngleAxis(angle, axis)).normalized();
    else
        set_rotation(Quaternion::AngleAxis(angle, axis) * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angle) {
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    set_position(point + q * (position() - point));
    set_rotation(q * rotation());
}

void Transform::Translate(Vector3 v, Space space) {
    set_position(position() + (space == Space::Self ? TransformDirection(v) : v));
}

}  // namespace engine
