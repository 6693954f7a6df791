#pragma once
// The bridge between a fighting unit's logic (on the unit's root object) and
// its graphics child, which carries the model, the Animator and this
// component. Downwards it sets the state machine's parameters; upwards the
// clips call its operations by name (hit frame, end of action, sounds,
// pushes, camera shake, projectiles, effects), and it forwards the gameplay
// ones to the root's PlayerCombat (root tagged "Player") or EnemyAI.
// It also hosts the short horizontal push and the death flicker.
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/data/template.h"
#include "game/core/unit_types.h"

namespace game {

class UnitAnimator : public eng::Component {
    COMPONENT(UnitAnimator)
public:
    // The unit's facing as its logic last reported it; read by the push.
    DIRECTION currentDirection = DIRECTION::Right;
    eng::TemplateRef DustEffectLand;
    eng::TemplateRef DustEffectJump;
    eng::TemplateRef HitEffect;
    eng::TemplateRef DefendEffect;
    // A heavy attack's warning and its landing, shown on the floor where the
    // attack will land (a clip's events name the distance ahead).
    eng::TemplateRef TellEffect;
    eng::TemplateRef ImpactEffect;
    eng::Ref<eng::Animator> animator;
    bool isplayer = false;

    // Heights above the graphics object at which the effects appear.
    static constexpr float HitEffectHeight = 1.6f;
    static constexpr float DefendEffectHeight = 1.3f;
    static constexpr float DustEffectHeight = 0.13f;
    static constexpr float FloorEffectHeight = 0.03f;

    void Awake() override;

    // Parameter setters; each forwards to the state machine unchanged.
    void SetAnimatorTrigger(const std::string& triggerName);
    // Drops a trigger not yet taken by a transition (an action cut short
    // before its clip began).
    void ResetAnimatorTrigger(const std::string& triggerName);
    void SetAnimatorBool(const std::string& name, bool state);
    void SetAnimatorFloat(const std::string& name, float value);
    // The state machine's bool, false without one.
    bool GetAnimatorBool(const std::string& name);
    void SetDirection(DIRECTION dir) { currentDirection = dir; }

    // Animation events.
    void Check4Hit();
    void Ready();
    void PlaySFX(const std::string& sfxName);
    void AddForce(float force);
    void CamShake(float intensity);
    void SpawnProjectile(const std::string& name);
    void ShowHitEffect();
    void ShowDefendEffect();
    void ShowDustEffectLand();
    void ShowDustEffectJump();
    // On the floor `ahead` metres in front of the unit, along its facing.
    // An attack cut short (a new trigger, or death, before its impact) ends
    // its warning: the glow stops and fades out.
    void ShowTellEffect(float ahead);
    void ShowImpactEffect(float ahead);

    // The death flicker; the caller starts it on a component of its own.
    // After the delay the renderers below this object blink faster and
    // faster for 2 s, then the unit (the parent object) is destroyed.
    eng::Routine FlickerCoroutine(float delayBeforeStart);

private:
    eng::Routine AddForceCoroutine(float force);
    eng::SceneObject* showEffect(const eng::TemplateRef& effect, float height, const char* what, float ahead = 0);
    void endTell();

    // The warning shown last, until its impact or its own end.
    eng::Ref<eng::SceneObject> tell_;
    float tellEnds_ = 0;
    eng::SceneObject* unitRoot(const char* op);

    bool reportedNoCamera_ = false;
};

}  // namespace game
