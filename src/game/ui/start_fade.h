#pragma once
// Lifts a scene's fader when the scene starts: `fader` fades in over
// `duration` seconds after `delay`.
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "game/ui/ui_fader.h"

namespace game {

class StartFade : public eng::Component {
    COMPONENT(StartFade)
public:
    eng::Ref<UIFader> fader;
    float duration = 0.5f;
    float delay = 0;

    void Start() override;
};

}  // namespace game
