#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace eng {

namespace {
// A pair counts as touching from this separation down (Bullet keeps contact
// points a little beyond touching; those hold a pair but do not start one).
constexpr float kTouch = 1e-3f;
// Longest ray cast (an infinite or huge length is cut to this; no level is this big).
constexpr float kLongRay = 1e4f;
constexpr float kMinQuerySize = 1e-5f;

const BodyLink* linkOf(const btCollisionObject* o) { return static_cast<const BodyLink*>(o->getUserPointer()); }

int layerOf(const SceneObject* o) {
    int l = o->layer();
    return (l >= 0 && l < Layers::Count) ? l : 0;
}

// Which pairs the broadphase keeps: the layer matrix allows it, the two are
// not parts of one body, and at least one side is simulated (a trigger needs
// a body on one side; two kinematic or static solids do not touch).
bool linksInteract(const BodyLink& a, const BodyLink& b) {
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

float dampingFor(float drag) {
    if (drag <= 0) return 0;
    // Per step the usual engine scales velocity by 1 / (1 + drag × dt); Bullet
    // scales it by (1 − damping)^dt.
    const float dt = Time::fixedDeltaTime;
    float keep = std::pow(1.f / (1.f + drag * dt), 1.f / dt);
    return std::clamp(1.f - keep, 0.f, 1.f);
}

Collider* colliderAt(const BodyLink* l, int childIndex) {
    if (!l) return nullptr;
    if (l->collider) return l->collider;
    if (l->body && childIndex >= 0) {
        const auto& s = l->body->colliders();
        if (childIndex < static_cast<int>(s.size())) return s[static_cast<size_t>(childIndex)];
    }
    return nullptr;
}

btTransform colliderPose(const Collider& c) {
    const Transform& t = c.transform();
    return bt::pose(t.transformPoint(c.center()), t.rotation());
}

// Pose of a collider in the unscaled frame of the body it belongs to.
btTransform relativePose(const Rigidbody& rb, const Collider& c) {
    const Transform& bt_ = rb.transform();
    const Transform& ct = c.transform();
    Quat inv = glm::inverse(bt_.rotation());
    Vec3 p = inv * (ct.transformPoint(c.center()) - bt_.position());
    Quat q = inv * ct.rotation();
    return bt::pose(p, q);
}
}  // namespace

struct PhysicsWorld::Impl {
    explicit Impl(Runtime& r)
        : rt(r), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config), probe(nullptr) {}

    Runtime& rt;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    LayerFilter filter;
    btEmptyShape emptyShape;

    std::array<LayerMask, Layers::Count> matrix{};
    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> bodies;  // parents before children once sorted
    std::vector<Collider*> changed;  // scratch of flush()
    bool structureDirty = false;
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
        bool touching() const { return minDistance <= kTouch || (!trigger && maxImpulse > 0); }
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

    uint64_t bumpCounter() {
        probe.setLocalPosition(Vec3(0));
        return probe.changeCount();
    }
};

// ---- construction ---------------------------------------------------------------
PhysicsWorld::PhysicsWorld(Runtime& rt) : impl_(std::make_unique<Impl>(rt)) {
    auto& I = *impl_;
    I.matrix.fill(~0u);
    I.broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&I.filter);
    I.world.setGravity(bt::vec(I.gravity));
    I.world.setForceUpdateAllAabbs(false);  // static objects are refreshed when they move
    {
        Transform a(nullptr), b(nullptr);
        a.setLocalPosition(Vec3(1));
        b.setLocalPosition(Vec3(1));
        I.counterIsGlobal = b.changeCount() == a.changeCount() + 1;
    }
    I.handler = rt.addPhaseHandler(Phase::PhysicsStep, [this] { step(); }, 0);

    if (Assets::exists("physics.json")) {
        std::string text, err;
        if (!Assets::readText("physics.json", text, err)) {
            Log::error("physics.json: " + err);
        } else {
            Json doc = Json::parse(text, nullptr, false);
            if (doc.is_discarded()) Log::error("physics.json: not valid JSON; using the default physics settings");
            else loadSettings(doc, "physics.json");
        }
    }
}

PhysicsWorld::~PhysicsWorld() {
    auto& I = *impl_;
    I.rt.removePhaseHandler(I.handler);
    for (Rigidbody* rb : I.bodies) {
        if (rb->body_ && rb->inWorld_) I.world.removeRigidBody(rb->body_.get());
        rb->inWorld_ = false;
        rb->body_.reset();
        rb->compound_.reset();
        rb->solids_.clear();
        rb->world_ = nullptr;
    }
    for (Collider* c : I.colliders) {
        dropOwnObject(c);
        c->shape_.reset();
        c->attached_ = nullptr;
        c->inBody_ = false;
        c->world_ = nullptr;
    }
}

PhysicsWorld& PhysicsWorld::current() { return Runtime::get().service<PhysicsWorld>(); }

btDiscreteDynamicsWorld* PhysicsWorld::bullet() const { return &impl_->world; }
size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }
size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }
int PhysicsWorld::bulletObjectCount() const { return impl_->world.getNumCollisionObjects(); }

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::setGravity(const Vec3& g) {
    if (!bt::finite(g)) {
        Log::error("Physics: gravity is not finite; kept the old value");
        return;
    }
    impl_->gravity = g;
    impl_->world.setGravity(bt::vec(g));  // bodies that use gravity
}

