#pragma once
// Shakes its object's local position along three curves. A shake samples
// the curves at t = 0, dt/time, ... while t < time, so it lasts time × time
// seconds of game time, and ends at the local origin.
#include "engine/anim/animation_curve.h"
#include "engine/core/component.h"

namespace game {

class CamShake : public eng::Component {
    COMPONENT(CamShake)
public:
    eng::AnimationCurve camShakeY;
    eng::AnimationCurve camShakeX;
    eng::AnimationCurve camShakeZ;
    float multiplier = 1.0f;
    bool randomize = false;
    float time = 0.5f;

    // Starts one shake; several may run at once (the last to write in a frame wins).
    void Shake(float intensity);
    eng::Routine DoShake(float scale);
    // -1 or +1 with equal chance.
    static int getRandomValue();
};

}  // namespace game
