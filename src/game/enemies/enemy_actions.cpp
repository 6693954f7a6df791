/*
 * Gives an enemy its physical actions: facing, walking, swinging, landing hits and steering round
 * obstacles. Movement is decided and applied apart: WalkTo, ATTACK and Ready call Move, which
 * stores a velocity that OnFixedUpdate hands to the body. OnLateUpdate then folds root motion into
 * the unit and holds it in the depth band. ATTACK records its swing in lastAttack, and CheckForHit
 * lands it later if the state is still ATTACK. OnStart has to run before these, because it fills
 * the references and layer masks they read.
 */
#include "game/enemies/enemy_actions.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/data/resources.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/enemies/enemy_manager.h"
#include "game/player/layer_mask_field.h"
#include "game/player/player_movement.h"
#include "game/player/unit_animator.h"

namespace game {

// One event shared by all enemies; DestroyUnit raises it with the object of the enemy concerned.
EnemyActions::UnitEventHandler EnemyActions::OnUnitDestroy;

namespace {
// Being static, the event would otherwise carry its listeners over a runtime reset. The constant
// exists only so that the hook is added during static initialisation.
[[maybe_unused]] const bool g_reset = [] {
    eng::Runtime::addResetHook([] { EnemyActions::OnUnitDestroy.clear(); });
    return true;
}();
}  // namespace

void EnemyActions::describe(eng::ClassInfo<EnemyActions>& c) {
    c.field("target", &EnemyActions::target)
        .field("animator", &EnemyActions::animator)
        .field("GFX", &EnemyActions::GFX)
        .field("rb", &EnemyActions::rb)
        .field("capsule", &EnemyActions::capsule)
        .field("AttackList", &EnemyActions::AttackList)
        .field("PickRandomAttack", &EnemyActions::PickRandomAttack)
        .field("hitZRange", &EnemyActions::hitZRange)
        .field("defendChance", &EnemyActions::defendChance)
        .field("hitRecoveryTime", &EnemyActions::hitRecoveryTime)
        .field("standUpTime", &EnemyActions::standUpTime)
        .field("canDefendDuringAttack", &EnemyActions::canDefendDuringAttack)
        .field("AttackPlayerAirborne", &EnemyActions::AttackPlayerAirborne)
        .field("canHitEnemies", &EnemyActions::canHitEnemies)
        .field("canHitDestroyableObjects", &EnemyActions::canHitDestroyableObjects)
        .field("pickARandomName", &EnemyActions::pickARandomName)
        .field("enemyNamesList", &EnemyActions::enemyNamesList)
        .field("enemyName", &EnemyActions::enemyName)
        .field("attackRangeDistance", &EnemyActions::attackRangeDistance)
        .field("closeRangeDistance", &EnemyActions::closeRangeDistance)
        .field("midRangeDistance", &EnemyActions::midRangeDistance)
        .field("farRangeDistance", &EnemyActions::farRangeDistance)
        .field("RangeMarging", &EnemyActions::RangeMarging)
        .field("walkSpeed", &EnemyActions::walkSpeed)
        .field("walkBackwardSpeed", &EnemyActions::walkBackwardSpeed)
        .field("sightDistance", &EnemyActions::sightDistance)
        .field("attackInterval", &EnemyActions::attackInterval)
        .field("rotationSpeed", &EnemyActions::rotationSpeed)
        .field("lookaheadDistance", &EnemyActions::lookaheadDistance)
        .field("ignoreCliffs", &EnemyActions::ignoreCliffs)
        .field("KnockdownTimeout", &EnemyActions::KnockdownTimeout)
        .field("KnockdownUpForce", &EnemyActions::KnockdownUpForce)
        .field("KnockbackForce", &EnemyActions::KnockbackForce)
        .field("CollisionLayer", layerMaskField(&EnemyActions::CollisionLayer))
        .field("randomizeValues", &EnemyActions::randomizeValues)
        .field("zSpreadMultiplier", &EnemyActions::zSpreadMultiplier)
        .field("enemyTactic", &EnemyActions::enemyTactic)
        .field("currentDirection", &EnemyActions::currentDirection)
        .field("NoMovementStates", &EnemyActions::NoMovementStates)
        .field("HitableStates", &EnemyActions::HitableStates)
        .field("defendableStates", &EnemyActions::defendableStates)
        .operation("ATTACK", &EnemyActions::ATTACK)
        .operation("Ready", &EnemyActions::Ready)
        .operation("CheckForHit", &EnemyActions::CheckForHit)
        .operation("DestroyUnit", &EnemyActions::DestroyUnit)
        .operation("TurnToDir", &EnemyActions::TurnToDir)
        .operation("ShowHitEffectAtPosition", &EnemyActions::ShowHitEffectAtPosition)
        .routine("GroundHit", &EnemyActions::GroundHit)
        .routine("KnockDownSequence", &EnemyActions::KnockDownSequence);
}

// ---- set-up ------------------------------------------------------------------------------

void EnemyActions::OnStart() {
    const std::string& n = gameObject()->name();
    std::vector<eng::SceneObject*> kids = gameObject()->children();
    if (!kids.empty()) {
        // The order of the children matters: the first one is taken as the shadow. It is detached
        // here, so from now on it no longer moves with the unit, and DestroyUnit attaches it
        // again.
        _shadow = kids.front();
        kids.front()->transform().setParent(nullptr, true);
    } else {
        eng::Log::error("EnemyActions on \"" + n + "\": no first child to serve as the blob shadow");
    }
    if (pickARandomName) enemyName = GetRandomName();
    // References already set are kept; the searches only fill the empty ones.
    if (!target) target = eng::SceneObject::findWithTag("Player");
    if (!rb) rb = getComponent<eng::Rigidbody>();
    if (!capsule) capsule = getComponent<eng::CapsuleCollider>();
    if (!animator) animator = gameObject()->getComponentInChildren<UnitAnimator>(true);
    if (!rb) eng::Log::error("EnemyActions on \"" + n + "\": no physics body");
    if (!capsule) eng::Log::error("EnemyActions on \"" + n + "\": no capsule collider");
    if (!animator) eng::Log::error("EnemyActions on \"" + n + "\": no UnitAnimator in the graphics child");
    EnemyManager::getActiveEnemies();
    if (canDefendDuringAttack) defendableStates.push_back(UNITSTATE::ATTACK);
    // CollisionLayer alone answers the ground, wall and cliff checks. ObstacleMask adds the
    // breakable props, so an enemy looks for a way round a crate even when WallSpotted does not
    // report it.
    ObstacleMask = CollisionLayer;
    if (const int props = eng::Layers::nameToLayer("DestroyableObject"); props >= 0) ObstacleMask |= 1u << props;
    // The mask is built once, so changing canHitEnemies or canHitDestroyableObjects after this
    // point has no effect on hits.
    HitLayerMask = eng::Layers::mask("Player");
    if (canHitEnemies) HitLayerMask |= eng::Layers::mask("Enemy");
    if (canHitDestroyableObjects) HitLayerMask |= eng::Layers::mask("DestroyableObject");
}

// Scales the current values in place, so a second call would compound the first. An attackInterval
// of 2 ends up between 1.4 and 3.
void EnemyActions::SetRandomValues() {
    auto scale = [](float& v, float lo, float hi) { v *= eng::Random::range(lo, hi); };
    scale(walkSpeed, 0.8f, 1.2f);
    scale(walkBackwardSpeed, 0.8f, 1.2f);
    scale(attackInterval, 0.7f, 1.5f);
    scale(KnockdownTimeout, 0.7f, 1.5f);
    scale(KnockdownUpForce, 0.8f, 1.2f);
    scale(KnockbackForce, 0.7f, 1.5f);
}

// ---- velocity, root motion, depth band -------------------------------------------------------

void EnemyActions::SetVelocity(eng::Vec3 velocity) {
    // Only the last velocity set before a physics step counts. OnFixedUpdate applies it once and
    // clears the flag, leaving the body to the physics until the next call.
    fixedVelocity = velocity;
    updateVelocity = true;
}

// Setting a velocity replaces the vertical part too, so Move needs the value gravity would have
// produced by the next step. With vy = -2, gravity -9.8 and a step of 0.02 this gives -2.196;
// passing 0 instead would keep restarting the fall.
float EnemyActions::fallSpeed() const {
    const eng::Rigidbody* body = rb.get();
    const float vy = body ? body->velocity().y : 0.f;
    return vy + eng::Physics::gravity().y * eng::Time::fixedDeltaTime;
}

void EnemyActions::OnFixedUpdate() {
    eng::Rigidbody* body = rb.get();
    if (!body) return;
    if (updateVelocity) {
        body->setVelocity(fixedVelocity);
        updateVelocity = false;
    }
}

void EnemyActions::Move(eng::Vec3 vector, float speed) {
    // In these states the body is stopped on all axes. An ordinary Move, even with speed 0, stops
    // only the horizontal part and lets the fall go on.
    if (containsState(NoMovementStates, enemyState)) {
        SetVelocity({0, 0, 0});
        return;
    }
    SetVelocity({vector.x * speed, fallSpeed(), vector.z * speed});
}

void EnemyActions::OnLateUpdate() {
    if (UnitAnimator* ua = animator.get()) {
        eng::Animator* sm = ua->animator.get();
        if (sm && sm->applyRootMotion) {
            eng::Transform& child = sm->transform();
            const eng::Vec3 p = child.localPosition();
            if (p != eng::Vec3(0)) {
                // The child's offset is cleared in the same step that passes it to the unit, so
                // each bit of root motion is counted once and the graphics do not drift away from
                // the body.
                child.setLocalPosition(eng::Vec3(0));
                transform().setPosition(transform().position() + p * dirSign(currentDirection));
            }
        }
    }
    eng::Vec3 pos = transform().position();
    // The clamp comes after the root motion so that it covers that displacement as well.
    const float z = std::clamp(pos.z, MinZ, MaxZ);
    if (z != pos.z) transform().setPosition({pos.x, pos.y, z});
}

// ---- facing ----------------------------------------------------------------------------------

void EnemyActions::TurnToDir(DIRECTION dir) {
    const float s = dirSign(dir);
    if (s == 0) return;
    // Turns at once, where LookAtTarget turns by a limited angle per frame. Left looks along +Z
    // and Right along -Z.
    transform().setRotation(eng::math::lookRotation(eng::Vec3(0, 0, s)));
}

void EnemyActions::LookAtTarget(eng::SceneObject* _target) {
    if (!_target) return;
    // The logical direction flips immediately while the model turns gradually below, so code that
    // reads currentDirection can be ahead of what is drawn. A target at the same X counts as Left.
    currentDirection =
        _target->transform().position().x < transform().position().x ? DIRECTION::Right : DIRECTION::Left;
    if (UnitAnimator* ua = animator.get()) ua->currentDirection = currentDirection;
    const eng::Vec3 want(0, 0, dirSign(currentDirection));
    const eng::Vec3 fwd = transform().forward();
    const eng::Vec3 turned =
        eng::math::rotateTowards(fwd, want, rotationSpeed * eng::Time::deltaTime(), 0.f);
    // A vector of almost no length has no direction to look along, and an unchanged one needs no
    // write.
    if (glm::length(turned) > 1e-4f && turned != fwd) transform().setRotation(eng::math::lookRotation(turned));
}

// ---- actions ---------------------------------------------------------------------------------

void EnemyActions::Ready() {
    // The state is set before Move is called, because Move decides by the state whether movement
    // is allowed.
    enemyState = UNITSTATE::IDLE;
    if (UnitAnimator* ua = animator.get()) {
        ua->SetAnimatorTrigger("Idle");
        ua->SetAnimatorFloat("MovementSpeed", 0);
    }
    Move({0, 0, 0}, 0);
}

PlayerMovement* EnemyActions::targetMovement() {
    eng::SceneObject* t = target.get();
    if (!t) return nullptr;
    PlayerMovement* pm = targetMovement_.get();
    // The cached component is used only while it still belongs to the current target; a new target
    // causes a fresh lookup. A target without the component is searched again on each call.
    if (!pm || pm->gameObject() != t) {
        pm = t->getComponent<PlayerMovement>();
        targetMovement_ = pm;
    }
    return pm;
}

void EnemyActions::ATTACK() {
    // Refusing here, before anything is written, leaves the state, the attack counter and
    // lastAttackTime as they were.
    if (!AttackPlayerAirborne)
        if (PlayerMovement* pm = targetMovement(); pm && pm->jumpInProgress) return;
    if (AttackList.empty()) {
        eng::Log::error("EnemyActions on \"" + gameObject()->name() + "\": ATTACK with an empty AttackList");
        return;
    }
    enemyState = UNITSTATE::ATTACK;
    Move({0, 0, 0}, 0);
    // LookAtTarget picks the side, then TurnToDir finishes the turn at once, so that the swing
    // does not start with the model half turned.
    LookAtTarget(target.get());
    TurnToDir(currentDirection);
    const int32_t n = static_cast<int32_t>(AttackList.size());
    DamageObject* a = nullptr;
    if (PickRandomAttack) {
        AttackCounter = eng::Random::range(0, n);
        a = &AttackList[static_cast<size_t>(AttackCounter)];
    } else {
        // In sequence mode the counter names the next attack, so three attacks run 0, 1, 2, 0. The
        // range check catches a counter that no longer fits the list. In random mode the counter
        // holds the attack just chosen.
        if (AttackCounter < 0 || AttackCounter >= n) AttackCounter = 0;
        a = &AttackList[static_cast<size_t>(AttackCounter)];
        AttackCounter = (AttackCounter + 1) % n;
    }
    if (UnitAnimator* ua = animator.get()) ua->SetAnimatorTrigger(a->animTrigger);
    lastAttackTime = eng::Time::time();
    // This points at an element inside AttackList, so the list must not be resized or replaced
    // while the swing can still land.
    lastAttack = a;
    a->inflictor = gameObject();
    // Ready is scheduled by its registered name and ends the swing by returning the state to IDLE,
    // after which CheckForHit lands nothing.
    invoke("Ready", a->duration);
}

void EnemyActions::CheckForHit() {
    // A swing cut short (hit, block, knock-down, death) lands nothing, even
    // when its clip still reaches the hit frame.
    if (!lastAttack || enemyState != UNITSTATE::ATTACK) return;
    const DamageObject& d = *lastAttack;
    // The box sits collDistance to the side the enemy faces: with a distance of 1.5, Right puts it
    // 1.5 toward -X and Left 1.5 toward +X. CollSize gives its width and height, while hitZRange
    // gives its depth for all attacks.
    const eng::Vec3 centre = transform().position() + eng::Vec3(d.collDistance * dirSign(currentDirection),
                                                                d.collHeight, 0);
    const eng::Vec3 half(d.CollSize / 2, d.CollSize / 2, hitZRange / 2);
    eng::Physics::overlapBox(centre, half, eng::Quat(1, 0, 0, 0), hits_, HitLayerMask);
    // Hit may query again (another enemy's reaction); work on this check's own list.
    std::vector<eng::Collider*> found;
    found.swap(hits_);
    for (eng::Collider* c : found) {
        IDamagable<DamageObject>* t = findDamagable(c->gameObject());
        // With canHitEnemies the mask includes the enemy layer, so the box can find this enemy's
        // own collider; the comparison keeps it from hitting itself.
        if (t && t != static_cast<IDamagable<DamageObject>*>(this)) t->Hit(*lastAttack);
    }
    found.clear();
    // Returns the emptied storage to the member so that the next check can reuse its capacity, and
    // drops whatever a nested query left there.
    hits_.swap(found);
}

// Keeps the enemy in a band of distances from the target. With a range of 3 and a margin of 0.5 it
// walks in at 3 or more, backs off at 2.5 or less and stands in between. `distance` is read here,
// not computed, so it has to be up to date. An approach that is blocked ends in standing still.
void EnemyActions::WalkTo(float proximityRange, float movementMargin) {
    eng::SceneObject* t = target.get();
    LookAtTarget(t);
    enemyState = UNITSTATE::WALK;
    if (!t) return;
    // ZSpread shifts the depth the enemy heads for: with 2 it aims at the target's z minus 2. When
    // engaging, the shift is limited to the attack range so that it does not lead the enemy out of
    // reach.
    const float o = enemyTactic == ENEMYTACTIC::ENGAGE ? std::clamp(ZSpread, 0.f, attackRangeDistance) : ZSpread;
    const eng::Vec3 d = t->transform().position() - (transform().position() + eng::Vec3(0, 0, o));
    UnitAnimator* ua = animator.get();
    auto squaredSpeed = [this] {
        const eng::Rigidbody* body = rb.get();
        if (!body) return 0.f;
        const eng::Vec3 v = body->velocity();
        return glm::dot(v, v);
    };
    if (eng::Time::time() - detourLast_ > 0.5f) detouring_ = false;  // the walk was left: start afresh
    if (distance >= proximityRange) {
        moveDirection = {d.x, 0, d.z};
        if (IsGrounded() && !PitfallSpotted()) {
            // A detour in progress is followed first, and a new obstacle is looked for only when
            // there is none or it has just ended. FollowDetour overwrites moveDirection, so all
            // this has to happen before Move. The wall check is skipped on a detour, whose path
            // was tested when it was found.
            bool around = detouring_ && FollowDetour();
            if (!around)
                if (eng::Collider* in = ObstacleAhead()) around = FindDetour(*in) && FollowDetour();
            if (around || !WallSpotted()) {
                const float len = glm::length(moveDirection);
                Move(len > 0 ? moveDirection / len : eng::Vec3(0), walkSpeed);
                if (ua) ua->SetAnimatorFloat("MovementSpeed", squaredSpeed());
                return;
            }
        }
    }
    if (distance <= proximityRange - movementMargin) {
        // Backing off runs along X only, so the enemy keeps its depth while it retreats.
        moveDirection = {-d.x, 0, 0};
        if (IsGrounded() && !WallSpotted() && !PitfallSpotted()) {
            const float len = glm::length(moveDirection);
            Move(len > 0 ? moveDirection / len : eng::Vec3(0), walkBackwardSpeed);
            // The sign tells the animator that the walk is backward. The value comes from the
            // body's present velocity, since the one just requested waits for the next physics
            // step.
            if (ua) ua->SetAnimatorFloat("MovementSpeed", -squaredSpeed());
            return;
        }
    }
    Move({0, 0, 0}, 0);
    if (ua) ua->SetAnimatorFloat("MovementSpeed", 0);
}

// ---- ground, walls, cliffs -------------------------------------------------------------------

bool EnemyActions::IsGrounded() {
    const eng::CapsuleCollider* col = capsule.get();
    if (!col) return isGrounded = false;
    const eng::Bounds b = col->bounds();
    const eng::Vec3 c = b.center;
    // The lower sphere is centred 0.1 above the bottom of the bounds, so the test reaches the
    // radius less 0.1 below the feet. A half height of 0.9 and a radius of 0.3 reach 0.2 below.
    const float h = b.extents.y - 0.1f;
    return isGrounded = eng::Physics::checkCapsule(c, c - eng::Vec3(0, h, 0), col->worldRadius(), CollisionLayer);
}

bool EnemyActions::WallSpotted() {
    const eng::CapsuleCollider* col = capsule.get();
    if (!col) return wallspotted = false;
    const float len = glm::length(moveDirection);
    const eng::Vec3 dir = len > 0 ? moveDirection / len : eng::Vec3(0);
    // Tests a sphere of the body's radius ahead along moveDirection, which the caller must have
    // set. With a zero direction it tests the spot where the enemy stands.
    const eng::Vec3 p = transform().position() + col->center() + dir * lookaheadDistance;
    return wallspotted = eng::Physics::checkSphere(p, col->worldRadius(), CollisionLayer);
}

bool EnemyActions::FloorAt(float ahead) {
    // `ahead` is a signed distance along world X. The ray starts 0.3 above the unit's origin, so
    // slightly raised ground is still found, and ends StepDownDepth below it: a drop smaller than
    // that counts as floor.
    const eng::Vec3 origin = transform().position() + eng::Vec3(ahead, 0.3f, 0);
    return eng::Physics::raycast(origin, eng::Vec3(0, -1, 0), 0.3f + StepDownDepth, CollisionLayer);
}

bool EnemyActions::PitfallSpotted() {
    if (ignoreCliffs) return cliffSpotted = false;
    const eng::CapsuleCollider* col = capsule.get();
    const float r = col ? col->worldRadius() : 0.f;
    const float len = glm::length(moveDirection);
    // Only the X share of the heading moves the probe. A direction of (3, 0, 4) gives 0.6, so the
    // floor is tested at 0.6 of `near`; a walk purely in depth tests it under the enemy itself.
    const float m = len > 0 ? moveDirection.x / len : 0.f;
    const float near = r + lookaheadDistance;
    if (!FloorAt(near * m)) return cliffSpotted = true;
    // With the player beyond it, stop short of a pit's edge, leaving room to land on this side.
    if (eng::SceneObject* t = target.get()) {
        const float dx = t->transform().position().x - transform().position().x;
        // The product is positive only when the target lies on the side being walked toward, so
        // backing away from the player does not trigger this wider check.
        const float room = near + PitEdgeRoom;
        if (m != 0 && dx * m > room && !FloorAt(room * (m > 0 ? 1.f : -1.f))) return cliffSpotted = true;
    }
    return cliffSpotted = false;
}

// ---- walking round obstacles ------------------------------------------------------------------

eng::Collider* EnemyActions::ObstacleAhead() {
    const eng::CapsuleCollider* col = capsule.get();
    if (!col) return nullptr;
    const float len = glm::length(moveDirection);
    if (len <= 0) return nullptr;
    const eng::Vec3 p = transform().position() + col->center() + moveDirection / len * lookaheadDistance;
    // The same probe as WallSpotted, but against the mask that includes props and without
    // triggers. It returns the collider because FindDetour needs its bounds.
    eng::Physics::overlapSphere(p, col->worldRadius(), hits_, ObstacleMask, eng::QueryTriggerInteraction::Ignore);
    eng::Collider* found = hits_.empty() ? nullptr : hits_.front();
    hits_.clear();
    return found;
}

bool EnemyActions::FindDetour(const eng::Collider& obstacle) {
    const eng::CapsuleCollider* col = capsule.get();
    // The lanes run along X past the obstacle, so a heading almost purely in depth gives no side
    // to pass it on.
    if (!col || std::abs(moveDirection.x) < 1e-3f) return false;
    const float r = col->worldRadius();
    const float h = col->worldHeight();
    const eng::Bounds b = obstacle.bounds();
    const eng::Vec3 p = transform().position();
    const float sign = moveDirection.x > 0 ? 1.f : -1.f;
    // An obstacle from x = 4 to x = 6 and a radius of 0.3 put the end at 6.3 plus the clearance
    // when walking toward +X, and at 3.7 minus the clearance when walking toward -X.
    const float endX = sign > 0 ? b.max().x + r + DetourClearance : b.min().x - r - DetourClearance;
    // The lanes behind and in front of it, the one nearer the player's depth first.
    float lanes[2] = {b.min().z - r - DetourClearance, b.max().z + r + DetourClearance};
    // moveDirection is still the full offset to the goal here, not a unit vector, so adding it to
    // the position gives the depth the enemy wants to reach.
    const float wantZ = p.z + moveDirection.z;
    if (std::abs(lanes[1] - wantZ) < std::abs(lanes[0] - wantZ)) std::swap(lanes[0], lanes[1]);
    // Set when the last detour ran out of time: the less favoured lane is then tried first, once.
    if (detourFlip_) std::swap(lanes[0], lanes[1]);
    detourFlip_ = false;
    const float lift = 0.15f;
    for (float lane : lanes) {
        if (lane < MinZ || lane > MaxZ) continue;
        // The lane must be reachable by a step in depth from here (not through
        // the obstacle, when the enemy is already beside it), and free from
        // here to past the obstacle.
        const eng::Quat none(1, 0, 0, 0);
        // The boxes start `lift` above the feet so that the floor does not count as an obstacle.
        // With a height of 1.8 they span 0.15 to 1.8.
        const float midY = p.y + (lift + h) / 2, halfY = (h - lift) / 2;
        const eng::Vec3 stepCentre(p.x, midY, (p.z + lane) / 2);
        // Narrower than the body, so that an obstacle just touching the enemy's front does not
        // rule out the sidestep.
        const eng::Vec3 stepHalf(0.8f * r, halfY, std::abs(lane - p.z) / 2 + 0.8f * r);
        const eng::Vec3 laneCentre((p.x + endX) / 2, midY, lane);
        const eng::Vec3 laneHalf(std::abs(endX - p.x) / 2 + r, halfY, r);
        if (eng::Physics::checkBox(stepCentre, stepHalf, none, ObstacleMask, eng::QueryTriggerInteraction::Ignore) ||
            eng::Physics::checkBox(laneCentre, laneHalf, none, ObstacleMask, eng::QueryTriggerInteraction::Ignore))
            continue;
        detouring_ = true;
        detourZ_ = lane;
        detourEndX_ = endX;
        detourSign_ = sign;
        detourStart_ = eng::Time::time();
        return true;
    }
    return false;
}

bool EnemyActions::FollowDetour() {
    const eng::Vec3 p = transform().position();
    const float now = eng::Time::time();
    detourLast_ = now;
    const eng::SceneObject* t = target.get();
    const float tx = t ? t->transform().position().x : p.x;
    const bool past = detourSign_ > 0 ? p.x >= detourEndX_ : p.x <= detourEndX_;
    // Without a target tx equals the enemy's own x, which counts as behind and ends the detour.
    const bool playerBehind = detourSign_ > 0 ? tx <= p.x : tx >= p.x;
    if (past || playerBehind || now - detourStart_ > DetourMaxTime) {
        // A detour that ran out of time tries the other lane the next time.
        detourFlip_ = !past && !playerBehind;
        detouring_ = false;
        return false;
    }
    // Measured afresh on each call, so an enemy pushed out of its lane steps back into it before
    // going on.
    const float dz = detourZ_ - p.z;
    if (std::abs(dz) > DetourLaneTolerance)
        moveDirection = {0, 0, dz > 0 ? 1.f : -1.f};  // into the lane first, clear of the obstacle's side
    else
        moveDirection = {detourSign_, 0, dz};  // then along it, holding its depth
    return true;
}

// ---- names -----------------------------------------------------------------------------------

void EnemyActions::SplitNames(const std::string& text, std::vector<std::string>& out) {
    out.clear();
    std::string piece;
    for (char ch : text) {
        // Both characters end a piece, so a Windows line ending yields an extra empty one:
        // "A\r\nB" becomes "A", "" and "B". PickName passes over the empty entries.
        if (ch == '\n' || ch == '\r') {
            out.push_back(piece);
            piece.clear();
        } else {
            piece += ch;
        }
    }
    out.push_back(piece);
}

std::string EnemyActions::PickName(const std::vector<std::string>& names) {
    if (names.empty()) return "";
    const int n = static_cast<int>(names.size());
    // The limit on draws ends the search for a list that holds only blank entries. A list that is
    // mostly blank can also come out empty-handed.
    for (int i = 0; i < 100; ++i) {
        const std::string& s = names[static_cast<size_t>(eng::Random::range(0, n))];
        if (!s.empty()) return s;
    }
    return "";
}

std::string EnemyActions::GetRandomName() {
    std::string text;
    if (enemyNamesList.empty() || !eng::Resources::loadText(enemyNamesList, text)) {
        eng::Log::info(
            "no list of names was found, please create 'EnemyNames.txt' that contains a list of enemy names and put "
            "it in the 'Resources' folder.");
        return "";
    }
    std::vector<std::string> names;
    SplitNames(text, names);
    return PickName(names);
}

// ---- removal ---------------------------------------------------------------------------------

void EnemyActions::DestroyUnit() {
    // The shadow goes back under the unit before the listeners are told, so that whatever they do
    // with the object takes the shadow along.
    if (eng::SceneObject* s = _shadow.get()) s->transform().setParent(&transform(), true);
    if (!OnUnitDestroy.empty()) OnUnitDestroy.invoke(gameObject());
}

}  // namespace game