// ---- layer matrix and settings --------------------------------------------------
bool PhysicsWorld::layersCollide(int a, int b) const {
    if (a < 0 || a >= Layers::Count || b < 0 || b >= Layers::Count) return false;
    return (impl_->matrix[static_cast<size_t>(a)] >> b) & 1u;
}

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a >= Layers::Count || b < 0 || b >= Layers::Count) {
        Log::error("Physics: layer " + std::to_string(a < 0 || a >= Layers::Count ? a : b) + " does not exist");
        return;
    }
    auto& m = impl_->matrix;
    auto set = [&](int r, int c) {
        if (collide) m[static_cast<size_t>(r)] |= (1u << c);
        else m[static_cast<size_t>(r)] &= ~(1u << c);
    };
    bool was = layersCollide(a, b);
    set(a, b);
    set(b, a);
    if (was != collide) readdAll();
}

bool PhysicsWorld::loadSettings(const Json& doc, const std::string& source) {
    if (!doc.is_object()) {
        Log::error(source + ": expected an object of physics settings");
        return false;
    }
    bool ok = true;
    auto fail = [&](const std::string& msg) {
        Log::error(source + ": " + msg);
        ok = false;
    };
    // Layer names first: the pairs may use them.
    std::vector<std::string> keys;
    if (doc.contains("layers")) keys.push_back("layers");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "layers") keys.push_back(it.key());
    for (const std::string& key : keys) {
        const Json& v = doc[key];
        if (key == "layers") {
            if (!v.is_array()) {
                fail("layers: expected an array of layer names");
                continue;
            }
            for (size_t i = 0; i < v.size(); ++i) {
                const Json& e = v[i];
                std::string name;
                int index = -1;
                if (e.is_string()) {
                    name = e.get<std::string>();
                } else if (e.is_object() && e.contains("name") && e["name"].is_string()) {
                    name = e["name"].get<std::string>();
                    if (e.contains("index")) {
                        if (!e["index"].is_number_integer()) {
                            fail("layers[" + std::to_string(i) + "]: index must be a whole number");
                            continue;
                        }
                        index = e["index"].get<int>();
                    }
                } else {
                    fail("layers[" + std::to_string(i) + "]: expected a name or {\"name\", \"index\"}");
                    continue;
                }
                if (name.empty()) {
                    fail("layers[" + std::to_string(i) + "]: empty layer name");
                    continue;
                }
                int got = Layers::define(index, name);
                if (got < 0) fail("layers[" + std::to_string(i) + "]: no free layer for \"" + name + "\"");
                else if (index >= 0 && got != index)
                    fail("layers[" + std::to_string(i) + "]: \"" + name + "\" wanted layer " + std::to_string(index) +
                         " but got " + std::to_string(got));
            }
        } else if (key == "ignoreCollisions") {
            if (!v.is_array()) {
                fail("ignoreCollisions: expected an array of [layer, layer] pairs");
                continue;
            }
            for (size_t i = 0; i < v.size(); ++i) {
                const Json& p = v[i];
                std::string where = "ignoreCollisions[" + std::to_string(i) + "]";
                if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string()) {
                    fail(where + ": expected a pair of layer names");
                    continue;
                }
                int a = Layers::nameToLayer(p[0].get<std::string>());
                int b = Layers::nameToLayer(p[1].get<std::string>());
                if (a < 0 || b < 0) {
                    fail(where + ": unknown layer \"" + p[a < 0 ? 0 : 1].get<std::string>() + "\"");
                    continue;
                }
                setLayersCollide(a, b, false);
            }
        } else if (key == "gravity") {
            Vec3 g;
            std::string err;
            if (!readFloats(&g.x, 3, v, err) || !bt::finite(g)) fail("gravity: expected [x, y, z]");
            else setGravity(g);
        } else if (key == "queriesHitTriggers") {
            if (!v.is_boolean()) fail("queriesHitTriggers: expected true or false");
            else queriesHitTriggers = v.get<bool>();
        } else {
            fail("unknown setting \"" + key + "\"");
        }
    }
    return ok;
}

void PhysicsWorld::refreshLink(BodyLink& l, int layer) {
    l.layerBit = 1u << layer;
    l.collidesWith = impl_->matrix[static_cast<size_t>(layer)];
}

// Re-enters every object so the broadphase filters its pairs again.
void PhysicsWorld::readdAll() {
    auto& I = *impl_;
    for (Rigidbody* rb : I.bodies) {
        if (!rb->body_ || !rb->inWorld_) continue;
        refreshLink(rb->link_, layerOf(rb->gameObject()));
        I.world.removeRigidBody(rb->body_.get());
        I.world.addRigidBody(rb->body_.get(), -1, -1);
    }
    for (Collider* c : I.colliders) {
        if (!c->own_) continue;
        refreshLink(c->link_, layerOf(c->gameObject()));
        I.world.removeCollisionObject(c->own_.get());
        I.world.addCollisionObject(c->own_.get(), -1, -1);
    }
}

// ---- registration ---------------------------------------------------------------
void PhysicsWorld::addCollider(Collider* c) {
    if (c->world_) return;
    auto& I = *impl_;
    c->world_ = this;
    c->id_ = I.nextId++;
    c->attached_ = nullptr;
    c->inBody_ = false;
    c->rebuild_ = true;
    c->synced_ = ~0ull;
    I.colliders.push_back(c);
    I.structureDirty = true;
}

void PhysicsWorld::removeCollider(Collider* c) {
    if (c->world_ != this) return;
    auto& I = *impl_;
    std::erase(I.colliders, c);
    purgePairs(c);
    for (auto& e : I.events) {
        if (e.a == c) e.a = nullptr;
        if (e.b == c) e.b = nullptr;
    }
    dropOwnObject(c);
    if (c->inBody_ && c->attached_) unbuildBody(c->attached_);  // it holds this collider's shape
    c->inBody_ = false;
    c->attached_ = nullptr;
    c->shape_.reset();
    c->world_ = nullptr;
}

