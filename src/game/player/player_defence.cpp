// The fighter's receiving side of PlayerCombat: holding defend, blocking,
// taking hits, the run of hits that knocks down, the knock-down itself,
// dying and the hand-over to the game-over screen.
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/core/health_system.h"
#include "game/enemies/enemy_manager.h"
#include "game/fx/global_audio_player.h"
#include "game/fx/hit_feedback.h"
#include "game/player/player_combat.h"
#include "game/player/player_movement.h"
#include "game/player/unit_animator.h"
#include "game/core/ui_manager_base.h"

namespace game {

// Releasing defend only lowers the guard. Holding it picks a side, turns the fighter, stops him
// and enters DEFEND. That state makes later calls keep the chosen side, and Hit tests it before
// letting a block count.
void PlayerCombat::Defend(bool defend) {
    if (UnitAnimator* a = animator.get()) a->SetAnimatorBool("Defend", defend);
    if (!defend) {
        // Only leaving defence idles: a walking fighter stays walking, so
        // the state does not flip between WALK and IDLE within each frame.
        if (state() == UNITSTATE::DEFEND) setState(UNITSTATE::IDLE);
        return;
    }
    // A block faces the side the fighter turns to, even while the body is
    // still half-way round: the movement's direction is the turn's target.
    // Once held, the block keeps its side unless the fighter may turn while
    // defending (then the stick's last side, which MovementInputEvent keeps).
    auto* movement = getComponent<PlayerMovement>();
    // Must run before setState below: the first call of a hold still sees another state and takes
    // the movement's side, while later calls find DEFEND and leave currentDirection alone.
    if (state() != UNITSTATE::DEFEND && !canTurnWhileDefending && movement)
        currentDirection = movement->currentDirection;
    // currentDirection starts as the cast value 0, which need not be a side, so anything other
    // than Left or Right falls back to Right.
    if (currentDirection != DIRECTION::Left && currentDirection != DIRECTION::Right)
        currentDirection = DIRECTION::Right;
    TurnToDir(currentDirection);
    // Released, the fighter goes on facing this side instead of turning back.
    if (movement) movement->currentDirection = currentDirection;
    SetVelocity({0, 0, 0});
    setState(UNITSTATE::DEFEND);
}

// The reaction to a blocked blow: effects, push and sound, with no damage and no change of state.
// Hit calls it before UpdateHitCounter, so blocked blows neither add to the knock-down run nor
// start the hitThreshold pause.
void PlayerCombat::Defend(const DamageObject& d) {
    HitFeedback::Blocked(gameObject(), d.inflictor.get());
    if (UnitAnimator* a = animator.get()) {
        a->ShowDefendEffect();
        // From Hit, the positive push is reached only with blockAttacksFromBehind set, since
        // otherwise a block requires facing the inflictor.
        a->AddForce(isFacingTarget(d.inflictor.get()) ? -hitKnockBackForce : hitKnockBackForce);
    }
    GlobalAudioPlayer::PlaySFXAtPosition(defenceHitSFX, transform().position() + eng::Vec3(0, 1, 0));
}

// The window runs from the previous counted hit, not from the first of the run. With the default 2
// seconds, hits at 10, 11 and 12.5 count 1, 2, 3 and reach the default knockdownHitCount; a next
// hit at 14.5 or later starts again at 1.
void PlayerCombat::UpdateHitCounter() {
    const float now = eng::Time::time();
    if (now - LastHitTime < static_cast<float>(hitKnockDownResetTime))
        ++hitKnockDownCount;
    else
        hitKnockDownCount = 1;
    LastHitTime = now;
}

// The checks run in order: too soon or not hitable, blocked, deadly, knock-down, and last the
// plain hit reaction. Each one that applies ends the method.
void PlayerCombat::Hit(const DamageObject& d) {
    const float now = eng::Time::time();
    if (now < LastHitTime + hitThreshold) return;
    // The default list leaves out KNOCKDOWN and STANDUP, so a fighter who is down or getting up
    // takes no damage until KnockDownSequence sets IDLE.
    if (!containsState(HitableStates, state())) return;
    // A pending Ready would end the new reaction early. With hits at 0 and 0.3 seconds, the first
    // Ready is due at 0.4 and would leave the second reaction only 0.1 seconds; now it comes at
    // 0.7.
    cancelInvokes();
    // A punch or kick begun this frame has only set its trigger: drop it, or
    // its clip would follow the reaction and land the blow after all.
    if (lastAttack && isAttacking(state()))
        if (UnitAnimator* a = animator.get()) a->ResetAnimatorTrigger(lastAttack->animTrigger);
    shakeMainCamera(0.1f);

    eng::SceneObject* inflictor = d.inflictor.get();
    if (state() == UNITSTATE::DEFEND && !d.DefenceOverride && (isFacingTarget(inflictor) || blockAttacksFromBehind)) {
        Defend(d);
        return;
    }

    UnitAnimator* a = animator.get();
    if (a) a->SetAnimatorBool("Defend", false);
    UpdateHitCounter();
    LastHitTime = now;
    if (a) a->ShowHitEffect();
    HitFeedback::Landed(gameObject(), inflictor);
    if (auto* health = getComponent<HealthSystem>()) {
        health->SubstractHealth(d.damage);
        // A deadly hit stops here, so neither the knock-down nor the HIT state with its Ready
        // timer starts on a dead fighter.
        if (health->isDead()) return;
    }

    const eng::Vec3 voiceAt = transform().position() + eng::Vec3(0, 1, 0);
    if (state() != UNITSTATE::KNOCKDOWN && (hitKnockDownCount >= knockdownHitCount || !IsGrounded() || d.knockDown)) {
        // The run is used up by the knock-down, so the next hit counts as 1 even inside the time
        // window. No Ready is scheduled on this path; the routine itself leads back to IDLE.
        hitKnockDownCount = 0;
        stopRoutine("KnockDownSequence");
        startRoutine(KnockDownSequence(inflictor), "KnockDownSequence");
        GlobalAudioPlayer::PlaySFXAtPosition(d.hitSFX, voiceAt);
        GlobalAudioPlayer::PlaySFXAtPosition(knockdownVoiceSFX, voiceAt);
        return;
    }

    if (a) a->SetAnimatorTrigger(eng::Random::range(1, 3) == 1 ? "Hit1" : "Hit2");
    SetVelocity({0, 0, 0});
    setState(UNITSTATE::HIT);
    if (a) a->AddForce(isFacingTarget(inflictor) ? -1.5f : 1.5f);
    GlobalAudioPlayer::PlaySFXAtPosition(d.hitSFX, voiceAt);
    GlobalAudioPlayer::PlaySFXAtPosition(hitVoiceSFX, voiceAt);
    invoke("Ready", hitRecoveryTime);
}

eng::Routine PlayerCombat::KnockDownSequence(eng::SceneObject* inflictorObj) {
    // The routine outlives this call and the inflictor may be destroyed while it waits, so it
    // keeps a Ref and checks it instead of holding the raw pointer. Without an inflictor the
    // direction stays Right.
    eng::Ref<eng::SceneObject> inflictor(inflictorObj);
    setState(UNITSTATE::KNOCKDOWN);
    if (UnitAnimator* a = animator.get()) a->stopAllRoutines();
    co_await eng::nextPhysicsStep;

    DIRECTION dir = DIRECTION::Right;
    if (eng::SceneObject* i = inflictor.get())
        dir = i->transform().position().x > transform().position().x ? DIRECTION::Left : DIRECTION::Right;
    currentDirection = dir;
    TurnToDir(dir);
    if (auto* movement = getComponent<PlayerMovement>()) {
        movement->jumpInProgress = false;
        movement->stopAllRoutines();
        movement->currentDirection = dir;
        movement->LookToDir(dir);
    }
    if (UnitAnimator* a = animator.get()) a->SetAnimatorTrigger("KnockDown_Up");

    const float away = -dirSign(dir);
    // The launch speed is set again on each physics step until the fighter has left the ground.
    // MaxLaunchSteps keeps a fighter who cannot lift off from holding the routine here.
    for (int step = 0; IsGrounded() && step < MaxLaunchSteps; ++step) {
        SetVelocity({KnockbackForce * away, KnockdownUpForce, 0});
        co_await eng::nextPhysicsStep;
    }
    while (rb && rb->velocity().y >= 0) co_await eng::nextPhysicsStep;
    // The wait above ends once the vertical speed turns negative, so the falling clip starts at
    // the top of the arc.
    if (UnitAnimator* a = animator.get()) a->SetAnimatorTrigger("KnockDown_Down");
    while (!IsGrounded()) co_await eng::nextPhysicsStep;

    if (UnitAnimator* a = animator.get()) a->SetAnimatorTrigger("KnockDown_End");
    shakeMainCamera(0.3f);
    if (UnitAnimator* a = animator.get()) a->ShowDustEffectLand();
    GlobalAudioPlayer::PlaySFXAtPosition("Drop", transform().position());

    const eng::Vec3 touchDown = rb ? rb->velocity() : eng::Vec3(0);
    float t = 0;
    // The slide fades out over about half a second, as t grows by twice the frame time. With a
    // touch-down speed of 4 along x, t = 0.5 gives 2. The vertical part keeps the body's current
    // speed plus a share of gravity that shrinks with t.
    while (t < 1) {
        const float vy = rb ? rb->velocity().y : 0.f;
        const eng::Vec3 from(touchDown.x, vy + eng::Physics::gravity().y * eng::Time::fixedDeltaTime, touchDown.z);
        const eng::Vec3 to(0, vy, 0);
        SetVelocity(from + (to - from) * t);
        t += eng::Time::deltaTime() * 2;
        co_await eng::nextFrame;
    }
    // The last blend used a t below 1, so a little of the slide is left to clear.
    SetVelocity({0, 0, 0});
    co_await eng::WaitForSeconds(KnockdownTimeout);

    if (UnitAnimator* a = animator.get()) a->SetAnimatorTrigger("StandUp");
    setState(UNITSTATE::STANDUP);
    co_await eng::WaitForSeconds(KnockdownStandUpTime);
    setState(UNITSTATE::IDLE);
}

void PlayerCombat::Death() {
    if (isDead) return;
    isDead = true;
    // Ends a running knock-down, which would otherwise set STANDUP and IDLE on the dead fighter.
    // It has to come before ReStartLevel is started, or it would stop that routine too.
    stopAllRoutines();
    cancelInvokes();
    UnitAnimator* a = animator.get();
    if (a) a->stopAllRoutines();
    SetVelocity({0, 0, 0});
    GlobalAudioPlayer::PlaySFXAtPosition(DeathVoiceSFX, transform().position() + eng::Vec3(0, 1, 0));
    if (a) a->SetAnimatorBool("Death", true);
    EnemyManager::PlayerHasDied();
    startRoutine(ReStartLevel(), "ReStartLevel");
}

void PlayerCombat::Victory() {
    if (isDead || victorious) return;
    // Health can already be at zero before Death has set isDead, so both are checked.
    if (HealthSystem* h = getComponent<HealthSystem>(); h && h->isDead()) return;
    victorious = true;
    if (state() == UNITSTATE::DEFEND) Defend(false);
    if (auto* m = getComponent<PlayerMovement>()) m->Victory();
    if (UnitAnimator* a = animator.get()) {
        a->SetAnimatorFloat("MovementSpeed", 0);
        a->SetAnimatorTrigger("Victory");
    }
}

eng::Routine PlayerCombat::ReStartLevel() {
    co_await eng::WaitForSeconds(GameOverDelay);
    // Looked up after the delay, so it is the UI active at that moment; without one, no game-over
    // screen appears.
    eng::Ref<UIManagerBase> ui(UIManagerBase::findActive());
    if (!ui) co_return;
    ui->FadeOut(GameOverFade, 0);
    co_await eng::WaitForSeconds(GameOverFade);
    // The UI may have gone during the fade, so the Ref is read again. By default the menu appears
    // 2.0 + 1.3 = 3.3 seconds after the routine starts.
    if (UIManagerBase* m = ui.get()) {
        m->DisableAllScreens();
        m->ShowMenu("GameOver", true);
    }
}

}  // namespace game
