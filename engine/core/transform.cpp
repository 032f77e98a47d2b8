#include "engine/core/transform.h"

#include <algorithm>
#include <cstring>

#include "engine/core/gameobject.h"
#include "engine/core/pose_bits.h"
#include "engine/core/world.h"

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
    // The new parent moved the scale version already, before the local scale is fitted below.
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
        Touch();
    }
    if (go) go->OnHierarchyChanged(wasActive);
}

void Transform::AttachChild(Transform* child, int index) {
    index = std::clamp(index, 0, childCount());
    children_.insert(children_.begin() + index, child);
    child->parent_ = this;
    child->Touch();
    child->ScaleChanged();
    child->gameObject()->RefreshActiveInHierarchy();
}

void Transform::DetachChild(Transform* child) {
    std::erase(children_, child);
    if (child->listed_) {
        child->listed_ = false;
        for (int i = 0; i < freshCount_; ++i)
            if (freshChildren_[i] == child) {
                freshChildren_[i] = freshChildren_[--freshCount_];
                break;
            }
    }
    child->parent_ = nullptr;
    child->Touch();
    child->ScaleChanged();
    child->gameObject()->RefreshActiveInHierarchy();
}

void Transform::ScaleChanged() {
    if (GameObject* go = gameObject()) go->world().TouchScale();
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

namespace {

using pose_bits::IsIdentity;
using pose_bits::KeptByIdentityProduct;
using pose_bits::Uniform;

Matrix3 UnscaleRows(const Matrix3& m, Vector3 s) {
    auto row = [](Vector3 r, float k) { return k != 0 ? r / k : Vector3::zero(); };
    return {row(m.r0, s.x), row(m.r1, s.y), row(m.r2, s.z)};
}
}  // namespace

void Transform::Invalidate() {
    dirty_ = true;
    ++poseStamp_;
    if (freshOverflow_) {
        freshOverflow_ = false;
        freshCount_ = 0;
        for (Transform* c : children_) {
            c->listed_ = false;
            c->Touch();
        }
        return;
    }
    const int n = freshCount_;
    freshCount_ = 0;
    for (int i = 0; i < n; ++i) {
        Transform* c = freshChildren_[i];
        c->listed_ = false;
        c->Touch();
    }
}

void Transform::UpdatePose() const {
    const Transform* q = parent_;
    if (!q) {
        pose_.rotation = localRotation_;
        pose_.position = localPosition_;
        pose_.scale = localScale_;
        pose_.skewed = false;
        matrixDirty_ = true;
        keptByIdentity_ = KeptByIdentityProduct(localRotation_);
        dirty_ = false;
        return;
    }
    // The parent's pose and map, each brought up to date once (pose() and map() would test the
    // parent's flags again after every call).
    if (q->dirty_) q->UpdatePose();
    const WorldPose& p = q->pose_;
    const Matrix3* m = &q->freshMap();
    const Vector3 s = p.scale;
    if (IsIdentity(localRotation_) && q->keptByIdentity_) {
        // Most parts sit unturned in their parent: the product would give the parent's
        // rotation back, and so the same matrix, which is copied if it is made already.
        pose_.rotation = p.rotation;
        keptByIdentity_ = true;
        matrixDirty_ = q->matrixDirty_;
        if (!matrixDirty_) rotationMatrix_ = q->rotationMatrix_;
    } else {
        pose_.rotation = p.rotation * localRotation_;
        keptByIdentity_ = KeptByIdentityProduct(pose_.rotation);
        matrixDirty_ = true;
    }
    pose_.position = *m * Vector3::Scale(s, localPosition_) + p.position;
    if (!p.skewed && Uniform(s)) {
        // A uniform scale turns with the child: it only grows the child's own scale.
        pose_.skewed = false;
        pose_.scale = localScale_ * s.x;
    } else {
        if (!skew_) skew_ = std::make_unique<Skew>();
        skew_->linearDirty = true;
        skew_->inverseDirty = true;
        pose_.skewed = true;
        pose_.scale = localScale_;
    }
    if (!listed_) {
        listed_ = true;
        Transform& up = *parent_;
        if (up.freshCount_ < kFreshSlots)
            up.freshChildren_[up.freshCount_++] = const_cast<Transform*>(this);
        else
            up.freshOverflow_ = true;
    }
    dirty_ = false;
}

const Matrix3& Transform::skewLinear() const {
    // Only a skewed pose has one, and a skewed transform always has a parent, whose pose is
    // up to date while this one is.
    Skew& k = *skew_;
    if (k.linearDirty) {
        k.linear =
            parent_->map().ScaledColumns(parent_->pose_.scale) * Matrix3::Rotation(localRotation_);
        k.linearDirty = false;
    }
    return k.linear;
}

void Transform::InverseAffine(Matrix3& a, Vector3& b) const {
    const WorldPose& w = pose();
    if (!w.skewed) {
        Matrix3 back = freshRotationMatrix().Transposed();
        a = UnscaleRows(back, w.scale);
        b = Vector3::Unscale(back * -w.position, w.scale);
    } else {
        const Skew& k = skewInverse();
        a = UnscaleRows(k.inverse, localScale_);
        b = Vector3::Unscale(k.inverseOffset, localScale_);
    }
}

const Transform::Skew& Transform::skewInverse() const {
    // Only a skewed pose has one, and a skewed transform always has a parent.
    pose();
    Skew& k = *skew_;
    if (k.inverseDirty) {
        Matrix3 a;
        Vector3 b;
        parent_->InverseAffine(a, b);
        Matrix3 back = Matrix3::Rotation(Quaternion::Inverse(localRotation_));
        k.inverse = back * a;
        k.inverseOffset = back * (b - localPosition_);
        k.inverseDirty = false;
    }
    return k;
}

void Transform::CopyLocalPose(const Transform& o) {
    localPosition_ = o.localPosition_;
    localRotation_ = o.localRotation_;
    const bool scaled = std::memcmp(&localScale_, &o.localScale_, sizeof localScale_) != 0;
    localScale_ = o.localScale_;
    Touch();
    if (scaled) ScaleChanged();
}

void Transform::set_position(Vector3 p) {
    Write(localPosition_, parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(float x, float y, float z, float w) {
    const Quaternion q{x, y, z, w};
    Write(localRotation_,
          (parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q).normalized());
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_)
        s = Vector3::Scale(s, t->localScale_);
    return s;
}

Vector3 Transform::TransformPointOf(float x, float y, float z) const {
    const Vector3 p{x, y, z};
    if (!parent_) return localRotation_ * Vector3::Scale(localScale_, p) + localPosition_;
    const WorldPose& w = pose();
    const Matrix3& m = freshMap();
    return m * Vector3::Scale(w.scale, p) + w.position;
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    if (!parent_)
        return Vector3::Unscale(Quaternion::Inverse(localRotation_) * (p - localPosition_),
                                localScale_);
    const WorldPose& w = pose();
    if (!w.skewed)
        return Vector3::Unscale(freshRotationMatrix().TransposedTimes(p - w.position), w.scale);
    const Skew& k = skewInverse();
    return Vector3::Unscale(k.inverse * p + k.inverseOffset, localScale_);
}

Vector3 Transform::TransformVector(Vector3 v) const {
    if (!parent_) return localRotation_ * Vector3::Scale(localScale_, v);
    const WorldPose& w = pose();
    return freshMap() * Vector3::Scale(w.scale, v);
}

Vector3 Transform::InverseTransformVector(Vector3 v) const {
    if (!parent_) return Vector3::Unscale(Quaternion::Inverse(localRotation_) * v, localScale_);
    const WorldPose& w = pose();
    if (!w.skewed) return Vector3::Unscale(freshRotationMatrix().TransposedTimes(v), w.scale);
    return Vector3::Unscale(skewInverse().inverse * v, localScale_);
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

void Transform::RotateBy(float x, float y, float z, Space space) {
    const Vector3 eulers{x, y, z};
    const bool x0 = eulers.x == 0.0f, y0 = eulers.y == 0.0f, z0 = eulers.z == 0.0f;
    if (x0 && y0 && z0) return;
    // A spin about one of the object's own axes is what most per-frame turns are.
    if (space == Space::Self && int(x0) + int(y0) + int(z0) == 2) {
        const int axis = !x0 ? 0 : (!y0 ? 1 : 2);
        const float deg = axis == 0 ? eulers.x : (axis == 1 ? eulers.y : eulers.z);
        // A turn by a non-zero angle changes the rotation (one too small to show only marks
        // the poses below stale), so there is nothing to compare first.
        localRotation_ =
            TurnAboutOwnAxis(localRotation_, axis, deg * Mathf::Deg2Rad * 0.5f).normalized();
        Touch();
        return;
    }
    Quaternion q = Quaternion::Euler(eulers);
    if (space == Space::Self) {
        Write(localRotation_, (localRotation_ * q).normalized());
    } else {
        set_rotation(q * rotation());
    }
}

void Transform::Rotate(Vector3 axis, float angle, Space space) {
    if (space == Space::Self) {
        Write(localRotation_, (localRotation_ * Quaternion::AngleAxis(angle, axis)).normalized());
    } else {
        set_rotation(Quaternion::AngleAxis(angle, axis) * rotation());
    }
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angle) {
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    set_position(point + q * (position() - point));
    set_rotation(q * rotation());
}

void Transform::TranslateBy(float x, float y, float z, Space space) {
    const Vector3 v{x, y, z};
    if (!parent_) {
        // A root's world pose is its local one: no pose to bring up to date first (the same
        // values as the general path below).
        Write(localPosition_, localPosition_ + (space == Space::Self ? localRotation_ * v : v));
        return;
    }
    set_position(position() + (space == Space::Self ? TransformDirection(v) : v));
}

}  // namespace engine