void PhysicsWorld::colliderChanged(Collider* c) {
    if (c->world_ != this) return;
    c->rebuild_ = true;
    impl_->structureDirty = true;
}

void PhysicsWorld::addBody(Rigidbody* rb) {
    if (rb->world_) return;
    auto& I = *impl_;
    rb->world_ = this;
    rb->dirty_ = true;
    rb->synced_ = ~0ull;
    I.bodies.push_back(rb);
    I.bodiesSorted = false;
    I.bodiesChanged = true;
    I.structureDirty = true;
}

void PhysicsWorld::removeBody(Rigidbody* rb) {
    if (rb->world_ != this) return;
    auto& I = *impl_;
    std::erase(I.bodies, rb);
    unbuildBody(rb);
    for (Collider* c : I.colliders)
        if (c->attached_ == rb) {
            // Re-homed at the next flush (static, or on a body further up).
            c->attached_ = nullptr;
            c->rebuild_ = true;
            c->link_.body = nullptr;
            c->link_.kind = BodyLink::Kind::Static;
        }
    if (rb->body_) {
        rb->velocity_ = bt::vec(rb->body_->getLinearVelocity());
        rb->angularVelocity_ = bt::vec(rb->body_->getAngularVelocity());
    }
    rb->body_.reset();
    rb->world_ = nullptr;
    rb->hasMovePos_ = rb->hasMoveRot_ = false;
    I.structureDirty = true;
}

void PhysicsWorld::bodySettingsChanged(Rigidbody* rb) {
    if (rb->world_ != this || !rb->body_) return;
    applyBodySettings(rb, true);
}

Rigidbody* PhysicsWorld::findBody(Collider* c) const {
    for (SceneObject* o = c->gameObject(); o; o = o->parent())
        for (auto& comp : o->components())
            if (auto* r = dynamic_cast<Rigidbody*>(comp.get()); r && r->world_ == this && !r->isDestroyed()) return r;
    return nullptr;
}

void PhysicsWorld::purgePairs(Collider* c) {
    std::erase_if(impl_->pairs, [c](const Impl::Pair& p) { return p.a == c || p.b == c; });
}

// ---- building Bullet objects ----------------------------------------------------
void PhysicsWorld::flush() {
    auto& I = *impl_;
    if (!I.structureDirty) return;
    auto& changed = I.changed;
    changed.clear();
    for (Collider* c : I.colliders) {
        if (!c->rebuild_ && !I.bodiesChanged) continue;
        Rigidbody* rb = findBody(c);
        if (rb == c->attached_ && !c->rebuild_) continue;
        if (c->inBody_ && c->attached_) c->attached_->dirty_ = true;
        if (rb && !c->isTrigger_) rb->dirty_ = true;
        c->attached_ = rb;
        changed.push_back(c);
    }
    // Bodies let go of collider shapes before those are remade.
    for (Rigidbody* rb : I.bodies)
        if (rb->dirty_) unbuildBody(rb);
    for (Collider* c : changed) {
        dropOwnObject(c);
        c->rebuild_ = false;
        makeShape(c);
        if (!c->attached_ || c->isTrigger_) makeOwnObject(c);
    }
    for (Rigidbody* rb : I.bodies)
        if (rb->dirty_) buildBody(rb);
    if (!I.bodiesSorted) {
        for (Rigidbody* rb : I.bodies) {
            int d = 0;
            for (SceneObject* o = rb->gameObject()->parent(); o; o = o->parent()) ++d;
            rb->depth_ = d;
        }
        std::stable_sort(I.bodies.begin(), I.bodies.end(),
                         [](const Rigidbody* a, const Rigidbody* b) { return a->depth_ < b->depth_; });
        I.bodiesSorted = true;
    }
    I.bodiesChanged = false;
    I.structureDirty = false;
}

void PhysicsWorld::makeShape(Collider* c) {
    Vec3 scale = c->transform().lossyScale();
    c->shape_.reset(c->createShape(scale));
    c->shape_->setUserPointer(c);
    c->shapeScale_ = scale;
    c->synced_ = c->transform().changeCount();
}

