/*
 * Recomputes the scale each frame from the stored rest size and the time since enabling, so no
 * error builds up from beat to beat.
 */
#include "game/progression/attention_pulse.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace game {

void AttentionPulse::describe(eng::ClassInfo<AttentionPulse>& c) {
    c.field("period", &AttentionPulse::period).field("amount", &AttentionPulse::amount);
}
REGISTER_COMPONENT(AttentionPulse)

void AttentionPulse::OnEnable() {
    if (!haveRest_) rest_ = transform().localScale();
    haveRest_ = true;
    started_ = eng::Time::unscaledTime();
}

void AttentionPulse::Update() {
    if (period <= 0) return;
    // With the defaults, 0.4 s gives phase 0.5, sine 1 and scale 1.15.
    const float phase = std::fmod(eng::Time::unscaledTime() - started_, period) / period;
    const float s = 1.0f + amount * std::sin(phase * 3.14159265f);
    transform().setLocalScale(rest_ * s);
}

void AttentionPulse::OnDisable() {
    if (haveRest_) transform().setLocalScale(rest_);
}

}  // namespace game
