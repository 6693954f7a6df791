/*
 * Runs a fade as a routine that moves the group's alpha from its present value to a target. FadeIn
 * and FadeOut both go through startFade, which allows one routine at a time. FadeIn starts over
 * from alpha 0, while FadeOut continues from whatever opacity is showing.
 */
#include "game/fx/fade_effect.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace game {

void FadeEffect::describe(eng::ClassInfo<FadeEffect>& c) {
    c.field("canvasGroup", &FadeEffect::canvasGroup)
        .field("fadeDuration", &FadeEffect::fadeDuration)
        .operation("FadeIn", &FadeEffect::FadeIn)
        .operation("FadeOut", &FadeEffect::FadeOut);
}
REGISTER_COMPONENT(FadeEffect)

void FadeEffect::Awake() {
    if (!canvasGroup) canvasGroup = getComponent<eng::CanvasGroup>();
    if (!canvasGroup) eng::Log::error("FadeEffect on \"" + gameObject()->name() + "\": no canvas group to fade");
}

void FadeEffect::startFade(float target) {
    // Without this stop, the old and the new fade would both write alpha in the same frames.
    if (fadeCoroutine) stopRoutine(fadeCoroutine);
    fadeCoroutine = startRoutine(Fade(target, fadeDuration));
}

// The object may never have been active yet, so the group is looked up here too.
void FadeEffect::FadeIn() {
    if (!canvasGroup) canvasGroup = getComponent<eng::CanvasGroup>();
    // Alpha drops to 0 before activation, so the object does not come up at its old opacity.
    if (eng::CanvasGroup* g = canvasGroup.get()) g->setAlpha(0);
    gameObject()->setActive(true);
    startFade(1);
}

// Fading out an object that is not showing has nothing to fade.
void FadeEffect::FadeOut() {
    if (!gameObject()->activeInHierarchy()) return;
    startFade(0);
}

eng::Routine FadeEffect::Fade(float targetAlpha, float duration) {
    eng::CanvasGroup* g = canvasGroup.get();
    if (!g) co_return;
    const float start = g->alpha();
    float elapsed = 0;
    while (elapsed < duration) {
        elapsed += eng::Time::deltaTime();
        // The group is fetched again after each wait because it may be gone by then. From alpha
        // 0.5 to 0 over 0.3 seconds, 0.15 seconds elapsed gives 0.25.
        if (eng::CanvasGroup* cg = canvasGroup.get())
            cg->setAlpha(start + (targetAlpha - start) * std::clamp(elapsed / duration, 0.f, 1.f));
        co_await eng::nextFrame;
    }
    // Also covers a duration of 0 or less, where the loop never runs.
    if (eng::CanvasGroup* cg = canvasGroup.get()) cg->setAlpha(targetAlpha);
    fadeCoroutine = {};
    if (targetAlpha == 0) gameObject()->setActive(false);
}

}  // namespace game
