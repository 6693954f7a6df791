// Real frames: a lit cube, a particle burst, a canvas with a Chinese label
// and a filled bar, blob shadows, image effects and screenshots.
#include <filesystem>
#include <fstream>
#include <functional>

#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/core/assets.h"

#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "gfx_fixture.h"
#include "support/temp_data_folder.h"

using namespace eng;
using gfx::Rgb;
using Scene = gfx::GfxTest;

namespace {

// Camera 5 units in front of the origin looking along +Z; a red cube turned
// 45° so two faces show, lit from the camera's left; a dark grey background.
const char* kScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -5],
   "components": [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0.1, 0.1, 0.1, 1]}]},
  {"name": "Sun", "rotation": [17, 90, 0], "components": [{"type": "Light", "intensity": 1.0}]},
  {"name": "Settings", "components": [{"type": "RenderSettings", "ambient": [0.2, 0.2, 0.2]}]},
  {"name": "Cube", "rotation": [0, 45, 0], "components": [{"type": "MeshRenderer", "mesh": "Cube", "color": [0.9, 0.1, 0.1]}]}
]})";

}  // namespace

// Frames are read back as pixels and compared with wide margins instead of exact colours, so that
// small differences between the render targets don't matter.
TEST_P(Scene, LitCubeIsItsColourAndBrighterOnTheLightSide) {
    ASSERT_TRUE(w.loadSceneJson(kScene));
    frame();
    save("lit_cube");
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    Vec3 c = cam->worldToScreenPoint(Vec3(0, 0, 0));
    EXPECT_NEAR(c.x, W / 2.f, 1);
    // The cube is turned so that an edge faces the camera at the centre of the picture. Going 25
    // pixels to either side therefore lands on two different faces, the left one towards the sun.
    Rgb left = at(static_cast<int>(c.x) - 25, static_cast<int>(c.y));
    Rgb right = at(static_cast<int>(c.x) + 25, static_cast<int>(c.y));
    for (Rgb p : {left, right}) {
        EXPECT_GT(p.r, 2 * p.g) << "red surface";
        EXPECT_GT(p.r, 2 * p.b);
    }
    EXPECT_GT(left.r, right.r + 60) << "the face turned to the light is brighter: " << left.r << " vs " << right.r;
    EXPECT_GT(right.r, 25) << "the face in shade still gets the ambient light";
    Rgb bg = at(10, 10);
    // The background of 0.1 is 0.1 * 255 = 25.5 in a byte, so 26 with a little room for rounding.
    EXPECT_NEAR(bg.r, 26, 2);
    EXPECT_NEAR(bg.g, 26, 2);

    // No light at all: only the ambient part is left, both faces alike.
    w.find("Sun")->setActive(false);
    // The screen positions from the first frame can be used again because neither the camera nor
    // the cube has moved. The left face must lose its extra light and come close to the right one.
    frame();
    Rgb l2 = at(static_cast<int>(c.x) - 25, static_cast<int>(c.y));
    Rgb r2 = at(static_cast<int>(c.x) + 25, static_cast<int>(c.y));
    EXPECT_LT(l2.r, left.r - 60);
    EXPECT_NEAR(l2.r, r2.r, 25);
}

TEST_P(Scene, AMeshNumberOutOfRangeIsReportedOnceAndNotDrawn) {
    ASSERT_TRUE(w.loadSceneJson(kScene));
    auto* odd = SceneObject::create("Odd");
    // The value is forced in by a cast, as the number 42 names no mesh. Drawing must skip this
    // renderer and go on to the others.
    odd->addComponent<MeshRenderer>()->mesh = static_cast<PrimitiveMesh>(42);
    frame();
    frame();
    int reports = 0;
    // Adds one for each error text that contains the object's path. Two frames were drawn, so a
    // report made at each frame would give 2.
    for (const auto& e : w.errors()) reports += e.find("/Odd") != std::string::npos;
    EXPECT_EQ(reports, 1);
    Vec3 c = Camera::main()->worldToScreenPoint(Vec3(0, 0, 0)) - Vec3(25, 0, 0);
    EXPECT_GT(at(c).r, 60) << "the rest of the scene is still drawn";
}

