#pragma once
// The attribute panel as a page of the menu: opened from the main page's
// button in place of the main page, closed by the back key (or button) back to
// it. The panel's start button goes on to the character page for the furthest
// level that is open (the last of `levels` whose level before is completed).
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "game/ui/fade_in.h"

namespace game {

class MenuAttributePage : public eng::Component {
    COMPONENT(MenuAttributePage)
public:
    eng::Ref<FadeIn> menu;
    eng::Ref<eng::SceneObject> panel;
    std::vector<std::string> levels{"Level1", "Level2", "Level3"};

    // The last level of `levels` that can be played now ("" for no levels).
    std::string FurthestOpenLevel() const;

    void Open();
    void Close();
    void StartGame();
    void Awake() override;

private:
    void showMain(bool on);
};

}  // namespace game
