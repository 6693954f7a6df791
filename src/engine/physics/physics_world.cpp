/*
 * Mirrors the scene's bodies and colliders into a Bullet world, steps it, and writes the results
 * back to the transforms. Registration and setting changes mostly just raise dirty flags; flush
 * later rebuilds what they name. A step runs syncTransforms, Bullet's simulation, writeBack,
 * contact collection and event dispatch, in that order. Solid colliders become part of the nearest
 * body at or above them, while triggers and colliders without a body get a collision object of
 * their own. Change counts on the transforms tell outside moves from those the world wrote itself.
 */
#include "engine/physics/physics_world_impl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/phase_order.h"
#include "engine/core/time.h"
#include "engine/physics/bullet_convert.h"

namespace eng {

namespace {
// Solves (1 - damping)^dt = 1 / (1 + drag * dt) for damping. With drag 1 and a step of 0.02, the
// factor per step is 0.9804; raised to the 50th power it is about 0.37, so damping is about 0.63,
// and Bullet's 0.37^0.02 gives 0.9804 again.
float dampingFor(float drag) {
    if (drag <= 0) return 0;
    // Per step the usual engine scales velocity by 1 / (1 + drag × dt); Bullet
    // scales it by (1 − damping)^dt.
    const float dt = Time::fixedDeltaTime;
    float keep = std::pow(1.f / (1.f + drag * dt), 1.f / dt);
    return std::clamp(1.f - keep, 0.f, 1.f);
}

// The centre goes through the full transform, scale included, but the pose itself carries no
// scale: makeShape has already built that into the shape.
btTransform colliderPose(const Collider& c) {
    const Transform& t = c.transform();
    return bt::pose(t.transformPoint(c.center()), t.rotation());
}

// Pose of a collider in the unscaled frame of the body it belongs to.
btTransform relativePose(const Rigidbody& rb, const Collider& c) {
    const Transform& bt_ = rb.transform();
    const Transform& ct = c.transform();
    // Only position and rotation are undone, not the body's scale, because Bullet's body has none.
    // For an unrotated body at x = 10 with scale 2, a collider centre at world x = 14 lands at 4,
    // not 2.
    Quat inv = glm::inverse(bt_.rotation());
    Vec3 p = inv * (ct.transformPoint(c.center()) - bt_.position());
    Quat q = inv * ct.rotation();
    return bt::pose(p, q);
}
}  // namespace

// ---- construction ---------------------------------------------------------------
PhysicsWorld::PhysicsWorld(Runtime& rt) : impl_(std::make_unique<Impl>(rt)) {
    auto& I = *impl_;
    // All bits set: every layer collides with every other until a setting says otherwise.
    I.matrix.fill(~0u);
    // With this callback Bullet asks the filter instead of comparing its own groups and masks,
    // which is why objects are added with -1, -1.
    I.broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&I.filter);
    I.world.setGravity(bt::vec(I.gravity));
    I.world.setForceUpdateAllAabbs(false);  // static objects are refreshed when they move
    {
        // Probes how transforms count changes. If they share one counter, the second transform
        // ends up exactly one above the first; with separate counters the two would be equal.
        Transform a(nullptr), b(nullptr);
        a.setLocalPosition(Vec3(1));
        b.setLocalPosition(Vec3(1));
        I.counterIsGlobal = b.changeCount() == a.changeCount() + 1;
    }
    I.handler = rt.addPhaseHandler(Phase::PhysicsStep, [this] { step(); }, phase_order::PhysicsWorld);

    // Comes last because it may call setGravity and setLayersCollide, which work on the members
    // set up above.
    loadSettingsFile();
}

PhysicsWorld::~PhysicsWorld() {
    auto& I = *impl_;
    I.rt.removePhaseHandler(I.handler);
    // Components can outlive the world, so each is cut loose here. A null world_ turns their later
    // removeBody or removeCollider call into a no-op. Bodies go first, since they refer to shapes
    // that the colliders own.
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
    // This copy is what applyBodySettings gives to a dynamic body with gravity when it is built or
    // changed later.
    impl_->gravity = g;
    impl_->world.setGravity(bt::vec(g));  // bodies that use gravity
}

// The link holds copies of the layer's bit and row, so a change to the matrix or the layer has no
// effect on an object until this runs again. Layer 3 gives the bit value 8.
void PhysicsWorld::refreshLink(BodyLink& l, int layer) {
    l.layerBit = 1u << layer;
    l.collidesWith = impl_->matrix[static_cast<size_t>(layer)];
}