TEST_P(Scene, HiddenAndLayerMaskedRenderersAreNotDrawn) {
    ASSERT_TRUE(w.loadSceneJson(kScene));
    auto* cube = w.find("Cube");
    Vec3 c = Camera::main()->worldToScreenPoint(Vec3(0, 0, 0)) - Vec3(25, 0, 0);  // on the lit face
    // Each row holds a way to hide the cube and the way back. The last undo restores the camera's
    // mask but leaves the cube on its new layer, which is enough because a mask with every bit set
    // includes that layer.
    struct Case {
        const char* what;
        std::function<void()> change, undo;
    } cases[] = {
        {"renderer off", [&] { cube->getComponent<MeshRenderer>()->setEnabled(false); },
         [&] { cube->getComponent<MeshRenderer>()->setEnabled(true); }},
        {"object inactive", [&] { cube->setActive(false); }, [&] { cube->setActive(true); }},
        {"layer culled", [&] { Camera::main()->cullingMask = ~Layers::mask("Enemy"), cube->setLayer(Layers::nameToLayer("Enemy")); },
         [&] { Camera::main()->cullingMask = ~0u; }},
    };
    // Each round first draws the cube as visible, which also proves that the undo of the round
    // before worked. The limits of 60 and 40 lie on either side of the gap between the lit red
    // face and the background of about 26.
    for (auto& k : cases) {
        frame();
        EXPECT_GT(at(c).r, 60) << k.what << ": drawn before";
        k.change();
        frame();
        EXPECT_LT(at(c).r, 40) << k.what;
        k.undo();
    }
}

TEST_P(Scene, ParticleBurstAddsBrightness) {
    ASSERT_TRUE(w.loadSceneJson(kScene));
    auto* fx = SceneObject::create("Burst");
    fx->transform().setPosition({2, 1, 0});
    auto* ps = fx->addComponent<ParticleSystem>();
    // With emission and shape off and no speed, the particles come from emit() alone and stay at
    // the object's position. A lifetime of 10 keeps all 30 alive for the frame, so the result does
    // not depend on chance or timing.
    ps->emission.enabled = false;
    ps->startSpeed = 0;
    ps->startLifetime = 10;
    ps->startSize = 0.8f;
    ps->startColor = ColorRange(Color(1, 0.5f, 0.1f, 0.8f));
    ps->shape.enabled = false;
    Vec3 p = Camera::main()->worldToScreenPoint(Vec3(2, 1, 0));
    frame();
    // This sample has to be taken before the burst. The point lies beside the cube, so it holds
    // plain background, which is why it can also serve as the reference for the spot 60 pixels
    // higher.
    Rgb before = at(p);
    ps->emit(30);
    frame();
    save("particles");
    ASSERT_EQ(ps->particleCount(), 30);
    Rgb after = at(p);
    EXPECT_GT(after.r, before.r + 100) << "additive particles brighten the background";
    EXPECT_GE(after.g, before.g);
    EXPECT_GE(after.b, before.b) << "adding never darkens";
    Rgb outside = at(p + Vec3(0, 60, 0));
    EXPECT_NEAR(outside.sum(), before.sum(), 6) << "the burst stays where its particles are";
}

