#pragma once
// The canvases of a runtime, what they draw and what pointers hit.
//
// drawList() is what a renderer walks once per frame (after the rebuild at
// Phase::Render order -100): every visible graphic in draw order — canvases
// by ascending sorting order (ties in hierarchy order), then hierarchy order
// inside a canvas — with its corners in screen pixels (overlay canvases;
// world units for world-space canvases), its final colour (tint and canvas
// group alpha applied) and what to draw (sprite and geometry, or text lines).
// Items are valid until the next change to the user interface.
#include <array>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_types.h"

namespace eng {

class Canvas;
class Graphic;
class Image;
class Text;

struct UiDrawItem {
    enum class Kind : uint8_t { Image, Text };
    Kind kind = Kind::Image;
    const Graphic* graphic = nullptr;
    const Image* image = nullptr;  // Kind::Image: sprite, type and fill, geometry()
    const Text* text = nullptr;    // Kind::Text: layout(), fontForDrawing(), fontStyle()
    const Canvas* canvas = nullptr;  // the canvas that sorts it
    int sortingOrder = 0;
    // Local rectangle space to screen pixels (apply to geometry and text lines).
    Mat4 localToScreen{1.f};
    Rect rect;                       // the local rectangle
    std::array<Vec3, 4> corners{};   // bottom-left, top-left, top-right, bottom-right
    Color color;                     // colour × tint, alpha × canvas groups
    // Screen pixels per canvas unit: draw text at fontSize × this for sharp glyphs.
    float pixelsPerUnit = 1;
};

class UiSystem : public Service {
public:
    explicit UiSystem(Runtime& rt);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    static UiSystem& get();

    void addCanvas(Canvas* c);
    void removeCanvas(Canvas* c);
    void canvasesChanged() { orderDirty_ = true; }
    const std::vector<Canvas*>& canvases() const { return canvases_; }
    // Root canvases and canvases that override sorting, in draw order.
    const std::vector<Canvas*>& drawRoots();

    // Runs pending rebuilds, then lists what to draw.
    const std::vector<UiDrawItem>& drawList();

    // Raycast targets under a screen point, topmost first: enabled graphics
    // with raycastTarget on active objects whose canvas groups block raycasts.
    void raycastAll(const Vec2& screenPoint, std::vector<RaycastResult>& out);
    RaycastResult raycast(const Vec2& screenPoint);

    // Fits root overlay canvases to the screen (queues layouts when that changed).
    void placeCanvases();
    // Brings every rectangle's Transform in line with its anchors, parents first.
    void syncPositions();

private:
    struct Target {
        Graphic* graphic;
        Canvas* canvas;
        int depth;
    };
    enum Pass { Sync = 1, Draw = 2, Raycast = 4 };
    void sortRoots();
    void visit(SceneObject* obj, Canvas* root, bool isRoot, CanvasGroup::State state, int pass);
    void emitDraw(Graphic* g, Canvas* root, float groupAlpha);

    Runtime& rt_;
    std::vector<Canvas*> canvases_;
    std::vector<Canvas*> roots_;
    struct RootKey {
        Canvas* canvas;
        std::array<int, 16> path;
        int length;
    };
    std::vector<RootKey> keys_;
    bool orderDirty_ = true;
    std::vector<UiDrawItem> items_;
    std::vector<Target> targets_;
    int depth_ = 0;
};

}  // namespace eng
