#pragma once
// What the level core needs of the screen manager: the bootstrap opens the
// start screen and the input manager opens and closes the on-screen
// controls. The screen manager (UIManager) derives from this, so the core
// finds it with a search of the scene for a UIManagerBase and calls it
// without depending on the user-interface code.
#include <string>

#include "engine/core/component.h"

namespace game {

class UIManagerBase : public eng::Component {
public:
    // Shows the screen `name`, hiding all others first when disableAllScreens.
    virtual void ShowMenu(const std::string& name, bool disableAllScreens) = 0;
    // Hides every screen of that name.
    virtual void CloseMenu(const std::string& name) = 0;

    // The active screen manager of the loaded scenes, or null.
    static UIManagerBase* findActive();
};

}  // namespace game