TEST_P(Scene, CanvasDrawsAChineseLabelAndAFilledBar) {
    ASSERT_TRUE(w.loadSceneJson(kScene));
    auto* canvasObj = SceneObject::create("HUD");
    canvasObj->addComponent<Canvas>()->setSortingOrder(5);
    // A bar 300 × 30 with its bottom-left corner at (40, 40), filled to 60 %.
    auto* barObj = SceneObject::create("Bar", canvasObj);
    auto* barRect = barObj->addComponent<RectTransform>();
    // With anchors and pivot all at zero, the anchored position is the distance from the canvas's
    // bottom-left corner to the bar's. The pixel checks below count from the same corner.
    barRect->setAnchors({0, 0}, {0, 0});
    barRect->setPivot({0, 0});
    barRect->setSizeDelta({300, 30});
    barRect->setAnchoredPosition({40, 40});
    auto* bar = barObj->addComponent<Image>();
    bar->setColor(Color(0.1f, 0.9f, 0.2f));
    bar->setType(ImageType::Filled);
    bar->setFillMethod(FillMethod::Horizontal);
    // 60 % of 300 is 180, so the fill ends at x = 40 + 180 = 220. The samples at 217 and 223 stay
    // 3 pixels clear of that edge on each side.
    bar->setFillAmount(0.6f);
    // A label in a 300 × 60 box with its bottom-left corner at (40, 250).
    auto* labelObj = SceneObject::create("Label", canvasObj);
    auto* labelRect = labelObj->addComponent<RectTransform>();
    labelRect->setAnchors({0, 0}, {0, 0});
    labelRect->setPivot({0, 0});
    labelRect->setSizeDelta({300, 60});
    labelRect->setAnchoredPosition({40, 250});
    auto* label = labelObj->addComponent<Text>();
    auto font = std::make_shared<Font>();
    font->name = "TestChinese";
    font->family = "WenQuanYi Micro Hei";
    label->setFont(font);
    // Five characters at size 36 take up roughly 180 of the box's 300 units, so the centred line
    // has room and no glyph should reach past the box.
    label->setText("生命提升↑");
    label->setFontSize(36);
    label->setColor(Color(1, 1, 0.2f));
    label->setAlignment(TextAnchor::MiddleCenter);

    frame();
    save("canvas");
    // The bar: coloured up to 60 % of its width (x 40..220), background beyond.
    for (int x : {42, 100, 200, 217}) {
        // The bar reaches from y = 40 to 70, so 55 is its middle row, and the samples at 36 and 74
        // lie 4 pixels outside it.
        Rgb p = at(x, 55);
        EXPECT_GT(p.g, 200) << "filled at x=" << x;
        EXPECT_LT(p.r, 60) << x;
    }
    for (int x : {223, 260, 330}) EXPECT_LT(at(x, 55).g, 40) << "not filled at x=" << x;
    EXPECT_LT(at(100, 36).g, 40) << "nothing below the bar";
    EXPECT_LT(at(100, 74).g, 40) << "nothing above the bar";

    // The label: glyph pixels inside its box, none around it.
    int inside = 0, outside = 0;
    for (int y = 230; y < 330; ++y)
        for (int x = 20; x < 360; ++x) {
            Rgb p = at(x, y);
            // Ink means strong red and green with little blue, which fits the label's yellow. The
            // green bar and the red cube each lack one of the strong channels, and the grey
            // background is too dark, so none of them is counted.
            bool ink = p.r > 120 && p.g > 120 && p.b < 100;
            // The scan reaches 20 pixels beyond the box on each side. Without that margin, glyphs
            // that spill over the edge would go unnoticed.
            bool inBox = x >= 40 && x < 340 && y >= 250 && y < 310;
            (inBox ? inside : outside) += ink;
        }
    EXPECT_GT(inside, 300) << "glyph pixels inside the label";
    EXPECT_EQ(outside, 0);

    // Emptying the fill removes the bar, and the canvas hides with its object.
    bar->setFillAmount(0);
    frame();
    EXPECT_LT(at(100, 55).g, 40);
    // The bar is filled completely before the canvas is hidden, so the dark pixel checked at the
    // end can only come from hiding the object and not from an empty fill.
    bar->setFillAmount(1);
    frame();
    EXPECT_GT(at(330, 55).g, 200) << "full bar";
    canvasObj->setActive(false);
    frame();
    EXPECT_LT(at(100, 55).g, 40);
}

TEST_P(Scene, BlobShadowDarkensTheGroundUnderAnObject) {
    // There is no light in this scene, just ambient, so the ground has one even brightness and a
    // dark patch on it can only be the blob. Unit has no mesh that could cover the spot.
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 4, -6], "rotation": [30, 0, 0],
       "components": [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0, 1]}]},
      {"name": "Settings", "components": [{"type": "RenderSettings", "ambient": [0.8, 0.8, 0.8]}]},
      {"name": "Ground", "components": [{"type": "MeshRenderer", "mesh": "Plane", "color": [0.8, 0.8, 0.8]}]},
      {"name": "Unit", "position": [0, 0.5, 0], "components": [{"type": "BlobShadow", "size": 2, "opacity": 0.8}]}
    ]})"));
    frame();
    save("blob_shadow");
    Camera* cam = Camera::main();
    Vec3 under = cam->worldToScreenPoint(Vec3(0, 0, 0));
    // At height 0.5 the blob is 2 * (1 - 0.5 * 0.5/4) = 1.875 wide, less than 1 to each side of
    // the centre. A point 3 units away is well clear of it.
    Vec3 aside = cam->worldToScreenPoint(Vec3(3, 0, 0));
    EXPECT_LT(at(under).r, at(aside).r - 60) << "dark under the object";
    w.find("Unit")->transform().setPosition({0, 20, 0});  // out of reach of the ground search
    frame();
    EXPECT_NEAR(at(under).r, at(aside).r, 8);
}

