#pragma once
// Scrolls a long text inside a viewport: the mouse wheel, a drag over the
// viewport, the arrow keys, Page Up / Page Down and Home / End move the
// content rectangle up and down, never past its ends.
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"

namespace game {

class PrivacyScroll : public eng::Component, public eng::IDragHandler, public eng::IPointerDownHandler {
    COMPONENT(PrivacyScroll)

public:
    eng::Ref<eng::RectTransform> content;  // anchored at the top of the viewport
    float wheelStep = 60;                  // reference pixels per wheel notch
    float keySpeed = 600;                  // reference pixels per second with an arrow held

    // How far the content is scrolled (0 at the top) and how far it can go.
    float offset() const;
    float range() const;
    void scrollBy(float dy);
    void scrollTo(float y);

    void Update() override;
    void OnDrag(eng::PointerEventData& e) override;
    void OnPointerDown(eng::PointerEventData&) override {}
};

}  // namespace game
