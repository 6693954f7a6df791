// Trails in real frames: a fast object leaves a ribbon behind it on screen,
// a still one none, and the ribbon is gone once it has faded.
#include <algorithm>
#include <string>

#include "engine/render/trail_renderer.h"
#include "gfx/gfx_fixture.h"

namespace gfx {
namespace {

const char* kTrail = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -5],
   "components": [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0.1, 0.1, 0.1, 1]}]},
  {"name": "Fist", "position": [-2, 0, 0],
   "components": [{"type": "TrailRenderer", "time": 0.4, "startWidth": 0.4, "endWidth": 0.1,
                   "color": [1, 0.5, 0, 1], "minSpeed": 2, "minVertexDistance": 0.05, "maxPoints": 32}]}
]})";

struct TrailCase {
    const char* name;
    float step;     // x moved a frame
    bool additive;  // else blended over the frame
    bool ribbon;    // an orange ribbon shows
};

class Trails : public GfxTest {
protected:
    // Orange pixels (the ribbon over the dark background) and where they lie.
    struct Spread {
        int count = 0, minX = W, maxX = -1;
    };
    Spread orange() const {
        Spread s;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const Rgb p = at(x, y);
                if (p.r > 110 && p.r > p.g + 40 && p.b < 60) {
                    ++s.count;
                    s.minX = std::min(s.minX, x);
                    s.maxX = std::max(s.maxX, x);
                }
            }
        return s;
    }
};

TEST_P(Trails, AFastObjectLeavesARibbonThatFades) {
    const TrailCase cases[] = {{"Still", 0, true, false},
                               {"Slow", 0.02f, true, false},
                               {"FastAdditive", 0.25f, true, true},
                               {"FastBlended", 0.25f, false, true}};
    for (const TrailCase& c : cases) {
        ASSERT_TRUE(w.loadSceneJson(kTrail)) << c.name;
        eng::SceneObject* fist = w.find("Fist");
        ASSERT_NE(fist, nullptr);
        auto* t = fist->getComponent<eng::TrailRenderer>();
        t->additive = c.additive;
        frame();
        for (int i = 0; i < 8; ++i) {
            fist->transform().setPosition(fist->transform().position() + eng::Vec3(c.step, 0, 0));
            frame();
        }
        save(std::string("trail_") + c.name);
        const Spread s = orange();
        if (!c.ribbon) {
            EXPECT_EQ(s.count, 0) << c.name;
            continue;
        }
        // Behind the fist: from about where it started to where it is.
        const eng::Camera* cam = eng::Camera::main();
        const float fistX = cam->worldToScreenPoint(fist->transform().position()).x;
        EXPECT_GT(s.count, 500) << c.name;
        EXPECT_LT(s.minX, fistX - 100) << c.name << ": the ribbon reaches back along the path";
        EXPECT_LT(s.maxX, fistX + 30) << c.name << ": nothing ahead of the fist";
        // Stopped: the ribbon fades within its time and is gone.
        for (int i = 0; i < 30; ++i) frame();
        EXPECT_EQ(orange().count, 0) << c.name << ": faded";
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, Trails, ::testing::Values(Target::Window, Target::Offscreen, Target::Gles),
                         TargetName());

}  // namespace
}  // namespace gfx
