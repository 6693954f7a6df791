// Shader programs are built when first drawn with: what a frame builds, and
// what a program that cannot be built does.
#include "engine/backend/sdl/shaders.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "gfx_fixture.h"

using namespace eng;
using gfx::Rgb;
using Programs = gfx::GfxTest;

namespace {

// An untextured cube in front of the camera, lit by a sun that casts no shadow.
const char* kCube = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -5],
   "components": [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0.1, 0.1, 0.1, 1]}]},
  {"name": "Sun", "rotation": [17, 90, 0], "components": [{"type": "Light", "intensity": 1.0, "shadows": false}]},
  {"name": "Cube", "rotation": [0, 45, 0], "components": [{"type": "MeshRenderer", "mesh": "Cube", "color": [0.9, 0.1, 0.1]}]}
]})";

// The sources carry no #version line; the caller of get() says whether the context is OpenGL ES.
const char* kVs = "layout(location = 0) in vec3 aPos;\nvoid main() { gl_Position = vec4(aPos, 1.0); }\n";
const char* kFs = "out vec4 fragColor;\nvoid main() { fragColor = vec4(1.0); }\n";
// The plus has no right-hand operand, a syntax error in every GLSL version, so the failure does
// not hang on the driver.
const char* kBrokenFs = "out vec4 fragColor;\nvoid main() { fragColor = vec4(1.0) +; }\n";

// Counts messages, not occurrences: one that holds the text twice still adds 1.
int errorsNaming(const std::vector<std::string>& errors, const std::string& what) {
    int n = 0;
    for (const auto& e : errors) n += e.find(what) != std::string::npos;
    return n;
}

}  // namespace

TEST_P(Programs, AFrameBuildsOnlyTheMeshVariantsItDrawsWith) {
    EXPECT_EQ(renderer.meshVariantsBuilt(), 0u) << "nothing is built before the first frame";
    ASSERT_TRUE(w.loadSceneJson(kCube));
    frame();
    // The mask has one bit for each variant, and the comparison is exact, so a variant built
    // without need fails here too.
    EXPECT_EQ(renderer.meshVariantsBuilt(), 1u << 0) << "one untextured cube without shadows: the plain variant";
    Vec3 c = Camera::main()->worldToScreenPoint(Vec3(0, 0, 0));
    // The margin keeps grey from passing: the background's channels are about 26 each, and red
    // would have to exceed 2 * 26 + 20 = 72.
    EXPECT_GT(at(c).r, 2 * at(c).g + 20) << "and the cube is drawn with it";

    // A point light asks for the variant with point lights, on top of the first.
    auto* lamp = SceneObject::create("Lamp");
    // About 2.2 units from the cube at the origin, well within the range of 5 set below, so the
    // light can reach it.
    lamp->transform().setPosition(Vec3(-1, 0, -2));
    auto* l = lamp->addComponent<Light>();
    l->type = LightType::Point;
    l->range = 5;
    frame();
    // Bits 0 and 4 make 17: the first variant stays built beside the new one.
    EXPECT_EQ(renderer.meshVariantsBuilt(), (1u << 0) | (1u << 4));
    EXPECT_TRUE(w.errors().empty());
}

struct ReceiverCase {
    const char* what;
    bool lit, receives;
    bool lookUp;  // the variant with the shadow map's look-up is built
};

TEST_P(Programs, OnlyALitSurfaceThatReceivesShadowsIsDrawnWithTheShadowLookUp) {
    // In this order: the variant with the look-up, once built, stays built.
    const ReceiverCase cases[] = {
        {"unlit (no sunlight to take away)", false, true, false},
        {"lit, receiving none", true, false, false},
        {"lit, receiving", true, true, true},
    };
    ASSERT_TRUE(w.loadSceneJson(kCube));
    // The scene's sun casts no shadow by itself. With it switched on, only the cube's own two
    // settings differ between the cases.
    w.find("Sun")->getComponent<Light>()->shadows = true;
    auto* r = w.find("Cube")->getComponent<MeshRenderer>();
    for (const ReceiverCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Both are set for every case, because the same cube serves them all and keeps the values
        // of the case before.
        r->material.lit = c.lit;
        r->receiveShadows = c.receives;
        frame();
        // Looks at bit 2 alone, since other variants may be built as well: a mask of 5 holds bits
        // 0 and 2, and 5 & 4 is not zero.
        EXPECT_EQ((renderer.meshVariantsBuilt() & (1u << 2)) != 0, c.lookUp) << "built: " << renderer.meshVariantsBuilt();
        Vec3 p = Camera::main()->worldToScreenPoint(Vec3(0, 0, 0));
        EXPECT_GT(at(p).r, 2 * at(p).g + 20) << "the cube is drawn";
    }
    EXPECT_TRUE(w.errors().empty());
}

struct LazyCase {
    const char* what;
    const char* fs;
    bool builds;
};

// Adds nothing to the fixture; the type of its own gives these tests their own suite name and
// instantiation.
class LazyPrograms : public gfx::GfxTest {};

TEST_P(LazyPrograms, AreBuiltOnceAndAFailureIsLoggedOnce) {
    const LazyCase cases[] = {
        {"sources that compile", kFs, true},
        {"a fragment shader with a syntax error", kBrokenFs, false},
    };
    for (const LazyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Messages stay in the world's list from case to case, so each case counts from where it
        // began.
        const int before = errorsNaming(w.errors(), "probe");
        sdl::LazyProgram p;
        p.define("probe", kVs, c.fs);
        EXPECT_FALSE(p.built()) << "defining builds nothing";
        // The first call builds and the second must return the remembered outcome. That holds for
        // a failure too, or a broken shader would be compiled and logged again each time it is
        // asked for.
        sdl::ShaderProgram* first = p.get(window.isGles());
        sdl::ShaderProgram* second = p.get(window.isGles());
        EXPECT_EQ(first != nullptr, c.builds);
        EXPECT_EQ(first, second) << "asked again, the same program (or none), not a new build";
        EXPECT_EQ(p.built(), c.builds);
        EXPECT_EQ(errorsNaming(w.errors(), "probe") - before, c.builds ? 0 : 1) << "a failure is logged once";
        // Forgets the outcome but keeps the name and the sources: the get() below works without
        // another define().
        p.reset();
        EXPECT_FALSE(p.built());
        EXPECT_EQ(p.get(window.isGles()) != nullptr, c.builds) << "after a reset it is built (or tried) again";
        // The count runs from the start of the case: one message from before the reset and one
        // from after it make 2.
        EXPECT_EQ(errorsNaming(w.errors(), "probe") - before, c.builds ? 0 : 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, Programs, ::testing::Values(gfx::Target::Window, gfx::Target::Gles),
                         gfx::TargetName());
INSTANTIATE_TEST_SUITE_P(Targets, LazyPrograms, ::testing::Values(gfx::Target::Window, gfx::Target::Gles),
                         gfx::TargetName());
