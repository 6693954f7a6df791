#pragma once
// Base of everything drawn on a canvas: colour, raycast target, the tint that
// selectables cross-fade, and geometry kept current for its rectangle.
//
// Changes queue a graphic rebuild (and a layout rebuild when the size it
// reports may change) in the CanvasUpdateRegistry.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fadable.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_types.h"

namespace eng {

class Canvas;
class Image;
class Text;

class Graphic : public Component, public ICanvasElement, public Fadable {
public:
    static void describe(ClassInfo<Graphic>& c);

    const Color& color() const { return color_; }
    void setColor(const Color& c);
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }

    RectTransform* rectTransform() const;
    // The nearest enabled canvas above (or on) this object; null outside canvases.
    Canvas* canvas() const;

    // The tint multiplied into the colour when drawn (white unless a
    // selectable's colour transition set it). Fades run on unscaled time
    // when ignoreTimeScale is set, on game time otherwise.
    Color tint() const;
    void crossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha);
    void crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    // Colour times tint (canvas groups not included).
    Color drawColor() const;

    void setAllDirty();
    void setVerticesDirty();
    void setLayoutDirty();
    // Bumped by every change that alters what is drawn.
    uint64_t version() const { return version_; }

    // Triangles (three vertices each) in the rectangle's local space, rebuilt
    // when the graphic or its rectangle's size changed.
    const std::vector<UiVertex>& geometry() const;
    // The kinds the renderer draws differently (no type casts in the draw loop).
    virtual const Image* asImage() const { return nullptr; }
    virtual const Text* asText() const { return nullptr; }

    // Whether a screen point hits this graphic (its rectangle by default).
    virtual bool raycast(const Vec2& screenPoint, const Camera* camera) const;

    float fadeAlpha() const override { return color_.a; }
    void setFadeAlpha(float a) override;

    void rebuild(CanvasUpdate stage) override;
    Component* elementComponent() override { return this; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // Builds the geometry for rectangle `r`; the default is the whole quad.
    virtual void populate(const Rect& r, std::vector<UiVertex>& out) const;
    // Called when the geometry is rebuilt (texts lay themselves out here).
    virtual void updateGeometry() const;
    static void addQuad(std::vector<UiVertex>& out, const Vec2& min, const Vec2& max, const Vec2& uvMin,
                        const Vec2& uvMax);

    Color color_ = Color::white();
    bool raycastTarget_ = true;
    mutable std::vector<UiVertex> vertices_;
    mutable Rect builtRect_;
    mutable uint64_t builtVersion_ = 0;
    uint64_t version_ = 1;

private:
    mutable RectTransform* rect_ = nullptr;
    Color tintFrom_ = Color::white();
    Color tintTo_ = Color::white();
    double tintStart_ = 0;
    float tintDuration_ = 0;
    bool tintUnscaled_ = true;
};

}  // namespace eng