void PhysicsWorld::makeOwnObject(Collider* c) {
    auto& I = *impl_;
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(c->shape_.get());
    BodyLink& l = c->link_;
    l = BodyLink{};
    l.collider = c;
    l.body = c->attached_;
    l.trigger = c->isTrigger_;
    l.kind = !c->attached_ ? BodyLink::Kind::Static
                           : (c->attached_->isKinematic_ ? BodyLink::Kind::Kinematic : BodyLink::Kind::Dynamic);
    c->layer_ = layerOf(c->gameObject());
    refreshLink(l, c->layer_);
    obj->setUserPointer(&l);
    int flags = 0;
    if (c->isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= c->attached_ ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    obj->setCollisionFlags(flags);
    obj->setFriction(c->friction_);
    obj->setRestitution(c->bounciness_);
    // Static objects rest (pairs with resting bodies are skipped); a trigger
    // following a body is checked every step.
    obj->forceActivationState(c->attached_ ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    obj->setWorldTransform(colliderPose(*c));
    I.world.addCollisionObject(obj.get(), -1, -1);
    c->own_ = std::move(obj);
}

void PhysicsWorld::dropOwnObject(Collider* c) {
    if (!c->own_) return;
    impl_->world.removeCollisionObject(c->own_.get());
    c->own_.reset();
}

void PhysicsWorld::unbuildBody(Rigidbody* rb) {
    auto& I = *impl_;
    if (rb->body_) {
        if (rb->inWorld_) I.world.removeRigidBody(rb->body_.get());
        rb->body_->setCollisionShape(&I.emptyShape);
    }
    rb->inWorld_ = false;
    rb->compound_.reset();
    for (Collider* s : rb->solids_) s->inBody_ = false;
    rb->solids_.clear();
    rb->link_.collider = nullptr;
    rb->dirty_ = true;
    I.structureDirty = true;
}

void PhysicsWorld::buildBody(Rigidbody* rb) {
    auto& I = *impl_;
    rb->solids_.clear();
    for (Collider* c : I.colliders)
        if (c->attached_ == rb && !c->isTrigger_ && c->shape_) {
            rb->solids_.push_back(c);
            c->inBody_ = true;
        }
    SceneObject* o = rb->gameObject();
    Transform& t = o->transform();
    btCollisionShape* shape = &I.emptyShape;
    rb->offset_ = Vec3(0);
    rb->compound_.reset();
    bool direct = rb->solids_.size() == 1 && rb->solids_[0]->gameObject() == o;
    if (direct) {
        shape = rb->solids_[0]->shape_.get();
        rb->offset_ = rb->solids_[0]->center() * t.lossyScale();
    } else if (!rb->solids_.empty()) {
        rb->compound_ = std::make_unique<btCompoundShape>(false, static_cast<int>(rb->solids_.size()));
        for (Collider* c : rb->solids_) rb->compound_->addChildShape(relativePose(*rb, *c), c->shape_.get());
        shape = rb->compound_.get();
    }

    if (!rb->body_) {
        btRigidBody::btRigidBodyConstructionInfo info(rb->mass_, nullptr, shape, btVector3(0, 0, 0));
        rb->body_ = std::make_unique<btRigidBody>(info);
        rb->body_->setLinearVelocity(bt::vec(rb->velocity_));
        rb->body_->setAngularVelocity(bt::vec(rb->angularVelocity_));
    } else {
        rb->body_->setCollisionShape(shape);
    }
    btRigidBody* b = rb->body_.get();
    BodyLink& l = rb->link_;
    l = BodyLink{};
    l.collider = direct ? rb->solids_[0] : nullptr;
    l.body = rb;
    l.empty = rb->solids_.empty();
    l.kind = rb->isKinematic_ ? BodyLink::Kind::Kinematic : BodyLink::Kind::Dynamic;
    rb->layer_ = layerOf(o);
    refreshLink(l, rb->layer_);
    b->setUserPointer(&l);
    const Collider* surface = rb->solids_.empty() ? nullptr : rb->solids_[0];
    b->setFriction(surface ? surface->friction_ : 0.6f);
    b->setRestitution(surface ? surface->bounciness_ : 0.f);

    Quat q = t.rotation();
    btTransform w = bt::pose(t.position() + q * rb->offset_, q);
    b->setWorldTransform(w);
    b->setInterpolationWorldTransform(w);
    rb->lastRot_ = q;
    rb->synced_ = t.changeCount();
    rb->teleport_ = false;

    applyBodySettings(rb, false);
    if (rb->pendingForce_ != Vec3(0)) {
        b->applyCentralForce(bt::vec(rb->pendingForce_));
        rb->pendingForce_ = Vec3(0);
    }
    I.world.addRigidBody(b, -1, -1);
    rb->inWorld_ = true;
    rb->dirty_ = false;
}

void PhysicsWorld::applyBodySettings(Rigidbody* rb, bool reAdd) {
    auto& I = *impl_;
    btRigidBody* b = rb->body_.get();
    bool kin = rb->isKinematic_;
    bool reenter = reAdd && rb->inWorld_ && kin != rb->kinematicInBullet_;
    if (reenter) I.world.removeRigidBody(b);

    if (kin) {
        b->setMassProps(0, btVector3(0, 0, 0));
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        if (!rb->link_.empty) b->getCollisionShape()->calculateLocalInertia(rb->mass_, inertia);
        b->setMassProps(rb->mass_, inertia);
    }
    // setMassProps(0) marks the body static; a kinematic one is not.
    int flags = b->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (kin) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b->setCollisionFlags(flags);
    b->updateInertiaTensor();

    int c = rb->constraints_;
    using namespace RigidbodyConstraints;
    b->setLinearFactor(btVector3(c & FreezePositionX ? 0.f : 1.f, c & FreezePositionY ? 0.f : 1.f,
                                 c & FreezePositionZ ? 0.f : 1.f));
    b->setAngularFactor(btVector3(c & FreezeRotationX ? 0.f : 1.f, c & FreezeRotationY ? 0.f : 1.f,
                                  c & FreezeRotationZ ? 0.f : 1.f));
    if (!kin) b->setLinearVelocity(b->getLinearVelocity() * b->getLinearFactor());

    int bf = b->getFlags();
    if (rb->useGravity_) bf &= ~BT_DISABLE_WORLD_GRAVITY;
    else bf |= BT_DISABLE_WORLD_GRAVITY;
    b->setFlags(bf);
    b->setGravity(rb->useGravity_ && !kin ? bt::vec(I.gravity) : btVector3(0, 0, 0));
    b->setDamping(dampingFor(rb->drag_), dampingFor(rb->angularDrag_));
    b->forceActivationState(rb->allowSleep_ && !kin ? ACTIVE_TAG : DISABLE_DEACTIVATION);
    b->setDeactivationTime(0);

    auto kind = kin ? BodyLink::Kind::Kinematic : BodyLink::Kind::Dynamic;
    rb->link_.kind = kind;
    for (Collider* col : I.colliders)
        if (col->attached_ == rb && col->own_) col->link_.kind = kind;
    rb->kinematicInBullet_ = kin;
    if (reenter) I.world.addRigidBody(b, -1, -1);
}

// ---- transforms -----------------------------------------------------------------
void PhysicsWorld::placeOwnObject(Collider* c) {
    c->own_->setWorldTransform(colliderPose(*c));
    impl_->world.updateSingleAabb(c->own_.get());
}

void PhysicsWorld::syncTransforms() {
    auto& I = *impl_;
    flush();
    for (Rigidbody* rb : I.bodies) {
        btRigidBody* b = rb->body_.get();
        if (!b || !rb->inWorld_) continue;
        SceneObject* o = rb->gameObject();
        if (layerOf(o) != rb->layer_) {
            rb->layer_ = layerOf(o);
            refreshLink(rb->link_, rb->layer_);
            I.world.removeRigidBody(b);
            I.world.addRigidBody(b, -1, -1);
        }
        Transform& t = o->transform();
        uint64_t cc = t.changeCount();
        if (cc == rb->synced_ && !rb->hasMovePos_ && !rb->hasMoveRot_) continue;
        Vec3 p = rb->hasMovePos_ ? rb->movePos_ : t.position();
        Quat q = rb->hasMoveRot_ ? rb->moveRot_ : t.rotation();
        btTransform w = bt::pose(p + q * rb->offset_, q);
        b->setWorldTransform(w);
        // A kinematic body that moves gets the velocity of the move from
        // Bullet (it pushes what is in the way); everything else is placed.
        if (!rb->isKinematic_ || rb->teleport_) b->setInterpolationWorldTransform(w);
        if (!rb->isKinematic_) rb->hasMovePos_ = rb->hasMoveRot_ = false;
        I.world.updateSingleAabb(b);
        if (!rb->isKinematic_) {
            if (rb->allowSleep_) b->activate(true);
            else b->forceActivationState(DISABLE_DEACTIVATION);
        }
        rb->teleport_ = false;
        rb->synced_ = cc;
        rb->lastRot_ = q;
    }
    for (Collider* c : I.colliders) {
        Transform& t = c->transform();
        if (c->own_) {
            int layer = layerOf(c->gameObject());
            if (layer != c->layer_) {
                c->layer_ = layer;
                refreshLink(c->link_, layer);
                I.world.removeCollisionObject(c->own_.get());
                I.world.addCollisionObject(c->own_.get(), -1, -1);
            }
        }
        uint64_t cc = t.changeCount();
        if (cc == c->synced_) continue;
        c->synced_ = cc;
        if (t.lossyScale() != c->shapeScale_) {
            c->rebuild_ = true;
            I.structureDirty = true;
            continue;
        }
        if (c->own_) {
            placeOwnObject(c);
        } else if (c->inBody_ && c->attached_ && c->attached_->compound_) {
            Rigidbody* rb = c->attached_;
            auto& s = rb->solids_;
            auto it = std::find(s.begin(), s.end(), c);
            if (it != s.end()) {
                rb->compound_->updateChildTransform(static_cast<int>(it - s.begin()), relativePose(*rb, *c), true);
                if (rb->inWorld_) I.world.updateSingleAabb(rb->body_.get());
            }
        }
    }
    if (I.structureDirty) flush();
    if (I.counterIsGlobal) I.lastCount = I.bumpCounter();
}

void PhysicsWorld::writeBack() {
    auto& I = *impl_;
    for (Rigidbody* rb : I.bodies) {
        btRigidBody* b = rb->body_.get();
        if (!b || !rb->inWorld_) continue;
        Transform& t = rb->transform();
        if (rb->isKinematic_) {
            if (rb->hasMovePos_ && rb->hasMoveRot_) t.setPositionAndRotation(rb->movePos_, rb->moveRot_);
            else if (rb->hasMovePos_) t.setPosition(rb->movePos_);
            else if (rb->hasMoveRot_) t.setRotation(rb->moveRot_);
            rb->hasMovePos_ = rb->hasMoveRot_ = false;
            continue;
        }
        if (!b->isActive()) continue;
        const btTransform& w = b->getWorldTransform();
        Quat q = bt::quat(w.getRotation());
        Vec3 p = bt::vec(w.getOrigin()) - q * rb->offset_;
        if (std::abs(glm::dot(q, rb->lastRot_)) < 1.f - 1e-7f) {
            t.setPositionAndRotation(p, q);
            rb->lastRot_ = q;
        } else {
            t.setPosition(p);
        }
    }
    for (Rigidbody* rb : I.bodies)
        if (rb->inWorld_) rb->synced_ = rb->transform().changeCount();
}

// ---- the step -------------------------------------------------------------------
void PhysicsWorld::step() {
    auto& I = *impl_;
    syncTransforms();
    for (Rigidbody* rb : I.bodies)
        if (rb->body_) rb->preStepVelocity_ = bt::vec(rb->body_->getLinearVelocity());
    I.world.stepSimulation(Time::fixedDeltaTime, 0, Time::fixedDeltaTime);
    writeBack();
    collectContacts();
    dispatchEvents();
}

void PhysicsWorld::collectContacts() {
    auto& I = *impl_;
    auto& cur = I.current;
    cur.clear();
    auto add = [&](Collider* a, Collider* b, float d, float impulse, const btPersistentManifold* m) {
        if (!a || !b || a == b) return;
        if (a->id_ > b->id_) std::swap(a, b);
        uint64_t key = (static_cast<uint64_t>(a->id_) << 32) | b->id_;
        cur.push_back({key, a, b, d, impulse, m, a->isTrigger_ || b->isTrigger_});
    };
    int n = I.dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = I.dispatcher.getManifoldByIndexInternal(i);
        int np = m->getNumContacts();
        if (np == 0) continue;
        const BodyLink* la = linkOf(m->getBody0());
        const BodyLink* lb = linkOf(m->getBody1());
        if (!la || !lb) continue;
        if (la->collider && lb->collider) {
            float d = m->getContactPoint(0).getDistance();
            float imp = m->getContactPoint(0).getAppliedImpulse();
            for (int k = 1; k < np; ++k) {
                d = std::min(d, m->getContactPoint(k).getDistance());
                imp = std::max(imp, m->getContactPoint(k).getAppliedImpulse());
            }
            add(la->collider, lb->collider, d, imp, m);
        } else {
            for (int k = 0; k < np; ++k) {
                const btManifoldPoint& pt = m->getContactPoint(k);
                add(colliderAt(la, pt.m_index0), colliderAt(lb, pt.m_index1), pt.getDistance(), pt.getAppliedImpulse(),
                    m);
            }
        }
    }
    std::sort(cur.begin(), cur.end(), [](const Impl::Pair& x, const Impl::Pair& y) { return x.key < y.key; });
    // Merge repeats of one collider pair (several points or manifolds).
    size_t w = 0;
    for (size_t r = 0; r < cur.size(); ++r) {
        if (w > 0 && cur[w - 1].key == cur[r].key) {
            cur[w - 1].minDistance = std::min(cur[w - 1].minDistance, cur[r].minDistance);
            cur[w - 1].maxImpulse = std::max(cur[w - 1].maxImpulse, cur[r].maxImpulse);
            continue;
        }
        cur[w++] = cur[r];
    }
    cur.resize(w);

    // A dynamic body's velocity from before the step (the step's contacts
    // have already stopped it); a kinematic body's from its move.
    auto velocityOf = [](const Collider* c) {
        const Rigidbody* rb = c->attached_;
        if (!rb || !rb->body_) return Vec3(0);
        return rb->isKinematic_ ? bt::vec(rb->body_->getLinearVelocity()) : rb->preStepVelocity_;
    };
    auto& prev = I.pairs;
    auto& next = I.next;
    next.clear();
    I.events.clear();
    auto enter = [&](const Impl::Pair& p) {
        next.push_back(p);
        Impl::Event e{};
        e.a = p.a;
        e.b = p.b;
        if (p.trigger) {
            e.type = Impl::EventType::TriggerEnter;
        } else {
            e.type = Impl::EventType::CollisionEnter;
            e.relativeVelocity = velocityOf(p.b) - velocityOf(p.a);
            // Points of this collider pair, as seen from a.
            const btPersistentManifold* m = p.manifold;
            const BodyLink* l0 = linkOf(m->getBody0());
            const BodyLink* l1 = linkOf(m->getBody1());
            for (int k = 0; k < m->getNumContacts() && e.contactCount < Collision::MaxContacts; ++k) {
                const btManifoldPoint& pt = m->getContactPoint(k);
                Collider* c0 = colliderAt(l0, pt.m_index0);
                Collider* c1 = colliderAt(l1, pt.m_index1);
                bool aIs0 = c0 == p.a && c1 == p.b;
                bool aIs1 = c1 == p.a && c0 == p.b;
                if (!aIs0 && !aIs1) continue;
                ContactPoint& cp = e.contacts[static_cast<size_t>(e.contactCount++)];
                cp.point = (bt::vec(pt.getPositionWorldOnA()) + bt::vec(pt.getPositionWorldOnB())) * 0.5f;
                // Bullet's normal lies on body 1 and points towards body 0.
                cp.normal = bt::vec(pt.m_normalWorldOnB) * (aIs0 ? 1.f : -1.f);
                cp.separation = pt.getDistance();
                cp.thisCollider = p.a;
                cp.otherCollider = p.b;
            }
        }
        I.events.push_back(e);
    };
    auto exit = [&](const Impl::Pair& p) {
        if (!p.trigger) return;
        Impl::Event e{};
        e.type = Impl::EventType::TriggerExit;
        e.a = p.a;
        e.b = p.b;
        I.events.push_back(e);
    };
    size_t i = 0, j = 0;
    while (i < cur.size() || j < prev.size()) {
        if (j >= prev.size() || (i < cur.size() && cur[i].key < prev[j].key)) {
            if (cur[i].touching()) enter(cur[i]);
            ++i;
        } else if (i >= cur.size() || prev[j].key < cur[i].key) {
            exit(prev[j]);
            ++j;
        } else {
            if (cur[i].trigger != prev[j].trigger) {
                // A collider turned trigger (or back): the old contact ends, a new one may start.
                exit(prev[j]);
                if (cur[i].touching()) enter(cur[i]);
            } else {
                next.push_back(cur[i]);
            }
            ++i;
            ++j;
        }
    }
    std::swap(prev, next);
}

void PhysicsWorld::dispatchEvents() {
    auto& I = *impl_;
    auto deliver = [&](size_t k, bool sideA) {
        {
            const Impl::Event& e = I.events[k];
            if (!e.a || !e.b) return;
        }
        Collider* self = sideA ? I.events[k].a : I.events[k].b;
        SceneObject* targets[2] = {self->gameObject(), self->attached_ ? self->attached_->gameObject() : nullptr};
        if (targets[1] == targets[0]) targets[1] = nullptr;
        for (SceneObject* o : targets) {
            if (!o) continue;
            for (size_t ci = 0; ci < o->components().size(); ++ci) {
                const Impl::Event& e = I.events[k];
                if (!e.a || !e.b) return;  // a handler removed one of the two
                Component* comp = o->components()[ci].get();
                if (comp->isDestroyed() || !comp->isActiveAndEnabled()) continue;
                Collider* other = sideA ? e.b : e.a;
                switch (e.type) {
                    case Impl::EventType::TriggerEnter: comp->OnTriggerEnter(other); break;
                    case Impl::EventType::TriggerExit: comp->OnTriggerExit(other); break;
                    case Impl::EventType::CollisionEnter: {
                        Collision col;
                        col.collider = other;
                        col.rigidbody = other->attached_;
                        col.gameObject = other->gameObject();
                        col.thisCollider = sideA ? e.a : e.b;
                        col.relativeVelocity = sideA ? e.relativeVelocity : -e.relativeVelocity;
                        col.contactCount = e.contactCount;
                        for (int p = 0; p < e.contactCount; ++p) {
                            ContactPoint cp = e.contacts[static_cast<size_t>(p)];
                            if (!sideA) {
                                cp.normal = -cp.normal;
                                std::swap(cp.thisCollider, cp.otherCollider);
                            }
                            col.contactBuffer[static_cast<size_t>(p)] = cp;
                        }
                        comp->OnCollisionEnter(col);
                        break;
                    }
                }
            }
        }
    };
    for (size_t k = 0; k < I.events.size(); ++k) {
        deliver(k, true);
        deliver(k, false);
    }
    I.events.clear();
}

// ---- queries --------------------------------------------------------------------
bool PhysicsWorld::acceptQuery(const Collider* c, LayerMask mask, bool triggers) const {
    if (!c || c->world_ != this) return false;
    if (!((mask >> layerOf(c->gameObject())) & 1u)) return false;
    return triggers || !c->isTrigger_;
}

namespace {
bool hitsTriggers(QueryTriggerInteraction q, bool global) {
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && global);
}
}  // namespace

