#pragma once
// A short message in a dark strip in the middle of the screen for a number
// of seconds. It builds its own interface on first use, draws above the
// game's screens, never takes a pointer, and hides on fixed-step time (so a
// toast shown while the time scale is 0 stays until time runs again).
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
