#pragma once
// The screen manager: the in-game user interface's named screens, the
// full-screen fader, pause and resume, and leaving the level behind a fade.
// Lives on the "UI" object, which survives scene loads; a change of scene
// through LoadScene destroys it once the new scene has loaded.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/ui_manager_base.h"
#include "game/ui/ui_fader.h"

namespace game {

struct UI_Screen {
    std::string UI_Name;
    eng::Ref<eng::SceneObject> UI_Gameobject;

    static void describe(eng::ClassInfo<UI_Screen>& c);
};

class UIManager : public UIManagerBase {
    COMPONENT(UIManager)
public:
    static constexpr const char* HUD = "HUD";
    static constexpr const char* Pause = "Pause";
    static constexpr const char* GameOver = "GameOver";
    static constexpr const char* LevelComplete = "LevelComplete";

    static eng::Ref<UIManager> Instance;

    eng::Ref<UIFader> UI_fader;
    std::vector<UI_Screen> UIMenus;
    eng::Ref<eng::Image> _levelCompleteBar;
    eng::Ref<eng::Text> _levelCompleteProgress;
    eng::Ref<eng::SceneObject> privatcyPanel;
    eng::Ref<eng::SceneObject> privacy;

    // Where the advertisement placements hook in: raised by ShowMenu for the
    // end screens (the manager hosts the placement's routine) and by
    // ShowMenu2("Pause"). Nothing happens while nobody listens.
    static eng::Event<UIManager*> onEndGame;
    static eng::Event<UIManager*> onPause;
    // The privacy-policy call of the ad bridge; Privatcy() does nothing while unset.
    static eng::Event<eng::SceneObject*> onPrivacy;

    void ShowMenu(const std::string& name, bool disableAllScreens) override;
    void ShowMenu(const std::string& name) { ShowMenu(name, true); }
    void ShowMenu2(const std::string& name);
    void CloseMenu(const std::string& name) override;
    void DisableAllScreens() override;
    // Through UI_fader; false without one.
    bool FadeOut(float duration, float delay) override;
    // Into _levelCompleteBar and _levelCompleteProgress; false without both.
    bool SetLevelProgress(float fill, const std::string& text) override;
    void LoadScene(const std::string& name);
    // Set by LoadScene (and by a screen that loads the next scene for the
    // manager) until the new scene is there; cleared when the load fails.
    bool Leaving() const override { return leaving_; }
    void SetLeaving(bool on) { leaving_ = on; }
    void Privatcy();

    // Whether the last screen of that name is showing (for pause keys and tests).
    bool IsShowing(const std::string& name) const;

    eng::Routine LoadAsync(std::string name);

    void Awake() override;

private:
    // The last entry of that name, or null.
    const UI_Screen* find(const std::string& name) const;
    void ShowMenuDefault(const std::string& name) { ShowMenu(name, true); }
    bool leaving_ = false;
};

}  // namespace game
