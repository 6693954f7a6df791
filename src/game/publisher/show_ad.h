#pragma once
// Fires one placement when its object is enabled (isEnable) and/or disabled
// (isDisable).
#include "engine/core/component.h"
#include "game/publisher/game_ad_manager.h"

namespace game {

class ShowAd : public eng::Component {
    COMPONENT(ShowAd)

public:
    AdType adType = AdType::MainBanner;
    bool isEnable = false;
    bool isDisable = false;

    void showAd();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
