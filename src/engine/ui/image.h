#pragma once
// An image: a sprite (by name) tinted by the colour, drawn whole or filled
// in part (horizontally, vertically or radially) by fillAmount.
#include <functional>
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

namespace eng {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// Fill origins per method: Horizontal 0 left, 1 right; Vertical 0 bottom,
// 1 top; Radial360 0 bottom, 1 right, 2 top, 3 left.
namespace FillOrigin {
constexpr int Left = 0, Right = 1;
constexpr int Bottom = 0, Top = 1;
constexpr int Radial360Bottom = 0, Radial360Right = 1, Radial360Top = 2, Radial360Left = 3;
}  // namespace FillOrigin

// Native sizes of sprites in pixels, answered by whoever loads them (the
// renderer); (0, 0) when unknown.
class SpriteSizes {
public:
    using Provider = std::function<Vec2(const std::string&)>;
    static void setProvider(Provider p);
    static Vec2 nativeSize(const std::string& sprite);
};

class Image : public Graphic, public ILayoutElement {
    COMPONENT(Image)

public:
    const std::string& sprite() const { return sprite_; }
    void setSprite(const std::string& s);
    // Shown instead of the sprite while not empty.
    const std::string& overrideSprite() const { return overrideSprite_; }
    void setOverrideSprite(const std::string& s);
    const std::string& activeSprite() const { return overrideSprite_.empty() ? sprite_ : overrideSprite_; }

    ImageType type() const { return type_; }
    void setType(ImageType t);
    FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod m);
    int fillOrigin() const { return fillOrigin_; }
    void setFillOrigin(int origin);
    float fillAmount() const;  // 0..1
    void setFillAmount(float amount);
    bool fillClockwise() const { return fillClockwise_; }
    void setFillClockwise(bool on);
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool on);

    Vec2 nativeSize() const { return SpriteSizes::nativeSize(activeSprite()); }
    // Sizes the rectangle to the sprite's native size (when known).
    void setNativeSize();

    float preferredWidth() const override { return nativeSize().x; }
    float preferredHeight() const override { return nativeSize().y; }

    void OnEnable() override;
    const Image* asImage() const override { return this; }

protected:
    void populate(const Rect& r, std::vector<UiVertex>& out) const override;

private:
    void populateRadial(const Rect& r, std::vector<UiVertex>& out) const;

    std::string sprite_;
    std::string overrideSprite_;
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    int fillOrigin_ = 0;
    float fillAmount_ = 1;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
};

}  // namespace eng

ENUM_NAMES(eng::ImageType, {eng::ImageType::Simple, "Simple"}, {eng::ImageType::Filled, "Filled"})
ENUM_NAMES(eng::FillMethod, {eng::FillMethod::Horizontal, "Horizontal"}, {eng::FillMethod::Vertical, "Vertical"},
           {eng::FillMethod::Radial360, "Radial360"})
