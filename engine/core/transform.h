#pragma once
// Position, rotation and scale in a parent hierarchy. The world pose is kept per transform and
// computed again, from the parent's, when first read after this transform or one above it
// changed.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/math/matrix3.h"

namespace engine {

enum class Space { World, Self };

class Transform final : public Component {
    ENGINE_COMPONENT(Transform)
public:
    Transform() = default;
    // A copied transform keeps its local pose; the hierarchy is rebuilt by the copier.
    Transform(const Transform& o)
        : Component(o),
          localPosition_(o.localPosition_),
          localRotation_(o.localRotation_),
          localScale_(o.localScale_) {}

    Transform* parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();
    int childCount() const { return static_cast<int>(children_.size()); }
    // Returns null for an index outside the children.
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Finds a descendant by a "a/b/c" path of names, inactive ones included.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* other) const;
    void DetachChildren();

    Vector3 localPosition() const { return localPosition_; }
    void set_localPosition(Vector3 p) { Write(localPosition_, p); }
    Quaternion localRotation() const { return localRotation_; }
    void set_localRotation(Quaternion q) { Write(localRotation_, q.normalized()); }
    Vector3 localScale() const { return localScale_; }
    void set_localScale(Vector3 s) {
        if (Write(localScale_, s)) ScaleChanged();
    }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void set_localEulerAngles(Vector3 e) { Write(localRotation_, Quaternion::Euler(e)); }

    // A root's pose is its local one: read straight, with no copy to keep.
    Vector3 position() const { return parent_ ? pose().position : localPosition_; }
    void set_position(Vector3 p);
    Quaternion rotation() const { return parent_ ? pose().rotation : localRotation_; }
    // Inline, handing the components on one by one: a rotation passed whole arrives in two
    // register halves, which the setter stored and read back as one (a read that waits on two
    // stores, since the processor cannot forward them to it).
    void set_rotation(Quaternion q) { SetRotation(q.x, q.y, q.z, q.w); }
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void set_eulerAngles(Vector3 e) { set_rotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;
    void SetPositionAndRotation(Vector3 p, Quaternion q) {
        set_position(p);
        set_rotation(q);
    }

    Vector3 forward() const { return TransformDirection(Vector3::forward()); }
    Vector3 right() const { return TransformDirection(Vector3::right()); }
    Vector3 up() const { return TransformDirection(Vector3::up()); }
    void set_forward(Vector3 f) { set_rotation(Quaternion::LookRotation(f)); }

    // Inline, handing the components on as they are (a vector passed whole arrives split over
    // two registers, which the call took apart again through memory).
    Vector3 TransformPoint(Vector3 p) const { return TransformPointOf(p.x, p.y, p.z); }
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const {
        return parent_ ? rotationMatrix() * d : localRotation_ * d;
    }
    Vector3 InverseTransformDirection(Vector3 d) const {
        return parent_ ? rotationMatrix().TransposedTimes(d)
                       : Quaternion::Inverse(localRotation_) * d;
    }
    Vector3 TransformVector(Vector3 v) const;
    Vector3 InverseTransformVector(Vector3 v) const;

    void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());
    void LookAt(const Transform* target, Vector3 worldUp = Vector3::up()) {
        if (target) LookAt(target->position(), worldUp);
    }
    // Inline, handing the components on one by one: per-frame code makes the vector from
    // scalars right at the call, and packing it into a register pair for the call (and out of
    // it again inside) waits on memory each time.
    void Rotate(Vector3 eulers, Space space = Space::Self) {
        RotateBy(eulers.x, eulers.y, eulers.z, space);
    }
    void Rotate(Vector3 axis, float angle, Space space = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float angle);
    void Translate(Vector3 v, Space space = Space::Self) { TranslateBy(v.x, v.y, v.z, space); }

    // Moves whenever the world pose or the lossy scale may have changed since it was read: a
    // local write here or above, a new parent. Reading it brings the pose up to date, so that
    // the next change marks the transform stale and moves it. What was worked out from the
    // pose when the stamp read S still holds while it reads S.
    std::uint64_t poseStamp() const {
        if (dirty_) UpdatePose();
        return poseStamp_;
    }

private:
    friend class World;
    friend class GameObject;
    void RotateBy(float x, float y, float z, Space space);
    void SetRotation(float x, float y, float z, float w);
    Vector3 TransformPointOf(float x, float y, float z) const;
    void TranslateBy(float x, float y, float z, Space space);
    void AttachChild(Transform* child, int index);
    void DetachChild(Transform* child);
    // A copy's local pose, exactly as the original holds it.
    void CopyLocalPose(const Transform& o);

