#pragma once
// The level-complete screen's way on: `NextLevel` loads the level after the
// current one in `levels`, or `endingScene` after the last of them; `ToMenu`
// loads `menuScene`. Both leave through the screen manager's fade, once. On
// the last level the next button's label reads `lastLevelZh` / `lastLevelEn`.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "game/ui/localized_text.h"

namespace game {

class LevelCompleteScrn : public eng::Component {
    COMPONENT(LevelCompleteScrn)
public:
    std::vector<std::string> levels{"Level1", "Level2", "Level3"};
    std::string endingScene = "Ending";
    std::string menuScene = "Menu";
    eng::Ref<LocalizedText> nextLabel;
    std::string lastLevelZh;
    std::string lastLevelEn;

    // Where NextLevel leads from the current scene.
    std::string NextScene() const;
    void NextLevel();
    void ToMenu();

    void OnEnable() override;

private:
    void leave(const std::string& scene);
    bool leaving_ = false;
    bool labelKept_ = false;
    std::string keptZh_, keptEn_;
};

}  // namespace game
