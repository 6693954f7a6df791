/*
 * Builds the triangles of a sprite image: one quad for the whole picture, a shortened quad for a
 * linear fill, or a fan around the centre for a radial one. populate first fits the rectangle to
 * the sprite's proportions if asked, then picks the shape from the type and fill method. Positions
 * and texture coordinates are cut by the same fractions, so a partial fill uncovers the picture
 * instead of squeezing it. Native sizes come from a provider; until one is set they are zero, and
 * aspect fitting and setNativeSize have no effect.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/finite_check.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace eng {

namespace {
// A function-local static is constructed on first use, so it does not depend on the order in which
// source files are initialised.
SpriteSizes::Provider& provider() {
    static SpriteSizes::Provider p;
    return p;
}
}  // namespace

void SpriteSizes::setProvider(Provider p) { provider() = std::move(p); }
Vec2 SpriteSizes::nativeSize(const std::string& sprite) {
    if (sprite.empty() || !provider()) return {0, 0};
    return provider()(sprite);
}

void Image::describe(ClassInfo<Image>& c) {
    c.inherit<Graphic>()
        .field("sprite", &Image::sprite_)
        .field("overrideSprite", &Image::overrideSprite_)
        .field("imageType", &Image::type_)  // "type" names the class in data
        .field("fillMethod", &Image::fillMethod_)
        .field("fillOrigin", &Image::fillOrigin_)
        .field("fillAmount", &Image::fillAmount_)
        .field("fillClockwise", &Image::fillClockwise_)
        .field("preserveAspect", &Image::preserveAspect_);
}
REGISTER_COMPONENT(Image)

void Image::OnEnable() {
    // describe() binds the field directly, past the check in setFillAmount, so a non-finite value
    // from data is replaced here.
    if (!checkFinite(fillAmount_, *this, "Image", "fillAmount", "using 1")) fillAmount_ = 1;
    Graphic::OnEnable();
}

void Image::setSprite(const std::string& s) {
    if (sprite_ == s) return;
    sprite_ = s;
    // Another sprite may have another native size, which is also the preferred size, so the layout
    // is marked as well as the vertices.
    setAllDirty();
}

void Image::setOverrideSprite(const std::string& s) {
    if (overrideSprite_ == s) return;
    overrideSprite_ = s;
    setAllDirty();
}

void Image::setType(ImageType t) {
    if (type_ == t) return;
    type_ = t;
    setVerticesDirty();
}

void Image::setFillMethod(FillMethod m) {
    if (fillMethod_ == m) return;
    fillMethod_ = m;
    setVerticesDirty();
}

void Image::setFillOrigin(int origin) {
    if (fillOrigin_ == origin) return;
    fillOrigin_ = origin;
    setVerticesDirty();
}

// Checks the raw field again, as it may hold a value the setter never saw: 1.5 reads as 1, and so
// does NaN.
float Image::fillAmount() const { return std::isfinite(fillAmount_) ? std::clamp(fillAmount_, 0.f, 1.f) : 1.f; }

void Image::setFillAmount(float amount) {
    if (!checkFinite(amount, *this, "Image", "fillAmount")) return;
    float v = std::clamp(amount, 0.f, 1.f);
    if (v == fillAmount_) return;
    fillAmount_ = v;
    setVerticesDirty();
}

void Image::setFillClockwise(bool on) {
    if (fillClockwise_ == on) return;
    fillClockwise_ = on;
    setVerticesDirty();
}

void Image::setPreserveAspect(bool on) {
    if (preserveAspect_ == on) return;
    preserveAspect_ = on;
    setVerticesDirty();
}

void Image::setNativeSize() {
    Vec2 size = nativeSize();
    if (size.x <= 0 || size.y <= 0) return;
    RectTransform* rt = rectTransform();
    // The anchors are brought to one point first, so that sizeDelta is the size itself and not an
    // addition to a stretched one.
    rt->setAnchorMax(rt->anchorMin());
    rt->setSizeDelta(size);
}

void Image::populate(const Rect& rect, std::vector<UiVertex>& out) const {
    Rect r = rect;
    if (preserveAspect_) {
        Vec2 size = nativeSize();
        if (size.x > 0 && size.y > 0 && r.width > 0 && r.height > 0) {
            RectTransform* rt = rectTransform();
            Vec2 pivot = rt ? rt->pivot() : Vec2(0.5f, 0.5f);
            float spriteRatio = size.x / size.y, rectRatio = r.width / r.height;
            // Shrinks the side that is too long and keeps the pivot in place. A 200 by 100 sprite
            // in a 100 by 100 rectangle has ratio 2 against 1, so the height becomes 50 and, with
            // pivot 0.5, y rises by 25.
            if (spriteRatio > rectRatio) {
                float old = r.height;
                r.height = r.width / spriteRatio;
                r.y += (old - r.height) * pivot.y;
            } else {
                float old = r.width;
                r.width = r.height * spriteRatio;
                r.x += (old - r.width) * pivot.x;
            }
        }
    }
    if (type_ == ImageType::Simple) {
        addQuad(out, r.min(), r.max(), {0, 0}, {1, 1});
        return;
    }
    float fill = fillAmount();
    if (fill <= 0) return;
    if (fillMethod_ == FillMethod::Radial360) {
        populateRadial(r, out);
        return;
    }
    // Holds the visible part as fractions. A horizontal fill of 0.3 gives 0 to 0.3, or 0.7 to 1
    // with origin 1; other origin values act like 0.
    Vec2 uvMin(0, 0), uvMax(1, 1);
    int axis = fillMethod_ == FillMethod::Horizontal ? 0 : 1;
    // Origin 1 fills from the right (horizontal) or the top (vertical).
    if (fillOrigin_ == 1) uvMin[axis] = 1 - fill;
    else uvMax[axis] = fill;
    Vec2 min = r.min() + uvMin * r.size();
    Vec2 max = r.min() + uvMax * r.size();
    addQuad(out, min, max, uvMin, uvMax);
}

void Image::populateRadial(const Rect& r, std::vector<UiVertex>& out) const {
    // Swept in the unit square [-1, 1]^2 around its centre, then mapped onto the rectangle.
    static const float startAngle[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    // An origin outside the table falls back to the bottom.
    int origin = fillOrigin_ >= 0 && fillOrigin_ < 4 ? fillOrigin_ : 0;
    float fill = fillAmount();
    float a0 = startAngle[origin];
    float dir = fillClockwise_ ? -1.f : 1.f;  // y up: clockwise turns towards smaller angles
    float sweep = 360.f * fill;
    // Dividing by the larger component pushes a point of the unit circle out to the square's edge:
    // 45 degrees, about (0.71, 0.71), becomes (1, 1).
    auto onSquare = [](float degrees) {
        float rad = degrees * math::Deg2Rad;
        Vec2 d(std::cos(rad), std::sin(rad));
        float m = std::max(std::fabs(d.x), std::fabs(d.y));
        return d / m;
    };
    Vec2 points[8];
    int n = 0;
    points[n++] = onSquare(a0);
    // Corners of the square lie at 45 + 90k degrees; add the ones the sweep passes.
    float k = dir > 0 ? std::floor((a0 - 45.f) / 90.f) + 1 : std::ceil((a0 - 45.f) / 90.f) - 1;
    // k starts at the first corner strictly past the start angle. Clockwise from -90 it is -2,
    // which is the corner at -135 degrees.
    for (;; k += dir) {
        float corner = 45.f + 90.f * k;
        float travelled = (corner - a0) * dir;
        // A full sweep passes four corners, so with start and end there are six points; the bound
        // on n keeps the array in range whatever the rounding.
        if (travelled >= sweep || n >= 6) break;
        points[n++] = onSquare(corner);
    }
    points[n++] = onSquare(a0 + dir * sweep);
    auto vertex = [&](const Vec2& p) {
        Vec2 uv = (p + Vec2(1, 1)) * 0.5f;
        return UiVertex{r.min() + uv * r.size(), uv};
    };
    UiVertex centre = vertex({0, 0});
    // A quarter fill clockwise from the bottom has the points -90, -135 and -180 degrees and so
    // gives two triangles.
    for (int i = 0; i + 1 < n; ++i) out.insert(out.end(), {centre, vertex(points[i]), vertex(points[i + 1])});
}

}  // namespace eng
