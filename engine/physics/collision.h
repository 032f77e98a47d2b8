#pragma once
// What a contact callback receives. Everything is seen from the receiving side: `collider` is
// the other collider, `thisCollider` of each contact point is the receiver's own one, and the
// contact normal points from the other collider towards the receiver.
//
// The pointers are valid during the callback; keep a Ref<T> to hold on to an object.
#include <vector>

#include "engine/math/math.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
    Vector3 point;            // world position of the contact
    Vector3 normal;           // from the other collider towards this one
    float separation = 0.0f;  // negative while the shapes overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;        // the other collider
    Rigidbody* rigidbody = nullptr;      // its attached rigid body, or null
    GameObject* gameObject = nullptr;    // the other rigid body's object, else the collider's
    Transform* transform = nullptr;      // transform of gameObject
    std::vector<ContactPoint> contacts;  // empty for an exit
    Vector3 relativeVelocity;            // the other's velocity minus this one's, before the step
    Vector3 impulse;  // total impulse the contact applied to this side during the step

    int contactCount() const { return static_cast<int>(contacts.size()); }
    // A contact by index; a default contact for an index out of range.
    ContactPoint GetContact(int index) const {
        if (index < 0 || index >= contactCount()) return {};
        return contacts[static_cast<size_t>(index)];
    }
};

}  // namespace engine