// Re-enters every object so the broadphase filters its pairs again.
void PhysicsWorld::readdAll() {
    auto& I = *impl_;
    // All links are refreshed before anything re-enters, because the pairs are filtered from them.
    for (Rigidbody* rb : I.bodies)
        if (rb->body_ && rb->inWorld_) refreshLink(rb->link_, layerOf(rb->gameObject()));
    for (Collider* c : I.colliders)
        if (c->own_) refreshLink(c->link_, layerOf(c->gameObject()));
    reenterInOrder();
}

// Every object out of Bullet's world, then back in a fixed order: the
// colliders' own objects in the order the colliders were added, then the
// bodies (parents first). Proxies, pairs and manifolds are made anew.
void PhysicsWorld::reenterInOrder() {
    // Everything must be out before the first object goes back in; otherwise the new order would
    // depend on what was still inside. The same objects thus enter in the same order however the
    // world reached this state.
    auto& I = *impl_;
    for (Rigidbody* rb : I.bodies)
        if (rb->body_ && rb->inWorld_) I.world.removeRigidBody(rb->body_.get());
    for (Collider* c : I.colliders)
        if (c->own_) I.world.removeCollisionObject(c->own_.get());
    for (Collider* c : I.colliders)
        if (c->own_) I.world.addCollisionObject(c->own_.get(), -1, -1);
    for (Rigidbody* rb : I.bodies)
        if (rb->body_ && rb->inWorld_) I.world.addRigidBody(rb->body_.get(), -1, -1);
    I.orderDirty = false;
    // Tells syncTransforms that proxies were already made from the present poses, so a further
    // change before the step calls for another re-entry.
    I.reenteredSinceStep = true;
}

// ---- registration ---------------------------------------------------------------
void PhysicsWorld::addCollider(Collider* c) {
    // Does nothing if the collider is already in a world. Otherwise it is only queued: shape,
    // owner and Bullet object are settled by the next flush.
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
        // Queued events hold plain pointers. They are cleared rather than erased, so the other
        // events keep their places in the list.
        if (e.a == c) e.a = nullptr;
        if (e.b == c) e.b = nullptr;
    }
    // The Bullet objects that use the shape must go before shape_ is freed below. unbuildBody
    // leaves the body dirty, so the next flush builds it again without this collider.
    dropOwnObject(c);
    if (c->inBody_ && c->attached_) unbuildBody(c->attached_);  // it holds this collider's shape
    c->inBody_ = false;
    c->attached_ = nullptr;
    c->shape_.reset();
    c->world_ = nullptr;
}

void PhysicsWorld::colliderChanged(Collider* c) {
    if (c->world_ != this) return;
    // Only marks the collider, so several changes before the next flush cost one rebuild.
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
    // Makes flush look up the owner of every collider again, as the new body may take over
    // colliders at or below its object.
    I.bodiesChanged = true;
    I.structureDirty = true;
}

void PhysicsWorld::removeBody(Rigidbody* rb) {
    if (rb->world_ != this) return;
    auto& I = *impl_;
    std::erase(I.bodies, rb);
    // Takes the body out of Bullet's world, which refers to it by plain pointer, before body_ is
    // destroyed below.
    unbuildBody(rb);
    for (Collider* c : I.colliders)
        if (c->attached_ == rb) {
            // Re-homed at the next flush (static, or on a body further up).
            c->attached_ = nullptr;
            c->rebuild_ = true;
            // A trigger's own object stays in Bullet's world until the flush, so its link must not
            // keep pointing at the leaving body.
            c->link_.body = nullptr;
            c->link_.kind = BodyLink::Kind::Static;
        }
    if (rb->body_) {
        // Saved so that a body added again goes on with the same motion; buildBody starts the new
        // Bullet body from these values.
        rb->velocity_ = bt::vec(rb->body_->getLinearVelocity());
        rb->angularVelocity_ = bt::vec(rb->body_->getAngularVelocity());
    }
    rb->body_.reset();
    rb->world_ = nullptr;
    rb->hasMovePos_ = rb->hasMoveRot_ = false;
    I.structureDirty = true;
}

void PhysicsWorld::bodySettingsChanged(Rigidbody* rb) {
    // Without a Bullet body there is nothing to update yet; buildBody applies the settings when it
    // makes one.
    if (rb->world_ != this || !rb->body_) return;
    applyBodySettings(rb, true);
}

