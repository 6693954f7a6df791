/*
 * Links a unit's graphics object, which carries this component, with the logic on its parent.
 * Animator parameters are set through it from outside, while hit checks and the end of an action
 * go the other way, to PlayerCombat or EnemyAI, chosen by the isplayer flag that Awake takes from
 * the parent's tag. It also starts sounds, camera shake, pushes, projectiles and pooled effects,
 * placed or aimed by currentDirection where facing matters. The warning effect is remembered in
 * tell_ and tellEnds_, so that a new trigger or death can cut it short.
 */
#include "game/player/unit_animator.h"

#include "game/enemies/projectile_spawn_pos.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/data/resources.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_components.h"
#include "game/core/math_utilities.h"
#include "game/fx/cam_shake.h"
#include "game/fx/effect_pool.h"
#include "game/fx/global_audio_player.h"
#include "game/enemies/projectile.h"
#include "game/enemies/projectile_spawn_pos.h"
#include "game/player/player_combat.h"

namespace game {

// The quoted operation names are what callers by name must match: "Ready", for instance, is the
// message StateMachineFunctions sends. Keep them when renaming a method.
void UnitAnimator::describe(eng::ClassInfo<UnitAnimator>& c) {
    c.field("currentDirection", &UnitAnimator::currentDirection)
        .field("DustEffectLand", &UnitAnimator::DustEffectLand)
        .field("DustEffectJump", &UnitAnimator::DustEffectJump)
        .field("HitEffect", &UnitAnimator::HitEffect)
        .field("DefendEffect", &UnitAnimator::DefendEffect)
        .field("TellEffect", &UnitAnimator::TellEffect)
        .field("ImpactEffect", &UnitAnimator::ImpactEffect)
        .field("animator", &UnitAnimator::animator)
        .operation("SetAnimatorTrigger", &UnitAnimator::SetAnimatorTrigger)
        .operation("SetDirection", &UnitAnimator::SetDirection)
        .operation("Check4Hit", &UnitAnimator::Check4Hit)
        .operation("Ready", &UnitAnimator::Ready)
        .operation("PlaySFX", &UnitAnimator::PlaySFX)
        .operation("AddForce", &UnitAnimator::AddForce)
        .operation("CamShake", &UnitAnimator::CamShake)
        .operation("SpawnProjectile", &UnitAnimator::SpawnProjectile)
        .operation("ShowHitEffect", &UnitAnimator::ShowHitEffect)
        .operation("ShowDefendEffect", &UnitAnimator::ShowDefendEffect)
        .operation("ShowDustEffectLand", &UnitAnimator::ShowDustEffectLand)
        .operation("ShowDustEffectJump", &UnitAnimator::ShowDustEffectJump)
        .operation("ShowTellEffect", &UnitAnimator::ShowTellEffect)
        .operation("ShowImpactEffect", &UnitAnimator::ShowImpactEffect)
        .routine("FlickerCoroutine", &UnitAnimator::FlickerCoroutine);
}
REGISTER_COMPONENT(UnitAnimator)

void UnitAnimator::Awake() {
    if (!animator) animator = getComponent<eng::Animator>();
    eng::SceneObject* parent = gameObject()->parent();
    // Decided once, so the graphics object must already hang under its tagged root when Awake
    // runs.
    isplayer = parent && parent->compareTag("Player");
    currentDirection = DIRECTION::Right;
}

void UnitAnimator::SetAnimatorTrigger(const std::string& triggerName) {
    // A new trigger means another action takes over, so a warning still showing for the old one is
    // stopped.
    if (tell_) endTell();
    if (eng::Animator* a = animator.get()) a->setTrigger(triggerName);
}

void UnitAnimator::ResetAnimatorTrigger(const std::string& triggerName) {
    if (eng::Animator* a = animator.get()) a->resetTrigger(triggerName);
}

void UnitAnimator::SetAnimatorBool(const std::string& name, bool state) {
    // Death ends a pending warning as well; clearing these flags, or setting another one, leaves
    // it running.
    if (tell_ && state && (name == "isDead" || name == "Death")) endTell();
    if (eng::Animator* a = animator.get()) a->setBool(name, state);
}

void UnitAnimator::SetAnimatorFloat(const std::string& name, float value) {
    if (eng::Animator* a = animator.get()) a->setFloat(name, value);
}

bool UnitAnimator::GetAnimatorBool(const std::string& name) {
    eng::Animator* a = animator.get();
    return a && a->getBool(name);
}

// Logs the missing parent itself, with op naming the caller, so callers just have to stop on null.
eng::SceneObject* UnitAnimator::unitRoot(const char* op) {
    eng::SceneObject* parent = gameObject()->parent();
    if (!parent)
        eng::Log::error(std::string("UnitAnimator on '") + gameObject()->name() + "': " + op +
                        " needs the unit's root object as the parent of the graphics object");
    return parent;
}

void UnitAnimator::Check4Hit() {
    eng::SceneObject* parent = unitRoot("Check4Hit");
    if (!parent) return;
    if (isplayer) {
        if (PlayerCombat* pc = parent->getComponent<PlayerCombat>())
            pc->CheckForHit();
        else
            eng::Log::info("no player combat component found on gameObject '" + parent->name() + "'.");
        return;
    }
    // The enemy's logic answers CheckForHit through its registration table.
    eng::Component* ai = parent->getComponent("EnemyAI");
    if (ai)
        ai->call("CheckForHit");
    else
        eng::Log::info("no enemy AI component found on gameObject '" + parent->name() + "'.");
}

void UnitAnimator::Ready() {
    eng::SceneObject* parent = unitRoot("Ready");
    if (!parent) return;
    if (isplayer) {
        if (PlayerCombat* pc = parent->getComponent<PlayerCombat>())
            pc->Ready();
        else
            eng::Log::error("UnitAnimator on '" + gameObject()->name() + "': Ready: no PlayerCombat on '" +
                            parent->name() + "'");
        return;
    }
    if (eng::Component* ai = parent->getComponent("EnemyAI"))
        ai->call("Ready");
    else
        eng::Log::error("UnitAnimator on '" + gameObject()->name() + "': Ready: no EnemyAI on '" + parent->name() +
                        "'");
}

void UnitAnimator::PlaySFX(const std::string& sfxName) {
    GlobalAudioPlayer::PlaySFXAtPosition(sfxName, transform().position() + eng::Vec3(0, 1, 0));
}

void UnitAnimator::CamShake(float intensity) {
    eng::Camera* cam = eng::Camera::main();
    if (!cam) {
        // Another camera shows the scene in the game camera's place (the
        // level-up view, with the game held): there is nothing to shake.
        if (!eng::Camera::allCameras().empty()) return;
        // Logged the first time only, so repeated shakes do not flood the log.
        if (!reportedNoCamera_)
            eng::Log::error("UnitAnimator on '" + gameObject()->name() + "': CamShake: there is no main camera");
        reportedNoCamera_ = true;
        return;
    }
    if (auto* shake = cam->getComponent<game::CamShake>()) shake->Shake(intensity);
}

void UnitAnimator::AddForce(float force) { startRoutine(AddForceCoroutine(force), "AddForceCoroutine"); }

eng::Routine UnitAnimator::AddForceCoroutine(float force) {
    // Taken once at the start, so turning round during the push does not reverse it.
    const float startDir = dirSign(currentDirection);
    eng::SceneObject* parent = unitRoot("AddForce");
    eng::Ref<eng::Rigidbody> body = parent ? parent->getComponent<eng::Rigidbody>() : nullptr;
    const float speed = 8;
    float t = 0;
    // With a 0.02 s physics step t grows by 0.16 per pass, so the push takes seven passes. Waiting
    // for the physics step and then for the frame limits it to one push per rendered frame.
    do {
        co_await eng::nextPhysicsStep;
        if (eng::Rigidbody* rb = body.get()) {
            float v = rb->velocity().y;
            rb->setVelocity({startDir * eng::math::lerp(force, v, MathUtilities::Sinerp(0, 1, t)), 0, 0});
        }
        t += eng::Time::fixedDeltaTime * speed;
        co_await eng::nextFrame;
    } while (t < 1);
}

eng::Routine UnitAnimator::FlickerCoroutine(float delayBeforeStart) {
    co_await eng::WaitForSeconds(delayBeforeStart);
    std::vector<eng::Renderer*> found;
    eng::Renderers::collect(gameObject(), found);
    // Held weakly: a part may be destroyed while the unit blinks.
    std::vector<eng::Ref<eng::Renderer>> renderers;
    // Parts hidden before the blinking are left out, or the loop below would switch them on.
    for (eng::Renderer* r : found)
        if (r->isActiveAndEnabled()) renderers.emplace_back(r);
    eng::SceneObject* parent = gameObject()->parent();
    if (renderers.empty()) {
        eng::SceneObject::destroy(parent ? parent : gameObject());
        co_return;
    }
    float t = 0;
    while (t < 1) {
        float frequency = eng::math::lerp(15, 35, MathUtilities::Coserp(0, 1, t));
        bool show = std::sin(frequency * eng::Time::time()) > 0;
        for (auto& r : renderers)
            if (eng::Renderer* p = r.get()) p->setEnabled(show);
        // At half the frame time per frame, t reaches 1 after about two seconds, which is how long
        // he blinks.
        t += eng::Time::deltaTime() * 0.5f;
        co_await eng::nextFrame;
    }
    // The last blink may have left the parts shown, so they are hidden before the unit is
    // destroyed.
    for (auto& r : renderers)
        if (eng::Renderer* p = r.get()) p->setEnabled(false);
    // Destroys the root where there is one, so the logic goes together with the graphics.
    eng::SceneObject::destroy(parent ? parent : gameObject());
}

void UnitAnimator::SpawnProjectile(const std::string& name) {
    auto tpl = eng::Resources::loadTemplate(name);
    if (!tpl) {
        eng::Log::error("UnitAnimator on '" + gameObject()->name() + "': SpawnProjectile: no template \"" + name +
                        "\"");
        return;
    }
    eng::SceneObject* projectile = tpl->instantiate();
    if (!projectile) return;
    eng::SceneObject* parent = gameObject()->parent();
    // Direction, damage and position are all taken from PlayerCombat on the parent; without it the
    // projectile keeps what its template gave it.
    PlayerCombat* pc = parent ? parent->getComponent<PlayerCombat>() : nullptr;
    if (!pc) return;
    if (auto* p = projectile->getComponent<Projectile>()) {
        p->direction = pc->currentDirection;
        // With no weapon in hand the projectile keeps the damage from its template.
        if (const Weapon* w = pc->GetCurrentWeapon()) p->damage = w->damageObject;
    }
    eng::SceneObject* bone = pc->weaponBone.get();
    if (!bone) return;
    eng::SceneObject* marker = nullptr;
    // Depth-first search with its own stack, starting at the bone itself. Children are pushed in
    // order and taken from the back, so with markers under two children the later child's is found
    // first. With no marker, the bone's position is used.
    std::vector<eng::SceneObject*> open{bone};
    while (!open.empty() && !marker) {
        eng::SceneObject* o = open.back();
        open.pop_back();
        if (o->getComponent<ProjectileSpawnPos>()) {
            marker = o;
            break;
        }
        for (auto* c : o->children()) open.push_back(c);
    }
    projectile->transform().setPosition((marker ? marker : bone)->transform().position());
}

eng::SceneObject* UnitAnimator::showEffect(const eng::TemplateRef& effect, float height, const char* what,
                                           float ahead) {
    // An effect left unset is allowed and passes silently; an error is logged when the pool
    // returns nothing for one that is set.
    if (!effect) return nullptr;
    // ahead counts in the facing direction: 1.5 while facing right puts the effect at x - 1.5.
    eng::Vec3 at = transform().position() + eng::Vec3(ahead * dirSign(currentDirection), height, 0);
    eng::SceneObject* shown = EffectPool::Show(effect, at, eng::Quat(1, 0, 0, 0));
    if (!shown) eng::Log::error(std::string("UnitAnimator on '") + gameObject()->name() + "': " + what + " not created");
    return shown;
}

void UnitAnimator::endTell() {
    eng::SceneObject* tell = tell_.get();
    tell_ = nullptr;
    // Past its own end the pooled effect may already show another unit's warning.
    if (!tell || eng::Time::time() > tellEnds_) return;
    if (auto* ps = tell->getComponent<eng::ParticleSystem>())
        ps->stop(true, eng::ParticleSystemStopBehavior::StopEmitting);
}

void UnitAnimator::ShowHitEffect() { showEffect(HitEffect, HitEffectHeight, "HitEffect"); }
void UnitAnimator::ShowDefendEffect() { showEffect(DefendEffect, DefendEffectHeight, "DefendEffect"); }
void UnitAnimator::ShowDustEffectLand() { showEffect(DustEffectLand, DustEffectHeight, "DustEffectLand"); }
void UnitAnimator::ShowDustEffectJump() { showEffect(DustEffectJump, DustEffectHeight, "DustEffectJump"); }
void UnitAnimator::ShowTellEffect(float ahead) {
    // One handle is kept, so the earlier warning must be ended before the new one takes its place.
    if (tell_) endTell();
    eng::SceneObject* tell = showEffect(TellEffect, FloorEffectHeight, "TellEffect", ahead);
    if (!tell) return;
    tell_ = tell;
    // Without a particle system the end stays at the moment of showing, and endTell has nothing to
    // stop.
    tellEnds_ = eng::Time::time();
    if (const auto* ps = tell->getComponent<eng::ParticleSystem>()) tellEnds_ += ps->duration;
}

// The handle is dropped without endTell, so a later trigger cannot cut the warning short.
void UnitAnimator::ShowImpactEffect(float ahead) {
    tell_ = nullptr;  // landed: the warning ends by itself
    showEffect(ImpactEffect, FloorEffectHeight, "ImpactEffect", ahead);
}

}  // namespace game