    // Where this transform is in the world. TransformPoint(p) is map() * (scale * p) + position.
    // While every scale above is uniform (and not zero) the map is the rotation's matrix and the
    // scales above are folded into `scale`. Below a non-uniform scale the pose is `skewed`: the
    // whole 3x3 map and the way back are kept beside it (see Skew), allocated the first time.
    struct WorldPose {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
        bool skewed = false;
    };
    // InverseTransformPoint(p) of a skewed pose is (inverse * p + inverseOffset) / localScale.
    // Both ways are worked out when first asked for after the pose changed: below a stretched
    // part most reads want a position alone, which the parent's map gives.
    struct Skew {
        Matrix3 linear;
        Matrix3 inverse;
        Vector3 inverseOffset;
        bool linearDirty = true;
        bool inverseDirty = true;
    };
    const WorldPose& pose() const {
        if (dirty_) UpdatePose();
        return pose_;
    }
    // Made when first needed after the pose changed: many reads want the position alone. The
    // fresh forms are for a pose already brought up to date (a read that has just called pose()
    // need not test the flag again).
    const Matrix3& freshRotationMatrix() const {
        if (matrixDirty_) {
            rotationMatrix_ = Matrix3::Rotation(pose_.rotation);
            matrixDirty_ = false;
        }
        return rotationMatrix_;
    }
    const Matrix3& rotationMatrix() const {
        if (dirty_) UpdatePose();
        return freshRotationMatrix();
    }
    const Matrix3& freshMap() const { return pose_.skewed ? skewLinear() : freshRotationMatrix(); }
    const Matrix3& map() const {
        if (dirty_) UpdatePose();
        return freshMap();
    }
    const Matrix3& skewLinear() const;
    const Skew& skewInverse() const;
    void UpdatePose() const;
    // The whole map from the world into this transform's space: A * p + b.
    void InverseAffine(Matrix3& a, Vector3& b) const;
    // Called after any change of the local pose or the parent. A transform whose pose is stale
    // has only stale ones below it, so marking stops where it finds one. Only the children that
    // worked their pose out since this one was last marked can be fresh: each puts itself on
    // its parent's list then, so marking visits those alone (a car body has many parts that
    // nothing reads while it drives).
    void Touch() {
        if (!dirty_) Invalidate();
    }
    // Out of line, so that the setters that call Touch stay small where they are inlined.
    [[gnu::noinline]] void Invalidate();
    // Moves the World's scale version (see World::scaleVersion) after this transform's local
    // scale or parent changed.
    void ScaleChanged();
    // Stores a local value. The same value to the bit changes no pose (per-frame code often
    // writes back what is already there), so the poses below are kept. Tells whether it stored.
    template <class T>
    bool Write(T& field, const T& value) {
        if (std::memcmp(&field, &value, sizeof(T)) == 0) return false;
        field = value;
        Touch();
        return true;
    }

    // What working out a pose and marking read and write sits together: the local values, the
    // flags, the parent, the stamp, the world pose and its matrix (144 bytes, where they were
    // spread over 232); the fresh children, the children and the skew follow. Each pose worked
    // out after a car moved wrote its lines cold before.
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    mutable bool dirty_ = true;
    mutable bool matrixDirty_ = true;
    mutable bool listed_ = false;  // counted among the parent's fresh children
    // Whether the world rotation times the identity gives it back to the bit (see
    // KeptByIdentityProduct): worked out with the rotation, read by each unturned child.
    mutable bool keptByIdentity_ = false;
    // The children that may hold a fresh pose, kept in the transform itself (a list on the heap
    // would be one more cache line per pose worked out). Every fresh child is in freshChildren_
    // unless freshOverflow_ says that more than fit did; marking then walks all children.
    static constexpr int kFreshSlots = 6;
    mutable std::uint8_t freshCount_ = 0;
    mutable bool freshOverflow_ = false;
    Transform* parent_ = nullptr;
    // Moved by every marking (Invalidate).
    std::uint64_t poseStamp_ = 0;
    mutable WorldPose pose_;
    mutable Matrix3 rotationMatrix_;
    mutable Transform* freshChildren_[kFreshSlots];
    std::vector<Transform*> children_;
    mutable std::unique_ptr<Skew> skew_;
};

}  // namespace engine