TEST_P(Scene, RadialBlurChangesTheImageAndUnknownEffectsLeaveItAlone) {
    ASSERT_TRUE(w.loadSceneJson(kScene));
    frame();
    // A copy is needed because each frame() replaces the contents of pixels. The same sharp
    // picture is compared with three later frames.
    std::vector<uint8_t> plain = pixels;
    Camera* cam = Camera::main();
    // The effect is kept by reference, so the later setFloat changes the one already on the
    // camera. The reference must not be used after removeImageEffect.
    ImageEffect& blur = cam->addImageEffect("Unlit/RadialBlur");
    blur.setVector("_Center", Vec4(0.5f, 0.5f, 0, 0));
    blur.setFloat("_BlurScale", 0.02f);
    frame();
    save("radial_blur");
    long changed = 0;
    // Steps of 4 bytes visit one channel, red, of each pixel. A difference of 8 or less is not
    // counted as a change.
    for (size_t i = 0; i < pixels.size(); i += 4) changed += std::abs(pixels[i] - plain[i]) > 8;
    EXPECT_GT(changed, 500) << "blurred edges differ from the sharp picture";
    // The centre of the blur stays (nearly) where it was.
    Rgb centre = at(W / 2 - 25, H / 2);
    // The buffer has its rows from the top while at() counts y from the bottom, so y = H / 2 is
    // row H - 1 - H / 2. Row times W plus the column, times 4 bytes, gives the red byte of the
    // same pixel.
    size_t i = (static_cast<size_t>(H - 1 - H / 2) * W + W / 2 - 25) * 4;
    EXPECT_NEAR(centre.r, plain[i], 20);
    // Strength 0 changes nothing.
    blur.setFloat("_BlurScale", 0.f);
    frame();
    long same = 0;
    for (size_t k = 0; k < pixels.size(); k += 4) same += std::abs(pixels[k] - plain[k]) <= 1;
    // Size divided by 4 is the number of pixels. Fewer than 10 of them may differ by more than one
    // level when the strength is 0.
    EXPECT_GT(same, static_cast<long>(pixels.size() / 4) - 10);

    cam->removeImageEffect("Unlit/RadialBlur");
    // The blur is removed first, so the unknown shader is the one effect left. The frame must then
    // equal the sharp one byte for byte, and the log must name the shader.
    cam->addImageEffect("Unlit/NoSuchShader");
    frame();
    EXPECT_EQ(pixels, plain) << "an unknown shader leaves the image untouched";
    EXPECT_TRUE(w.log().contains("Unlit/NoSuchShader"));
}

TEST_P(Scene, ScreenshotWritesTheFrameAsPng) {
    ASSERT_TRUE(w.loadSceneJson(kScene));
    frame();
    // The process id in the name keeps test processes that run at the same time from writing to
    // the same file.
    auto file = std::filesystem::temp_directory_path() / ("brawler-shot-" + std::to_string(::getpid()) + ".png");
    std::string err;
    ASSERT_TRUE(renderer.saveScreenshot(file.string(), err)) << err;
    int x, y, n;
    // The 4 asks for RGBA whatever the file holds, so the index below works on both buffers. The
    // number of channels in the file itself goes to n, which is not used.
    unsigned char* img = stbi_load(file.string().c_str(), &x, &y, &n, 4);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(x, W);
    EXPECT_EQ(y, H);
    // Same pixels as read back (rows from the top), opaque.
    size_t mid = (static_cast<size_t>(H / 2) * W + W / 2 - 25) * 4;
    EXPECT_EQ(img[mid], pixels[mid]);
    EXPECT_EQ(img[mid + 3], 255);
    stbi_image_free(img);
    std::filesystem::remove(file);
    EXPECT_FALSE(renderer.saveScreenshot("/nonexistent-dir/x.png", err));
}

