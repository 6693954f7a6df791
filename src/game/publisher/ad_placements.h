#pragma once
// Connects the screen manager's moments to the placements: the pause screen
// (ShowMenu2("Pause")) to GameAdManager::Pause, game over and level complete
// to GameAdManager::EndGame with the screen manager as host, and the privacy
// button to the bridge's privacy call. Sits beside the UIManager in the
// user-interface template; one live instance answers, however many exist.
#include "engine/core/component.h"

namespace game {

class AdPlacements : public eng::Component {
    COMPONENT(AdPlacements)

public:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
