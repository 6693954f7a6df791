/*
 * Awake splits the content into lines, and first_ marks where the visible window starts. Wheel,
 * drag and keys all end in scrollTo, which clamps the position and calls show to rebuild the
 * displayed text only when it changed.
 */
#include "game/publisher/privacy_scroll.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"

namespace game {

void PrivacyScroll::describe(eng::ClassInfo<PrivacyScroll>& c) {
    c.field("text", &PrivacyScroll::text)
        .field("content", &PrivacyScroll::content)
        .field("visibleLines", &PrivacyScroll::visibleLines)
        .field("wheelLines", &PrivacyScroll::wheelLines)
        .field("keyRepeat", &PrivacyScroll::keyRepeat)
        .field("dragLinePixels", &PrivacyScroll::dragLinePixels);
}
REGISTER_COMPONENT(PrivacyScroll)

void PrivacyScroll::Awake() {
    if (!text) text = getComponent<eng::Text>();
    if (!text) eng::Log::error("PrivacyScroll on \"" + gameObject()->name() + "\": no text");
    lines_.clear();
    size_t start = 0;
    // The test includes the end position, so empty content yields one empty line and "a\n" yields
    // "a" and an empty line.
    while (start <= content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        lines_.push_back(content.substr(start, end - start));
        start = end + 1;
    }
    // At least one line is shown, whatever the field holds.
    visibleLines = std::max(1, visibleLines);
    show();
}

// With 25 lines and a window of 10 the last start is 15; a text shorter than the window gives 0.
int PrivacyScroll::lastFirstLine() const { return std::max(0, lineCount() - visibleLines); }

void PrivacyScroll::scrollTo(int line) {
    int to = std::clamp(line, 0, lastFirstLine());
    if (to == first_) return;
    first_ = to;
    show();
}

void PrivacyScroll::show() {
    eng::Text* t = text.get();
    if (!t) return;
    std::string s;
    int end = std::min(lineCount(), first_ + visibleLines);
    for (int i = first_; i < end; ++i) {
        if (i > first_) s += '\n';
        s += lines_[static_cast<size_t>(i)];
    }
    t->setText(s);
}

void PrivacyScroll::OnDrag(eng::PointerEventData& e) {
    // Dragging up brings the later lines in.
    dragRest_ += e.delta.y;
    float step = dragLinePixels > 0 ? dragLinePixels : 24;
    // The cast drops the fraction and the remainder is carried to the next drag event: with a step
    // of 24, 50 pixels move two lines and leave 2.
    int n = static_cast<int>(dragRest_ / step);
    if (n != 0) {
        dragRest_ -= static_cast<float>(n) * step;
        scrollBy(n);
    }
}

void PrivacyScroll::Update() {
    float wheel = eng::Input::mouseScrollDelta().y;
    // Only the sign of the wheel counts, so a larger delta in one frame still moves wheelLines.
    if (wheel != 0 && std::isfinite(wheel)) scrollBy(wheel > 0 ? -wheelLines : wheelLines);
    using K = eng::KeyCode;
    // A page is one line less than the window, so with 10 visible lines one stays in view.
    if (eng::Input::getKeyDown(K::PageDown)) scrollBy(visibleLines - 1);
    if (eng::Input::getKeyDown(K::PageUp)) scrollBy(-(visibleLines - 1));
    if (eng::Input::getKeyDown(K::Home)) scrollTo(0);
    if (eng::Input::getKeyDown(K::End)) scrollTo(lastFirstLine());
    int dir = (eng::Input::getKey(K::DownArrow) ? 1 : 0) - (eng::Input::getKey(K::UpArrow) ? 1 : 0);
    if (dir == 0) {
        keyHeld_ = 0;
        return;
    }
    bool fresh = eng::Input::getKeyDown(K::DownArrow) || eng::Input::getKeyDown(K::UpArrow);
    keyHeld_ += eng::Time::unscaledDeltaTime();
    if (fresh) {
        keyHeld_ = 0;
        scrollBy(dir);
    } else if (keyRepeat > 0 && keyHeld_ >= keyRepeat) {
        // Subtracting the interval keeps the surplus time for the next repeat, though one frame
        // moves at most one line.
        keyHeld_ -= keyRepeat;
        scrollBy(dir);
    }
}

}  // namespace game
