/*
 * Fits root overlay canvases to the screen and answers which canvas a nested one belongs to and
 * sorts with. place() asks an enabled CanvasScaler for the scale, then writes the rectangle and
 * the Transform from it; setters and enabling only report the change to UiSystem or place the
 * canvas anew. Questions about the hierarchy are answered by walking up the parents at each call,
 * so nothing has to be refreshed when objects move.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/rect_transform.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_system.h"

namespace eng {

void Canvas::describe(ClassInfo<Canvas>& c) {
    c.field("renderMode", &Canvas::renderMode_)
        .field("sortingOrder", &Canvas::sortingOrder_)
        .field("overrideSorting", &Canvas::overrideSorting_)
        .field("worldCamera", &Canvas::worldCamera_);
}
REGISTER_COMPONENT(Canvas)

RectTransform* Canvas::rectTransform() const {
    // Cached on first use and looked up again when the cached one has been destroyed.
    if (!rect_ || rect_->isDestroyed()) rect_ = RectTransform::of(gameObject());
    return rect_;
}

void Canvas::setRenderMode(RenderMode m) {
    if (renderMode_ == m) return;
    renderMode_ = m;
    // Outside overlay mode the rectangle is no longer set by place(), so the mark is taken off at
    // once.
    if (auto* rt = rectTransform(); rt && m != RenderMode::ScreenSpaceOverlay) rt->drivenByCanvas_ = false;
    if (isActiveAndEnabled()) UiSystem::get().canvasesChanged();
}

void Canvas::setSortingOrder(int order) {
    if (sortingOrder_ == order) return;
    sortingOrder_ = order;
    if (isActiveAndEnabled()) UiSystem::get().canvasesChanged();
}

void Canvas::setOverrideSorting(bool on) {
    if (overrideSorting_ == on) return;
    overrideSorting_ = on;
    if (isActiveAndEnabled()) UiSystem::get().canvasesChanged();
}

Canvas* Canvas::enabledCanvasOn(const SceneObject* obj) {
    RectTransform* rt = RectTransform::on(obj);
    Canvas* c = rt ? rt->canvasHere() : nullptr;
    return c && c->enabled() ? c : nullptr;
}

bool Canvas::isRootCanvas() const {
    for (SceneObject* o = gameObject()->parent(); o; o = o->parent())
        if (enabledCanvasOn(o)) return false;
    return true;
}

// Keeps the last match on the way up, which is the topmost enabled canvas.
Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (SceneObject* o = gameObject()->parent(); o; o = o->parent())
        if (Canvas* c = enabledCanvasOn(o)) root = c;
    return const_cast<Canvas*>(root);
}

// With A above B above C, C sorts with A, or with B if B overrides the sorting.
const Canvas* Canvas::sortingCanvas() const {
    if (overrideSorting_) return this;
    const Canvas* at = this;
    for (SceneObject* o = gameObject()->parent(); o; o = o->parent())
        if (Canvas* c = enabledCanvasOn(o)) {
            at = c;
            if (c->overrideSorting_) break;
        }
    return at;
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    // place() sets scale_ on root overlay canvases and leaves that of a nested one alone, so the
    // root's value is the one to read.
    return root->scale_;
}

void Canvas::forceUpdateCanvases() { CanvasUpdateRegistry::get().forceRebuild(); }

bool Canvas::place() {
    RectTransform* rt = rectTransform();
    if (!rt) return false;
    if (renderMode_ != RenderMode::ScreenSpaceOverlay || !isRootCanvas()) {
        rt->drivenByCanvas_ = false;
        return false;
    }
    Vec2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    float s = 1;
    if (auto* scaler = getComponent<CanvasScaler>(); scaler && scaler->enabled()) s = scaler->scaleFor(screen);
    // Compared before scale_ is overwritten; a move of the Transform alone does not count as a
    // change.
    bool changed = !rt->drivenByCanvas_ || s != scale_;
    scale_ = s;
    rt->drivenByCanvas_ = true;
    // A 1920 x 1080 screen at scale 2 gives a canvas of 960 x 540 units.
    Vec2 size = screen / s;
    if (rt->sizeDelta_ != size || rt->anchorMin_ != Vec2(0, 0) || rt->anchorMax_ != Vec2(0, 0) ||
        rt->pivot_ != Vec2(0.5f, 0.5f)) {
        rt->sizeDelta_ = size;
        // With both anchors on one point the parent's size adds nothing, and sizeDelta is the
        // whole size.
        rt->anchorMin_ = rt->anchorMax_ = Vec2(0, 0);
        rt->pivot_ = Vec2(0.5f, 0.5f);
        RectTransform::bumpLayoutStamp();
        changed = true;
    }
    // World space under the canvas is screen pixels.
    Transform& t = transform();
    Vec3 centre(screen.x * 0.5f, screen.y * 0.5f, 0);
    Vec3 parentScale = t.parent() ? t.parent()->lossyScale() : Vec3(1);
    // A parent scale of about 0 would make the division blow up, so 1 stands in for it.
    auto safe = [](float v) { return std::fabs(v) > 1e-12f ? v : 1.f; };
    // Cancels the parent's scale: s = 1.5 under a parent scaled by 2 gives 0.75 locally, and 1.5
    // in the world.
    Vec3 localScale(s / safe(parentScale.x), s / safe(parentScale.y), s / safe(parentScale.z));
    if (t.parent()) {
        // A world position read back through a parent carries rounding error, so an exact test
        // could write again on every call.
        if (glm::length(t.position() - centre) > 1e-4f) t.setPosition(centre);
        if (t.rotation() != Quat(1, 0, 0, 0)) t.setRotation(Quat(1, 0, 0, 0));
    } else {
        if (t.localPosition() != centre) t.setLocalPosition(centre);
        if (t.localRotation() != Quat(1, 0, 0, 0)) t.setLocalRotation(Quat(1, 0, 0, 0));
    }
    if (t.localScale() != localScale) t.setLocalScale(localScale);
    return changed;
}

void Canvas::Awake() {
    RectTransform* rt = rectTransform();
    // The first canvas to wake on an object keeps the slot, and OnDestroy clears it only for its
    // holder.
    if (!rt->canvas_) rt->canvas_ = this;
    UiSystem::get();
}

void Canvas::OnDestroy() {
    if (rect_ && rect_->canvas_ == this) rect_->canvas_ = nullptr;
}

void Canvas::OnEnable() {
    UiSystem::get().addCanvas(this);
    place();
}

void Canvas::OnDisable() {
    // The runtime or the service may already be gone at shutdown, so this looks them up without
    // demanding them.
    if (auto* ui = Runtime::current() ? Runtime::current()->findService<UiSystem>() : nullptr) ui->removeCanvas(this);
    if (rect_ && !rect_->isDestroyed()) rect_->drivenByCanvas_ = false;
}

// ---- CanvasScaler -----------------------------------------------------------------
void CanvasScaler::describe(ClassInfo<CanvasScaler>& c) {
    c.field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .field("scaleFactor", &CanvasScaler::scaleFactor)
        .field("referenceResolution", &CanvasScaler::referenceResolution)
        .field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}
REGISTER_COMPONENT(CanvasScaler)

float CanvasScaler::scaleFor(const Vec2& screen) const {
    float s = 1;
    if (uiScaleMode == ScaleMode::ConstantPixelSize) {
        s = scaleFactor;
    } else if (referenceResolution.x > 0 && referenceResolution.y > 0 && screen.x > 0 && screen.y > 0) {
        float rx = screen.x / referenceResolution.x, ry = screen.y / referenceResolution.y;
        switch (screenMatchMode) {
            case ScreenMatchMode::MatchWidthOrHeight: {
                float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
                // Blending logarithms treats doubling and halving alike: rx = 2, ry = 0.5 and m =
                // 0.5 give 1, where a plain average gives 1.25.
                s = std::exp2(std::log2(rx) * (1 - m) + std::log2(ry) * m);
                break;
            }
            // The smaller ratio keeps the canvas at least as large as the reference on both axes;
            // Shrink keeps it no larger.
            case ScreenMatchMode::Expand: s = std::min(rx, ry); break;
            case ScreenMatchMode::Shrink: s = std::max(rx, ry); break;
        }
    }
    // place() divides by the result, so zero, negative and non-finite scales become 1.
    return std::isfinite(s) && s > 0 ? s : 1.f;
}

}  // namespace eng
