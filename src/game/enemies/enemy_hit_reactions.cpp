// How an enemy reacts when an attack reaches it: Hit, Defend, GroundHit,
// ShowHitEffectAtPosition and the knock-down sequence of EnemyActions.
#include <cmath>
#include <exception>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/data/resources.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/core/health_system.h"
#include "game/enemies/enemy_actions.h"
#include "game/enemies/enemy_manager.h"
#include "game/fx/cam_shake.h"
#include "game/fx/cam_slow_motion_delay.h"
#include "game/fx/combo_counter.h"
#include "game/fx/effect_pool.h"
#include "game/fx/global_audio_player.h"
#include "game/fx/hit_feedback.h"
#include "game/player/player_combat.h"
#include "game/player/unit_animator.h"
#include "game/progression/attributes.h"

namespace game {

namespace {
CamShake* mainCamShake() {
    eng::Camera* cam = eng::Camera::main();
    return cam ? cam->getComponent<CamShake>() : nullptr;
}

// The routine belongs to the camera's CamShake, so stopping the enemy's own routines does not cut
// the shake short. Without a main camera or that component nothing happens.
void shake(float scale) {
    if (CamShake* s = mainCamShake()) s->startRoutine(s->DoShake(scale), "DoShake");
}
}  // namespace

// Clears whatever an earlier reaction left pending, above all a delayed Ready that would end the
// new reaction early. It must run while enemyState still holds the old state, because the swing
// check below depends on it.
void EnemyActions::StopReactions() {
    cancelInvokes();
    stopAllRoutines();
    UnitAnimator* ua = animator.get();
    if (!ua) return;
    ua->stopAllRoutines();
    // A swing begun this frame has only set its trigger: drop it, or its clip
    // would follow the reaction and land the swing after all.
    if (enemyState == UNITSTATE::ATTACK && lastAttack) ua->ResetAnimatorTrigger(lastAttack->animTrigger);
}

void EnemyActions::Hit(const DamageObject& d) {
    // A failing step drops the rest of this hit; what is done stays done.
    try {
        // KNOCKDOWN and GROUNDHIT are not in the default HitableStates, so an enemy in the air or
        // already reacting on the ground ignores further hits.
        if (!containsState(HitableStates, enemyState)) return;
        if (enemyState == UNITSTATE::KNOCKDOWNGROUNDED && !d.isGroundAttack) return;
        StopReactions();
        Move({0, 0, 0}, 0);
        // Being hit restarts the attack interval, so the enemy does not strike back at once.
        lastAttackTime = eng::Time::time();
        if (!d.DefenceOverride && containsState(defendableStates, enemyState)) {
            // The strict comparison makes a chance of 0 never block, even on a roll of 0; a chance
            // of 30 blocks on rolls 0 to 29.
            if (static_cast<float>(eng::Random::range(0, 100)) < defendChance) {
                HitFeedback::Blocked(gameObject(), d.inflictor.get());
                Defend();
                return;
            }
        }
        TakeHit(d);
    } catch (const std::exception&) {
    } catch (...) {
    }
}

void EnemyActions::TakeHit(const DamageObject& d) {
    eng::SceneObject* inflictor = d.inflictor.get();
    // Hit catches this, so the hit ends here without sound, sparks or damage, though the earlier
    // reactions are already stopped.
    if (!inflictor) throw std::runtime_error("hit without an inflictor");
    const eng::Vec3 pos = transform().position();
    GlobalAudioPlayer::PlaySFXAtPosition(d.hitSFX, pos);
    // The sparks go where the blow meets the body: on the side facing the attacker.
    const float towardInflictor = inflictor->transform().position().x >= pos.x ? 1.f : -1.f;
    ShowHitEffectAtPosition({pos.x + towardInflictor * ContactOffset, inflictor->transform().position().y + d.collHeight, pos.z});
    HitFeedback::Landed(gameObject(), inflictor);
    if (inflictor->getComponent<PlayerCombat>()) ComboCounter::CountHit();
    shake(0.1f);
    if (d.slowMotionEffect)
        if (eng::Camera* cam = eng::Camera::main())
            if (auto* slow = cam->getComponent<CamSlowMotionDelay>()) slow->StartSlowMotionDelay(0.2f);
    // Damage comes after the sound, sparks and shake, so a killing blow shows them too. At zero
    // health the method returns, and no stagger, knock-down or delayed Ready is started for a dead
    // enemy.
    if (auto* health = getComponent<HealthSystem>()) {
        health->SubstractHealth(d.damage + Attributes::PowerBonus());
        if (health->CurrentHp == 0) return;
    }
    // Only ground attacks get this far in this state, since Hit filters out the others. GroundHit
    // takes over the stand-up from the knock-down sequence that StopReactions ended.
    if (enemyState == UNITSTATE::KNOCKDOWNGROUNDED) {
        stopAllRoutines();
        enemyState = UNITSTATE::GROUNDHIT;
        startRoutine(GroundHit(), "GroundHit");
        return;
    }
    const float ix = inflictor->transform().position().x;
    TurnToDir(ix > pos.x ? DIRECTION::Left : DIRECTION::Right);
    if (d.knockDown) {
        startRoutine(KnockDownSequence(inflictor), "KnockDownSequence");
        return;
    }
    UnitAnimator* ua = animator.get();
    if (ua) ua->SetAnimatorTrigger(eng::Random::range(1, 3) == 1 ? "Hit1" : "Hit2");
    enemyState = UNITSTATE::HIT;
    LookAtTarget(inflictor);
    if (ua) ua->AddForce(-KnockbackForce);
    if (enemyTactic != ENEMYTACTIC::ENGAGE) EnemyManager::setAgressive(gameObject());
    // A further hit cancels this call and schedules a new one, so the stagger is counted from the
    // latest hit: with 0.4 seconds of recovery, hits at 0 and 0.3 bring Ready at 0.7.
    invoke("Ready", hitRecoveryTime);
}

void EnemyActions::Defend() {
    enemyState = UNITSTATE::DEFEND;
    UnitAnimator* ua = animator.get();
    if (ua) {
        ua->ShowDefendEffect();
        ua->SetAnimatorTrigger("Defend");
    }
    GlobalAudioPlayer::PlaySFX("DefendHit");
    if (ua) ua->currentDirection = currentDirection;
}

void EnemyActions::ShowHitEffectAtPosition(eng::Vec3 pos) {
    auto effect = eng::Resources::loadTemplate("HitEffect");
    // Returns instead of throwing, so a missing template costs only the sparks and the rest of the
    // hit goes on.
    if (!effect) {
        eng::Log::error("EnemyActions on \"" + gameObject()->name() + "\": no template \"HitEffect\"");
        return;
    }
    EffectPool::Show(effect, pos, eng::Quat(1, 0, 0, 0));
}

// Launches the enemy away from the attacker, waits out the rise and fall, slides it to a stop,
// then leaves it lying before it stands up. The attacker is kept in a Ref because it may be gone
// after the first wait; dir then stays 1.
eng::Routine EnemyActions::KnockDownSequence(eng::SceneObject* inflictorObj) {
    eng::Ref<eng::SceneObject> inflictor(inflictorObj);
    enemyState = UNITSTATE::KNOCKDOWN;
    co_await eng::nextPhysicsStep;
    int dir = 1;
    if (eng::SceneObject* i = inflictor.get()) dir = i->transform().position().x > transform().position().x ? 1 : -1;
    currentDirection = static_cast<DIRECTION>(dir);
    UnitAnimator* ua = animator.get();
    if (ua) ua->currentDirection = currentDirection;
    TurnToDir(currentDirection);
    if (ua) ua->SetAnimatorTrigger("KnockDown_Up");

    // Sets the launch velocity again each physics step until the feet leave the ground, at most
    // MaxLaunchSteps times so that a blocked enemy cannot hold the loop. An attacker to the right
    // gives dir 1 and, with KnockbackForce 4, an x velocity of -4.
    for (int step = 0; IsGrounded() && step < MaxLaunchSteps; ++step) {
        SetVelocity({KnockbackForce * static_cast<float>(-dir), KnockdownUpForce, 0});
        co_await eng::nextPhysicsStep;
    }
    // Held up by something (resting on a ledge at the top of the rise, or
    // caught), the enemy is treated as landed after KnockdownMaxAirTime.
    const float launched = eng::Time::time();
    // The rise and the fall share this one time limit, counted from the end of the launch loop.
    auto airborne = [&] { return eng::Time::time() - launched < KnockdownMaxAirTime; };
    while (rb && rb->velocity().y >= 0 && airborne()) co_await eng::nextPhysicsStep;
    if ((ua = animator.get())) ua->SetAnimatorTrigger("KnockDown_Down");
    while (!IsGrounded() && airborne()) co_await eng::nextPhysicsStep;

    ua = animator.get();
    if (ua) {
        ua->SetAnimatorTrigger("KnockDown_End");
        ua->SetAnimatorFloat("MovementSpeed", 0);
        ua->ShowDustEffectLand();
    }
    GlobalAudioPlayer::PlaySFXAtPosition("Drop", transform().position());
    // From here ground attacks can reach the enemy, even during the slide below; such a hit stops
    // this routine.
    enemyState = UNITSTATE::KNOCKDOWNGROUNDED;
    Move({0, 0, 0}, 0);
    shake(0.3f);
    if (ua) ua->ShowDustEffectLand();

    const eng::Vec3 landing = rb ? rb->velocity() : eng::Vec3(0);
    float t = 0;
    // Fades the horizontal landing speed to zero in about half a second, as t grows by twice the
    // step time: -4 along x becomes -2 at t = 0.5. The current vertical speed is read anew each
    // step, so falling is not overwritten by an old value.
    while (t < 1) {
        const float vy = rb ? rb->velocity().y : 0.f;
        const eng::Vec3 from(landing.x, vy + eng::Physics::gravity().y * eng::Time::fixedDeltaTime, landing.z);
        const eng::Vec3 to(0, vy, 0);
        SetVelocity(from + (to - from) * t);
        t += 2 * eng::Time::fixedDeltaTime;
        co_await eng::nextPhysicsStep;
    }
    Move({0, 0, 0}, 0);
    co_await eng::WaitForSeconds(KnockdownTimeout);
    enemyState = UNITSTATE::STANDUP;
    if ((ua = animator.get())) ua->SetAnimatorTrigger("StandUp");
    invoke("Ready", standUpTime);
}

// Serves both a hit on a lying enemy and the death of one. The full KnockdownTimeout starts over,
// so a ground hit keeps the enemy down longer.
eng::Routine EnemyActions::GroundHit() {
    cancelInvokes();
    GlobalAudioPlayer::PlaySFXAtPosition("EnemyGroundPunchHit", transform().position());
    if (UnitAnimator* ua = animator.get()) ua->SetAnimatorTrigger("GroundHit");
    co_await eng::WaitForSeconds(KnockdownTimeout);
    // Death sets isDead before it starts this routine, which keeps a dead enemy from playing the
    // stand-up.
    if (!isDead)
        if (UnitAnimator* ua = animator.get()) ua->SetAnimatorTrigger("StandUp");
    invoke("Ready", standUpTime);
}

}  // namespace game
