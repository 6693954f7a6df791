#include "game/ui/level_complete_scrn.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "game/ui/scene_names.h"
#include "game/ui/ui_manager.h"

namespace game {

void LevelCompleteScrn::describe(eng::ClassInfo<LevelCompleteScrn>& c) {
    c.field("levels", &LevelCompleteScrn::levels)
        .field("endingScene", &LevelCompleteScrn::endingScene)
        .field("menuScene", &LevelCompleteScrn::menuScene)
        .field("nextLabel", &LevelCompleteScrn::nextLabel)
        .field("lastLevelZh", &LevelCompleteScrn::lastLevelZh)
        .field("lastLevelEn", &LevelCompleteScrn::lastLevelEn)
        .operation("NextLevel", &LevelCompleteScrn::NextLevel)
        .operation("ToMenu", &LevelCompleteScrn::ToMenu);
}
REGISTER_COMPONENT(LevelCompleteScrn)

std::string LevelCompleteScrn::NextScene() const {
    eng::Runtime* rt = eng::Runtime::current();
    const std::string current = rt ? rt->activeSceneName() : std::string();
    auto it = std::find(levels.begin(), levels.end(), current);
    // A scene outside the list of levels has no next one: back to the menu.
    if (it == levels.end()) return menuScene;
    ++it;
    // The next level when the build has it; after the last one (or one the
    // build lacks) the ending, and the menu when there is no ending either.
    if (it != levels.end() && IsBuildScene(*it)) return *it;
    return IsBuildScene(endingScene) ? endingScene : menuScene;
}

void LevelCompleteScrn::OnEnable() {
    leaving_ = false;
    LocalizedText* label = nextLabel.get();
    if (!label) return;
    if (!labelKept_) {
        keptZh_ = label->zh;
        keptEn_ = label->en;
        labelKept_ = true;
    }
    const bool toEnding = NextScene() == endingScene && !lastLevelZh.empty();
    label->zh = toEnding ? lastLevelZh : keptZh_;
    label->en = toEnding ? (lastLevelEn.empty() ? lastLevelZh : lastLevelEn) : keptEn_;
    label->Apply();
}

void LevelCompleteScrn::NextLevel() { leave(NextScene()); }

void LevelCompleteScrn::ToMenu() { leave(menuScene); }

void LevelCompleteScrn::leave(const std::string& scene) {
    if (leaving_) return;
    if (!IsBuildScene(scene)) {
        eng::Log::info("LevelCompleteScrn: no scene \"" + scene + "\" in the build; staying");
        return;
    }
    UIManager* ui = gameObject()->getComponentInParent<UIManager>();
    if (!ui) ui = UIManager::Instance.get();
    leaving_ = true;
    if (ui) ui->LoadScene(scene);
    else if (eng::Runtime* rt = eng::Runtime::current()) rt->loadScene(scene);
}

}  // namespace game
