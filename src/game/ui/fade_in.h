#pragma once
// The menu: a main page with a button per level and a character page with a
// carousel of fighters. Every change of the shown fighter is written through
// to GlobalPlayerData at once, so the fighter shown is the one a level spawns.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/data/template.h"
#include "game/ui/ui_fader.h"

namespace game {

class FadeIn : public eng::Component {
    COMPONENT(FadeIn)
public:
    eng::Ref<UIFader> UI_fader;
    int ind = 0;
    std::vector<eng::Ref<eng::SceneObject>> _characters;
    std::vector<std::string> HUDPortraits;
    std::vector<eng::TemplateRef> PlayerPrefabs;
    std::string loadSceneName;
    std::vector<eng::Ref<eng::SceneObject>> page;
    eng::Ref<eng::SceneObject> camera;
    eng::Vec3 from{0, 0, 0};
    float to = 0;

    // The level whose start goes through the start-of-play placement.
    static constexpr const char* FirstLevel = "Level1";
    static constexpr const char* EmptySceneLine =
        "please define a level to load on character selection screen exit";

    void Start() override;
    void ChangeCharacter();
    void SelectChar(int i);
    void GotoScene(std::string name);
    void BackToMenu();
    void StartGame();
    void loadLevel();

private:
    void showPage(size_t i, bool on);
};

}  // namespace game
