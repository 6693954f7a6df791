#pragma once
// A physics body. Dynamic bodies are moved by the simulation and write their
// pose to the transform after each step; kinematic bodies follow their
// transform (or movePosition) and push dynamic ones. Bodies never sleep
// unless allowSleep is set, so a velocity written by game code always acts.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_world.h"

class btRigidBody;
class btCompoundShape;

namespace eng {

class Collider;

enum class ForceMode {
    Force,           // mass × distance / s², over the next step
    Acceleration,    // distance / s², over the next step, mass ignored
    Impulse,         // mass × distance / s, at once
    VelocityChange,  // distance / s, at once, mass ignored
};

// Bit flags; freezing rotation on all axes is what characters use.
namespace RigidbodyConstraints {
enum : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
}

class Rigidbody : public Component {
    COMPONENT(Rigidbody)
public:
    Rigidbody();
    ~Rigidbody() override;

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const;  // radians per second
    void setAngularVelocity(const Vec3& w);

    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool on);
    bool freezeRotation() const {
        return (constraints_ & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation;
    }
    void setFreezeRotation(bool on);
    int constraints() const { return constraints_; }
    void setConstraints(int flags);
    float mass() const { return mass_; }
    void setMass(float m);
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    bool allowSleep() const { return allowSleep_; }
    void setAllowSleep(bool on);

    // The body's pose is its transform's. Setting it teleports the body.
    Vec3 position() const;
    void setPosition(const Vec3& p);
    Quat rotation() const;
    void setRotation(const Quat& q);
    // Moves to the target during the next step; a kinematic body pushes
    // what lies in its way, a dynamic one is placed there.
    void movePosition(const Vec3& p);
    void moveRotation(const Quat& q);

    void addForce(const Vec3& f, ForceMode mode = ForceMode::Force);

    bool isSleeping() const;
    void wakeUp();
    void sleep();

    // Colliders that make up this body's shape (solid colliders only).
    const std::vector<Collider*>& colliders() const { return solids_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    float mass_ = 1.f;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool allowSleep_ = false;
    int constraints_ = RigidbodyConstraints::None;
    // Kept while there is no Bullet body yet (before the world builds it).
    Vec3 velocity_{0, 0, 0};
    Vec3 angularVelocity_{0, 0, 0};
    Vec3 pendingForce_{0, 0, 0};

    // Managed by the world.
    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCompoundShape> compound_;
    std::vector<Collider*> solids_;
    BodyLink link_;
    Vec3 offset_{0, 0, 0};  // body origin relative to the transform, in its rotated frame
    Vec3 preStepVelocity_{0, 0, 0};
    Vec3 movePos_{0, 0, 0};
    Quat moveRot_{1, 0, 0, 0};
    Quat lastRot_{1, 0, 0, 0};
    Vec3 lastPos_{0, 0, 0};  // where the transform was last put by or for Bullet
    uint64_t synced_ = ~0ull;
    int layer_ = -1;
    int depth_ = 0;
    bool dirty_ = true;
    bool inWorld_ = false;
    bool kinematicInBullet_ = false;
    bool hasMovePos_ = false;
    bool hasMoveRot_ = false;
    bool teleport_ = false;
};

}  // namespace eng
