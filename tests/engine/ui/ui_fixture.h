#pragma once
// A headless world with a screen of known size and helpers that build
// canvases and rectangles in code.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_system.h"
#include "support/test_world.h"

namespace uitest {

inline constexpr float kEps = 1e-3f;

class UiTest : public ::testing::Test {
protected:
    // Each runtime starts with the default screen; these tests use 800 x 600.
    UiTest() { eng::Screen::setSize(800, 600); }

    eng::Canvas* makeCanvas(const std::string& name, int sortingOrder = 0) {
        auto* o = eng::SceneObject::create(name);
        auto* c = o->addComponent<eng::Canvas>();
        c->setSortingOrder(sortingOrder);
        return c;
    }

    // A rectangle under `parent` with the given anchors, pivot, size delta and anchored position.
    eng::RectTransform* makeRect(const std::string& name, eng::SceneObject* parent, eng::Vec2 anchorMin,
                                 eng::Vec2 anchorMax, eng::Vec2 pivot, eng::Vec2 sizeDelta,
                                 eng::Vec2 anchored = {0, 0}) {
        auto* o = eng::SceneObject::create(name, parent);
        auto* rt = o->addComponent<eng::RectTransform>();
        rt->setAnchors(anchorMin, anchorMax);
        rt->setPivot(pivot);
        rt->setSizeDelta(sizeDelta);
        rt->setAnchoredPosition(anchored);
        return rt;
    }

    // A centred rectangle of size w x h whose centre is at screen point (x, y)
    // under a full-screen, unscaled canvas.
    eng::RectTransform* box(const std::string& name, eng::SceneObject* parent, float x, float y, float w, float h) {
        return makeRect(name, parent, {0, 0}, {0, 0}, {0.5f, 0.5f}, {w, h}, {x, y});
    }

    static eng::Rect screenRect(const eng::RectTransform& rt) {
        std::array<eng::Vec3, 4> c;
        rt.getWorldCorners(c);
        return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    }

    test::TestWorld w;
};

}  // namespace uitest