// Starts at the collider's own object and walks up, so the nearest body wins. Bodies being
// destroyed or not registered here are passed over, which lets a collider find the next one
// further up.
Rigidbody* PhysicsWorld::findBody(Collider* c) const {
    for (SceneObject* o = c->gameObject(); o; o = o->parent())
        for (auto& comp : o->components())
            if (auto* r = dynamic_cast<Rigidbody*>(comp.get()); r && r->world_ == this && !r->isDestroyed()) return r;
    return nullptr;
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
        // The old owner needs a rebuild if it held this collider's shape, even when the collider
        // has since become a trigger. The new owner needs one only for a solid, as triggers never
        // join a body's shape.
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
        // An attached solid gets just its shape here and enters the world through buildBody.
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
        // Parents come before children so that writeBack sets a parent's transform first; in the
        // other order the parent's move would carry an already placed child along. The stable sort
        // keeps bodies of equal depth in their present order.
        std::stable_sort(I.bodies.begin(), I.bodies.end(),
                         [](const Rigidbody* a, const Rigidbody* b) { return a->depth_ < b->depth_; });
        I.bodiesSorted = true;
    }
    // Cleared at the end because unbuildBody raises structureDirty again while the flush runs.
    I.bodiesChanged = false;
    I.structureDirty = false;
}