// A grey ground under a sun shining straight down, a flat blue box (of the
// given width) 2 m above it, and a camera looking down at both.
static std::string sunOverBox(const std::string& width) {
    // The width is pasted in as text for the x and z scale, so it must be a valid JSON number.
    // Turning the sun 90 degrees about x makes it shine straight down, which puts the shadow
    // exactly below the box at the same width.
    return R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 6, -8], "rotation": [35, 0, 0],
       "components": [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0, 1]}]},
      {"name": "Sun", "rotation": [90, 0, 0], "components": [{"type": "Light", "intensity": 1, "shadows": true}]},
      {"name": "Settings", "components": [{"type": "RenderSettings", "ambient": [0.2, 0.2, 0.2]}]},
      {"name": "Ground", "components": [{"type": "MeshRenderer", "mesh": "Plane", "color": [0.8, 0.8, 0.8]}]},
      {"name": "Box", "position": [0, 2, 0], "scale": [)" + width + ", 0.2, " + width +
           R"(], "components": [{"type": "MeshRenderer", "color": [0.2, 0.2, 0.9]}]}
    ]})";
}

TEST_P(Scene, DirectionalLightShadowsFallOnTheGroundFromCastersOnly) {
    ASSERT_TRUE(w.loadSceneJson(sunOverBox("2")));
    Camera* cam = Camera::main();
    // The sun shines straight down: the box's shadow is the square under it.
    Vec3 under = cam->worldToScreenPoint(Vec3(0, 0, 0));  // seen below the box, inside its shadow
    // With a width of 2 the shadow ends at x = 1, so the point at 2.5 lies on open ground. Both
    // points have the same surface and light, and the shadow is the one thing that can set them
    // apart.
    Vec3 aside = cam->worldToScreenPoint(Vec3(2.5f, 0, 0));
    frame();
    save("shadow_map");
    EXPECT_LT(at(under).r, at(aside).r - 80) << "shadowed ground is darker";
    EXPECT_GT(at(under).r, 20) << "the ambient light still reaches it";

    w.find("Box")->getComponent<MeshRenderer>()->castShadow = false;
    frame();
    EXPECT_NEAR(at(under).r, at(aside).r, 6) << "a renderer that casts no shadow leaves the ground lit";

    // Casting is switched on again first, so that the missing shadow in the next frame is due to
    // the light's own setting.
    w.find("Box")->getComponent<MeshRenderer>()->castShadow = true;
    w.find("Sun")->getComponent<Light>()->shadows = false;
    frame();
    EXPECT_NEAR(at(under).r, at(aside).r, 6) << "a light without shadows";
}

TEST_P(Scene, GroundThatReceivesNoShadowsStaysLitUnderACaster) {
    ASSERT_TRUE(w.loadSceneJson(sunOverBox("2")));
    Camera* cam = Camera::main();
    Vec3 under = cam->worldToScreenPoint(Vec3(0, 0, 0));
    Vec3 aside = cam->worldToScreenPoint(Vec3(2.5f, 0, 0));
    auto* ground = w.find("Ground")->getComponent<MeshRenderer>();
    // The order off, on, off tests the switch in both directions and shows that no frame keeps the
    // setting of the one before.
    for (bool receives : {false, true, false}) {
        ground->receiveShadows = receives;
        frame();
        if (receives)
            EXPECT_LT(at(under).r, at(aside).r - 80) << "receiving again at the next frame";
        else
            EXPECT_NEAR(at(under).r, at(aside).r, 6) << "lit as if the box were not there";
    }
    // The last frame had a ground that ignores shadows, yet the sun's map must still exist for it.
    // Whether it was drawn or reused doesn't matter here, so the two counts are added.
    EXPECT_EQ(renderer.stats().shadowMapsDrawn + renderer.stats().shadowMapsReused, 1) << "the box still casts";
}

