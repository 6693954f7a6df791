#pragma once
// A button's way to another scene of the build: `Load` fades `fader` out
// (when set) and loads `scene` `delay` seconds of unscaled time later, once.
// A scene the build does not have is logged and nothing changes.
#include <string>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "game/ui/ui_fader.h"

namespace game {

class SceneLink : public eng::Component {
    COMPONENT(SceneLink)
public:
    std::string scene;
    eng::Ref<UIFader> fader;
    float delay = 0.35f;

    void Load();
    bool Leaving() const { return leaving_; }

    void OnEnable() override { leaving_ = false; }

private:
    eng::Routine LoadLater();
    bool leaving_ = false;
};

}  // namespace game