void PhysicsWorld::makeShape(Collider* c) {
    // The scale is built into the shape, so it is kept in shapeScale_ for syncTransforms to notice
    // when a new shape is due. createShape must not return null, as its result is used at once.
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
    // An attached trigger takes over the kind of its body; applyBodySettings keeps the two equal
    // when the body switches.
    l.kind = !c->attached_ ? BodyLink::Kind::Static
                           : (c->attached_->isKinematic_ ? BodyLink::Kind::Kinematic : BodyLink::Kind::Dynamic);
    c->layer_ = layerOf(c->gameObject());
    refreshLink(l, c->layer_);
    // Bullet keeps this address, so the link lives in the collider and is overwritten in place
    // rather than replaced.
    obj->setUserPointer(&l);
    int flags = 0;
    if (c->isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // An attached trigger is kinematic to Bullet even on a dynamic body: syncTransforms moves it,
    // not the solver.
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
    I.orderDirty = true;
}

void PhysicsWorld::dropOwnObject(Collider* c) {
    if (!c->own_) return;
    impl_->world.removeCollisionObject(c->own_.get());
    c->own_.reset();
    impl_->orderDirty = true;
}

// Takes the body out of the world and away from its colliders' shapes, but keeps the btRigidBody
// itself, so velocities survive a rebuild. The empty shape stands in because the old one may be
// freed next. The body stays dirty until buildBody runs.
void PhysicsWorld::unbuildBody(Rigidbody* rb) {
    auto& I = *impl_;
    if (rb->body_) {
        if (rb->inWorld_) {
            I.world.removeRigidBody(rb->body_.get());
            I.orderDirty = true;
        }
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
    // Follows the order of the collider list. That order also becomes the child order of the
    // compound, and syncTransforms relies on it when it uses an index in solids_ as the child
    // index.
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
    // A single solid on the body's own object is used without a compound. Bullet's origin then
    // sits at the collider's centre, and offset_ records the shift: centre (0, 1, 0) at scale 2
    // gives (0, 2, 0), so an unrotated body at y = 5 is at y = 7 in Bullet. In the other cases the
    // origin is the transform's and the offset is zero.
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
        // The inertia is left at zero here because applyBodySettings works it out from the shape.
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
    // A body has one friction and one restitution, so the first solid decides for the whole
    // compound.
    const Collider* surface = rb->solids_.empty() ? nullptr : rb->solids_[0];
    b->setFriction(surface ? surface->friction_ : 0.6f);
    b->setRestitution(surface ? surface->bounciness_ : 0.f);

    Quat q = t.rotation();
    btTransform w = bt::pose(t.position() + q * rb->offset_, q);
    b->setWorldTransform(w);
    // Both poses are set alike so that Bullet does not read the placement as a move and derive a
    // velocity from it.
    b->setInterpolationWorldTransform(w);
    rb->lastRot_ = q;
    rb->lastPos_ = t.position();
    rb->synced_ = t.changeCount();
    rb->teleport_ = false;

    // Must come before the force and before addRigidBody: Bullet scales an applied force by the
    // linear factor, and on adding a body it reads the kinematic and gravity flags set here.
    applyBodySettings(rb, false);
    if (rb->pendingForce_ != Vec3(0)) {
        b->applyCentralForce(bt::vec(rb->pendingForce_));
        rb->pendingForce_ = Vec3(0);
    }
    I.world.addRigidBody(b, -1, -1);
    I.orderDirty = true;
    rb->inWorld_ = true;
    rb->dirty_ = false;
}

void PhysicsWorld::applyBodySettings(Rigidbody* rb, bool reAdd) {
    auto& I = *impl_;
    btRigidBody* b = rb->body_.get();
    bool kin = rb->isKinematic_;
    // On a switch between kinematic and dynamic the body leaves the world for the change, so pairs
    // and contacts made for the old kind are dropped. buildBody passes false because it adds the
    // body itself.
    bool reenter = reAdd && rb->inWorld_ && kin != rb->kinematicInBullet_;
    if (reenter) I.world.removeRigidBody(b);

    if (kin) {
        b->setMassProps(0, btVector3(0, 0, 0));
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        // A body without solids keeps zero inertia, which Bullet treats as unable to be turned by
        // torques.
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
    // A factor of 0 blocks forces and impulses along that axis; freezing only Y gives (1, 0, 1).
    b->setLinearFactor(btVector3(c & FreezePositionX ? 0.f : 1.f, c & FreezePositionY ? 0.f : 1.f,
                                 c & FreezePositionZ ? 0.f : 1.f));
    b->setAngularFactor(btVector3(c & FreezeRotationX ? 0.f : 1.f, c & FreezeRotationY ? 0.f : 1.f,
                                  c & FreezeRotationZ ? 0.f : 1.f));
    // The factor does not touch speed the body already has, so that is removed here: (3, -2, 0)
    // with Y frozen becomes (3, 0, 0).
    if (!kin) b->setLinearVelocity(b->getLinearVelocity() * b->getLinearFactor());

    // The flag keeps Bullet from handing world gravity to this body when it is added or when the
    // world's gravity changes; the body's own value is set separately below.
    int bf = b->getFlags();
    if (rb->useGravity_) bf &= ~BT_DISABLE_WORLD_GRAVITY;
    else bf |= BT_DISABLE_WORLD_GRAVITY;
    b->setFlags(bf);
    b->setGravity(rb->useGravity_ && !kin ? bt::vec(I.gravity) : btVector3(0, 0, 0));
    b->setDamping(dampingFor(rb->drag_), dampingFor(rb->angularDrag_));
    // A settings change also wakes a dynamic body and restarts its sleep timer. Kinematic bodies
    // and those not allowed to sleep stay active for good.
    b->forceActivationState(rb->allowSleep_ && !kin ? ACTIVE_TAG : DISABLE_DEACTIVATION);
    b->setDeactivationTime(0);

    auto kind = kin ? BodyLink::Kind::Kinematic : BodyLink::Kind::Dynamic;
    rb->link_.kind = kind;
    for (Collider* col : I.colliders)
        if (col->attached_ == rb && col->own_) col->link_.kind = kind;
    rb->kinematicInBullet_ = kin;
    if (reenter) {
        I.world.addRigidBody(b, -1, -1);
        I.orderDirty = true;
    }
}

// ---- transforms -----------------------------------------------------------------
void PhysicsWorld::placeOwnObject(Collider* c) {
    c->own_->setWorldTransform(colliderPose(*c));
    // Needed because Bullet refreshes only active objects by itself once setForceUpdateAllAabbs is
    // off, and static objects are at rest.
    impl_->world.updateSingleAabb(c->own_.get());
}

void PhysicsWorld::syncTransforms() {
    auto& I = *impl_;
    // Read before flush, which clears the flag.
    bool changed = I.structureDirty;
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
            I.orderDirty = true;
        }
        Transform& t = o->transform();
        uint64_t cc = t.changeCount();
        // Skips a body whose transform nobody touched since the last sync and that has no
        // requested move; its Bullet pose is already right.
        if (cc == rb->synced_ && !rb->hasMovePos_ && !rb->hasMoveRot_) continue;
        changed = true;
        Vec3 p = rb->hasMovePos_ ? rb->movePos_ : t.position();
        Quat q = rb->hasMoveRot_ ? rb->moveRot_ : t.rotation();
        btTransform w = bt::pose(p + q * rb->offset_, q);
        b->setWorldTransform(w);
        // A kinematic body that moves gets the velocity of the move from
        // Bullet (it pushes what is in the way); everything else is placed.
        if (!rb->isKinematic_ || rb->teleport_) b->setInterpolationWorldTransform(w);
        // For a dynamic body the requested move is finished by this placement. A kinematic one
        // keeps its request until writeBack puts the target into the transform.
        if (!rb->isKinematic_) rb->hasMovePos_ = rb->hasMoveRot_ = false;
        I.world.updateSingleAabb(b);
        if (!rb->isKinematic_) {
            // A sleeping body would stay where it was put, and writeBack passes over inactive
            // bodies, so the move would not reach the transform.
            if (rb->allowSleep_) b->activate(true);
            else b->forceActivationState(DISABLE_DEACTIVATION);
        }
        rb->teleport_ = false;
        rb->synced_ = cc;
        rb->lastRot_ = q;
        // Holds the transform's own position, not the requested one. With the transform at x = 0
        // and a move to x = 3, writeBack then sees a difference and writes the new position.
        rb->lastPos_ = t.position();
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
                I.orderDirty = true;
            }
        }
        uint64_t cc = t.changeCount();
        if (cc == c->synced_) continue;
        c->synced_ = cc;
        changed = true;
        // A new scale needs a new shape, so the collider is left to the second flush below.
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
                // A child that moved against its body is shifted inside the compound without a
                // rebuild. A lone solid used directly needs nothing here, as the body's pose
                // already places it.
                rb->compound_->updateChildTransform(static_cast<int>(it - s.begin()), relativePose(*rb, *c), true);
                if (rb->inWorld_) I.world.updateSingleAabb(rb->body_.get());
            }
        }
    }
    if (I.structureDirty) flush();
    // Adding and removing single objects leaves them in an order that depends on history, so the
    // fixed order is restored. If a re-entry already took place since the last step, any later
    // change repeats it.
    if (I.orderDirty || (changed && I.reenteredSinceStep)) reenterInOrder();
    // One number can stand for all transforms only if they share a counter.
    if (I.counterIsGlobal) I.lastCount = I.bumpCounter();
}

