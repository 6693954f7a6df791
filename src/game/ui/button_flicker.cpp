/*
 * Blinks a label with a routine that switches its graphic on or off once per frame, and shows it
 * again both when the routine ends and when the component is disabled.
 */
#include "game/ui/button_flicker.h"

#include <cmath>

#include "engine/core/time.h"

namespace game {

void ButtonFlicker::describe(eng::ClassInfo<ButtonFlicker>& c) {
    c.field("buttonText", &ButtonFlicker::buttonText)
        .field("flickerSpeed", &ButtonFlicker::flickerSpeed)
        .field("flickerDuration", &ButtonFlicker::flickerDuration)
        .operation("StartButtonFlicker", &ButtonFlicker::StartButtonFlicker)
        .routine("FlickerRoutine", &ButtonFlicker::FlickerRoutine);
}
REGISTER_COMPONENT(ButtonFlicker)

void ButtonFlicker::StartButtonFlicker() { startRoutine(FlickerRoutine(), "FlickerRoutine"); }

eng::Routine ButtonFlicker::FlickerRoutine() {
    float t = 0;
    while (t < flickerDuration) {
        // The sine follows the game clock, not t, so a blink can start at any phase; at speed 40
        // one on-off cycle lasts 2π/40, about 0.16 s.
        if (eng::Graphic* g = buttonText.get()) g->setEnabled(std::sin(eng::Time::time() * flickerSpeed) > 0);
        t += eng::Time::deltaTime();
        co_await eng::nextFrame;
    }
    if (eng::Graphic* g = buttonText.get()) g->setEnabled(true);
}

void ButtonFlicker::OnDisable() {
    if (eng::Graphic* g = buttonText.get()) g->setEnabled(true);
}

}  // namespace game
