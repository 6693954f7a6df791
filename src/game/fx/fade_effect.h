#pragma once
// Fades a user-interface group in or out over fadeDuration seconds of game
// time and hides its own object at the end of a fade-out. One fade at a
// time: a new request replaces the running one and starts from the current
// opacity.
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas_group.h"

namespace game {

class FadeEffect : public eng::Component {
    COMPONENT(FadeEffect)
public:
    eng::Ref<eng::CanvasGroup> canvasGroup;
    float fadeDuration = 0.3f;
    eng::RoutineHandle fadeCoroutine;

    void FadeIn();
    void FadeOut();
    eng::Routine Fade(float targetAlpha, float duration);

    void Awake() override;

private:
    void startFade(float target);
};

}  // namespace game
