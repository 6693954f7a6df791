#pragma once
// A fighter's stats as rows of a label and a bar, the same on every screen
// that rates the fighters: row i shows the i-th row of "UI/FighterStats" (its
// words in the game's language, its bar filled over its range). A row with
// no label or bar of its own is skipped; rows beyond the resource's are
// hidden. With `fighter` set the rows show him when enabled; the character
// page shows the carousel's fighter through Show.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/data/template.h"
#include "engine/ui/image.h"
#include "game/ui/fighter_stats.h"
#include "game/ui/localized_text.h"

namespace game {

class FighterStatBars : public eng::Component {
    COMPONENT(FighterStatBars)
public:
    eng::TemplateRef fighter;
    std::vector<eng::Ref<eng::SceneObject>> rows;  // one per stat row, each shown or hidden
    std::vector<eng::Ref<LocalizedText>> labels;
    std::vector<eng::Ref<eng::Image>> fills;

    // Fills the rows for this fighter (or empties them for none).
    void Show(const eng::Template* shown);
    const FighterStats& stats() const { return stats_; }

    void OnEnable() override;

private:
    FighterStats stats_;
};

}  // namespace game
