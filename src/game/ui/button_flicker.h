#pragma once
// Makes a button's label blink for flickerDuration seconds of game time
// (visible while sin(game time × flickerSpeed) > 0), then leaves it shown.
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"

namespace game {

class ButtonFlicker : public eng::Component {
    COMPONENT(ButtonFlicker)
public:
    eng::Ref<eng::Graphic> buttonText;
    float flickerSpeed = 40;
    float flickerDuration = 1;

    void StartButtonFlicker();
    eng::Routine FlickerRoutine();

    void OnDisable() override;
};

}  // namespace game
