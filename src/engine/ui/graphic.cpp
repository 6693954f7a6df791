/*
 * Turns a rectangle into textured triangles and keeps them cached, along with a colour and a tint
 * that moves with time. A change of shape or colour bumps version_ and, while the component is
 * active, queues a rebuild. geometry() compares that version and the rectangle with those of the
 * last build, so a stale cache is refreshed on read even if the queue has not run yet. Subclasses
 * alter the shape through populate. A RectTransform points to one graphic at a time: Awake takes
 * the place and OnDestroy hands it on.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/finite_check.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace eng {

void Graphic::describe(ClassInfo<Graphic>& c) {
    c.field("color", &Graphic::color_).field("raycastTarget", &Graphic::raycastTarget_);
}

// Looked up on first use and again once the cached rectangle is destroyed; null without a game
// object.
RectTransform* Graphic::rectTransform() const {
    if (!rect_ || rect_->isDestroyed()) rect_ = gameObject() ? RectTransform::of(gameObject()) : nullptr;
    return rect_;
}

Canvas* Graphic::canvas() const {
    // A disabled canvas does not end the walk, so an enabled one further up is still found.
    for (SceneObject* o = gameObject(); o; o = o->parent())
        if (RectTransform* rt = RectTransform::on(o))
            if (Canvas* c = rt->canvasHere(); c && c->enabled()) return c;
    return nullptr;
}

void Graphic::setColor(const Color& c) {
    if (color_ == c) return;
    color_ = c;
    setVerticesDirty();
}

void Graphic::setFadeAlpha(float a) {
    if (!checkFinite(a, *this, "Graphic", "fade alpha", "the alpha stays")) return;
    Color c = color_;
    c.a = a;
    setColor(c);
}

namespace {
double clockNow(bool unscaled) {
    Runtime& rt = Runtime::get();
    return unscaled ? rt.unscaledTimeD() : rt.timeD();
}
}  // namespace

Color Graphic::tint() const {
    // A zero duration means the tint is settled; leaving here also avoids a division by zero
    // below.
    if (tintDuration_ <= 0) return tintTo_;
    // Fading alpha from 1 to 0 over 2 seconds, half a second after the start t is 0.25 and the
    // alpha 0.75.
    float t = static_cast<float>((clockNow(tintUnscaled_) - tintStart_) / tintDuration_);
    if (t >= 1) return tintTo_;
    return Color::lerp(tintFrom_, tintTo_, std::max(t, 0.f));
}

void Graphic::crossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha) {
    // Starting from the tint as it stands now keeps a fade that interrupts another from jumping.
    Color now = tint();
    Color to = target;
    if (!useAlpha) to.a = now.a;
    // Skipped only when the target is already reached. The same target requested in mid-fade
    // starts again from the present tint with the new duration.
    if (to == tintTo_ && (tintDuration_ <= 0 || now == tintTo_)) return;
    tintFrom_ = now;
    tintTo_ = to;
    tintUnscaled_ = ignoreTimeScale;
    // Must be the clock that tint() will read later, which tintUnscaled_ selects.
    tintStart_ = clockNow(ignoreTimeScale);
    tintDuration_ = duration > 0 ? duration : 0;
    ++version_;
}

void Graphic::crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    Color to = tint();
    to.a = alpha;
    crossFadeColor(to, duration, ignoreTimeScale, true);
}

Color Graphic::drawColor() const {
    Color t = tint();
    return {color_.r * t.r, color_.g * t.g, color_.b * t.b, color_.a * t.a};
}

void Graphic::setAllDirty() {
    setLayoutDirty();
    setVerticesDirty();
}

void Graphic::setVerticesDirty() {
    // Bumped even while inactive, so the next geometry() call rebuilds although nothing is queued.
    ++version_;
    if (!isActiveAndEnabled()) return;
    CanvasUpdateRegistry::get().registerForGraphicRebuild(this);
}

void Graphic::setLayoutDirty() {
    if (!isActiveAndEnabled()) return;
    LayoutRebuilder::markLayoutForRebuild(rectTransform());
}

void Graphic::addQuad(std::vector<UiVertex>& out, const Vec2& min, const Vec2& max, const Vec2& uvMin,
                      const Vec2& uvMax) {
    // Gives six vertices, as the two triangles share the bl-tr diagonal and repeat its corners.
    UiVertex bl{min, uvMin}, tl{{min.x, max.y}, {uvMin.x, uvMax.y}}, tr{max, uvMax}, br{{max.x, min.y}, {uvMax.x, uvMin.y}};
    out.insert(out.end(), {bl, tl, tr, tr, br, bl});
}

void Graphic::populate(const Rect& r, std::vector<UiVertex>& out) const {
    addQuad(out, r.min(), r.max(), {0, 0}, {1, 1});
}

void Graphic::updateGeometry() const {
    RectTransform* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect();
    vertices_.clear();
    populate(r, vertices_);
    builtRect_ = r;
    builtVersion_ = version_;
}

const std::vector<UiVertex>& Graphic::geometry() const {
    RectTransform* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect();
    // builtVersion_ starts at 0 and version_ at 1, so a graphic that was never built counts as
    // stale.
    if (builtVersion_ != version_ || !(builtRect_ == r)) updateGeometry();
    return vertices_;
}

bool Graphic::raycast(const Vec2& screenPoint, const Camera* camera) const {
    RectTransform* rt = rectTransform();
    return rt && RectTransform::rectangleContainsScreenPoint(*rt, screenPoint, camera);
}

void Graphic::rebuild(CanvasUpdate stage) {
    if (stage == CanvasUpdate::PreRender) updateGeometry();
}

void Graphic::Awake() {
    RectTransform* rt = rectTransform();
    // The first graphic to wake on an object keeps the place; a later one is only reported.
    if (!rt->graphic_) rt->graphic_ = this;
    else if (rt->graphic_ != this)
        Log::error("\"" + gameObject()->path() + "\" already has a graphic; its " + classInfo().name() + " is not drawn");
    UiSystem::get();
}

void Graphic::OnEnable() { setAllDirty(); }

void Graphic::OnDisable() {
    CanvasUpdateRegistry::unregisterElement(this);
    if (rect_ && !rect_->isDestroyed()) LayoutRebuilder::markLayoutForRebuild(rect_);
}

void Graphic::OnDestroy() {
    CanvasUpdateRegistry::unregisterElement(this);
    // A graphic that did not hold the place has nothing to hand on.
    if (!rect_ || rect_->graphic_ != this) return;
    rect_->graphic_ = nullptr;
    // A graphic that was turned away takes the place.
    for (const auto& c : gameObject()->components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g != this && !g->isDestroyed()) {
            rect_->graphic_ = g;
            g->setAllDirty();
            break;
        }
}

}  // namespace eng
