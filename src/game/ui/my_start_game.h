#pragma once
// The start screen's start button: pulses its scale between `from` and `to`,
// one half-cycle per `animationTime` seconds of unscaled time (so it keeps
// pulsing while the game is paused); startGame() loads the scene after
// the start screen in the build (index 2 behind the consent scene).
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

class MyStartGame : public eng::Component {
    COMPONENT(MyStartGame)
public:
    float lastTime = 0;
    float animationTime = 1;
    eng::Vec3 from{1, 1, 1};
    eng::Vec3 to{1.25f, 1.25f, 1.25f};

    void Update() override;
    void startGame();
};

}  // namespace game
