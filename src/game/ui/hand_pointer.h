#pragma once
// The hand that points the player onwards after a wave: once activated it
// waits delayBeforeStart seconds, then pulses without pause (one pulse every
// 1/speed seconds, its opacity following alphaCurve) with a sound at the
// start of each pulse. Deactivated, it finishes the pulse and stays hidden.
#include <string>

#include "engine/anim/animation_curve.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"

namespace game {

class HandPointer : public eng::Component {
    COMPONENT(HandPointer)
public:
    eng::Ref<eng::Image> sprite;
    float speed = 0.8f;
    float delayBeforeStart = 1;
    std::string sfx;
    eng::AnimationCurve alphaCurve;
    bool HandActive = false;
    float t = 0;
    float startTime = 0;
    eng::Color _currentColor = eng::Color::white();

    void ActivateHandPointer();
    void DeActivateHandPointer();

    void Awake() override;
    void Update() override;
};

}  // namespace game