void PhysicsWorld::writeBack() {
    auto& I = *impl_;
    for (Rigidbody* rb : I.bodies) {
        btRigidBody* b = rb->body_.get();
        if (!b || !rb->inWorld_) continue;
        Transform& t = rb->transform();
        // The transform takes the requested target itself, not Bullet's pose, and the request ends
        // here.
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
        // Undoes the shift from buildBody: y = 7 in Bullet less the offset of 2 gives y = 5 again.
        Vec3 p = bt::vec(w.getOrigin()) - q * rb->offset_;
        // The absolute value is used because q and -q are the same rotation. The limit is a turn
        // of roughly 0.05 degrees; below it lastRot_ stays as it is, so a slow turn adds up until
        // it is written.
        if (std::abs(glm::dot(q, rb->lastRot_)) < 1.f - 1e-7f) {
            t.setPositionAndRotation(p, q);
            rb->lastRot_ = q;
            rb->lastPos_ = p;
        } else if (p != rb->lastPos_ || t.changeCount() != rb->synced_) {
            t.setPosition(p);
            rb->lastPos_ = p;
        }  // a body at rest whose transform nothing else moved leaves it (and its children's matrices) alone
    }
    // Recorded after all writes and also for bodies skipped above, so the next sync does not take
    // these writes for outside moves and wake every body. Colliders keep their old counts, which
    // is how attached triggers follow at the next sync.
    for (Rigidbody* rb : I.bodies)
        if (rb->inWorld_) rb->synced_ = rb->transform().changeCount();
}

// ---- the step -------------------------------------------------------------------
void PhysicsWorld::step() {
    auto& I = *impl_;
    syncTransforms();
    for (Rigidbody* rb : I.bodies) {
        btRigidBody* b = rb->body_.get();
        if (!b) continue;
        // Taken now because the solver overwrites the velocity during the step.
        rb->preStepVelocity_ = bt::vec(b->getLinearVelocity());
        // The solver's gyroscopic term (a 3x3 solve per body) is exactly zero
        // for a body that does not turn, as every upright unit: it is asked
        // for only while the body spins. Damping keeps a zero spin zero up to
        // the solver, and torques reach the body through the solver itself.
        const int flags = b->getFlags();
        const int gyro = b->getAngularVelocity().isZero() ? 0 : BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
        if ((flags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY) != gyro)
            b->setFlags((flags & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY) | gyro);
    }
    // With zero substeps allowed, Bullet advances exactly one step of the given length and keeps
    // no leftover time.
    I.world.stepSimulation(Time::fixedDeltaTime, 0, Time::fixedDeltaTime);
    I.reenteredSinceStep = false;
    // Transforms are written before the events go out, so handlers see the poses of the finished
    // step.
    writeBack();
    collectContacts();
    dispatchEvents();
}

}  // namespace eng
