/*
 * Works out sizes and positions of nested rectangles, widths first and then heights, since a
 * height may depend on the width already set. In each round sizes are gathered from the children
 * upwards and then applied from the root downwards. A changed component marks its rectangle; the
 * mark climbs through the enclosing groups to the outermost one, which is queued in
 * CanvasUpdateRegistry. Groups keep their child list and totals between gathering and applying, so
 * placing without measuring first would work on old data.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <climits>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/rect_transform.h"

namespace eng {

namespace {
// Calls fn(interface, component) for every active and enabled component of
// `obj` that implements I, in component order.
template <class I, class F>
void forEachActive(const SceneObject* obj, F&& fn) {
    if (!obj) return;
    const auto& comps = obj->components();
    // Taking the count up front leaves out components that fn adds, while the second test in the
    // loop stops it if the list shrinks.
    const size_t n = comps.size();
    for (size_t k = 0; k < n && k < comps.size(); ++k) {
        Component* c = comps[k].get();
        if (!c->isActiveAndEnabled()) continue;
        if (auto* i = dynamic_cast<I*>(c)) fn(*i, c);
    }
}

// Only active and enabled components count, so a disabled group is treated as absent.
template <class I>
bool hasActive(const SceneObject* obj) {
    bool found = false;
    forEachActive<I>(obj, [&](I&, Component*) { found = true; });
    return found;
}

// The highest priority that gives a value wins, and equal priorities take the larger value. The
// fallback stands if no element answers.
template <class Get>
float layoutProperty(const RectTransform& rect, Get get, float fallback) {
    float best = fallback;
    int bestPriority = INT_MIN;
    forEachActive<ILayoutElement>(rect.gameObject(), [&](ILayoutElement& e, Component*) {
        int priority = e.layoutPriority();
        if (priority < bestPriority) return;
        float v = get(e);
        // A negative value means no opinion and does not claim the priority: an element of
        // priority 5 answering -1 leaves the 80 of one with priority 1 in force.
        if (v < 0) return;
        if (priority > bestPriority) {
            best = v;
            bestPriority = priority;
        } else if (v > best) {
            best = v;
        }
    });
    return best;
}

// Null for a child without a rectangle; both walks below test for that and go no deeper there.
RectTransform* childRect(Transform* t) { return t->gameObject()->getComponent<RectTransform>(); }

void performCalculation(RectTransform* rect, bool horizontal) {
    if (!rect || !rect->gameObject()->activeInHierarchy()) return;
    // Collects the elements before descending, as the same list decides whether to go on and is
    // then used after the children are done.
    std::vector<ILayoutElement*> elements;
    forEachActive<ILayoutElement>(rect->gameObject(), [&](ILayoutElement& e, Component*) { elements.push_back(&e); });
    // Without layout elements or a group here the subtree holds only separate roots.
    bool group = false;
    // A disabled group counts here, since only destruction is tested, so the children beneath it
    // are still measured.
    for (auto& c : rect->gameObject()->components())
        if (!c->isDestroyed() && dynamic_cast<ILayoutGroup*>(c.get())) group = true;
    if (elements.empty() && !group) return;
    // Children come first because a group builds its totals from their sizes, which have to be
    // current.
    for (Transform* t : rect->transform().children()) performCalculation(childRect(t), horizontal);
    for (auto* e : elements) horizontal ? e->calculateLayoutInputHorizontal() : e->calculateLayoutInputVertical();
}

void performControl(RectTransform* rect, bool horizontal) {
    if (!rect || !rect->gameObject()->activeInHierarchy()) return;
    std::vector<ILayoutController*> controllers;
    forEachActive<ILayoutController>(rect->gameObject(),
                                     [&](ILayoutController& c, Component*) { controllers.push_back(&c); });
    // An object without an active controller ends the descent; layouts further down are reached
    // only as roots of their own.
    if (controllers.empty()) return;
    // A rectangle's own size first, then what it does to its children.
    for (auto* c : controllers)
        if (dynamic_cast<ILayoutSelfController*>(c)) horizontal ? c->setLayoutHorizontal() : c->setLayoutVertical();
    for (auto* c : controllers)
        if (!dynamic_cast<ILayoutSelfController*>(c)) horizontal ? c->setLayoutHorizontal() : c->setLayoutVertical();
    // Descends last, since the children's controllers read the sizes just set at this level.
    for (Transform* t : rect->transform().children()) performControl(childRect(t), horizontal);
}
}  // namespace

// ---- LayoutUtility ------------------------------------------------------------
float LayoutUtility::getMinSize(const RectTransform& rect, int axis) {
    // Yields 0 when no active element gives a minimum.
    return axis == 0 ? layoutProperty(rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0)
                     : layoutProperty(rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0);
}

// The minimum is a floor for the preferred size: a minimum of 60 with a preferred 40 gives 60.
// Groups rely on this when they interpolate from one to the other.
float LayoutUtility::getPreferredSize(const RectTransform& rect, int axis) {
    if (axis == 0)
        return std::max(layoutProperty(rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0),
                        layoutProperty(rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0));
    return std::max(layoutProperty(rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0),
                    layoutProperty(rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0));
}

float LayoutUtility::getFlexibleSize(const RectTransform& rect, int axis) {
    // The fallback of 0 means that a rectangle takes no share of spare space unless an element
    // asks for one.
    return axis == 0 ? layoutProperty(rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0)
                     : layoutProperty(rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0);
}

// ---- LayoutRebuilder ----------------------------------------------------------
void LayoutRebuilder::markLayoutForRebuild(RectTransform* rect) {
    if (!rect || rect->isDestroyed() || !rect->gameObject() || !rect->gameObject()->activeInHierarchy()) return;
    RectTransform* root = rect;
    bool valid = true;
    // Climbs as long as the parent has an active group, and stops short of a rectangle that
    // carries a canvas. For a label in a row inside a column the column becomes the root, because
    // a new label size can move everything in both.
    for (RectTransform* p = rect->parentRect(); valid && p && !p->canvasHere();
         p = p->parentRect()) {
        valid = hasActive<ILayoutGroup>(p->gameObject());
        if (valid) root = p;
    }
    // With no group above and no controller on the object itself, nothing would react to the
    // change, so nothing is queued.
    if (root == rect && !hasActive<ILayoutController>(rect->gameObject())) return;
    CanvasUpdateRegistry::get().registerForLayoutRebuild(root);
}

// Runs at once instead of going through the registry, and takes the given rectangle as the root
// without climbing to outer groups.
void LayoutRebuilder::forceRebuildLayoutImmediate(RectTransform* root) {
    if (root) rebuild(*root);
}

void LayoutRebuilder::rebuild(RectTransform& root) {
    // The order of the four passes matters. The horizontal calculation also refills the groups'
    // child lists, which the other three use, and widths are applied before heights are measured.
    performCalculation(&root, true);
    performControl(&root, true);
    performCalculation(&root, false);
    performControl(&root, false);
}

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
    // Changes made while inactive are not marked; OnEnable marks the layout when the element comes
    // back.
    if (isActiveAndEnabled()) LayoutRebuilder::markLayoutForRebuild(RectTransform::of(gameObject()));
}
void LayoutElement::OnEnable() { setDirty(); }
void LayoutElement::OnDisable() {
    // Marks directly, because setDirty asks for an active and enabled component, which this one
    // may no longer be. The groups above still have to take up the change.
    if (auto* rt = gameObject()->getComponent<RectTransform>()) LayoutRebuilder::markLayoutForRebuild(rt);
}

// Defines a setter that ignores an unchanged value and otherwise stores it and marks the layout.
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

// ---- ContentSizeFitter ----------------------------------------------------------
void ContentSizeFitter::describe(ClassInfo<ContentSizeFitter>& c) {
    c.field("horizontalFit", &ContentSizeFitter::horizontalFit_)
        .field("verticalFit", &ContentSizeFitter::verticalFit_);
}
REGISTER_COMPONENT(ContentSizeFitter)

void ContentSizeFitter::setDirty() {
    if (isActiveAndEnabled()) LayoutRebuilder::markLayoutForRebuild(RectTransform::of(gameObject()));
}
void ContentSizeFitter::OnEnable() { setDirty(); }
void ContentSizeFitter::OnDisable() {
    // The fitted size is not undone: the rectangle keeps it until something else sets another.
    if (auto* rt = gameObject()->getComponent<RectTransform>()) LayoutRebuilder::markLayoutForRebuild(rt);
}
void ContentSizeFitter::setHorizontalFit(FitMode m) {
    if (horizontalFit_ == m) return;
    horizontalFit_ = m;
    setDirty();
}
void ContentSizeFitter::setVerticalFit(FitMode m) {
    if (verticalFit_ == m) return;
    verticalFit_ = m;
    setDirty();
}

// Reads the sizes reported by the layout elements on this same object, such as a group's totals,
// so the calculation pass for the axis must have run before.
void ContentSizeFitter::fitAlongAxis(int axis) {
    FitMode fit = axis == 0 ? horizontalFit_ : verticalFit_;
    // Leaves the size of this axis to whoever else sets it.
    if (fit == FitMode::Unconstrained) return;
    RectTransform* rt = RectTransform::of(gameObject());
    // Modes other than MinSize take the preferred size.
    float size = fit == FitMode::MinSize ? LayoutUtility::getMinSize(*rt, axis) : LayoutUtility::getPreferredSize(*rt, axis);
    rt->setSizeWithCurrentAnchors(axis, size);
}

// ---- LayoutGroup ----------------------------------------------------------------
void RectOffset::describe(ClassInfo<RectOffset>& c) {
    c.field("left", &RectOffset::left)
        .field("right", &RectOffset::right)
        .field("top", &RectOffset::top)
        .field("bottom", &RectOffset::bottom);
}

void LayoutGroup::describe(ClassInfo<LayoutGroup>& c) {
    c.field("padding", &LayoutGroup::padding_).field("childAlignment", &LayoutGroup::childAlignment_);
}

RectTransform& LayoutGroup::rectTransform() const { return *RectTransform::of(gameObject()); }

void LayoutGroup::setDirty() {
    // The setters below go through here, so settings changed while inactive wait for OnEnable.
    if (isActiveAndEnabled()) LayoutRebuilder::markLayoutForRebuild(&rectTransform());
}
void LayoutGroup::OnEnable() { setDirty(); }
void LayoutGroup::OnDisable() {
    if (auto* rt = gameObject()->getComponent<RectTransform>()) LayoutRebuilder::markLayoutForRebuild(rt);
}

void LayoutGroup::setPadding(const RectOffset& p) {
    if (padding_ == p) return;
    padding_ = p;
    setDirty();
}
void LayoutGroup::setChildAlignment(TextAnchor a) {
    if (childAlignment_ == a) return;
    childAlignment_ = a;
    setDirty();
}

// Rebuilds the list of children that take part: active, with a rectangle and not ignored.
// Subclasses call this before measuring, and the later passes reuse the list, so a child added in
// between is not seen until the next horizontal pass.
void LayoutGroup::calculateLayoutInputHorizontal() {
    children_.clear();
    for (Transform* t : transform().children()) {
        SceneObject* o = t->gameObject();
        if (!o->activeInHierarchy()) continue;
        RectTransform* rt = o->getComponent<RectTransform>();
        if (!rt) continue;
        bool ignored = false;
        // One component asking to be ignored is enough, but disabled ones are not consulted.
        forEachActive<ILayoutIgnorer>(o, [&](ILayoutIgnorer& i, Component*) { ignored = ignored || i.ignoreLayout(); });
        if (!ignored) children_.push_back(rt);
    }
}

// Stored per axis, so the width totals survive while the heights are measured.
// setChildrenAlongAxis reads them when it places the children.
void LayoutGroup::setLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    totalMin_[axis] = totalMin;
    totalPreferred_[axis] = totalPreferred;
    totalFlexible_[axis] = totalFlexible;
}

// The vertical share is counted from the top, to match positions that run downwards from the top
// edge.
float LayoutGroup::alignmentOnAxis(int axis) const {
    return axis == 0 ? anchorHorizontal(childAlignment_) : anchorFromTop(childAlignment_);
}

// Finds where content begins, padding included, once the spare space is split by the alignment. In
// a width of 200 with padding 10 on both sides, content of 100 needs 120; the surplus of 80 at
// alignment 0.5 gives 10 + 40 = 50. If the content is too large the surplus is negative, and
// centred content sticks out evenly beyond the padding.
float LayoutGroup::startOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required = requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
    float available = rectTransform().rect().size()[axis];
    float surplus = available - required;
    return static_cast<float>(axis == 0 ? padding_.left : padding_.top) + surplus * alignmentOnAxis(axis);
}

// Places the child and leaves its size alone; used when the group does not control the size.
void LayoutGroup::setChildAlongAxis(RectTransform& child, int axis, float pos, float scaleFactor) const {
    // Anchoring to the parent's top left corner makes anchoredPosition a distance from that
    // corner, which the sums below assume.
    child.setAnchors(Vec2(0, 1), Vec2(0, 1));
    Vec2 ap = child.anchoredPosition();
    float size = child.sizeDelta()[axis];
    // pos is the distance from the left or top edge to the child's near edge, while
    // anchoredPosition locates its pivot. With pos 10, size 40, pivot 0.5 and scale 1 this gives x
    // = 30 or y = -30; y is negative because it points up.
    ap[axis] = axis == 0 ? pos + size * child.pivot()[axis] * scaleFactor
                         : -pos - size * (1 - child.pivot()[axis]) * scaleFactor;
    child.setAnchoredPosition(ap);
}

// Sets the size on one axis and then places the child by that new size. The stored size is
// unscaled; the scale enters only into the distance to the pivot.
void LayoutGroup::setChildAlongAxis(RectTransform& child, int axis, float pos, float size, float scaleFactor) const {
    child.setAnchors(Vec2(0, 1), Vec2(0, 1));
    // The whole vector is read and written back so that the other axis keeps its value.
    Vec2 sd = child.sizeDelta();
    sd[axis] = size;
    child.setSizeDelta(sd);
    Vec2 ap = child.anchoredPosition();
    ap[axis] = axis == 0 ? pos + size * child.pivot()[axis] * scaleFactor
                         : -pos - size * (1 - child.pivot()[axis]) * scaleFactor;
    child.setAnchoredPosition(ap);
}

// ---- HorizontalOrVerticalLayoutGroup -----------------------------------------------
void HorizontalOrVerticalLayoutGroup::describe(ClassInfo<HorizontalOrVerticalLayoutGroup>& c) {
    // Each flag is one element of a per-axis array, which a member pointer cannot name, so a
    // lambda hands the element to readValue.
    c.inherit<LayoutGroup>()
        .field("spacing", &HorizontalOrVerticalLayoutGroup::spacing_)
        .field("childForceExpandWidth", [](HorizontalOrVerticalLayoutGroup& g, const Json& j, LoadContext& ctx,
                                           std::string& err) { return readValue(g.forceExpand_[0], j, ctx, err); })
        .field("childForceExpandHeight", [](HorizontalOrVerticalLayoutGroup& g, const Json& j, LoadContext& ctx,
                                            std::string& err) { return readValue(g.forceExpand_[1], j, ctx, err); })
        .field("childControlWidth", [](HorizontalOrVerticalLayoutGroup& g, const Json& j, LoadContext& ctx,
                                       std::string& err) { return readValue(g.control_[0], j, ctx, err); })
        .field("childControlHeight", [](HorizontalOrVerticalLayoutGroup& g, const Json& j, LoadContext& ctx,
                                        std::string& err) { return readValue(g.control_[1], j, ctx, err); })
        .field("childScaleWidth", [](HorizontalOrVerticalLayoutGroup& g, const Json& j, LoadContext& ctx,
                                     std::string& err) { return readValue(g.scale_[0], j, ctx, err); })
        .field("childScaleHeight", [](HorizontalOrVerticalLayoutGroup& g, const Json& j, LoadContext& ctx,
                                      std::string& err) { return readValue(g.scale_[1], j, ctx, err); });
}

// Shared by the six flag setters, so that a rebuild is requested only for a real change.
void HorizontalOrVerticalLayoutGroup::set(bool& slot, bool v) {
    if (slot == v) return;
    slot = v;
    setDirty();
}
void HorizontalOrVerticalLayoutGroup::setSpacing(float v) {
    if (spacing_ == v) return;
    spacing_ = v;
    setDirty();
}
void HorizontalOrVerticalLayoutGroup::setChildForceExpandWidth(bool v) { set(forceExpand_[0], v); }
void HorizontalOrVerticalLayoutGroup::setChildForceExpandHeight(bool v) { set(forceExpand_[1], v); }
void HorizontalOrVerticalLayoutGroup::setChildControlWidth(bool v) { set(control_[0], v); }
void HorizontalOrVerticalLayoutGroup::setChildControlHeight(bool v) { set(control_[1], v); }
void HorizontalOrVerticalLayoutGroup::setChildScaleWidth(bool v) { set(scale_[0], v); }
void HorizontalOrVerticalLayoutGroup::setChildScaleHeight(bool v) { set(scale_[1], v); }

void HorizontalOrVerticalLayoutGroup::childSizes(RectTransform& child, int axis, bool controlSize, bool forceExpand,
                                                 float& min, float& preferred, float& flexible) const {
    // An uncontrolled child counts with the size it has; its layout elements are not asked.
    if (!controlSize) {
        min = child.sizeDelta()[axis];
        preferred = min;
        flexible = 0;
    } else {
        min = LayoutUtility::getMinSize(child, axis);
        preferred = LayoutUtility::getPreferredSize(child, axis);
        flexible = LayoutUtility::getFlexibleSize(child, axis);
    }
    // Gives the child a share of spare space even if it asked for none, while a larger flexible
    // value of its own is kept.
    if (forceExpand) flexible = std::max(flexible, 1.f);
}

// Sums the children's needs along the line, or takes the largest across it, and stores the totals
// for setChildrenAlongAxis and for the parent's layout. With no children the minimum and preferred
// totals are just the padding.
void HorizontalOrVerticalLayoutGroup::calcAlongAxis(int axis, bool isVertical) {
    float combinedPadding = static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
    bool controlSize = control_[axis];
    bool useScale = scale_[axis];
    bool forceExpand = forceExpand_[axis];
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    // A row has isVertical false, so axis 1 gives true; a column has it true, so axis 0 does. In
    // both cases the children lie side by side and not in sequence.
    bool alongOtherAxis = isVertical != (axis == 1);
    for (RectTransform* child : children_) {
        float min, preferred, flexible;
        childSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (useScale) {
            // A child 100 wide at scale 0.5 takes up 50, and its flexible share is weighted in the
            // same way.
            float s = child->transform().localScale()[axis];
            min *= s;
            preferred *= s;
            flexible *= s;
        }
        if (alongOtherAxis) {
            // Padding is added to each candidate because the running maximum already contains it.
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing_;
            totalPreferred += preferred + spacing_;
            totalFlexible += flexible;
        }
    }
    // Takes back the spacing counted after the last child. Three children of 30 with spacing 5 sum
    // to 105, and the line needs 100. An empty group added none, hence the test.
    if (!alongOtherAxis && !children_.empty()) {
        totalMin -= spacing_;
        totalPreferred -= spacing_;
    }
    // The difference of the two is a divisor in setChildrenAlongAxis and must not be negative.
    totalPreferred = std::max(totalMin, totalPreferred);
    setLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

// Turns the stored totals and the rectangle's present size into child sizes and positions. Needs
// calcAlongAxis to have run for the same axis and the same children.
void HorizontalOrVerticalLayoutGroup::setChildrenAlongAxis(int axis, bool isVertical) {
    float size = rectTransform().rect().size()[axis];
    bool controlSize = control_[axis];
    bool useScale = scale_[axis];
    bool forceExpand = forceExpand_[axis];
    float alignment = alignmentOnAxis(axis);
    bool alongOtherAxis = isVertical != (axis == 1);
    float paddingOnAxis = static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
    if (alongOtherAxis) {
        float innerSize = size - paddingOnAxis;
        for (RectTransform* child : children_) {
            float min, preferred, flexible;
            childSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
            float scaleFactor = useScale ? child->transform().localScale()[axis] : 1.f;
            // The upper bound is raised to at least min, as std::clamp requires its bounds in
            // order. A child whose minimum exceeds the inner size therefore keeps the minimum and
            // sticks out.
            float required = std::clamp(innerSize, min, std::max(min, flexible > 0 ? size : preferred));
            // The scaled size is what fills the space, so the alignment has to be worked out from
            // it.
            float start = startOffset(axis, required * scaleFactor);
            if (controlSize) {
                setChildAlongAxis(*child, axis, start, required, scaleFactor);
            } else {
                // Centres or shifts a child of fixed size within its cell; a child as large as the
                // cell does not move.
                float offsetInCell = (required - child->sizeDelta()[axis]) * alignment;
                setChildAlongAxis(*child, axis, start + offsetInCell, scaleFactor);
            }
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? padding_.left : padding_.top);
    float itemFlexibleMultiplier = 0;
    // Positive only when there is more room than all children prefer; otherwise the line starts at
    // the padding and children get sizes between minimum and preferred.
    float surplus = size - totalPreferred_[axis];
    if (surplus > 0) {
        if (totalFlexible_[axis] == 0) pos = startOffset(axis, totalPreferred_[axis] - paddingOnAxis);
        else if (totalFlexible_[axis] > 0) itemFlexibleMultiplier = surplus / totalFlexible_[axis];
    }
    float minMaxLerp = 0;
    // Below the total minimum the factor stays at 0, so children keep their minimum and overflow;
    // above the preferred total it stays at 1.
    if (totalMin_[axis] != totalPreferred_[axis])
        minMaxLerp = std::clamp((size - totalMin_[axis]) / (totalPreferred_[axis] - totalMin_[axis]), 0.f, 1.f);
    for (RectTransform* child : children_) {
        float min, preferred, flexible;
        childSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
        float scaleFactor = useScale ? child->transform().localScale()[axis] : 1.f;
        // In a size of 300 with a preferred total of 240 and a flexible total of 3, the multiplier
        // is 20, so a child that prefers 80 and has flexible 2 gets 120.
        float childSize = min + (preferred - min) * minMaxLerp + flexible * itemFlexibleMultiplier;
        if (controlSize) {
            setChildAlongAxis(*child, axis, pos, childSize, scaleFactor);
        } else {
            float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignment;
            setChildAlongAxis(*child, axis, pos + offsetInCell, scaleFactor);
        }
        // Advances by the space taken after scaling: a size of 100 at scale 0.5 with spacing 10
        // moves on by 60.
        pos += childSize * scaleFactor + spacing_;
    }
}

// ---- concrete groups ------------------------------------------------------------
void HorizontalLayoutGroup::describe(ClassInfo<HorizontalLayoutGroup>& c) {
    c.inherit<HorizontalOrVerticalLayoutGroup>();
}
REGISTER_COMPONENT(HorizontalLayoutGroup)

void HorizontalLayoutGroup::calculateLayoutInputHorizontal() {
    // Has to come first, as it fills the child list that the next call measures.
    LayoutGroup::calculateLayoutInputHorizontal();
    calcAlongAxis(0, false);
}

void VerticalLayoutGroup::describe(ClassInfo<VerticalLayoutGroup>& c) { c.inherit<HorizontalOrVerticalLayoutGroup>(); }
REGISTER_COMPONENT(VerticalLayoutGroup)

void VerticalLayoutGroup::calculateLayoutInputHorizontal() {
    LayoutGroup::calculateLayoutInputHorizontal();
    // Width runs across a column, so the widest child sets the totals instead of the sum.
    calcAlongAxis(0, true);
}

}  // namespace eng
