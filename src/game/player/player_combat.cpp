/*
 * Turns the fighter's input events into attacks, combos, pickups and weapon use, and finds what
 * they hit. A press reaches CombatInputEvent, which picks an attack by state and surroundings;
 * doAttack then sets the state, records lastAttack and schedules Ready, which ends the attack or
 * chains into a buffered one. Hits are found separately: CheckForHit and the jump kick's routine
 * build a box from lastAttack and call Hit on what it overlaps, so the attack data must stay alive
 * until then. Velocity is only requested here and reaches the rigidbody in FixedUpdate.
 */
#include "game/player/player_combat.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/core/health_system.h"
#include "game/core/scene_search.h"
#include "game/enemies/enemy_ai.h"
#include "game/enemies/enemy_manager.h"
#include "game/fx/cam_shake.h"
#include "game/fx/global_audio_player.h"
#include "game/player/player_movement.h"
#include "game/player/unit_animator.h"
#include "game/progression/attributes.h"
#include "game/progression/exp_add_particle_manager.h"
#include "game/progression/exp_ball.h"
#include "game/progression/exp_manager.h"
#include "engine/physics/collision.h"

namespace game {

float PlayerCombat::progress = 0;

namespace {
// progress is static and would otherwise carry its value past a runtime reset.
[[maybe_unused]] const bool g_reset = [] {
    eng::Runtime::addResetHook([] { PlayerCombat::progress = 0; });
    return true;
}();

}  // namespace

void PlayerCombat::shakeMainCamera(float intensity) {
    if (eng::Camera* cam = eng::Camera::main())
        if (auto* shake = cam->getComponent<CamShake>()) shake->Shake(intensity);
}

void PlayerCombat::describe(eng::ClassInfo<PlayerCombat>& c) {
    c.field("weaponBone", &PlayerCombat::weaponBone)
        .field("animator", &PlayerCombat::animator)
        .field("playerState", &PlayerCombat::playerState)
        .field("rb", &PlayerCombat::rb)
        .field("hitZRange", &PlayerCombat::hitZRange)
        .field("PunchCombo", &PlayerCombat::PunchCombo)
        .field("KickCombo", &PlayerCombat::KickCombo)
        .field("JumpKickData", &PlayerCombat::JumpKickData)
        .field("GroundPunchData", &PlayerCombat::GroundPunchData)
        .field("GroundKickData", &PlayerCombat::GroundKickData)
        .field("blockAttacksFromBehind", &PlayerCombat::blockAttacksFromBehind)
        .field("comboContinueOnHit", &PlayerCombat::comboContinueOnHit)
        .field("resetComboChainOnChangeCombo", &PlayerCombat::resetComboChainOnChangeCombo)
        .field("invulnerableDuringJump", &PlayerCombat::invulnerableDuringJump)
        .field("canTurnWhileDefending", &PlayerCombat::canTurnWhileDefending)
        .field("hitRecoveryTime", &PlayerCombat::hitRecoveryTime)
        .field("hitThreshold", &PlayerCombat::hitThreshold)
        .field("hitKnockBackForce", &PlayerCombat::hitKnockBackForce)
        .field("GroundAttackDistance", &PlayerCombat::GroundAttackDistance)
        .field("knockdownHitCount", &PlayerCombat::knockdownHitCount)
        .field("KnockdownTimeout", &PlayerCombat::KnockdownTimeout)
        .field("KnockdownUpForce", &PlayerCombat::KnockdownUpForce)
        .field("KnockbackForce", &PlayerCombat::KnockbackForce)
        .field("KnockdownStandUpTime", &PlayerCombat::KnockdownStandUpTime)
        .field("knockdownVoiceSFX", &PlayerCombat::knockdownVoiceSFX)
        .field("hitVoiceSFX", &PlayerCombat::hitVoiceSFX)
        .field("DeathVoiceSFX", &PlayerCombat::DeathVoiceSFX)
        .field("defenceHitSFX", &PlayerCombat::defenceHitSFX)
        .field("currentDirection", &PlayerCombat::currentDirection)
        .field("hitKnockDownResetTime", &PlayerCombat::hitKnockDownResetTime)
        .field("AttackStates", &PlayerCombat::AttackStates)
        .field("HitableStates", &PlayerCombat::HitableStates)
        .field("DefendStates", &PlayerCombat::DefendStates)
        .operation("CombatInputEvent", &PlayerCombat::CombatInputEvent)
        .operation("MovementInputEvent", &PlayerCombat::MovementInputEvent)
        .operation("Ready", &PlayerCombat::Ready)
        .operation("CheckForHit", &PlayerCombat::CheckForHit)
        .operation("TurnToDir", &PlayerCombat::TurnToDir)
        .operation("SetVelocity", &PlayerCombat::SetVelocity)
        .operation("ItemInRange", &PlayerCombat::ItemInRange)
        .operation("ItemOutOfRange", &PlayerCombat::ItemOutOfRange)
        .operation("interactWithItem", &PlayerCombat::interactWithItem)
        .operation("pickupItem", &PlayerCombat::pickupItem)
        .operation("useCurrentWeapon", &PlayerCombat::useCurrentWeapon)
        .operation("Death", &PlayerCombat::Death)
        .routine("JumpKickInProgress", &PlayerCombat::JumpKickInProgress)
        .routine("KnockDownSequence", &PlayerCombat::KnockDownSequence)
        .routine("ReStartLevel", &PlayerCombat::ReStartLevel)
        .routine("destroyCurrentWeapon", &PlayerCombat::destroyCurrentWeapon);
}
REGISTER_COMPONENT(PlayerCombat)

// ---- set-up and per-frame bookkeeping ----------------------------------------------

void PlayerCombat::Start() {
    if (!animator) animator = gameObject()->getComponentInChildren<UnitAnimator>(true);
    if (!playerState) playerState = getComponent<UnitState>();
    if (!rb) rb = getComponent<eng::Rigidbody>();
    if (!inputManager) inputManager = InputManager::findActive();

    EnemyLayer = eng::Layers::nameToLayer("Enemy");
    DestroyableObjectLayer = eng::Layers::nameToLayer("DestroyableObject");
    EnvironmentLayer = eng::Layers::nameToLayer("Environment");
    // An unknown layer name comes back negative, and shifting by a negative count is undefined, so
    // such a layer is left out of the mask.
    HitLayerMask = 0;
    if (DestroyableObjectLayer >= 0) HitLayerMask |= 1u << DestroyableObjectLayer;
    if (EnemyLayer >= 0) HitLayerMask |= 1u << EnemyLayer;

    const std::string& n = gameObject()->name();
    if (!animator) eng::Log::error("No player animator found inside " + n);
    if (!playerState) eng::Log::error("No playerState component found on " + n);
    if (!rb) eng::Log::error("No rigidbody component found on " + n);

    // The list also comes from the data; this adds to whatever was set there, which is why it
    // waits for Start.
    if (!invulnerableDuringJump) HitableStates.push_back(UNITSTATE::JUMPING);
}

// The handlers capture this, so the subscriptions must end in OnDisable; otherwise a disabled or
// destroyed fighter would still be called on input.
void PlayerCombat::OnEnable() {
    actionSub_ = InputManager::onCombatInputEvent.subscribe([this](INPUTACTION a) { CombatInputEvent(a); });
    moveSub_ = InputManager::onInputEvent.subscribe([this](eng::Vec2 d) { MovementInputEvent(d); });
}

void PlayerCombat::OnDisable() {
    InputManager::onCombatInputEvent.unsubscribe(actionSub_);
    InputManager::onInputEvent.unsubscribe(moveSub_);
    actionSub_ = moveSub_ = 0;
}

// Without a UnitState the fighter reads as IDLE and setState does nothing, so callers need no null
// test of their own.
UNITSTATE PlayerCombat::state() const {
    const UnitState* s = playerState.get();
    return s ? s->currentState : UNITSTATE::IDLE;
}

void PlayerCombat::setState(UNITSTATE s) {
    if (UnitState* ps = playerState.get()) ps->currentState = s;
}

// isGrounded is copied from the animator's flag, not from the IsGrounded ray, and keeps its last
// value without an animator. Defend receives the key's state whether it is down or up, so letting
// go of the block arrives through the same call.
void PlayerCombat::Update() {
    if (UnitAnimator* a = animator.get()) isGrounded = a->GetAnimatorBool("isGrounded");
    if (!isDead && !victorious && isGrounded && containsState(DefendStates, state()))
        Defend(InputManager::defendKeyDown);
}

// Each request is written once, at the next physics step, and then dropped, so the body moves
// freely afterwards. Of several SetVelocity calls between two steps the last one wins.
void PlayerCombat::FixedUpdate() {
    if (!updateVelocity) return;
    if (eng::Rigidbody* body = rb.get()) body->setVelocity(fixedVelocity);
    updateVelocity = false;
}

// With root motion the clip moves the animator's child object. That offset is handed to the
// fighter and the child put back to zero; otherwise the model would drift away from its collider,
// and the same offset would be added again in the next frame.
void PlayerCombat::LateUpdate() {
    UnitAnimator* a = animator.get();
    if (!a) return;
    eng::Animator* sm = a->animator.get();
    if (!sm || !sm->applyRootMotion) return;
    eng::Transform& child = sm->transform();
    eng::Vec3 offset = child.localPosition();
    if (offset == eng::Vec3(0)) return;
    child.setLocalPosition(eng::Vec3(0));
    transform().setPosition(transform().position() + offset * -dirSign(currentDirection));
}

void PlayerCombat::SetVelocity(eng::Vec3 velocity) {
    fixedVelocity = velocity;
    updateVelocity = true;
}

// ---- attacks -------------------------------------------------------------------------

void PlayerCombat::MovementInputEvent(eng::Vec2 inputVector) {
    // A held block keeps its side: the stick must not turn it, not even
    // until the next Update (an attack may land in between).
    if (state() == UNITSTATE::DEFEND && !canTurnWhileDefending) return;
    // A purely vertical input leaves the facing as it was.
    if (inputVector.x != 0) currentDirection = inputVector.x > 0 ? DIRECTION::Right : DIRECTION::Left;
}

int32_t PlayerCombat::nextChainEntry(bool buffered, size_t chainLength) const {
    const int32_t last = static_cast<int32_t>(chainLength) - 1;
    bool restart = !lastAttack || buffered || attackNum >= last ||
                   eng::Time::time() >= lastAttackTime + lastAttack->duration + lastAttack->comboResetTime;
    return restart ? 0 : attackNum + 1;
}

// The attack comes first because it sets the JUMPKICK state, and the routine runs its hit checks
// only while that state lasts.
void PlayerCombat::startJumpKick() {
    if (!usable(JumpKickData)) return;
    doAttack(JumpKickData, UNITSTATE::JUMPKICK, INPUTACTION::KICK);
    startRoutine(JumpKickInProgress(), "JumpKickInProgress");
}

// The order of the cases decides what a press means: the state gate, then items, weapons and a
// downed enemy, then the combos. Each case returns, so one press starts or buffers at most one
// thing.
void PlayerCombat::CombatInputEvent(INPUTACTION action) {
    const UNITSTATE st = state();
    if (!containsState(AttackStates, st) || isDead || victorious) return;

    if (action == INPUTACTION::PUNCH) {
        // Items and weapons first: a held weapon is always used.
        if (isGrounded && itemInRange && !currentWeapon) {
            interactWithItem();
            return;
        }
        if (isGrounded && currentWeapon) {
            useCurrentWeapon();
            return;
        }
        // Returns even when the ground punch is not usable, so a press at a downed enemy does not
        // turn into a standing punch.
        if (st != UNITSTATE::PUNCH && isGrounded && NearbyEnemyDown()) {
            if (usable(GroundPunchData)) doAttack(GroundPunchData, UNITSTATE::GROUNDPUNCH, INPUTACTION::PUNCH);
            return;
        }
    }

    // From -1 the step to the next entry lands on 0, so a changed input starts its chain at the
    // first attack. Presses spent on items, weapons or a ground punch have returned before this
    // and leave the chain alone.
    if (resetComboChainOnChangeCombo && action != lastAttackInput) attackNum = -1;

    if (action == INPUTACTION::PUNCH) {
        if (st == UNITSTATE::PUNCH || st == UNITSTATE::KICK) {
            // A press during a punch is remembered for Ready, one at a time and only while the
            // chain has an entry left: of three punches, the first two can take it, the third
            // cannot. Buffering a punch cancels a buffered kick.
            if (st == UNITSTATE::PUNCH && !continuePunchCombo && isGrounded &&
                attackNum < static_cast<int32_t>(PunchCombo.size()) - 1) {
                continuePunchCombo = true;
                continueKickCombo = false;
                return;
            }
            // On the ground a press that could not be buffered is dropped; in the air it becomes a
            // jump kick.
            if (isGrounded) return;
            startJumpKick();
            return;
        }
        if (!isGrounded) {
            startJumpKick();
            return;
        }
        // An empty chain must stop here, as nextChainEntry would answer 0 and the lookup below
        // would run past the end.
        if (PunchCombo.empty()) return;
        attackNum = nextChainEntry(continuePunchCombo, PunchCombo.size());
        DamageObject& d = PunchCombo[static_cast<size_t>(attackNum)];
        if (usable(d)) doAttack(d, UNITSTATE::PUNCH, INPUTACTION::PUNCH);
        return;
    }

    if (action == INPUTACTION::KICK) {
        if (!isGrounded) {
            startJumpKick();
            return;
        }
        // While a kick is playing the check is skipped, so further presses go on to buffer the
        // kick combo.
        if (st != UNITSTATE::KICK && NearbyEnemyDown()) {
            if (usable(GroundKickData)) doAttack(GroundKickData, UNITSTATE::GROUNDKICK, INPUTACTION::KICK);
            return;
        }
        // During a punch a kick press is swallowed; during a kick it is buffered for Ready under
        // the same one-at-a-time rule as punches.
        if (st == UNITSTATE::PUNCH || st == UNITSTATE::KICK) {
            if (st == UNITSTATE::KICK && !continueKickCombo &&
                attackNum < static_cast<int32_t>(KickCombo.size()) - 1) {
                continueKickCombo = true;
                continuePunchCombo = false;
            }
            return;
        }
        // A fighter without kicks has nothing to play.
        if (KickCombo.empty()) return;
        attackNum = nextChainEntry(continueKickCombo, KickCombo.size());
        doAttack(KickCombo[static_cast<size_t>(attackNum)], UNITSTATE::KICK, INPUTACTION::KICK);
    }
}

// Keeps a pointer to d, not a copy, so d must outlive the attack and its hit checks. The callers
// pass members of this component or entries of its chains; resizing a chain while one of its
// attacks is current would leave lastAttack dangling.
void PlayerCombat::doAttack(DamageObject& d, UNITSTATE s, INPUTACTION inputAction) {
    const float speed = Attributes::AttackSpeedFactor();
    if (UnitAnimator* a = animator.get()) {
        if (!d.animTrigger.empty()) a->SetAnimatorTrigger(d.animTrigger);
        a->SetAnimatorFloat("AttackSpeed", speed);
    }
    setState(s);
    lastAttack = &d;
    // Lets go of a weapon held for an earlier attack, after lastAttack has been pointed away from
    // it.
    lastAttackOwner_.reset();
    d.inflictor = gameObject();
    lastAttackTime = eng::Time::time();
    lastAttackInput = inputAction;
    // Fixed for the whole attack: CheckForHit uses this direction, so turning in mid-swing does
    // not move the hit box to the other side.
    lastAttackDirection = currentDirection;
    TurnToDir(currentDirection);
    SetVelocity({0, 0, 0});
    // Ready comes earlier as the attack speed rises, in step with the animator: 0.5 seconds at a
    // factor of 1.25 become 0.4. A jump kick gets no timed end; it lasts until its state is
    // changed.
    if (s != UNITSTATE::JUMPKICK) invoke("Ready", d.duration / speed);
}

void PlayerCombat::Ready() {
    // When combos need a hit, a miss drops the buffered press. Setting the time to 0 makes
    // nextChainEntry count its window from the start of the clock, so the next press normally
    // begins the chain anew.
    if (comboContinueOnHit && !targetHit) {
        continuePunchCombo = continueKickCombo = false;
        lastAttackTime = 0;
    }
    // Clears both buffers before the next attack starts, so one press chains only once. In a chain
    // of three, index 1 goes to 2, and 2 wraps to 0. For an empty chain last is -1: the index
    // becomes 0, fails the range test and the fighter goes idle.
    auto chainOn = [this](std::vector<DamageObject>& chain, UNITSTATE s, INPUTACTION input) {
        continuePunchCombo = continueKickCombo = false;
        const int32_t last = static_cast<int32_t>(chain.size()) - 1;
        attackNum = attackNum >= last ? 0 : attackNum + 1;
        if (attackNum >= 0 && attackNum <= last && usable(chain[static_cast<size_t>(attackNum)])) {
            doAttack(chain[static_cast<size_t>(attackNum)], s, input);
            return;
        }
        // Nothing to chain into: the attack is over all the same.
        setState(UNITSTATE::IDLE);
    };
    if (continuePunchCombo)
        chainOn(PunchCombo, UNITSTATE::PUNCH, INPUTACTION::PUNCH);
    else if (continueKickCombo)
        chainOn(KickCombo, UNITSTATE::KICK, INPUTACTION::KICK);
    else
        setState(UNITSTATE::IDLE);
}

// Collects into hits_ the colliders an attack reaches in the given direction; lastAttack must be
// set. The box lies collDistance to the side and collHeight above the fighter's origin. A CollSize
// of 0.8 gives half sizes of 0.4 across and up, while the depth comes from hitZRange. Props are
// left to a second query with a taller box.
void PlayerCombat::queryHitBox(DIRECTION dir) {
    const DamageObject& d = *lastAttack;
    eng::Vec3 centre = transform().position() + eng::Vec3(d.collDistance * dirSign(dir), d.collHeight, 0);
    eng::Vec3 half(d.CollSize / 2, d.CollSize / 2, hitZRange / 2);
    const eng::LayerMask propMask = DestroyableObjectLayer >= 0 ? (1u << DestroyableObjectLayer) : 0u;
    eng::Physics::overlapBox(centre, half, eng::Quat(1, 0, 0, 0), hits_, HitLayerMask & ~propMask);
    if (!(HitLayerMask & propMask)) return;
    // Crates and barrels stand lower than a fist: against props the box
    // reaches from the fighter's feet up to the top of the attack.
    const float feet = transform().position().y;
    const float top = centre.y + half.y;
    // A box that ends at or below the feet would get a zero or negative height.
    if (top <= feet) return;
    // With the feet at 0, a collHeight of 1 and a CollSize of 0.5 the top is 1.25, so the prop box
    // has its centre at 0.625 and a half height of 0.625.
    const eng::Vec3 propCentre(centre.x, (feet + top) / 2, centre.z);
    const eng::Vec3 propHalf(half.x, (top - feet) / 2, half.z);
    eng::Physics::overlapBox(propCentre, propHalf, eng::Quat(1, 0, 0, 0), props_, propMask);
    hits_.insert(hits_.end(), props_.begin(), props_.end());  // the first query left props out
    props_.clear();
}

// JUMPKICK gives false here, although it is started through doAttack like the others.
bool PlayerCombat::isAttacking(UNITSTATE s) {
    return s == UNITSTATE::PUNCH || s == UNITSTATE::KICK || s == UNITSTATE::GROUNDPUNCH ||
           s == UNITSTATE::GROUNDKICK || s == UNITSTATE::USEWEAPON;
}

// The states in which the fighter is being struck, is down, is getting up or is dead; CheckForHit
// refuses to land an attack in them.
bool PlayerCombat::isReacting(UNITSTATE s) {
    return s == UNITSTATE::HIT || s == UNITSTATE::KNOCKDOWN || s == UNITSTATE::KNOCKDOWNGROUNDED ||
           s == UNITSTATE::STANDUP || s == UNITSTATE::DEATH;
}

void PlayerCombat::CheckForHit() {
    // An attack cut short by a hit or a knock-down lands nothing, even when
    // its clip, blending out, still reaches the hit frame. A check just after
    // the attack's end (back to idle) still counts.
    if (!lastAttack || isReacting(state())) return;
    queryHitBox(lastAttackDirection);
    // Hit may run code that queries again; work on this check's own list.
    std::vector<eng::Collider*> found;
    found.swap(hits_);
    for (eng::Collider* c : found) {
        // Colliders with nothing damagable behind them are passed over.
        if (IDamagable<DamageObject>* target = findDamagable(c->gameObject())) {
            target->Hit(*lastAttack);
            targetHit = true;
        }
    }
    if (found.empty()) targetHit = false;
    // The weapon is told at most once per check, however many targets were struck.
    if (lastAttackInput == INPUTACTION::WEAPONATTACK && targetHit && currentWeapon) currentWeapon->onHitSomething();
    found.clear();
    hits_.swap(found);  // keep the capacity for the next check
}

// Waits 0.1 seconds, then checks for hits every frame until the state is no longer JUMPKICK. The
// box travels with the fighter and follows the current direction, unlike the fixed direction of
// CheckForHit. An object is noted as struck before it is known to be damagable, so scenery is not
// looked up again each frame.
eng::Routine PlayerCombat::JumpKickInProgress() {
    if (UnitAnimator* a = animator.get()) a->SetAnimatorBool("JumpKickActive", true);
    std::vector<uint64_t> struck;  // ids: an object is hit at most once per jump kick
    co_await eng::WaitForSeconds(0.1f);
    while (state() == UNITSTATE::JUMPKICK) {
        if (lastAttack) {
            queryHitBox(currentDirection);
            std::vector<eng::Collider*> found;
            found.swap(hits_);
            for (eng::Collider* c : found) {
                eng::SceneObject* o = c->gameObject();
                if (std::find(struck.begin(), struck.end(), o->id()) != struck.end()) continue;
                struck.push_back(o->id());
                if (IDamagable<DamageObject>* target = findDamagable(o)) {
                    target->Hit(*lastAttack);
                    shakeMainCamera(0.1f);
                }
            }
            found.clear();
            hits_.swap(found);
        }
        co_await eng::nextFrame;
    }
}

// Finds the nearest enemy on the faced side within GroundAttackDistance and only then asks whether
// it is down. With a reach of 1.5, a standing enemy at 0.8 hides a downed one at 1.2, and the
// answer is false. The list is refreshed first.
bool PlayerCombat::NearbyEnemyDown() {
    EnemyManager::getActiveEnemies();
    eng::SceneObject* nearest = nullptr;
    float best = GroundAttackDistance;
    const eng::Vec3 pos = transform().position();
    for (const auto& ref : EnemyManager::activeEnemies) {
        eng::SceneObject* e = ref.get();
        if (!e || !isFacingTarget(e)) continue;
        float d = glm::distance(pos, e->transform().position());
        if (d < best) {
            best = d;
            nearest = e;
        }
    }
    if (!nearest) return false;
    const EnemyAI* ai = nearest->getComponent<EnemyAI>();
    return ai && ai->enemyState == UNITSTATE::KNOCKDOWNGROUNDED;
}

// Picks up experience on contact. The amount is read from the ExpBall on the piece's parent;
// without one the piece still vanishes with its sound and particles, but adds nothing.
void PlayerCombat::OnCollisionEnter(const eng::Collision& collision) {
    eng::SceneObject* piece = collision.gameObject;
    if (!piece || !piece->compareTag("Exp") || !piece->activeInHierarchy()) return;
    eng::SceneObject* parent = piece->parent();
    const ExpBall* ball = parent ? parent->getComponent<ExpBall>() : nullptr;
    if (ball) ExpManager::AddExp(ball->multiplyExp);
    GlobalAudioPlayer::PlaySFXAtPosition("ButtonStart2", piece->transform().position());
    // An inactive piece fails the test at the top, so a further contact cannot count it twice.
    piece->setActive(false);
    const auto* cap = getComponent<eng::CapsuleCollider>();
    const eng::Vec3 centre = cap ? cap->bounds().center : transform().position();
    ExpAddParticleManager::Init(gameObject(), centre);
}

// Compares x only, with Left standing for the side of greater x. A target at exactly the same x is
// not faced from either direction.
bool PlayerCombat::isFacingTarget(eng::SceneObject* g) const {
    if (!g) return false;
    float gx = g->transform().position().x, x = transform().position().x;
    return (gx > x && currentDirection == DIRECTION::Left) || (gx < x && currentDirection == DIRECTION::Right);
}

// A direction without a sign keeps the present rotation, as a zero vector gives nothing to look
// along.
void PlayerCombat::TurnToDir(DIRECTION dir) {
    float s = dirSign(dir);
    if (s == 0) return;
    transform().setRotation(eng::math::lookRotation(eng::Vec3(0, 0, -s)));
}

// Casts a ray from the capsule's centre to 0.1 below its foot, against the Environment layer
// alone: a capsule 2 high gives a reach of 1.1. Without a capsule or that layer the answer is
// false.
bool PlayerCombat::IsGrounded() {
    auto* capsule = getComponent<eng::CapsuleCollider>();
    if (!capsule || EnvironmentLayer < 0) return false;
    eng::Vec3 origin = transform().position() + capsule->center();
    float reach = capsule->bounds().extents.y + 0.1f;
    return eng::Physics::raycast(origin, eng::Vec3(0, -1, 0), reach, 1u << EnvironmentLayer);
}

// ---- items and weapons -----------------------------------------------------------------

void PlayerCombat::ItemInRange(eng::SceneObject* item) { itemInRange = item; }

// Clears only the item that is leaving. If a second item was entered before the first was left,
// the second stays on offer.
void PlayerCombat::ItemOutOfRange(eng::SceneObject* item) {
    if (itemInRange.get() == item) itemInRange = nullptr;
}

// The pickup falls at 0.2 seconds, before Ready ends the state at 0.3, so the item is taken while
// the fighter is still in PICKUPITEM. If it goes out of range before then, pickupItem finds
// nothing and does nothing.
void PlayerCombat::interactWithItem() {
    if (!itemInRange) return;
    if (UnitAnimator* a = animator.get()) a->SetAnimatorTrigger("Pickup");
    setState(UNITSTATE::PICKUPITEM);
    SetVelocity({0, 0, 0});
    invoke("Ready", 0.3f);
    invoke("pickupItem", 0.2f);
}

void PlayerCombat::pickupItem() {
    if (eng::SceneObject* item = itemInRange.get()) item->sendMessage("OnPickup", gameObject());
}

// The weapon counts as held before its model is dealt with, so a missing prefab or bone costs only
// the visible model. The missing bone is logged once per fighter, not for each weapon.
void PlayerCombat::equipWeapon(const std::shared_ptr<Weapon>& weapon) {
    if (!weapon) return;
    currentWeapon = weapon;
    weapon->damageObject.inflictor = gameObject();
    if (!weapon->playerHandPrefab) return;
    eng::SceneObject* bone = weaponBone.get();
    if (!bone) {
        if (!reportedNoWeaponBone_)
            eng::Log::error("PlayerCombat on '" + gameObject()->name() + "': no weaponBone for the weapon's hand model");
        reportedNoWeaponBone_ = true;
        return;
    }
    weapon->playerHandModel = weapon->playerHandPrefab->instantiate(bone);
}

// Follows the same steps as doAttack, but the time until Ready is the weapon's own duration,
// without the attack speed factor.
void PlayerCombat::useCurrentWeapon() {
    std::shared_ptr<Weapon> w = currentWeapon;
    if (!w) return;
    setState(UNITSTATE::USEWEAPON);
    TurnToDir(currentDirection);
    SetVelocity({0, 0, 0});
    lastAttackInput = INPUTACTION::WEAPONATTACK;
    lastAttackTime = eng::Time::time();
    lastAttack = &w->damageObject;
    // lastAttack points into the weapon. Sharing ownership keeps that data alive even if the
    // weapon breaks and currentWeapon is cleared before the next attack.
    lastAttackOwner_ = w;
    w->damageObject.inflictor = gameObject();
    lastAttackDirection = currentDirection;
    if (!w->damageObject.animTrigger.empty())
        if (UnitAnimator* a = animator.get()) a->SetAnimatorTrigger(w->damageObject.animTrigger);
    if (!w->useSound.empty()) GlobalAudioPlayer::PlaySFX(w->useSound);
    const float duration = w->damageObject.duration;
    invoke("Ready", duration);
    if (w->degenerateType == DEGENERATETYPE::DEGENERATEONUSE) {
        w->useWeapon();
        // The removal waits for the attack's duration, so the weapon stays in the hand for its
        // last swing.
        if (w->timesToUse == 0) startRoutine(destroyCurrentWeapon(duration), "destroyCurrentWeapon");
    }
    if (w->degenerateType == DEGENERATETYPE::DEGENERATEONHIT && w->timesToUse == 1)
        startRoutine(destroyCurrentWeapon(duration), "destroyCurrentWeapon");
}

// Notes the weapon before the wait and works on that one afterwards, since the fighter may be
// holding another by then.
eng::Routine PlayerCombat::destroyCurrentWeapon(float delay) {
    std::shared_ptr<Weapon> w = currentWeapon;
    co_await eng::WaitForSeconds(delay);
    if (!w) co_return;
    if (w->degenerateType == DEGENERATETYPE::DEGENERATEONUSE) GlobalAudioPlayer::PlaySFX(w->breakSound);
    w->BreakWeapon();
    if (eng::SceneObject* model = w->playerHandModel.get()) eng::SceneObject::destroy(model);
    w->playerHandModel = nullptr;
    // A different weapon taken up during the wait is kept.
    if (currentWeapon == w) currentWeapon.reset();
}

}  // namespace game
