#pragma once
// Small value types shared by the user-interface toolkit.
#include <cstdint>

#include "engine/core/class_info.h"
#include "engine/core/math.h"

namespace eng {

class Camera;
class Component;

// An axis-aligned rectangle: position is the minimum corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    Vec2 position() const { return {x, y}; }
    Vec2 size() const { return {width, height}; }
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    // Minimum edges inclusive, maximum edges exclusive.
    bool contains(const Vec2& p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool operator==(const Rect&) const = default;
};

// Nine-way placement of content inside a rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Horizontal share (0 left, 0.5 centre, 1 right) and vertical share from the
// top (0 upper, 0.5 middle, 1 lower) of an anchor.
inline float anchorHorizontal(TextAnchor a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
inline float anchorFromTop(TextAnchor a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

// One vertex of a graphic's geometry, in the local space of its rectangle.
struct UiVertex {
    Vec2 position{0, 0};
    Vec2 uv{0, 0};
};

// Stages of the once-per-frame rebuild (see CanvasUpdateRegistry).
enum class CanvasUpdate { Prelayout, Layout, PostLayout, PreRender, LatePreRender };

// Something that can be queued for a layout or graphic rebuild.
class ICanvasElement {
public:
    virtual ~ICanvasElement() = default;
    virtual void rebuild(CanvasUpdate stage) = 0;
    // The component behind the element (its scene object, whether it is destroyed).
    virtual Component* elementComponent() = 0;
    virtual void layoutComplete() {}
    virtual void graphicUpdateComplete() {}

private:
    friend class CanvasUpdateRegistry;
    bool inLayoutQueue_ = false;
    bool inGraphicQueue_ = false;
};

}  // namespace eng

ENUM_NAMES(eng::TextAnchor, {eng::TextAnchor::UpperLeft, "UpperLeft"}, {eng::TextAnchor::UpperCenter, "UpperCenter"},
           {eng::TextAnchor::UpperRight, "UpperRight"}, {eng::TextAnchor::MiddleLeft, "MiddleLeft"},
           {eng::TextAnchor::MiddleCenter, "MiddleCenter"}, {eng::TextAnchor::MiddleRight, "MiddleRight"},
           {eng::TextAnchor::LowerLeft, "LowerLeft"}, {eng::TextAnchor::LowerCenter, "LowerCenter"},
           {eng::TextAnchor::LowerRight, "LowerRight"})
