#include "game/publisher/privacy_scroll.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/layout_utility.h"

namespace game {

void PrivacyScroll::describe(eng::ClassInfo<PrivacyScroll>& c) {
    c.field("content", &PrivacyScroll::content)
        .field("wheelStep", &PrivacyScroll::wheelStep)
        .field("keySpeed", &PrivacyScroll::keySpeed);
}
REGISTER_COMPONENT(PrivacyScroll)

float PrivacyScroll::range() const {
    auto* view = getComponent<eng::RectTransform>();
    eng::RectTransform* c = content.get();
    if (!view || !c) return 0;
    float h = std::max(c->rect().height, eng::LayoutUtility::getPreferredSize(*c, 1));
    return std::max(0.f, h - view->rect().height);
}

float PrivacyScroll::offset() const { return content ? content->anchoredPosition().y : 0; }

void PrivacyScroll::scrollTo(float y) {
    eng::RectTransform* c = content.get();
    if (!c || !(y == y)) return;
    eng::Vec2 p = c->anchoredPosition();
    p.y = std::clamp(y, 0.f, range());
    c->setAnchoredPosition(p);
}

void PrivacyScroll::scrollBy(float dy) { scrollTo(offset() + dy); }

void PrivacyScroll::OnDrag(eng::PointerEventData& e) {
    // Screen pixels to the canvas's reference pixels.
    float scale = getComponent<eng::RectTransform>() ? gameObject()->transform().lossyScale().y : 1;
    scrollBy(e.delta.y / (scale > 0 ? scale : 1));
}

void PrivacyScroll::Update() {
    if (!gameObject()->activeInHierarchy()) return;
    float wheel = eng::Input::mouseScrollDelta().y;
    if (wheel != 0) scrollBy(-wheel * wheelStep);
    float dt = eng::Time::unscaledDeltaTime();
    using K = eng::KeyCode;
    if (eng::Input::GetKey(K::DownArrow)) scrollBy(keySpeed * dt);
    if (eng::Input::GetKey(K::UpArrow)) scrollBy(-keySpeed * dt);
    float page = getComponent<eng::RectTransform>() ? getComponent<eng::RectTransform>()->rect().height * 0.9f : 300;
    if (eng::Input::GetKeyDown(K::PageDown)) scrollBy(page);
    if (eng::Input::GetKeyDown(K::PageUp)) scrollBy(-page);
    if (eng::Input::GetKeyDown(K::Home)) scrollTo(0);
    if (eng::Input::GetKeyDown(K::End)) scrollTo(range());
}

}  // namespace game