// The sun's map is drawn again only when what it shows could have changed;
// a map kept too long leaves a shadow where its caster no longer is.
TEST_P(Scene, TheSunsShadowMapIsKeptWhileNothingMovesAndRedrawnWhenACasterDoes) {
    ASSERT_TRUE(w.loadSceneJson(sunOverBox("1.5")));
    Camera* cam = Camera::main();
    // The spots lie 1.5 to each side. The box is 1.5 wide, so at the origin it covers x from -0.75
    // to 0.75 and shades neither, while at x = -1.5 it covers -2.25 to -0.75 and shades the left
    // one.
    const Vec3 left = cam->worldToScreenPoint(Vec3(-1.5f, 0, 0)), right = cam->worldToScreenPoint(Vec3(1.5f, 0, 0));
    SceneObject* box = w.find("Box");
    struct Step {
        const char* what;
        std::function<void()> change;
        bool redrawn;
        bool shadowLeft, shadowRight;
    };
    // The steps run in order on one scene and each starts from the state the last one left.
    // Changing the colour must reuse the map, since a shadow doesn't depend on it, while a turn of
    // the box in place must redraw it even though the spot stays covered.
    const Step steps[] = {
        {"first frame", [] {}, true, false, false},
        {"box over the left spot", [&] { box->transform().setPosition({-1.5f, 2, 0}); }, true, true, false},
        {"nothing moved", [] {}, false, true, false},
        {"only its colour changed", [&] { box->getComponent<MeshRenderer>()->material.color = Color(0.9f, 0.2f, 0.2f, 1); },
         false, true, false},
        {"moved to the right", [&] { box->transform().setPosition({1.5f, 2, 0}); }, true, false, true},
        {"turned a quarter round", [&] { box->transform().setRotation(Quat(Vec3(0, glm::radians(45.f), 0))); }, true,
         false, true},
        {"stops casting", [&] { box->getComponent<MeshRenderer>()->castShadow = false; }, true, false, false},
        {"casts again", [&] { box->getComponent<MeshRenderer>()->castShadow = true; }, true, false, true},
        {"a second caster appears", [&] {
             // The second box has the same size and height as the first and stands over the left
             // spot. The first is still on the right, so both spots are now in shadow.
             SceneObject* o = SceneObject::create("Second");
             o->transform().setPosition({-1.5f, 2, 0});
             o->transform().setLocalScale({1.5f, 0.2f, 1.5f});
             o->addComponent<MeshRenderer>();
         }, true, true, true},
    };
    for (const Step& st : steps) {
        st.change();
        frame();
        // The counts cover a single frame. With one shadow light, exactly one of them is 1: either
        // the map was drawn for this frame or the earlier one was used again.
        EXPECT_EQ(renderer.stats().shadowMapsDrawn, st.redrawn ? 1 : 0) << st.what;
        EXPECT_EQ(renderer.stats().shadowMapsReused, st.redrawn ? 0 : 1) << st.what;
        const int l = at(left).r, r = at(right).r;
        // A spot counts as shaded when it is at least 61 levels darker than the other. With the
        // box on the left the first comparison must be true and the second false. When both spots
        // are in the same state, both must be false and the levels nearly equal.
        EXPECT_EQ(l < r - 60, st.shadowLeft && !st.shadowRight) << st.what << ": left " << l << " right " << r;
        EXPECT_EQ(r < l - 60, st.shadowRight && !st.shadowLeft) << st.what << ": left " << l << " right " << r;
        if (st.shadowLeft == st.shadowRight) {
            EXPECT_NEAR(l, r, 8) << st.what;
        }
    }
}

