/*
 * Drives the alpha of one image through a coroutine. Fade picks the start and end alpha, and
 * FadeRoutine waits out the delay, then steps the alpha by frame time until the end value is
 * written.
 */
#include "game/ui/ui_fader.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace game {

void UIFader::describe(eng::ClassInfo<UIFader>& c) {
    c.field("img", &UIFader::img);
}
REGISTER_COMPONENT(UIFader)

void UIFader::Awake() {
    if (!img) img = getComponent<eng::Image>();
    if (!img) eng::Log::error("UIFader on \"" + gameObject()->name() + "\": no image to fade");
}

void UIFader::Fade(FADE fadeDir, float fadeDuration, float StartDelay) {
    if (!img) return;
    switch (fadeDir) {
    case FADE::FadeIn: startRoutine(FadeRoutine(1, 0, fadeDuration, StartDelay, true)); break;
    case FADE::FadeOut: startRoutine(FadeRoutine(0, 1, fadeDuration, StartDelay, false)); break;
    default: break;
    }
}

eng::Routine UIFader::FadeRoutine(float From, float To, float Duration, float StartDelay, bool DisableOnFinish) {
    co_await eng::WaitForSeconds(StartDelay);
    if (!img) co_return;
    // The colour is read once, after the delay, so a tint set during the fade is overwritten by
    // the next step.
    eng::Color c = img->color();
    img->setEnabled(true);
    c.a = From;
    img->setColor(c);
    float t = 0;
    // A duration of 0 (or less) ends at once instead of dividing by zero.
    while (t < 1 && Duration > 0) {
        if (!img) co_return;
        c.a = From + (To - From) * t;
        img->setColor(c);
        // With Duration 0.5 and frames of 0.125 s, t takes the values 0, 0.25, 0.5 and 0.75; at 1
        // the loop ends and the exact end alpha is written below.
        t += eng::Time::deltaTime() / Duration;
        co_await eng::nextFrame;
    }
    if (!img) co_return;
    c.a = To;
    img->setColor(c);
    img->setEnabled(!DisableOnFinish);
}

}  // namespace game
