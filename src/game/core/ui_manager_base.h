#pragma once
// What the level core needs of the screen manager: the bootstrap opens the
// start screen and the input manager opens and closes the on-screen
// controls. The screen manager (UIManager) derives from this, so the core
// finds it with a search of the scene for a UIManagerBase and calls it
// without depending on the user-interface code. The fighter's death, the
// kill box and the wave system use the fade, the end screens and the level
// progress the same way; the defaults stand for a manager without a fader
// or a progress bar.
#include <string>

#include "engine/core/component.h"

namespace game {

class UIManagerBase : public eng::Component {
public:
    // Shows the screen `name`, hiding all others first when disableAllScreens.
    virtual void ShowMenu(const std::string& name, bool disableAllScreens) = 0;
    // Hides every screen of that name.
    virtual void CloseMenu(const std::string& name) = 0;
    // Hides every screen.
    virtual void DisableAllScreens() {}
    // Fades the whole screen to opaque over `duration` seconds of game time
    // after `delay`; false when there is no fader.
    virtual bool FadeOut(float duration, float delay) {
        (void)duration;
        (void)delay;
        return false;
    }
    // The level-progress bar's fill (0 to 1) and its text; false when the
    // manager has no progress bar or no progress text.
    virtual bool SetLevelProgress(float fill, const std::string& text) {
        (void)fill;
        (void)text;
        return false;
    }

    // Whether this manager is on its way out: it started loading another
    // scene and goes once that scene is there. The next scene must not take
    // it for its own (its bootstrap would build no user interface).
    virtual bool Leaving() const { return false; }

    // The active screen manager of the loaded scenes that is not leaving, or null.
    static UIManagerBase* findActive();
};

}  // namespace game
