#pragma once
// Draws attention to a control: its scale swells and settles in a steady
// beat on unscaled time, so it keeps beating while the game is paused.
// Disabling the component puts the scale back.
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/math.h"

namespace game {

class AttentionPulse : public eng::Component {
    COMPONENT(AttentionPulse)
public:
    float period = 0.8f;   // seconds per beat
    float amount = 0.15f;  // extra scale at the top of a beat

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    eng::Vec3 rest_{1, 1, 1};
    bool haveRest_ = false;
    float started_ = 0;
};

}  // namespace game
