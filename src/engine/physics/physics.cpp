/*
 * Passes the static physics calls on to the PhysicsWorld that is current at the moment of the
 * call; the world checks the arguments, picks up moved transforms and does the search. Overlaps
 * come in three forms over the same world call: one returns a new vector, one fills the caller's,
 * and one answers yes or no through a shared scratch vector. A RaycastHit looks up its body,
 * object and transform from its collider on request.
 */
#include "engine/physics/physics.h"

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace eng {

// Null has two causes: a hit that found nothing, whose collider is still null, and a static
// collider, which has no body.
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
SceneObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

namespace {
// Looked up on every call and not kept, so a change of the current world takes effect with the
// next call.
PhysicsWorld& world() { return PhysicsWorld::current(); }
}  // namespace

Vec3 Physics::gravity() { return world().gravity(); }
void Physics::setGravity(const Vec3& g) { world().setGravity(g); }
bool Physics::queriesHitTriggers() { return world().queriesHitTriggers; }
void Physics::setQueriesHitTriggers(bool on) { world().queriesHitTriggers = on; }

// The world's matrix says which layers do collide, so the flag is turned round here and again in
// the getter.
void Physics::ignoreLayerCollision(int a, int b, bool ignore) { world().setLayersCollide(a, b, !ignore); }
bool Physics::getIgnoreLayerCollision(int a, int b) { return !world().layersCollide(a, b); }

bool Physics::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction q) {
    // The world writes the hit only when it returns true; after a miss or a bad argument the
    // caller's hit keeps its old contents.
    return world().raycast(origin, direction, maxDistance, mask, q, &hit);
}

bool Physics::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction q) {
    return world().raycast(origin, direction, maxDistance, mask, q, nullptr);
}

std::vector<RaycastHit> Physics::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            LayerMask mask, QueryTriggerInteraction q) {
    std::vector<RaycastHit> out;
    world().raycastAll(origin, direction, maxDistance, mask, q, out);
    return out;
}

std::vector<Collider*> Physics::overlapSphere(const Vec3& center, float radius, LayerMask mask,
                                              QueryTriggerInteraction q) {
    std::vector<Collider*> out;
    // Bad input, such as a negative radius, is logged and gives an empty vector, the same result
    // as finding nothing.
    world().overlapSphere(center, radius, mask, q, out);
    return out;
}

std::vector<Collider*> Physics::overlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                                           LayerMask mask, QueryTriggerInteraction q) {
    std::vector<Collider*> out;
    world().overlapBox(center, halfExtents, rotation, mask, q, out);
    return out;
}

std::vector<Collider*> Physics::overlapCapsule(const Vec3& point0, const Vec3& point1, float radius, LayerMask mask,
                                               QueryTriggerInteraction q) {
    std::vector<Collider*> out;
    world().overlapCapsule(point0, point1, radius, mask, q, out);
    return out;
}

int Physics::overlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out, LayerMask mask,
                           QueryTriggerInteraction q) {
    // The world clears the vector first, so its size counts this query's colliders alone.
    world().overlapSphere(center, radius, mask, q, out);
    return static_cast<int>(out.size());
}

int Physics::overlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                        std::vector<Collider*>& out, LayerMask mask, QueryTriggerInteraction q) {
    world().overlapBox(center, halfExtents, rotation, mask, q, out);
    return static_cast<int>(out.size());
}

int Physics::overlapCapsule(const Vec3& point0, const Vec3& point1, float radius, std::vector<Collider*>& out,
                            LayerMask mask, QueryTriggerInteraction q) {
    world().overlapCapsule(point0, point1, radius, mask, q, out);
    return static_cast<int>(out.size());
}

namespace {
// One scratch vector for the yes/no checks (main thread only).
std::vector<Collider*>& scratch() {
    static std::vector<Collider*> v;
    return v;
}
}  // namespace

bool Physics::checkSphere(const Vec3& center, float radius, LayerMask mask, QueryTriggerInteraction q) {
    // The last argument lets the search end early. One compound body can still add several
    // colliders, so only emptiness is read, and that before the shared vector is cleared.
    world().overlapSphere(center, radius, mask, q, scratch(), true);
    bool any = !scratch().empty();
    scratch().clear();
    return any;
}

bool Physics::checkBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation, LayerMask mask,
                       QueryTriggerInteraction q) {
    world().overlapBox(center, halfExtents, rotation, mask, q, scratch(), true);
    bool any = !scratch().empty();
    scratch().clear();
    return any;
}

bool Physics::checkCapsule(const Vec3& point0, const Vec3& point1, float radius, LayerMask mask,
                           QueryTriggerInteraction q) {
    world().overlapCapsule(point0, point1, radius, mask, q, scratch(), true);
    bool any = !scratch().empty();
    scratch().clear();
    return any;
}

void Physics::syncTransforms() { world().syncTransforms(); }


}  // namespace eng