namespace {
// Checks a ray's arguments (logging bad ones) and gives its unit direction and
// its length, cut to the longest ray: a huge finite length would overflow the ends.
bool prepareRay(const Vec3& origin, const Vec3& direction, float maxDistance, Vec3& dir, float& dist) {
    if (!bt::finite(origin) || !bt::finite(direction) || std::isnan(maxDistance)) {
        Log::error("Physics.raycast: origin, direction or distance is not a number");
        return false;
    }
    float len = glm::length(direction);
    if (len < 1e-12f) {
        Log::error("Physics.raycast: the direction is zero");
        return false;
    }
    if (maxDistance <= 0) return false;
    dist = std::min(maxDistance, kLongRay);
    dir = direction / len;
    return true;
}

// The broad-phase filter both ray queries share: colliders the mask and trigger rule accept.
struct RayFilter : btCollisionWorld::RayResultCallback {
    const PhysicsWorld* w = nullptr;
    LayerMask mask = ~0u;
    bool triggers = true;
    bool needsCollision(btBroadphaseProxy* p) const override {
        const BodyLink* l = linkOf(static_cast<const btCollisionObject*>(p->m_clientObject));
        if (!l || l->empty) return false;
        return !l->collider || w->acceptQuery(l->collider, mask, triggers);
    }
};
}  // namespace

void PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                              QueryTriggerInteraction q, std::vector<RaycastHit>& out) {
    out.clear();
    Vec3 dir;
    float dist;
    if (!prepareRay(origin, direction, maxDistance, dir, dist)) return;
    auto& I = *impl_;
    syncForQuery();

    struct Cb : RayFilter {
        std::vector<RaycastHit>* out;
        Vec3 origin, dir;
        float dist;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            const BodyLink* l = linkOf(r.m_collisionObject);
            Collider* c = colliderAt(l, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
            if (!w->acceptQuery(c, mask, triggers)) return m_closestHitFraction;
            Vec3 nrm = bt::vec(normalInWorldSpace ? r.m_hitNormalLocal
                                                  : r.m_collisionObject->getWorldTransform().getBasis() *
                                                        r.m_hitNormalLocal);
            RaycastHit h;
            h.collider = c;
            h.distance = r.m_hitFraction * dist;
            h.point = origin + dir * h.distance;
            h.normal = glm::length(nrm) > 0 ? glm::normalize(nrm) : nrm;
            for (auto& e : *out)
                if (e.collider == c) {
                    if (h.distance < e.distance) e = h;
                    return m_closestHitFraction;
                }
            out->push_back(h);
            m_collisionObject = r.m_collisionObject;
            return m_closestHitFraction;
        }
    } cb;
    cb.w = this;
    cb.mask = mask;
    cb.triggers = hitsTriggers(q, queriesHitTriggers);
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    cb.out = &out;
    cb.origin = origin;
    cb.dir = dir;
    cb.dist = dist;
    I.world.rayTest(bt::vec(origin), bt::vec(origin + dir * dist), cb);
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                           QueryTriggerInteraction q, RaycastHit* hit) {
    Vec3 dir;
    float dist;
    if (!prepareRay(origin, direction, maxDistance, dir, dist)) return false;
    auto& I = *impl_;
    syncForQuery();

    struct Cb : RayFilter {
        RaycastHit best;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
            const BodyLink* l = linkOf(r.m_collisionObject);
            Collider* c = colliderAt(l, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
            if (!w->acceptQuery(c, mask, triggers)) return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            best.collider = c;
            best.normal = bt::vec(normalInWorldSpace ? r.m_hitNormalLocal
                                                     : r.m_collisionObject->getWorldTransform().getBasis() *
                                                           r.m_hitNormalLocal);
            return r.m_hitFraction;
        }
    } cb;
    cb.w = this;
    cb.mask = mask;
    cb.triggers = hitsTriggers(q, queriesHitTriggers);
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    I.world.rayTest(bt::vec(origin), bt::vec(origin + dir * dist), cb);
    if (!cb.best.collider) return false;
    if (hit) {
        *hit = cb.best;
        hit->distance = cb.m_closestHitFraction * dist;
        hit->point = origin + dir * hit->distance;
        float nl = glm::length(hit->normal);
        if (nl > 0) hit->normal /= nl;
    }
    return true;
}