TEST_P(Scene, CamerasDrawInDepthOrderInsideTheirRectangles) {
    ASSERT_TRUE(w.loadSceneJson(kScene));
    auto* second = SceneObject::create("Inset");
    // The second camera stands where the main one does. Its mask of 0 keeps the cube out, so what
    // it adds to the picture is a green rectangle.
    second->transform().setPosition({0, 0, -5});
    auto* cam = second->addComponent<Camera>();
    cam->depth = 1;
    // The four numbers are x, y, width and height as fractions of the picture, so this rectangle
    // starts in the middle and reaches the right edge.
    cam->rect = Vec4(0.5f, 0, 0.5f, 1);  // the right half
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(0, 0.8f, 0, 1);
    cam->cullingMask = 0;  // draws nothing but its background
    frame();
    EXPECT_GT(at(W - 10, H / 2).g, 190) << "the inset covers the right half";
    EXPECT_LT(at(W / 2 - 40, H / 2).g, 60) << "the main picture is left of it";
    EXPECT_GT(at(W / 2 - 40, H / 2).r, 100) << "with the cube's lit face";
    // Lower depths are drawn first. The main camera then clears and paints the whole picture last,
    // so the pixel near the right edge goes back to its dark grey.
    cam->depth = -1;  // now drawn first, and painted over by the main camera
    frame();
    EXPECT_LT(at(W - 10, H / 2).g, 60);
}

TEST_P(Scene, TexturedMaterialsShowTheirPngAndMissingOnesTheirColour) {
    // A data folder of its own with a 2 × 1 texture: red on the left, green on the right.
    test::TempDataFolder folder("tex");
    const std::filesystem::path dir = folder.path();
    std::filesystem::create_directories(dir / "textures");
    const unsigned char px[8] = {255, 0, 0, 255, 0, 255, 0, 255};
    // The last argument is the length of one row in bytes: 2 pixels of 4 bytes each make 8.
    ASSERT_TRUE(stbi_write_png((dir / "textures" / "RedGreen.png").string().c_str(), 2, 1, 4, px, 8));
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // scene is loaded. The file exists but cannot be decoded, a different case from a texture with
    // no file.
    std::ofstream(dir / "textures" / "Broken.png") << "not a png";
    // The boards don't overlap: Board reaches from y = -0.75 to 0.75, while the small ones begin
    // 0.9 above and below the centre. They are unlit, so the colours arrive without shading and
    // can be held to tight limits.
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -3],
       "components": [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0, 1]}]},
      {"name": "Board", "scale": [3, 1.5, 1], "components": [{"type": "MeshRenderer", "mesh": "Quad", "texture": "RedGreen", "lit": false}]},
      {"name": "Missing", "position": [0, 1.1, 0], "scale": [1, 0.4, 1],
       "components": [{"type": "MeshRenderer", "mesh": "Quad", "texture": "NoSuchTexture", "lit": false, "color": [0, 0, 1]}]},
      {"name": "Bad", "position": [0, -1.1, 0], "scale": [1, 0.4, 1],
       "components": [{"type": "MeshRenderer", "mesh": "Quad", "texture": "Broken", "lit": false, "color": [1, 1, 0]}]}
    ]})"));
    frame();
    save("texture");
    Camera* cam = Camera::main();
    // The samples at x = -1 and 1 are well away from the middle of the board, where filtering
    // could mix the two texels.
    Rgb left = at(cam->worldToScreenPoint(Vec3(-1, 0, 0)));
    Rgb right = at(cam->worldToScreenPoint(Vec3(1, 0, 0)));
    EXPECT_GT(left.r, 200);
    EXPECT_LT(left.g, 60);
    EXPECT_GT(right.g, 200);
    EXPECT_LT(right.r, 60);
    Rgb missing = at(cam->worldToScreenPoint(Vec3(0, 1.1f, 0)));
    EXPECT_GT(missing.b, 200) << "drawn in its colour";
    Rgb bad = at(cam->worldToScreenPoint(Vec3(0, -1.1f, 0)));
    EXPECT_GT(bad.r, 200);
    EXPECT_GT(bad.g, 200);
    // Falling back to the material colour must not be silent: the log has to name both the missing
    // and the broken texture.
    EXPECT_TRUE(w.log().contains("NoSuchTexture"));
    EXPECT_TRUE(w.log().contains("Broken"));
}

// Runs each test above once for every target, and TargetName builds the suffix that tells the runs
// apart. The macros paste the suite name into identifiers, which a qualified name such as
// gfx::GfxTest would not allow, hence the alias Scene.
INSTANTIATE_TEST_SUITE_P(Targets, Scene, ::testing::Values(gfx::Target::Window, gfx::Target::Offscreen, gfx::Target::Gles),
                         gfx::TargetName());
