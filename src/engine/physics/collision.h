#pragma once
// What a collision callback receives: the other side and where they touch.
#include <array>
#include <span>

#include "engine/core/math.h"

namespace eng {

class Collider;
class Rigidbody;
class SceneObject;

struct ContactPoint {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};  // points from the other collider towards this one
    float separation = 0;  // negative while the two overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// Delivered to OnCollisionEnter on both sides, each seeing the other.
struct Collision {
    static constexpr int MaxContacts = 4;

    Collider* collider = nullptr;       // the other collider
    Rigidbody* rigidbody = nullptr;     // the other collider's body (null for a static collider)
    SceneObject* gameObject = nullptr;  // the other collider's scene object
    Collider* thisCollider = nullptr;
    // The other side's velocity minus this side's, as they were before the
    // step in which they met (so a fall onto the ground reads upwards).
    Vec3 relativeVelocity{0, 0, 0};
    std::array<ContactPoint, MaxContacts> contactBuffer{};
    int contactCount = 0;

    std::span<const ContactPoint> contacts() const {
        return {contactBuffer.data(), static_cast<size_t>(contactCount)};
    }
};

}  // namespace eng
