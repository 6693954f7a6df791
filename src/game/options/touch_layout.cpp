/*
 * Shows the on-screen controls where the player put them and lets the player rearrange them over
 * the level. TouchLayout records each control's built-in placement before changing it, then shows
 * what GameOptions holds for that name, with the built-in one as fallback. While TouchLayoutEditor
 * is enabled it brings up the controls' screen, hides the others and hangs a handle on each
 * control; the handles find it through Active() and pass the pointer on. Edits go through
 * TouchLayout::Set into GameOptions and from there back to the screen. OnDisable must undo what
 * OnEnable switched.
 */
#include "game/options/touch_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/core/input_manager.h"
#include "game/options/options_screen.h"
#include "game/ui/language.h"
#include "game/ui/touch_controls_gate.h"
#include "game/ui/ui_manager.h"

namespace game {

namespace {
// The enabled editor, or null. It is not tied to the life of one scene object, so both OnDisable
// and the reset hook clear it; otherwise handles could call into an editor that is gone.
TouchLayoutEditor* g_editor = nullptr;
[[maybe_unused]] const bool g_reset = [] {
    eng::Runtime::addResetHook([] { g_editor = nullptr; });
    return true;
}();

constexpr const char* HandleName = "LayoutHandle";

eng::SceneObject* screenOfControls() {
    UIManager* m = UIManager::Instance.get();
    if (!m) return nullptr;
    for (const UI_Screen& s : m->UIMenus)
        if (s.UI_Name == InputManager::TouchScreenControls) return s.UI_Gameobject.get();
    return nullptr;
}
}  // namespace

// The gate's content wins; a screen without a gate, or with an empty one, falls back to its first
// child, and a screen without children gives null.
eng::SceneObject* FindTouchControls() {
    eng::SceneObject* screen = screenOfControls();
    if (!screen) return nullptr;
    if (auto* gate = screen->getComponent<TouchControlsGate>(); gate && gate->content) return gate->content.get();
    auto kids = screen->children();
    return kids.empty() ? nullptr : kids.front();
}

// ---------------------------------------------------------------- layout

void TouchLayout::describe(eng::ClassInfo<TouchLayout>& c) {
    c.operation("Apply", &TouchLayout::Apply).operation("ResetAll", &TouchLayout::ResetAll);
}
REGISTER_COMPONENT(TouchLayout)

TouchLayout* TouchLayout::Ensure(eng::SceneObject* controls) {
    if (!controls) return nullptr;
    if (auto* l = controls->getComponent<TouchLayout>()) return l;
    return controls->addComponent<TouchLayout>();
}

// Only direct children count. A handle hangs one level lower, under its control, and the name test
// also keeps out one placed at this level.
std::vector<eng::SceneObject*> TouchLayout::Controls() const {
    std::vector<eng::SceneObject*> out;
    for (eng::SceneObject* ch : gameObject()->children())
        if (eng::RectTransform::on(ch) && ch->name() != HandleName) out.push_back(ch);
    return out;
}

// Records built-in placements under the control's name, once per name. Skipping known names
// matters: after show() has moved a control, reading it again would make the edited place the one
// ResetAll returns to. Controls that share a name share the first one's record.
void TouchLayout::take() {
    for (eng::SceneObject* c : Controls()) {
        if (own_.count(c->name())) continue;
        TouchPlacement p;
        const eng::RectTransform* rt = eng::RectTransform::on(c);
        p.x = rt->anchoredPosition().x;
        p.y = rt->anchoredPosition().y;
        p.scale = c->transform().localScale().x;
        auto* g = c->getComponent<eng::CanvasGroup>();
        p.alpha = g ? g->alpha() : 1.f;
        own_[c->name()] = p;
    }
}

TouchPlacement TouchLayout::Own(const std::string& control) const {
    auto it = own_.find(control);
    return it == own_.end() ? TouchPlacement{} : it->second;
}

TouchPlacement TouchLayout::Current(const std::string& control) const {
    return GameOptions::Placement(control, Own(control));
}

void TouchLayout::show(eng::SceneObject* c, const TouchPlacement& p) {
    eng::RectTransform* rt = eng::RectTransform::of(c);
    if (!rt) return;
    rt->setAnchoredPosition({p.x, p.y});
    c->transform().setLocalScale({p.scale, p.scale, 1});
    auto* g = c->getComponent<eng::CanvasGroup>();
    // A group is added only when a control has to be faint; an existing one is set even for 1, so
    // a faded control can become opaque again.
    if (!g && p.alpha < 1) g = c->addComponent<eng::CanvasGroup>();
    if (g) g->setAlpha(p.alpha);
}

// take() runs first so that controls added since the last call have their own placement recorded
// before show() overwrites it.
void TouchLayout::Apply() {
    take();
    for (eng::SceneObject* c : Controls()) show(c, Current(c->name()));
}

// Shows the value read back through Current, so the screen matches what GameOptions gives after
// storing rather than what was passed in.
void TouchLayout::Set(const std::string& control, const TouchPlacement& p) {
    GameOptions::SetPlacement(control, p);
    for (eng::SceneObject* c : Controls())
        if (c->name() == control) show(c, Current(control));
}

void TouchLayout::ResetAll() {
    for (eng::SceneObject* c : Controls()) GameOptions::ClearPlacement(c->name());
    Apply();
}

void TouchLayout::Awake() { take(); }
void TouchLayout::OnEnable() { Apply(); }

// ---------------------------------------------------------------- handle

void TouchControlHandle::describe(eng::ClassInfo<TouchControlHandle>&) {}
REGISTER_COMPONENT(TouchControlHandle)

eng::SceneObject* TouchControlHandle::control() const { return gameObject()->parent(); }

void TouchControlHandle::OnPointerDown(eng::PointerEventData& e) {
    e.use();
    if (TouchLayoutEditor* ed = TouchLayoutEditor::Active()) ed->Select(control());
}

void TouchControlHandle::OnBeginDrag(eng::PointerEventData& e) { e.use(); }

// The pointer moves in screen pixels and controls in canvas units: at a scale factor of 1.5 a drag
// of 30 pixels moves the control 20 units. A factor of zero or less counts as 1. Nothing is stored
// here.
void TouchControlHandle::OnDrag(eng::PointerEventData& e) {
    TouchLayoutEditor* ed = TouchLayoutEditor::Active();
    if (!ed) return;
    const float f = ed->ScaleFactor();
    ed->MoveBy(control(), e.delta / (f > 0 ? f : 1.f), false);
}

// The drag has already moved the control, so a zero move with store set saves where it ended: one
// write per drag instead of one per pointer event.
void TouchControlHandle::OnEndDrag(eng::PointerEventData&) {
    if (TouchLayoutEditor* ed = TouchLayoutEditor::Active()) ed->MoveBy(control(), {0, 0}, true);
}

// ---------------------------------------------------------------- editor

void TouchLayoutEditor::describe(eng::ClassInfo<TouchLayoutEditor>& c) {
    c.field("selectedLabel", &TouchLayoutEditor::selectedLabel)
        .field("scaleStep", &TouchLayoutEditor::scaleStep)
        .field("alphaStep", &TouchLayoutEditor::alphaStep)
        .field("handleColor", &TouchLayoutEditor::handleColor)
        .field("selectedColor", &TouchLayoutEditor::selectedColor)
        .field("options", &TouchLayoutEditor::options)
        .field("stickNameZh", &TouchLayoutEditor::stickNameZh)
        .field("stickNameEn", &TouchLayoutEditor::stickNameEn)
        .operation("Next", &TouchLayoutEditor::Next)
        .operation("Bigger", &TouchLayoutEditor::Bigger)
        .operation("Smaller", &TouchLayoutEditor::Smaller)
        .operation("MoreOpaque", &TouchLayoutEditor::MoreOpaque)
        .operation("LessOpaque", &TouchLayoutEditor::LessOpaque)
        .operation("ResetLayout", &TouchLayoutEditor::ResetLayout)
        .operation("Done", &TouchLayoutEditor::Done);
}
REGISTER_COMPONENT(TouchLayoutEditor)

TouchLayoutEditor* TouchLayoutEditor::Active() { return g_editor; }

float TouchLayoutEditor::ScaleFactor() const {
    eng::SceneObject* c = layout_ ? layout_->gameObject() : nullptr;
    for (eng::SceneObject* o = c; o; o = o->parent())
        if (auto* canvas = o->getComponent<eng::Canvas>())
            if (eng::Canvas* root = canvas->rootCanvas()) return root->scaleFactor();
    return 1;
}

// Without controls to edit it returns with layout_ still null, and the methods that change the
// layout then return early. Otherwise the handles are created after Apply, over controls that
// already have their stored placement.
void TouchLayoutEditor::OnEnable() {
    g_editor = this;
    eng::SceneObject* controls = FindTouchControls();
    if (!controls) {
        eng::Log::info("TouchLayoutEditor: no on-screen controls to lay out here");
        return;
    }
    screen_ = screenOfControls();
    // Noted before the screen is switched on below, so that OnDisable can put it back as it was.
    screenWasActive_ = screen_ && screen_->activeSelf();
    // The other screens (the pause screen's dim) make way for the level.
    hidden_.clear();
    if (UIManager* m = UIManager::Instance.get())
        for (const UI_Screen& s : m->UIMenus)
            if (eng::SceneObject* o = s.UI_Gameobject.get(); o && o != screen_.get() && o->activeSelf()) {
                // Only screens that were active are hidden and remembered, so OnDisable does not
                // open one that was closed before.
                o->setActive(false);
                hidden_.emplace_back(o);
            }
    TouchControlsGate::editing = true;
    if (screen_) screen_->setActive(true);
    controls->setActive(true);
    layout_ = TouchLayout::Ensure(controls);
    if (!layout_) return;
    layout_->Apply();
    handles_.clear();
    for (eng::SceneObject* c : layout_->Controls()) {
        eng::SceneObject* h = eng::SceneObject::create(HandleName, c);
        auto* rt = h->addComponent<eng::RectTransform>();
        // Stretched anchors make the handle follow the control's rectangle, and the size delta
        // makes it 8 units wider and higher.
        rt->setAnchors({0, 0}, {1, 1});
        rt->setSizeDelta({8, 8});
        rt->setAnchoredPosition({0, 0});
        // Always seen clearly, however faint the control is made.
        auto* g = h->addComponent<eng::CanvasGroup>();
        g->setIgnoreParentGroups(true);
        h->addComponent<eng::Image>()->setColor(handleColor);
        h->addComponent<TouchControlHandle>();
        handles_.emplace_back(h);
    }
    auto list = layout_->Controls();
    Select(list.empty() ? nullptr : list.front());
}

void TouchLayoutEditor::OnDisable() {
    for (auto& h : handles_)
        if (eng::SceneObject* o = h.get()) eng::SceneObject::destroy(o);
    handles_.clear();
    TouchControlsGate::editing = false;
    if (eng::SceneObject* s = screen_.get(); s && !screenWasActive_) s->setActive(false);
    for (auto& o : hidden_)
        if (eng::SceneObject* s = o.get()) s->setActive(true);
    hidden_.clear();
    screen_ = nullptr;
    layout_ = nullptr;
    selected_ = nullptr;
    // Another editor may have been enabled in the meantime; its registration must stay.
    if (g_editor == this) g_editor = nullptr;
}

eng::SceneObject* TouchLayoutEditor::Selected() const { return selected_.get(); }

void TouchLayoutEditor::Select(eng::SceneObject* control) {
    selected_ = control;
    refreshHandles();
    label();
}

void TouchLayoutEditor::Next() {
    if (!layout_) return;
    auto list = layout_->Controls();
    if (list.empty()) return;
    auto it = std::find(list.begin(), list.end(), Selected());
    // The step forward is evaluated only when the selection was found. A lost selection and the
    // last control both lead to the first; of three controls, the second leads to the third.
    Select(it == list.end() || ++it == list.end() ? list.front() : *it);
}

void TouchLayoutEditor::refreshHandles() {
    for (auto& h : handles_)
        if (eng::SceneObject* o = h.get())
            if (auto* img = o->getComponent<eng::Image>())
                img->setColor(o->parent() == Selected() ? selectedColor : handleColor);
}

void TouchLayoutEditor::label() {
    eng::Text* t = selectedLabel.get();
    if (!t) return;
    eng::SceneObject* c = Selected();
    if (!c || !layout_) {
        t->setText("");
        return;
    }
    const TouchPlacement p = layout_->Current(c->name());
    // The control's own caption ("拳", "Punch"); the stick has none.
    std::string name;
    if (eng::SceneObject* l = c->findChild("Label"))
        if (auto* lt = l->getComponent<eng::Text>()) name = lt->text();
    if (name.empty()) name = Language::isEnglish() ? stickNameEn : stickNameZh;
    // A scale of 1.1 and an opacity of 0.8 read as 110% and 80%; lround keeps a float just under
    // the whole number from losing a percent.
    t->setText(name + "  " + std::to_string(static_cast<int>(std::lround(p.scale * 100))) + "%  α " +
               std::to_string(static_cast<int>(std::lround(p.alpha * 100))) + "%");
}

// Moves the rectangle directly and, only when storing, copies its position into the current
// placement, so that size and opacity are kept. A control that is not the selected one becomes
// selected first.
void TouchLayoutEditor::MoveBy(eng::SceneObject* control, eng::Vec2 delta, bool store) {
    if (!layout_ || !control) return;
    if (control != Selected()) Select(control);
    eng::RectTransform* rt = eng::RectTransform::of(control);
    if (!rt) return;
    rt->setAnchoredPosition(rt->anchoredPosition() + delta);
    if (!store) return;
    TouchPlacement p = layout_->Current(control->name());
    p.x = rt->anchoredPosition().x;
    p.y = rt->anchoredPosition().y;
    layout_->Set(control->name(), p);
    label();
}

void TouchLayoutEditor::resize(float step) {
    eng::SceneObject* c = Selected();
    if (!layout_ || !c) return;
    TouchPlacement p = layout_->Current(c->name());
    // Rounding to whole hundredths stops float error from piling up over repeated presses: 1.1
    // plus 0.1 is stored as 1.2. Clamping comes last, so the limits hold whatever the step is.
    p.scale = std::clamp(std::round((p.scale + step) * 100.f) / 100.f, GameOptions::MinScale, GameOptions::MaxScale);
    layout_->Set(c->name(), p);
    label();
}

void TouchLayoutEditor::fade(float step) {
    eng::SceneObject* c = Selected();
    if (!layout_ || !c) return;
    TouchPlacement p = layout_->Current(c->name());
    p.alpha = std::clamp(std::round((p.alpha + step) * 100.f) / 100.f, GameOptions::MinAlpha, 1.f);
    layout_->Set(c->name(), p);
    label();
}

void TouchLayoutEditor::ResetLayout() {
    if (!layout_) return;
    layout_->ResetAll();
    label();
}

// Without an options screen to return to, the editor switches its own object off, which leads to
// OnDisable and restores the screens.
void TouchLayoutEditor::Done() {
    if (eng::SceneObject* o = options.get())
        if (auto* s = o->getComponent<OptionsScreen>()) return s->ShowPage("Main");
    gameObject()->setActive(false);
}

}  // namespace game
