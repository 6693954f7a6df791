#pragma once
// The ending's credits: `cards` are shown one after another in the same
// place, each for `cardTime` seconds of real time with a fade of `fadeTime`
// at both ends, and the sequence starts over after the last one.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas_group.h"

namespace game {

class EndingCredits : public eng::Component {
    COMPONENT(EndingCredits)
public:
    std::vector<eng::Ref<eng::CanvasGroup>> cards;
    float cardTime = 3.2f;
    float fadeTime = 0.6f;
    float elapsed = 0;

    // The card shown at `elapsed`, and its opacity.
    int CurrentCard() const;
    float CardAlpha() const;

    void OnEnable() override;
    void Update() override;

private:
    void apply();
};

}  // namespace game
