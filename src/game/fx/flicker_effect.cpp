/*
 * Drives blinking from one routine begun at start: it waits, then each frame picks on or off from
 * a sine of game time and passes that to show for each object in the set. show chooses between
 * switching renderers and switching the whole object.
 */
#include "game/fx/flicker_effect.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/render/render_components.h"
#include "game/core/math_utilities.h"

namespace game {

void FlickerEffect::describe(eng::ClassInfo<FlickerEffect>& c) {
    c.field("pauzeBeforeStart", &FlickerEffect::pauzeBeforeStart)
        .field("flickerSpeedStart", &FlickerEffect::flickerSpeedStart)
        .field("flickerSpeedEnd", &FlickerEffect::flickerSpeedEnd)
        .field("Duration", &FlickerEffect::Duration)
        .field("DestroyOnFinish", &FlickerEffect::DestroyOnFinish)
        .field("GFX", &FlickerEffect::GFX)
        .routine("FlickerCoroutine", &FlickerEffect::FlickerCoroutine);
}
REGISTER_COMPONENT(FlickerEffect)

void FlickerEffect::Start() { startRoutine(FlickerCoroutine(), "FlickerCoroutine"); }

void FlickerEffect::show(eng::SceneObject* o, bool on) const {
    if (!o) return;
    bool holdsMe = false;
    // Walks from this object up to the root, so both the object itself and an ancestor count as
    // holding the component.
    for (eng::SceneObject* p = gameObject(); p; p = p->parent())
        if (p == o) holdsMe = true;
    if (holdsMe) eng::Renderers::setEnabled(eng::Renderers::inChildren(o, true), on);
    else if (o->activeSelf() != on) o->setActive(on);
}

eng::Routine FlickerEffect::FlickerCoroutine() {
    co_await eng::WaitForSeconds(pauzeBeforeStart);
    float t = 0;
    while (t < 1) {
        const float speed =
            flickerSpeedStart + (flickerSpeedEnd - flickerSpeedStart) * MathUtilities::Coserp(0, 1, t);
        // The speed is in radians per second, and objects show during the positive half of the
        // wave.
        const bool on = std::sin(speed * eng::Time::time()) > 0;
        for (auto& g : GFX) show(g.get(), on);
        co_await eng::nextFrame;
        // A Duration of 0 or less adds a full 1, which ends the loop after a single pass.
        t += Duration > 0 ? eng::Time::deltaTime() / Duration : 1;
    }
    // The last sine value may have left the set visible, so it is hidden explicitly.
    for (auto& g : GFX) show(g.get(), false);
    if (DestroyOnFinish) eng::SceneObject::destroy(gameObject());
}

}  // namespace game
