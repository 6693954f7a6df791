#pragma once
// The frames-per-second counter: "FPS:" and the reading, every `frequency`
// seconds of game time, measured against real time. It exists only when the
// stored GameSettings ask for it (showFPSCounter); otherwise it removes its
// own scene object at creation. Once the player has set the counter's switch
// in the options, that switch decides instead, and the counter shows and
// hides with it at once.
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text.h"

namespace game {

class FPSCounter : public eng::Component {
    COMPONENT(FPSCounter)
public:
    float frequency = 0.5f;
    eng::Ref<eng::Text> text;

    int FramesPerSec() const { return framesPerSec_; }
    void setFramesPerSec(int v) { framesPerSec_ = v; }

    // The reading of `frames` in `seconds`, rounded to the nearest integer,
    // halves to the even one; 0 for no elapsed time.
    static int Reading(double frames, double seconds);

    eng::Routine FPS();

    void Awake() override;
    void OnDestroy() override;

private:
    void Follow();
    int framesPerSec_ = 0;
    int optionsSubscription_ = 0;
    bool running_ = false;
};

}  // namespace game
