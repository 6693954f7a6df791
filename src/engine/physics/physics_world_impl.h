#pragma once
// The inside of PhysicsWorld shared by its parts (physics_world.cpp: the
// world, registration and the step; physics_contacts.cpp: contact pairs and
// their events; physics_queries.cpp: rays and overlaps; physics_settings.cpp:
// the layer matrix and the settings file). Only those files include it.
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/physics/capsule_box_contact.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact_solver.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace eng::physics_detail {

// A pair counts as touching from this separation down (Bullet keeps contact
// points a little beyond touching; those hold a pair but do not start one).
inline constexpr float TouchDistance = 1e-3f;
// Longest ray cast (an infinite or huge length is cut to this; no level is this big).
inline constexpr float LongRay = 1e4f;
inline constexpr float MinQuerySize = 1e-5f;

inline const BodyLink* linkOf(const btCollisionObject* o) { return static_cast<const BodyLink*>(o->getUserPointer()); }

inline int layerOf(const SceneObject* o) {
    int l = o->layer();
    return (l >= 0 && l < Layers::Count) ? l : 0;
}

// Which pairs the broadphase keeps: the layer matrix allows it, the two are
// not parts of one body, and at least one side is simulated (a trigger needs
// a body on one side; two kinematic or static solids do not touch).
inline bool linksInteract(const BodyLink& a, const BodyLink& b) {
    if (a.empty || b.empty) return false;
    if (a.body && a.body == b.body) return false;
    if (!(a.collidesWith & b.layerBit) || !(b.collidesWith & a.layerBit)) return false;
    if (!a.body && !b.body) return false;
    if (a.trigger || b.trigger) return true;
    return a.kind == BodyLink::Kind::Dynamic || b.kind == BodyLink::Kind::Dynamic;
}

struct LayerFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = linkOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        auto* b = linkOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        return a && b && linksInteract(*a, *b);
    }
};


inline Collider* colliderAt(const BodyLink* l, int childIndex) {
    if (!l) return nullptr;
    if (l->collider) return l->collider;
    if (l->body && childIndex >= 0) {
        const auto& s = l->body->colliders();
        if (childIndex < static_cast<int>(s.size())) return s[static_cast<size_t>(childIndex)];
    }
    return nullptr;
}

}  // namespace eng::physics_detail

namespace eng {

using namespace physics_detail;

struct PhysicsWorld::Impl {
    explicit Impl(Runtime& r)
        : rt(r), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config), probe(nullptr) {
        capsuleBox.install(dispatcher);
        queryCandidates.reserve(64);
        for (MaskObjects& m : maskObjects) m.proxies.reserve(MaskObjects::MaxDirect);
    }

    Runtime& rt;
    btDefaultCollisionConfiguration config;
    CapsuleBoxContacts capsuleBox;  // before the dispatcher: its algorithms use it
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    ContactSolver solver;
    btDiscreteDynamicsWorld world;
    LayerFilter filter;
    btEmptyShape emptyShape;

    std::array<LayerMask, Layers::Count> matrix{};
    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> bodies;  // parents before children once sorted
    std::vector<Collider*> changed;  // scratch of flush()
    std::vector<const btCollisionObject*> queryCandidates;  // scratch of the overlap queries

    // The objects a query mask can meet, for the masks queries use. Where a
    // mask meets only a few objects (the level's floors and walls, while a
    // crowd of units on other layers fills the broadphase), a query tests
    // those few instead of walking the broadphase's trees through the crowd.
    // A list is made again when an object enters or leaves the world or any
    // object changes layer.
    struct MaskObjects {
        static constexpr size_t MaxDirect = 32;
        LayerMask mask = 0;
        int createdProxies = -1;  // the broadphase's count of proxies made
        int objects = -1;         // objects in the world
        uint64_t layerChanges = 0;
        bool direct = false;  // few enough: proxies holds them all
        std::vector<btDbvtProxy*> proxies;
    };
    std::array<MaskObjects, 8> maskObjects;
    size_t nextMaskSlot = 0;
    uint64_t directQueries = 0;
    // The list for mask when it is short enough to be tested directly, else null.
    const MaskObjects* directObjects(LayerMask mask);
    bool structureDirty = false;
    // Bullet's world keeps its objects, broadphase proxies, pairs and contact
    // manifolds in the order they entered it, and the solver works in that
    // order. Objects enter at the sync that builds them, which a query may do
    // before the step; so whether some code queried between two changes would
    // change the simulation (a run recorded with the bot, which queries, and
    // replayed without it would part). After objects entered or left, the
    // next sync takes every object out and puts them back in the order of
    // the lists above (reenterInOrder); once that happened, every further sync
    // that changes anything before the step does it again, so that what the
    // step meets depends only on what is in the world and where, not on the
    // syncs that led there.
    bool orderDirty = false;
    bool reenteredSinceStep = false;
    bool bodiesChanged = false;  // colliders must look for their body again
    bool bodiesSorted = true;
    uint32_t nextId = 1;
    int handler = 0;
    Vec3 gravity{0, -9.81f, 0};

    // Transform change counts come from one ever-growing counter; bumping a
    // private transform reads it, which lets queries skip the scan of all
    // colliders when nothing moved since the last one.
    Transform probe;
    bool counterIsGlobal = false;
    uint64_t lastCount = 0;

    struct Pair {
        uint64_t key;
        Collider* a;  // lower id
        Collider* b;
        float minDistance;
        float maxImpulse;
        const btPersistentManifold* manifold;
        bool trigger;
        // Touching: overlapping, or pushed apart by the solver in this step
        // (which stops a fast body just short of contact).
        bool touching() const { return minDistance <= TouchDistance || (!trigger && maxImpulse > 0); }
    };
    std::vector<Pair> pairs;  // pairs touching after the last step, by key
    std::vector<Pair> current, next;

    enum class EventType : uint8_t { TriggerEnter, TriggerExit, CollisionEnter };
    struct Event {
        EventType type;
        Collider* a;  // null once removed during delivery
        Collider* b;
        Vec3 relativeVelocity;  // b's minus a's
        int contactCount;
        std::array<ContactPoint, Collision::MaxContacts> contacts;  // as seen from a
    };
    std::vector<Event> events;

    // Takes the next number of the global change counter. The probe moves
    // between two places: setting the place it already has counts no change.
    uint64_t bumpCounter() {
        probe.setLocalPosition(probe.localPosition().x == 0 ? Vec3(1) : Vec3(0));
        return probe.changeCount();
    }
};

}  // namespace eng
