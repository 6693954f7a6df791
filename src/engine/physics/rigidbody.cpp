/*
 * Keeps the settings and motion of one simulated body and passes them to Bullet. Setters check
 * their input, store it in a field and, while registered with a world, tell that world to read the
 * fields again. Velocities and forces go straight to the Bullet body when there is one and wait in
 * fields when there is none. Pose changes take two routes: setting a position or rotation writes
 * the transform at once, while the move calls leave a target with the world. Registration follows
 * enabling and disabling.
 */
#include "engine/physics/rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "engine/core/finite_check.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"

namespace eng {

namespace {
struct ConstraintName {
    const char* name;
    int bits;
};
constexpr ConstraintName ConstraintNames[] = {
    {"None", RigidbodyConstraints::None},
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
    {"FreezePosition", RigidbodyConstraints::FreezePosition},
    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    {"FreezeAll", RigidbodyConstraints::FreezeAll},
};

// Accepts one entry or an array of entries, each a name or an integer, and joins their bits with
// OR. The result is gathered in a local and written to out only at the end, so a bad entry leaves
// the old constraints whole. An empty array gives 0; a nested array is refused.
bool constraintBits(const Json& j, int& out, std::string& err) {
    auto one = [&](const Json& e, int& bits) {
        if (e.is_number_integer()) {
            int v = e.get<int>();
            // Any bit outside FreezeAll is refused, which covers negative numbers too. The comma
            // sets err and returns false in one statement.
            if (v & ~RigidbodyConstraints::FreezeAll) return err = "unknown constraint bits " + e.dump(), false;
            bits |= v;
            return true;
        }
        if (e.is_string()) {
            for (auto& n : ConstraintNames)
                if (e.get<std::string>() == n.name) return bits |= n.bits, true;
            return err = "unknown constraint \"" + e.get<std::string>() + "\"", false;
        }
        return err = std::string("expected a constraint name, got ") + jsonTypeName(e), false;
    };
    int bits = 0;
    if (j.is_array()) {
        for (auto& e : j)
            if (!one(e, bits)) return false;
    } else if (!one(j, bits)) {
        return false;
    }
    out = bits;
    return true;
}

std::string owner(const Component& c) {
    return "Rigidbody on \"" + (c.gameObject() ? c.gameObject()->path() : std::string("?")) + "\"";
}
}  // namespace

// The readers here write the fields directly, without telling the world as the setters do. Each
// parses into a local first, so a refused value leaves the field as it was.
void Rigidbody::describe(ClassInfo<Rigidbody>& c) {
    c.field("mass",
            [](Rigidbody& o, const Json& j, LoadContext& ctx, std::string& err) {
                float m = 0;
                if (!readValue(m, j, ctx, err)) return false;
                // Up to a loaded lorry: a larger mass only overflows the solver.
                constexpr float MaxMass = 1e5f;
                // Written as a negated range so that NaN, which fails both comparisons, is refused
                // as well.
                if (!(m > 0 && m <= MaxMass))
                    return err = "expected a mass above 0 and at most 100000, got " + jsonShort(j), false;
                o.mass_ = m;
                return true;
            })
        .field("drag",
               [](Rigidbody& o, const Json& j, LoadContext& ctx, std::string& err) {
                   float d = 0;
                   if (!readValue(d, j, ctx, err)) return false;
                   // NaN is not below 0, so the finite test has to stand beside the sign test.
                   if (!std::isfinite(d) || d < 0) return err = "expected a drag of 0 or more, got " + j.dump(), false;
                   o.drag_ = d;
                   return true;
               })
        .field("angularDrag",
               [](Rigidbody& o, const Json& j, LoadContext& ctx, std::string& err) {
                   float d = 0;
                   if (!readValue(d, j, ctx, err)) return false;
                   if (!std::isfinite(d) || d < 0) return err = "expected a drag of 0 or more, got " + j.dump(), false;
                   o.angularDrag_ = d;
                   return true;
               })
        .field("useGravity", &Rigidbody::useGravity_)
        .field("isKinematic", &Rigidbody::isKinematic_)
        .field("allowSleep", &Rigidbody::allowSleep_)
        .field("freezeRotation",
               [](Rigidbody& o, const Json& j, LoadContext& ctx, std::string& err) {
                   bool on = false;
                   if (!readValue(on, j, ctx, err)) return false;
                   // Changes the rotation bits alone and keeps the position bits. The constraints
                   // field replaces the whole mask, so when both are given, the one read last
                   // decides the rotation.
                   if (on) o.constraints_ |= RigidbodyConstraints::FreezeRotation;
                   else o.constraints_ &= ~RigidbodyConstraints::FreezeRotation;
                   return true;
               })
        .field("constraints", [](Rigidbody& o, const Json& j, LoadContext&, std::string& err) {
            return constraintBits(j, o.constraints_, err);
        });
}
REGISTER_COMPONENT(Rigidbody)

Rigidbody::Rigidbody() = default;

// The world lists its bodies by raw pointer, so one still registered has to leave before its
// memory goes.
Rigidbody::~Rigidbody() {
    if (world_) world_->removeBody(this);
}

void Rigidbody::OnEnable() { PhysicsWorld::current().addBody(this); }

void Rigidbody::OnDisable() {
    if (world_) world_->removeBody(this);
}

void Rigidbody::OnDestroy() {
    if (world_) world_->removeBody(this);
}

namespace {
// Wakes a body; one that may not sleep gets its never-sleep state back.
void wake(btRigidBody* b, bool allowSleep) {
    // activate() leaves a body free to doze off again later. sleep() overwrites
    // DISABLE_DEACTIVATION, so a body that may not sleep needs that state forced back here.
    if (allowSleep) b->activate(true);
    else b->forceActivationState(DISABLE_DEACTIVATION);
}
}  // namespace

Vec3 Rigidbody::velocity() const { return body_ ? bt::vec(body_->getLinearVelocity()) : velocity_; }

void Rigidbody::setVelocity(const Vec3& v) {
    if (!checkFinite(v, *this, "Rigidbody", "velocity")) return;
    if (body_) {
        if (isKinematic_) return;  // a kinematic body's velocity comes from its moves
        // The factor scales each axis: with (1, 0, 1), a velocity of (3, 5, 2) becomes (3, 0, 2).
        body_->setLinearVelocity(bt::vec(v) * body_->getLinearFactor());
        // Bullet does not wake a sleeping body when its velocity is set; without this it would
        // stay where it is.
        wake(body_.get(), allowSleep_);
    } else {
        velocity_ = v;
    }
}

Vec3 Rigidbody::angularVelocity() const {
    return body_ ? bt::vec(body_->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
    if (!checkFinite(w, *this, "Rigidbody", "angular velocity")) return;
    if (body_) {
        if (isKinematic_) return;
        body_->setAngularVelocity(bt::vec(w) * body_->getAngularFactor());
        wake(body_.get(), allowSleep_);
    } else {
        angularVelocity_ = w;
    }
}

void Rigidbody::setUseGravity(bool on) {
    if (on == useGravity_) return;
    // Stored before the call, since the world is handed only the component and has to read the new
    // value from it.
    useGravity_ = on;
    if (world_) world_->bodySettingsChanged(this);
}

void Rigidbody::setIsKinematic(bool on) {
    if (on == isKinematic_) return;
    isKinematic_ = on;
    if (world_) world_->bodySettingsChanged(this);
}

void Rigidbody::setFreezeRotation(bool on) {
    setConstraints(on ? (constraints_ | RigidbodyConstraints::FreezeRotation)
                      : (constraints_ & ~RigidbodyConstraints::FreezeRotation));
}

void Rigidbody::setConstraints(int flags) {
    // Stray bits are dropped before the comparison, so flags that differ only in them count as no
    // change.
    flags &= RigidbodyConstraints::FreezeAll;
    if (flags == constraints_) return;
    constraints_ = flags;
    if (world_) world_->bodySettingsChanged(this);
}

void Rigidbody::setMass(float m) {
    if (!checkFinite(m, *this, "Rigidbody", "mass")) return;
    if (m <= 0) {
        Log::error(owner(*this) + ": mass " + std::to_string(m) + " must be above 0; kept " + std::to_string(mass_));
        return;
    }
    mass_ = m;
    if (world_) world_->bodySettingsChanged(this);
}

void Rigidbody::setDrag(float d) {
    if (!checkFinite(d, *this, "Rigidbody", "drag")) return;
    if (d < 0) {
        Log::error(owner(*this) + ": drag must be 0 or more; ignored");
        return;
    }
    drag_ = d;
    if (world_) world_->bodySettingsChanged(this);
}

void Rigidbody::setAngularDrag(float d) {
    if (!checkFinite(d, *this, "Rigidbody", "angular drag")) return;
    if (d < 0) {
        Log::error(owner(*this) + ": angular drag must be 0 or more; ignored");
        return;
    }
    angularDrag_ = d;
    if (world_) world_->bodySettingsChanged(this);
}

void Rigidbody::setAllowSleep(bool on) {
    if (on == allowSleep_) return;
    allowSleep_ = on;
    if (world_) world_->bodySettingsChanged(this);
}

Vec3 Rigidbody::position() const { return transform().position(); }

void Rigidbody::setPosition(const Vec3& p) {
    if (!checkFinite(p, *this, "Rigidbody", "position")) return;
    transform().setPosition(p);
    teleport_ = true;
}

Quat Rigidbody::rotation() const { return transform().rotation(); }

void Rigidbody::setRotation(const Quat& q) {
    if (!checkFinite(q, *this, "Rigidbody", "rotation")) return;
    transform().setRotation(q);
    teleport_ = true;
}

// With a world the transform stays put for now, so position() still gives the old place, and a
// second call before the target is used replaces the first. Without a world no step would carry
// the move out, so it happens at once.
void Rigidbody::movePosition(const Vec3& p) {
    if (!checkFinite(p, *this, "Rigidbody", "movePosition target")) return;
    if (!world_) {
        transform().setPosition(p);
        return;
    }
    movePos_ = p;
    hasMovePos_ = true;
}

void Rigidbody::moveRotation(const Quat& q) {
    if (!checkFinite(q, *this, "Rigidbody", "moveRotation target")) return;
    if (!world_) {
        transform().setRotation(q);
        return;
    }
    moveRot_ = glm::normalize(q);
    hasMoveRot_ = true;
}

void Rigidbody::addForce(const Vec3& f, ForceMode mode) {
    if (!checkFinite(f, *this, "Rigidbody", "force")) return;
    if (isKinematic_) return;
    switch (mode) {
        case ForceMode::Force:
        case ForceMode::Acceleration: {
            // Bullet divides a force by the mass, so an acceleration is multiplied by it first: 10
            // on a mass of 2 is applied as 20 and again yields 10.
            Vec3 force = mode == ForceMode::Force ? f : f * mass_;
            if (body_) {
                body_->applyCentralForce(bt::vec(force));
                wake(body_.get(), allowSleep_);
            } else {
                // Calls made before the Bullet body exists add up here.
                pendingForce_ += force;
            }
            break;
        }
        // An impulse changes velocity by impulse over mass: 6 on a mass of 2 adds 3. Going through
        // setVelocity brings the axis factors, the waking and the case without a body along.
        case ForceMode::Impulse: setVelocity(velocity() + f / mass_); break;
        case ForceMode::VelocityChange: setVelocity(velocity() + f); break;
    }
}

// A body that merely wants to deactivate still counts as awake, as does one without a Bullet body.
bool Rigidbody::isSleeping() const { return body_ && body_->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::wakeUp() {
    if (body_) wake(body_.get(), allowSleep_);
}

void Rigidbody::sleep() {
    if (!body_ || isKinematic_) return;
    // Both velocities are cleared first, or the body would take up its old motion on waking.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    // Forced, because setActivationState() would not replace DISABLE_DEACTIVATION; so this works
    // on a body with allowSleep off too, until something wakes it.
    body_->forceActivationState(ISLAND_SLEEPING);
}

}  // namespace eng