namespace {
struct OverlapCb : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self = nullptr;
    const PhysicsWorld* w = nullptr;
    LayerMask mask = ~0u;
    bool triggers = true;
    bool firstOnly = false;
    std::vector<Collider*>* out = nullptr;

    bool needsCollision(btBroadphaseProxy* p) const override {
        if (firstOnly && !out->empty()) return false;
        auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        if (o == self) return false;
        const BodyLink* l = linkOf(o);
        if (!l || l->empty) return false;
        return !l->collider || w->acceptQuery(l->collider, mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (cp.getDistance() > 0) return 0;
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == self ? w1 : w0;
        auto* c = static_cast<Collider*>(other->getCollisionShape()->getUserPointer());
        if (!c) c = colliderAt(linkOf(other->getCollisionObject()), other->m_index);
        if (!w->acceptQuery(c, mask, triggers)) return 0;
        if (std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
        return 0;
    }
};
}  // namespace

void PhysicsWorld::syncForQuery() {
    auto& I = *impl_;
    if (I.counterIsGlobal && !I.structureDirty) {
        uint64_t count = I.bumpCounter();
        if (count == I.lastCount + 1) {  // no transform changed since the last sync
            I.lastCount = count;
            return;
        }
    }
    syncTransforms();
}

void PhysicsWorld::runOverlap(btCollisionShape& shape, const btTransform& pose, LayerMask mask,
                              QueryTriggerInteraction q, bool firstOnly, std::vector<Collider*>& out) {
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    OverlapCb cb;
    cb.self = &probe;
    cb.w = this;
    cb.mask = mask;
    cb.triggers = hitsTriggers(q, queriesHitTriggers);
    cb.firstOnly = firstOnly;
    cb.out = &out;
    impl_->world.contactTest(&probe, cb);
}

void PhysicsWorld::overlapSphere(const Vec3& center, float radius, LayerMask mask, QueryTriggerInteraction q,
                                 std::vector<Collider*>& out, bool firstOnly) {
    out.clear();
    if (!bt::finite(center) || !std::isfinite(radius) || radius < 0) {
        Log::error("Physics.overlapSphere: centre or radius is not valid");
        return;
    }
    syncForQuery();
    btSphereShape shape(std::max(radius, kMinQuerySize));
    runOverlap(shape, bt::pose(center, Quat(1, 0, 0, 0)), mask, q, firstOnly, out);
}

void PhysicsWorld::overlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation, LayerMask mask,
                              QueryTriggerInteraction q, std::vector<Collider*>& out, bool firstOnly) {
    out.clear();
    if (!bt::finite(center) || !bt::finite(halfExtents) || !bt::finite(rotation) || halfExtents.x < 0 ||
        halfExtents.y < 0 || halfExtents.z < 0) {
        Log::error("Physics.overlapBox: centre, half size or rotation is not valid");
        return;
    }
    syncForQuery();
    Vec3 h = glm::max(halfExtents, Vec3(kMinQuerySize));
    btBoxShape shape(bt::vec(h));
    shape.setMargin(std::min(0.01f, std::min({h.x, h.y, h.z}) * 0.25f));
    float ql = glm::length(rotation);
    Quat rot = ql > 1e-6f ? rotation / ql : Quat(1, 0, 0, 0);
    runOverlap(shape, bt::pose(center, rot), mask, q, firstOnly, out);
}

void PhysicsWorld::overlapCapsule(const Vec3& p0, const Vec3& p1, float radius, LayerMask mask,
                                  QueryTriggerInteraction q, std::vector<Collider*>& out, bool firstOnly) {
    out.clear();
    if (!bt::finite(p0) || !bt::finite(p1) || !std::isfinite(radius) || radius < 0) {
        Log::error("Physics.overlapCapsule: end points or radius are not valid");
        return;
    }
    syncForQuery();
    float r = std::max(radius, kMinQuerySize);
    Vec3 d = p1 - p0;
    float len = glm::length(d);
    if (len < kMinQuerySize) {
        btSphereShape shape(r);
        runOverlap(shape, bt::pose((p0 + p1) * 0.5f, Quat(1, 0, 0, 0)), mask, q, firstOnly, out);
        return;
    }
    btCapsuleShape shape(r, len);
    Quat rot = glm::rotation(Vec3(0, 1, 0), d / len);
    runOverlap(shape, bt::pose((p0 + p1) * 0.5f, rot), mask, q, firstOnly, out);
}

}  // namespace eng
