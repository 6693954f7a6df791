#pragma once
// Makes a set of objects blink with a rising frequency for Duration seconds
// of game time after a pause, then hides them (and optionally removes its
// own object). An object of the set that holds this component (itself or an
// ancestor) blinks by its renderers, so the blinking does not stop itself.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace game {

class FlickerEffect : public eng::Component {
    COMPONENT(FlickerEffect)
public:
    float pauzeBeforeStart = 1.3f;
    float flickerSpeedStart = 15.0f;
    float flickerSpeedEnd = 35.0f;
    float Duration = 2.0f;
    bool DestroyOnFinish = false;
    std::vector<eng::Ref<eng::SceneObject>> GFX;

    eng::Routine FlickerCoroutine();

    void Start() override;

private:
    void show(eng::SceneObject* o, bool on) const;
};

}  // namespace game
