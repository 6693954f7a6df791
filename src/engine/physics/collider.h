#pragma once
// Colliders: the shapes physics bodies and queries see. A collider without a
// Rigidbody on its object or above it is static; it still follows its
// transform when code moves it. The transform's scale applies to the shape.
#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/bounds.h"
#include "engine/physics/physics_world.h"

class btCollisionShape;
class btCollisionObject;

namespace eng {

class Rigidbody;

class Collider : public Component {
public:
    static void describe(ClassInfo<Collider>& c);
    Collider();
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool on);
    // Offset of the shape in the object's local space.
    const Vec3& center() const { return center_; }
    void setCenter(const Vec3& c);
    // Surface of a solid collider. Bullet multiplies the two sides' values.
    float friction() const { return friction_; }
    void setFriction(float f);
    float bounciness() const { return bounciness_; }
    void setBounciness(float b);

    // World-space bounding box of the shape (computed from the transform,
    // also while the collider is disabled).
    virtual Bounds bounds() const = 0;
    // The Rigidbody this collider moves with, or null when it is static.
    Rigidbody* attachedRigidbody() const;
    // The collider's centre in world space.
    Vec3 worldCenter() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    void shapeChanged();
    // A new Bullet shape for the given world scale (lossy scale of the transform).
    virtual btCollisionShape* createShape(const Vec3& scale) const = 0;
    // Logs and clamps a dimension read from data or code.
    float checkedSize(float v, const char* what) const;

    Vec3 center_{0, 0, 0};

private:
    friend class PhysicsWorld;
    bool isTrigger_ = false;
    float friction_ = 0.6f;
    float bounciness_ = 0.f;

    // Managed by the world.
    PhysicsWorld* world_ = nullptr;
    uint32_t id_ = 0;
    Rigidbody* attached_ = nullptr;
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> own_;  // static colliders and triggers
    BodyLink link_;
    uint64_t synced_ = ~0ull;
    Vec3 shapeScale_{1, 1, 1};
    int layer_ = -1;
    bool rebuild_ = true;  // shape or role to be (re)made at the next flush
    bool inBody_ = false;  // part of attached_'s shape
};

class BoxCollider : public Collider {
    COMPONENT(BoxCollider)
public:
    const Vec3& size() const { return size_; }
    void setSize(const Vec3& s);
    Bounds bounds() const override;

protected:
    btCollisionShape* createShape(const Vec3& scale) const override;

private:
    Vec3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
    COMPONENT(SphereCollider)
public:
    float radius() const { return radius_; }
    void setRadius(float r);
    Bounds bounds() const override;
    float worldRadius() const;

protected:
    btCollisionShape* createShape(const Vec3& scale) const override;

private:
    float radius_ = 0.5f;
};

// Upright along the object's local Y axis; height includes both caps.
class CapsuleCollider : public Collider {
    COMPONENT(CapsuleCollider)
public:
    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    Bounds bounds() const override;
    // Radius and total height after the transform's scale.
    float worldRadius() const;
    float worldHeight() const;

protected:
    btCollisionShape* createShape(const Vec3& scale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.f;
};

}  // namespace eng
