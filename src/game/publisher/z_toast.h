#pragma once
// A short message in a dark strip across the middle of the screen, near its
// top, for a number of seconds. It builds its own interface on first use,
// draws above the game's screens, never takes a pointer, and hides on
// fixed-step time (so a toast shown while the time scale is 0 stays until time
// runs again).
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/ui/font.h"

namespace eng {
class Text;
}

namespace game {

class ZToast : public eng::Component {
    COMPONENT(ZToast)

public:
    static constexpr int SortingOrder = 99;
    // Where the strip's middle lies, as a share of the screen's height from the
    // bottom: over the street's rooftops, above the heads of the fighters (even
    // at a jump's top at the front of the street) and above the level-up
    // panel's title, whose "+" buttons ask for most toasts; the panel's toasts
    // stay on for seconds after it closes, over the fight.
    static constexpr float StripHeight = 0.92f;

    std::shared_ptr<eng::Font> font;

    static eng::Ref<ZToast> instance;
    static eng::Ref<eng::Text> textObject;
    static float closeTime;

    // Shows `text` for `time` seconds; replaces a toast already on screen.
    static void Toast(const std::string& text, float time);

    void Awake() override;
    void FixedUpdate() override;

private:
    static void build();
};

}  // namespace game
