#pragma once
// A long text read through a window of lines: the text element shows the
// lines from `firstLine` on (its vertical overflow truncates what does not
// fit), and the mouse wheel, a drag over it, the arrow keys, Page Up / Page
// Down and Home / End move that window, never past either end. Lines are
// the text's own lines (keep them short enough not to wrap).
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/text.h"

namespace game {

class PrivacyScroll : public eng::Component, public eng::IDragHandler, public eng::IPointerDownHandler {
    COMPONENT(PrivacyScroll)

public:
    eng::Ref<eng::Text> text;
    std::string content;       // the whole text, lines separated by "\n"
    int visibleLines = 10;     // lines the window shows
    int wheelLines = 3;        // lines per wheel notch
    float keyRepeat = 0.08f;   // unscaled seconds per line with an arrow held
    float dragLinePixels = 24; // screen pixels of drag per line

    int firstLine() const { return first_; }
    int lineCount() const { return static_cast<int>(lines_.size()); }
    int lastFirstLine() const;
    void scrollTo(int line);
    void scrollBy(int lines) { scrollTo(first_ + lines); }

    void Awake() override;
    void Update() override;
    void OnDrag(eng::PointerEventData& e) override;
    void OnPointerDown(eng::PointerEventData&) override { dragRest_ = 0; }

private:
    void show();

    std::vector<std::string> lines_;
    int first_ = 0;
    float dragRest_ = 0;
    float keyHeld_ = 0;
};

}  // namespace game
