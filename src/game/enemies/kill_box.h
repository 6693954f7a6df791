#pragma once
// A trigger volume (a pit, the level's fall-out zone): whatever falls in is
// destroyed, and a fighter or an enemy falling in can restart the level
// (behind a short fade when the scene has a screen manager).
#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace game {

class KillBox : public eng::Component {
    COMPONENT(KillBox)
public:
    bool RestartOnPlayerKill = false;
    bool RestartOnEnemyKill = false;

    static constexpr float RestartFade = 0.7f;

    void OnTriggerEnter(eng::Collider* other) override;
    eng::Routine RestartLevel();
};

}  // namespace game
