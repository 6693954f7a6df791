/*
 * Turns changes of an element's settings into requests for a new layout. The setters store a value
 * only if it differs, then go through setDirty, which passes the request on while the element is
 * active and enabled. Enabling takes the same path, while disabling goes to LayoutRebuilder
 * directly.
 */
#include "engine/ui/layout_element.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/layout_detail.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/layout_utility.h"
#include "engine/ui/rect_transform.h"

namespace eng {

using namespace layout_detail;

// ---- LayoutElement ------------------------------------------------------------
void LayoutElement::describe(ClassInfo<LayoutElement>& c) {
    c.field("ignoreLayout", &LayoutElement::ignoreLayout_)
        .field("minWidth", &LayoutElement::minWidth_)
        .field("minHeight", &LayoutElement::minHeight_)
        .field("preferredWidth", &LayoutElement::preferredWidth_)
        .field("preferredHeight", &LayoutElement::preferredHeight_)
        .field("flexibleWidth", &LayoutElement::flexibleWidth_)
        .field("flexibleHeight", &LayoutElement::flexibleHeight_)
        .field("layoutPriority", &LayoutElement::layoutPriority_);
}
REGISTER_COMPONENT(LayoutElement)

void LayoutElement::setDirty() {
    // Layout skips a disabled element, so its changes need no rebuild yet; OnEnable makes the
    // request later and brings in values set meanwhile.
    if (isActiveAndEnabled()) LayoutRebuilder::markLayoutForRebuild(RectTransform::of(gameObject()));
}
void LayoutElement::OnEnable() { setDirty(); }
void LayoutElement::OnDisable() {
    // Does not use setDirty, whose active check could refuse the request while the element is
    // being disabled. The layout has to run again without this element's sizes.
    if (auto* rt = gameObject()->getComponent<RectTransform>()) LayoutRebuilder::markLayoutForRebuild(rt);
}

// The comparison keeps repeated assignments cheap: a second setMinWidth(120) returns before
// setDirty and requests nothing.
#define LAYOUT_SETTER(Name, member, Type) \
    void LayoutElement::Name(Type v) {    \
        if (member == v) return;          \
        member = v;                       \
        setDirty();                       \
    }
LAYOUT_SETTER(setIgnoreLayout, ignoreLayout_, bool)
LAYOUT_SETTER(setMinWidth, minWidth_, float)
LAYOUT_SETTER(setMinHeight, minHeight_, float)
LAYOUT_SETTER(setPreferredWidth, preferredWidth_, float)
LAYOUT_SETTER(setPreferredHeight, preferredHeight_, float)
LAYOUT_SETTER(setFlexibleWidth, flexibleWidth_, float)
LAYOUT_SETTER(setFlexibleHeight, flexibleHeight_, float)
LAYOUT_SETTER(setLayoutPriority, layoutPriority_, int)
#undef LAYOUT_SETTER

}  // namespace eng
