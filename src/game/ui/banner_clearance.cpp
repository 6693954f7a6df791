#include "game/ui/banner_clearance.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/platform/native_bridge.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace game {

void BannerClearance::describe(eng::ClassInfo<BannerClearance>& c) {
    c.field("mode", &BannerClearance::mode)
        .field("margin", &BannerClearance::margin, 0, 1000)
        .field("above", &BannerClearance::above, 0, 2000)
        .field("minScale", &BannerClearance::minScale, 0.1, 1)
        .operation("Place", &BannerClearance::Place);
}
REGISTER_COMPONENT(BannerClearance)

void BannerClearance::LateUpdate() { Place(); }

void BannerClearance::Place() {
    eng::SceneObject* obj = gameObject();
    eng::RectTransform* rt = eng::RectTransform::on(obj);
    eng::Canvas* canvas = obj->getComponentInParent<eng::Canvas>();
    if (canvas) canvas = canvas->rootCanvas();
    if (!rt || !canvas || canvas->renderMode() != eng::RenderMode::ScreenSpaceOverlay) return;
    eng::Transform& tr = obj->transform();

    // Someone else placed it since this component did (or it never did):
    // that is its resting place now.
    if (!wrote_ || rt->anchoredPosition() != wrotePosition_) {
        restPosition_ = rt->anchoredPosition();
        lift_ = 0;
    }
    if (!wrote_ || tr.localScale() != wroteScale_) {
        restScale_ = tr.localScale();
        scale_ = 1;
    }

    // The resting rectangle in screen pixels, from where it is drawn now.
    std::array<eng::Vec3, 4> c{};
    rt->getWorldCorners(c);
    const float height = rt->rect().height;
    const float drawn = c[1].y - c[0].y;
    if (!(height > 0) || !(drawn > 0) || !(scale_ > 0) || !(restScale_.y > 0)) return;
    // Screen pixels per unit of the parent (in which it is moved).
    const float unit = drawn / (height * scale_ * restScale_.y);
    const float pivotY = c[0].y + rt->pivot().y * drawn - lift_ * unit;
    const float restHeight = drawn / scale_;
    const float restBottom = pivotY - rt->pivot().y * restHeight;
    const float restTop = restBottom + restHeight;

    const int covered = eng::NativeBridge::coveredBottom();
    const float line = covered > 0 ? covered + (margin + above) * canvas->scaleFactor() : 0;
    float lift = 0, scale = 1;
    if (covered > 0 && restBottom < line) {
        if (mode == BannerClearMode::Fit) {
            scale = std::clamp((restTop - line) / restHeight, std::min(minScale, 1.f), 1.f);
            // Scaled about the pivot its top comes down; move it back up, and
            // further where even the smallest scale leaves it over the strip.
            const float top = pivotY + (1 - rt->pivot().y) * restHeight * scale;
            const float bottom = restTop - restHeight * scale;
            lift = (restTop - top + std::max(0.f, line - bottom)) / unit;
        } else {
            lift = (line - restBottom) / unit;
        }
    }
    if (!std::isfinite(lift) || !std::isfinite(scale)) return;

    const eng::Vec2 pos = restPosition_ + eng::Vec2(0, lift);
    const eng::Vec3 s(restScale_.x * scale, restScale_.y * scale, restScale_.z);
    if (pos != rt->anchoredPosition()) rt->setAnchoredPosition(pos);
    if (s != tr.localScale()) tr.setLocalScale(s);
    lift_ = lift;
    scale_ = scale;
    wrotePosition_ = rt->anchoredPosition();
    wroteScale_ = tr.localScale();
    wrote_ = true;
}

}  // namespace game
