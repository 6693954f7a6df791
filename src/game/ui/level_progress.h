#pragma once
// Which levels have been completed, kept in the settings store under keys of
// the form "brawler.menu.completed.<level>" (1 once completed).
#include <string>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"

namespace game {

class LevelProgress {
public:
    LevelProgress() = delete;
    static std::string key(const std::string& level);
    static bool IsCompleted(const std::string& level);
    static void MarkCompleted(const std::string& level);
};

// On a level button of the menu: the button can be pressed only when the
// level named in `after` is completed (an empty `after` is always open).
// `lockedMark` is shown while it is locked.
class LevelButtonLock : public eng::Component {
    COMPONENT(LevelButtonLock)
public:
    std::string after;
    eng::Ref<eng::Button> button;
    eng::Ref<eng::SceneObject> lockedMark;

    bool Unlocked() const;
    void Refresh();
    void OnEnable() override;
};

// On a screen that is shown when a level is won: records the current scene
// (or `level` when set) as completed each time the screen is enabled.
class LevelCompletionRecord : public eng::Component {
    COMPONENT(LevelCompletionRecord)
public:
    std::string level;
    void OnEnable() override;
};

}  // namespace game
