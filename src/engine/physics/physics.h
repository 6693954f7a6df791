#pragma once
// Scene queries of the current runtime's physics world: rays, and overlaps of
// spheres, boxes and capsules, filtered by layer mask. Queries see objects
// created, moved or activated by code since the last physics step.
//
//   RaycastHit hit;
//   if (Physics::raycast(origin, Vec3(0, -1, 0), hit, 1.1f, Layers::mask("Environment"))) ...
//   for (Collider* c : Physics::overlapBox(centre, halfSize, Quat(1, 0, 0, 0), hitMask)) ...
#include <limits>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/math.h"

namespace eng {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

// Whether a query reports trigger colliders. UseGlobal follows
// Physics::queriesHitTriggers() (true unless changed).
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0;
    Collider* collider = nullptr;

    Rigidbody* rigidbody() const;
    SceneObject* gameObject() const;
    Transform* transform() const;
};

class Physics {
public:
    static constexpr LayerMask AllLayers = ~0u;
    // Every layer but "Ignore Raycast" (layer 2).
    static constexpr LayerMask DefaultRaycastLayers = ~(1u << 2);
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static Vec3 gravity();
    static void setGravity(const Vec3& g);
    static bool queriesHitTriggers();
    static void setQueriesHitTriggers(bool on);

    // Layer collision matrix of the current world (symmetric).
    static void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool getIgnoreLayerCollision(int layerA, int layerB);

    // Rays. The direction need not be normalised; distances are along it in world units.
    static bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = Infinity,
                        LayerMask mask = DefaultRaycastLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance = Infinity,
                        LayerMask mask = DefaultRaycastLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Every collider along the ray, nearest first.
    static std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = Infinity,
                                              LayerMask mask = DefaultRaycastLayers,
                                              QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

    // Colliders whose shape touches or overlaps the query shape (exact shapes,
    // not bounding boxes), each once, in the broadphase's order.
    static std::vector<Collider*> overlapSphere(const Vec3& center, float radius, LayerMask mask = AllLayers,
                                                QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> overlapBox(const Vec3& center, const Vec3& halfExtents,
                                             const Quat& rotation = Quat(1, 0, 0, 0), LayerMask mask = AllLayers,
                                             QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // A capsule around the segment point0..point1.
    static std::vector<Collider*> overlapCapsule(const Vec3& point0, const Vec3& point1, float radius,
                                                 LayerMask mask = AllLayers,
                                                 QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

    // The same queries filling a caller's vector (cleared first) to avoid
    // allocating in per-step code; they return the count.
    static int overlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out,
                             LayerMask mask = AllLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static int overlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                          std::vector<Collider*>& out, LayerMask mask = AllLayers,
                          QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static int overlapCapsule(const Vec3& point0, const Vec3& point1, float radius, std::vector<Collider*>& out,
                              LayerMask mask = AllLayers,
                              QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

    // Whether anything overlaps (stops at the first collider).
    static bool checkSphere(const Vec3& center, float radius, LayerMask mask = AllLayers,
                            QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool checkBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation = Quat(1, 0, 0, 0),
                         LayerMask mask = AllLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool checkCapsule(const Vec3& point0, const Vec3& point1, float radius, LayerMask mask = AllLayers,
                             QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

    // Pushes transforms changed by code into the world now (queries and
    // steps do this themselves).
    static void syncTransforms();

    // Reads the layer names listed in the data file physics.json now (they are
    // otherwise read when a layer name is first asked for).
    static void defineDataLayers();
};

}  // namespace eng
