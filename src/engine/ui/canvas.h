#pragma once
// A canvas: the root of a tree of user-interface objects drawn together.
// A root canvas in overlay mode covers the screen: its rectangle is the screen
// divided by the scale factor, and its Transform maps canvas units to screen
// pixels (world space under it is screen pixels, origin bottom-left).
// Canvases draw in ascending sortingOrder (ties in hierarchy order); a nested
// canvas draws with its parent unless it overrides the sorting.
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_types.h"

namespace eng {

class RectTransform;

enum class RenderMode {
    ScreenSpaceOverlay,
    // Placed by its Transform in the world; seen through worldCamera().
    WorldSpace
};

class Canvas : public Component {
    COMPONENT(Canvas)

public:
    RenderMode renderMode() const { return renderMode_; }
    void setRenderMode(RenderMode m);
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order);
    bool overrideSorting() const { return overrideSorting_; }
    void setOverrideSorting(bool on);

    // No enabled canvas above it.
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The canvas whose sorting order this one draws with (itself when it is a
    // root or overrides the sorting).
    const Canvas* sortingCanvas() const;
    // Screen pixels per canvas unit (from a CanvasScaler on the root canvas).
    float scaleFactor() const;
    RectTransform* rectTransform() const;

    // The camera through which a world-space canvas is seen (events need it).
    Camera* worldCamera() const { return worldCamera_.get(); }
    void setWorldCamera(Camera* camera) { worldCamera_ = camera; }

    // Rebuilds every queued layout and graphic now.
    static void forceUpdateCanvases();

    // Fits a root overlay canvas to the screen; run before every rebuild.
    // True when its size or scale changed.
    bool place();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static Canvas* enabledCanvasOn(const SceneObject* obj);
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    Ref<Camera> worldCamera_;
    mutable RectTransform* rect_ = nullptr;
    float scale_ = 1;
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

// Scales a root canvas: a constant factor, or to a reference resolution.
class CanvasScaler : public Component {
    COMPONENT(CanvasScaler)

public:
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;
    Vec2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 follows the width, 1 the height, in between a blend (in log space).
    float matchWidthOrHeight = 0;

    // The canvas scale for a screen of this size (always above 0).
    float scaleFor(const Vec2& screen) const;
};

}  // namespace eng

ENUM_NAMES(eng::RenderMode, {eng::RenderMode::ScreenSpaceOverlay, "ScreenSpaceOverlay"},
           {eng::RenderMode::WorldSpace, "WorldSpace"})
ENUM_NAMES(eng::ScaleMode, {eng::ScaleMode::ConstantPixelSize, "ConstantPixelSize"},
           {eng::ScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"})
ENUM_NAMES(eng::ScreenMatchMode, {eng::ScreenMatchMode::MatchWidthOrHeight, "MatchWidthOrHeight"},
           {eng::ScreenMatchMode::Expand, "Expand"}, {eng::ScreenMatchMode::Shrink, "Shrink"})
