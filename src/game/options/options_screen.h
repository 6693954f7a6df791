#pragma once
// The options screen (template "UI/Options"), laid over the screen that
// opened it: pages for sound, keyboard and gamepad bindings, the picture,
// the language, the touch layout editor and resetting progress. Every page
// has its own FocusNav, so it works with the keyboard and the pad as well as
// with touch and the mouse; only the page shown is active.
//
// OptionsOpener sits on the button that opens it: it places the template
// under the canvas, pauses the FocusNavs of the screens below while the
// options are open and gives them back when they close.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/input/key_code.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/options/game_options.h"
#include "game/ui/focus_nav.h"

namespace game {

class OptionsScreen;

class OptionsOpener : public eng::Component {
    COMPONENT(OptionsOpener)
public:
    std::string templateName = "UI/Options";

    // Opens the options over this canvas (nothing when they are open already).
    void Open();
    // Called by the screen as it closes.
    void Closed();
    OptionsScreen* screen() const;

    void OnDestroy() override;

private:
    eng::Ref<eng::SceneObject> instance_;
    std::vector<eng::Ref<FocusNav>> paused_;
};

class OptionsScreen : public eng::Component {
    COMPONENT(OptionsScreen)
public:
    // The pages, by object name ("Main", "Sound", "Keys", "Pad", "Picture",
    // "Confirm", "Touch"); the panel and its dim are hidden for "Touch".
    std::vector<eng::Ref<eng::SceneObject>> pages;
    eng::Ref<eng::SceneObject> panel;
    eng::Ref<eng::SceneObject> dim;
    eng::Ref<eng::Text> musicValue;
    eng::Ref<eng::Text> effectsValue;
    eng::Ref<eng::Text> antiAliasingValue;
    eng::Ref<eng::Text> shadowsValue;
    eng::Ref<eng::Text> fpsValue;
    eng::Ref<eng::Text> languageValue;
    // One text per action (BindAction order) showing its key or button.
    std::vector<eng::Ref<eng::Text>> keyValues;
    std::vector<eng::Ref<eng::Text>> padValues;
    // Under each list: the prompt while waiting for a key, then what happened.
    eng::Ref<eng::Text> keyStatus;
    eng::Ref<eng::Text> padStatus;
    // The main page's touch layout button and the note shown when there are
    // no on-screen controls to edit (outside a level).
    eng::Ref<eng::Button> touchButton;
    eng::Ref<eng::Text> touchNote;
    // The action names as the lists show them, in BindAction order.
    std::vector<std::string> actionNamesZh;
    std::vector<std::string> actionNamesEn;
    // Seconds (unscaled) a rebinding waits for a key.
    float captureTime = 5;
    int volumeStep = 10;

    static bool IsOpen();
    OptionsOpener* opener = nullptr;

    void ShowPage(const std::string& name);
    std::string CurrentPage() const { return page_; }
    void MusicStep(int delta);
    void SfxStep(int delta);
    // Waits for the next key (or pad button) and binds it to the action.
    void RebindKey(int action);
    void RebindPad(int action);
    bool Capturing() const { return capturing_; }
    void ResetKeys();
    void ResetPad();
    void CycleAntiAliasing();
    void CycleShadows();
    void ToggleFps();
    void ToggleLanguage();
    void ConfirmResetProgress();
    void Back();
    void Close();
    // Every value text as the options are now.
    void Refresh();

    // A key's or button's name as the lists show it.
    static std::string KeyLabel(eng::KeyCode k);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    std::string tr(const std::string& zh, const std::string& en) const;
    std::string actionName(BindAction a) const;
    void beginCapture(BindDevice d, int action);
    void endCapture(eng::KeyCode code);
    eng::Text* statusOf(BindDevice d) const;
    FocusNav* navOfPage() const;

    std::string page_ = "Main";
    bool capturing_ = false;
    BindDevice captureDevice_ = BindDevice::Keyboard;
    BindAction captureAction_ = BindAction::Punch;
    float captureLeft_ = 0;
    int subscription_ = 0;
    int languageSubscription_ = 0;
};

}  // namespace game
