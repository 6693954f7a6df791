/*
 * Moves the object along three curves from a routine that writes the local position once per
 * frame. The rest position is taken to be the local origin, so a placement other than that has to
 * come from a parent.
 */
#include "game/fx/cam_shake.h"

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace game {

void CamShake::describe(eng::ClassInfo<CamShake>& c) {
    c.field("camShakeY", &CamShake::camShakeY)
        .field("camShakeX", &CamShake::camShakeX)
        .field("camShakeZ", &CamShake::camShakeZ)
        .field("multiplier", &CamShake::multiplier)
        .field("randomize", &CamShake::randomize)
        .field("time", &CamShake::time)
        .operation("Shake", &CamShake::Shake)
        .routine("DoShake", &CamShake::DoShake);
}
REGISTER_COMPONENT(CamShake)

int CamShake::getRandomValue() { return eng::Random::range(0, 2) == 0 ? -1 : 1; }

void CamShake::Shake(float intensity) { startRoutine(DoShake(intensity), "DoShake"); }

eng::Routine CamShake::DoShake(float scale) {
    // Signs are drawn once per shake, so randomize mirrors whole axes and doesn't jitter from
    // frame to frame.
    const eng::Vec3 rand(getRandomValue(), getRandomValue(), getRandomValue());
    float t = 0;
    scale *= multiplier;
    // A time of 0 skips the loop, and with it the division by time below.
    while (t < time) {
        eng::Vec3 offset(camShakeX.evaluate(t) * scale, camShakeY.evaluate(t) * scale, camShakeZ.evaluate(t) * scale);
        if (randomize) offset *= rand;
        transform().setLocalPosition(offset);
        co_await eng::nextFrame;
        t += eng::Time::deltaTime() / time;
    }
    transform().setLocalPosition({0, 0, 0});
}

}  // namespace game
