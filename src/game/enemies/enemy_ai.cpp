/*
 * Makes the choices for one enemy and carries out its death. Update refreshes the player's
 * distance band and the record of how long the enemy has stood still, and once the player has been
 * spotted Decide turns the band and the tactic into one of the inherited primitives. SetZSpread
 * relies on Awake having stored a list index in ZSpread first. Death stops all pending work before
 * it starts its own routines, so that nothing left over acts on a dying enemy.
 */
#include "game/enemies/enemy_ai.h"

#include <cmath>

#include "engine/core/layers.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/core/health_system.h"
#include "game/enemies/enemy_manager.h"
#include "game/fx/global_audio_player.h"
#include "game/player/unit_animator.h"
#include "game/progression/exp_ball.h"

namespace game {

bool EnemyAI::isStatic = false;

namespace {
// The constant exists only so that its initializer registers the hook during static
// initialization; a runtime reset then clears a freeze left on.
[[maybe_unused]] const bool g_reset = [] {
    eng::Runtime::addResetHook([] { EnemyAI::isStatic = false; });
    return true;
}();
}  // namespace

void EnemyAI::describe(eng::ClassInfo<EnemyAI>& c) {
    c.inherit<EnemyActions>()
        .field("enableAI", &EnemyAI::enableAI)
        .field("ActiveAIStates", &EnemyAI::ActiveAIStates)
        .operation("SetEnemyTactic", &EnemyAI::SetEnemyTactic)
        .operation("Death", &EnemyAI::Death)
        .operation("SetZSpread", &EnemyAI::SetZSpread)
        .routine("ApplyExp", &EnemyAI::ApplyExp);
}
REGISTER_COMPONENT(EnemyAI)

// Registration happens when the enemy comes to life (Awake), so that enemies
// created in the same moment share one spread; the rest of the set-up waits
// for Start, when the whole scene (the player included) is in place.
void EnemyAI::Awake() {
    EnemyManager::enemyList.emplace_back(gameObject());
    // Until SetZSpread runs, ZSpread holds this enemy's index in the list, not a depth: the third
    // enemy registered stores 2.
    ZSpread = static_cast<float>(EnemyManager::enemyList.size()) - 1;
    invoke("SetZSpread", ZSpreadDelay);
    if (randomizeValues) SetRandomValues();
}

void EnemyAI::Start() { OnStart(); }

void EnemyAI::FixedUpdate() {
    OnFixedUpdate();
    // Comes after OnFixedUpdate so that the zero overrides any velocity handed to the body in the
    // same step.
    if (isStatic)
        if (eng::Rigidbody* body = rb.get()) body->setVelocity({0, 0, 0});
}

void EnemyAI::LateUpdate() { OnLateUpdate(); }

RANGE EnemyAI::GetRangeToTarget() {
    eng::SceneObject* t = target.get();
    if (!t) return RANGE::FARRANGE;
    const eng::Vec3 a = t->transform().position(), b = transform().position();
    distanceToTarget = a - b;
    distance = glm::distance(a, b);
    const float ax = std::abs(distanceToTarget.x), az = std::abs(distanceToTarget.z);
    // Being near along x is not enough to attack. With hitZRange 2, a player 1.0 away in x but 1.2
    // in depth gives CLOSERANGE, so an engaging enemy keeps walking to line up.
    if (ax <= attackRangeDistance) return az < hitZRange / 2 ? RANGE::ATTACKRANGE : RANGE::CLOSERANGE;
    if (ax < midRangeDistance) return RANGE::CLOSERANGE;
    // This test uses the full distance, not just x: with the default bands, 4.0 in x and 2.5 in
    // depth make about 4.7, which is already FARRANGE.
    if (ax > closeRangeDistance && distance < farRangeDistance) return RANGE::MIDRANGE;
    return RANGE::FARRANGE;
}

void EnemyAI::Update() {
    if (!target || !enableAI) {
        Ready();
        return;
    }
    range = GetRangeToTarget();
    const eng::Vec3 here = transform().position();
    // stillAt_ is an anchor, not last frame's position, so slow steps add up: the clock restarts
    // once their sum takes the enemy more than StillDistance from it. A negative stillSince_
    // forces a new anchor.
    if (stillSince_ < 0 || glm::distance(here, stillAt_) > StillDistance) {
        stillAt_ = here;
        stillSince_ = eng::Time::time();
    }
    if (isStatic || isDead) return;
    if (containsState(ActiveAIStates, enemyState) && targetSpotted) {
        Decide();
        return;
    }
    if (glm::length(distanceToTarget) < sightDistance) targetSpotted = true;
}

float EnemyAI::StillFor() const { return stillSince_ < 0 ? 0.f : eng::Time::time() - stillSince_; }

void EnemyAI::ResetStill() { stillSince_ = -1; }

void EnemyAI::Decide() {
    LookAtTarget(target.get());
    // Attack range overrides the tactic. The interval also counts from the last hit taken, because
    // Hit writes lastAttackTime too.
    if (range == RANGE::ATTACKRANGE && !cliffSpotted) {
        if (eng::Time::time() - lastAttackTime > attackInterval)
            ATTACK();
        else
            Ready();
        return;
    }
    const bool inAttackBand = range == RANGE::ATTACKRANGE;  // with a cliff ahead
    switch (enemyTactic) {
        case ENEMYTACTIC::ENGAGE:
            if (!inAttackBand) WalkTo(attackRangeDistance, 0);
            break;
        case ENEMYTACTIC::KEEPCLOSEDISTANCE:
            WalkTo(closeRangeDistance, inAttackBand ? 0 : RangeMarging);
            break;
        case ENEMYTACTIC::KEEPMEDIUMDISTANCE:
            WalkTo(midRangeDistance, RangeMarging);
            break;
        case ENEMYTACTIC::KEEPFARDISTANCE:
            WalkTo(farRangeDistance, RangeMarging);
            break;
        case ENEMYTACTIC::STANDSTILL:
            Ready();
            break;
    }
}

void EnemyAI::SetZSpread() {
    const float n = static_cast<float>(EnemyManager::enemyList.size());
    const float i = ZSpread;
    const eng::CapsuleCollider* col = capsule.get();
    if (!col) col = getComponent<eng::CapsuleCollider>();
    const float r = col ? col->worldRadius() : 0.f;
    // Centres the group on zero with even steps: three enemies of radius 0.25 and multiplier 2 get
    // -1, 0 and 1. It must run once per index, since the result replaces the index it was computed
    // from.
    ZSpread = zSpreadMultiplier * (2 * r) * (i - (n - 1) / 2);
    if (ZSpread > attackRangeDistance) ZSpread = attackRangeDistance - 0.1f;
}

void EnemyAI::Death() {
    stopAllRoutines();
    cancelInvokes();
    enableAI = false;
    isDead = true;
    UnitAnimator* ua = animator.get();
    if (ua) ua->SetAnimatorBool("isDead", true);
    Move({0, 0, 0}, 0);
    EnemyManager::RemoveEnemyFromList(gameObject());
    gameObject()->setLayer(eng::Layers::nameToLayer("Default") >= 0 ? eng::Layers::nameToLayer("Default") : 0);
    // Reads the state from before death, so enemyState may become DEATH only after this choice.
    if (enemyState == UNITSTATE::KNOCKDOWNGROUNDED)
        startRoutine(GroundHit(), "GroundHit");
    else if (ua)
        ua->SetAnimatorTrigger("Death");
    GlobalAudioPlayer::PlaySFXAtPosition("EnemyDeath", transform().position());
    if (ua)
        startRoutine(ua->FlickerCoroutine(FlickerDelay), "FlickerCoroutine");
    else
        eng::SceneObject::destroy(gameObject(), FlickerDelay);
    startRoutine(ApplyExp(ExpDelay), "ApplyExp");
    enemyState = UNITSTATE::DEATH;
    DestroyUnit();
}

eng::Routine EnemyAI::ApplyExp(float time) {
    co_await eng::WaitForSeconds(time);
    const HealthSystem* health = getComponent<HealthSystem>();
    // Three health bars give 15 experience; an enemy without a HealthSystem counts as one bar and
    // gives 5.
    const int amount = ExpPerHealthBar * (health ? health->HpNumber : 1);
    ExpBall::Init(transform().position(), amount);
}

}  // namespace game
