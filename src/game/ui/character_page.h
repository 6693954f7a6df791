#pragma once
// The character page's account of the fighter the carousel shows: his
// portrait, his name and line (one info panel per fighter, parallel to the
// carousel's arrays) and his stats, read from his template's own data by the
// rows the portrait screen shows too (FighterStatBars).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "game/ui/fade_in.h"
#include "game/ui/fighter_stat_bars.h"

namespace game {

class CharacterPage : public eng::Component {
    COMPONENT(CharacterPage)
public:
    eng::Ref<FadeIn> menu;
    std::vector<eng::Ref<eng::SceneObject>> infos;
    eng::Ref<eng::Image> portrait;
    eng::Ref<FighterStatBars> bars;

    // The fighter the page describes now (-1 before the first refresh).
    int shown() const { return shown_; }
    // His stats as the bars show them (empty without bars).
    const FighterStats& stats() const;

    void Refresh();
    void OnEnable() override;
    void Update() override;

private:
    int shown_ = -1;
};

}  // namespace game
