#pragma once
// The full-screen fader: fades its image from opaque to transparent (the
// scene appears, the image is switched off at the end) or from transparent
// to opaque (the scene is hidden and the image stays on). Fades run on game
// time and stand still while the time scale is 0. A new fade does not stop
// one already running; both write the image until they end.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"

namespace game {

enum class FADE : int32_t { FadeIn = 0, FadeOut = 1 };

class UIFader : public eng::Component {
    COMPONENT(UIFader)
public:
    eng::Ref<eng::Image> img;

    void Fade(FADE fadeDir, float fadeDuration, float StartDelay);
    eng::Routine FadeRoutine(float From, float To, float Duration, float StartDelay, bool DisableOnFinish);

    void Awake() override;
};

}  // namespace game

ENUM_NAMES(game::FADE, {game::FADE::FadeIn, "FadeIn"}, {game::FADE::FadeOut, "FadeOut"})
