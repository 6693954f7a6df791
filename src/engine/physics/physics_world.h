#pragma once
// The physics world of one runtime: a Bullet dynamics world stepped once per
// fixed step (Phase::PhysicsStep, after FixedUpdate), the layer collision
// matrix, the registered colliders and bodies, and the contact bookkeeping
// behind OnTriggerEnter / OnTriggerExit / OnCollisionEnter.
//
// Roles of the Bullet objects:
//  - a Rigidbody owns one btRigidBody whose shape is its solid colliders (the
//    colliders on its object and on descendants without a body of their own):
//    the collider's shape itself when there is one on the body's object,
//    otherwise a compound;
//  - a static solid collider (no Rigidbody above it) and every trigger
//    collider own a btCollisionObject; a trigger under a body follows it.
//
// Static and kinematic colliders follow their transforms: before every step
// and every query the world pushes transforms whose changeCount() moved.
// Dynamic bodies write their pose back to their transforms after each step.
//
// Contacts, after each step, go to the enabled components of both colliders'
// objects (and of the body's object when the collider sits on a child):
//  - OnTriggerEnter / OnTriggerExit when either collider is a trigger and at
//    least one side has a Rigidbody (kinematic counts);
//  - OnCollisionEnter between solids when at least one side is dynamic.
// The layer matrix applies to both. A collider that is disabled, deactivated
// or destroyed while touching gets no OnTriggerExit (nor does the other
// side); enabled again while still inside, it enters again. Handlers may
// destroy or deactivate objects: calls for a collider stop once it is gone.
// Queries ignore the matrix; they filter by their own mask.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/core/runtime.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"

class btDiscreteDynamicsWorld;
class btCollisionShape;
class btTransform;

namespace eng {

class Collider;
class Rigidbody;

// The user pointer of every Bullet object the world holds; what the filter
// callback and the queries read.
struct BodyLink {
    enum class Kind : uint8_t { Static, Kinematic, Dynamic };
    Collider* collider = nullptr;  // the one collider it stands for (null: a body's compound)
    Rigidbody* body = nullptr;     // the body it belongs to or follows (null: static)
    uint32_t layerBit = 1;
    LayerMask collidesWith = ~0u;  // row of the layer matrix
    Kind kind = Kind::Static;
    bool trigger = false;
    bool empty = false;  // a body without solid colliders: touches nothing
};

class PhysicsWorld : public Service {
public:
    explicit PhysicsWorld(Runtime& rt);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the live runtime (created on first use).
    static PhysicsWorld& current();

    // One fixed step: push moved transforms, step Bullet, write dynamic poses
    // back, then deliver trigger and collision callbacks.
    void step();
    void syncTransforms();

    Vec3 gravity() const;
    void setGravity(const Vec3& g);
    bool queriesHitTriggers = true;

    // Layer collision matrix; all pairs collide unless told otherwise.
    bool layersCollide(int a, int b) const;
    void setLayersCollide(int a, int b, bool collide);
    // Reads {"layers": [...], "ignoreCollisions": [["A","B"], ...],
    // "gravity": [x,y,z], "queriesHitTriggers": bool}. Bad entries are logged
    // (naming `source`) and skipped; returns false when anything was wrong.
    // The world reads physics.json of the data folder when it is made (its
    // layer names are read by Layers).
    bool loadSettings(const Json& doc, const std::string& source);

    // Queries (Physics forwards here). Out vectors are cleared first.
    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                 QueryTriggerInteraction q, RaycastHit* hit);
    void raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                    QueryTriggerInteraction q, std::vector<RaycastHit>& out);
    void overlapSphere(const Vec3& center, float radius, LayerMask mask, QueryTriggerInteraction q,
                       std::vector<Collider*>& out, bool firstOnly = false);
    void overlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation, LayerMask mask,
                    QueryTriggerInteraction q, std::vector<Collider*>& out, bool firstOnly = false);
    void overlapCapsule(const Vec3& p0, const Vec3& p1, float radius, LayerMask mask, QueryTriggerInteraction q,
                        std::vector<Collider*>& out, bool firstOnly = false);

    // How many queries were answered from the short list of what their mask
    // can meet, without walking the broadphase (for tests and benchmarks).
    uint64_t directQueries() const;

    size_t colliderCount() const;
    size_t bodyCount() const;
    int bulletObjectCount() const;  // objects inside Bullet (bodies + own collider objects)
    btDiscreteDynamicsWorld* bullet() const;

    // ---- used by the components ----
    void addCollider(Collider* c);
    void removeCollider(Collider* c);
    void colliderChanged(Collider* c);  // shape, centre or trigger flag changed
    void addBody(Rigidbody* rb);
    void removeBody(Rigidbody* rb);
    void bodySettingsChanged(Rigidbody* rb);  // mass, kinematic, gravity, drag, constraints, sleep
    // Builds pending Bullet objects now (attachment of colliders to bodies).
    void flush();
    // Whether a query with this mask and trigger choice reports collider c.
    bool acceptQuery(const Collider* c, LayerMask mask, bool triggers) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;

    void rebuildRoles();
    void unbuildBody(Rigidbody* rb);
    void buildBody(Rigidbody* rb);
    void makeShape(Collider* c);
    void makeOwnObject(Collider* c);
    void dropOwnObject(Collider* c);
    void refreshLink(BodyLink& l, int layer);
    void applyBodySettings(Rigidbody* rb, bool reAdd);
    void placeOwnObject(Collider* c);
    void readdAll();
    void reenterInOrder();
    void loadSettingsFile();
    void writeBack();
    void collectContacts();
    void dispatchEvents();
    void purgePairs(Collider* c);
    Rigidbody* findBody(Collider* c) const;
    void syncForQuery();
    void runOverlap(btCollisionShape& shape, const btTransform& pose, LayerMask mask, QueryTriggerInteraction q,
                    bool firstOnly, std::vector<Collider*>& out);
};

}  // namespace eng
