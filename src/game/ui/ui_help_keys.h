#pragma once
// The help panel's key lines, written from the keys and buttons in use: the
// level's input manager (which follows the options), the pause keys and the
// touch-controls key of the user interface. Each line is a pattern in the
// language of the game with the names {move}, {punch}, {kick}, {defend},
// {jump}, {weapon}, {pause} and {touch}; the keyboard's line shows while the
// manager takes the keyboard, the gamepad's while it takes the pad. The lines
// are written again after a change of the options or of the language.
#include <string>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/input/key_code.h"
#include "engine/ui/text.h"
#include "game/core/input_manager.h"

namespace game {

class UIHelpKeys : public eng::Component {
    COMPONENT(UIHelpKeys)
public:
    eng::Ref<InputManager> inputmanager;
    eng::Ref<eng::Text> keyboardLine;
    eng::Ref<eng::Text> gamepadLine;
    eng::Ref<eng::Text> moreLine;
    std::string keyboardZh, keyboardEn;
    std::string gamepadZh, gamepadEn;
    std::string moreZh, moreEn;

    // Writes the lines now.
    void Refresh();
    // The name of a key or button as the help shows it in the current language.
    static std::string KeyName(eng::KeyCode k);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    std::string fill(const std::string& pattern, bool pad) const;
    InputManager* manager();
    int optionsSubscription_ = 0;
    int languageSubscription_ = 0;
    bool dirty_ = true;
};

}  // namespace game
