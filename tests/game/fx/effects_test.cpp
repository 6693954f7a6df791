/*
 * Checks the visual effects one by one: blinking, ground shadow, interface fade, screen-filling
 * quad, radial blur, and the preview scene that plays effect templates. Most fixtures load a JSON
 * scene into a TestWorld, step it by seconds or frames, and read the visible outcome: active
 * flags, renderer flags, scale, opacity or image effect values. Timed checks leave a margin of a
 * few frames around the expected moment. The blur is reached through static calls and a shared
 * instance, so its tests also cover what remains after closing it or destroying it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas_group.h"
#include "game/fx/effects_preview.h"
#include "game/fx/effects_preview_camera.h"
#include "game/fx/fade_effect.h"
#include "game/fx/fill_screen.h"
#include "game/fx/flicker_effect.h"
#include "game/fx/radial_blur.h"
#include "game/fx/simple_blob_shadow.h"
#include "support/test_world.h"

using eng::Vec3;

namespace {

// ---- flicker ---------------------------------------------------------------------

class FlickerTest : public ::testing::Test {
protected:
    test::TestWorld w;
    // The effect sits on the parent and its GFX list points at the two children, so hiding them
    // leaves the object running the effect active.
    void build(bool destroy, const std::string& gfx = R"(["@/Unit/Body", "@/Unit/Head"])") {
        ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "Unit", "components": [
            {"type": "FlickerEffect", "DestroyOnFinish": )" + std::string(destroy ? "true" : "false") +
                                    R"(, "GFX": )" + gfx + R"(}],
          "children": [{"name": "Body", "components": [{"type": "MeshRenderer", "mesh": "Cube"}]},
                       {"name": "Head", "components": [{"type": "MeshRenderer", "mesh": "Sphere"}]}]}]})"));
    }
    // Looked up afresh on each call, because the effect may have destroyed the object since the
    // last one; null is then the expected answer.
    eng::SceneObject* unit() { return w.find("Unit"); }
    bool shown(const char* child) { return unit()->findChild(child)->activeSelf(); }
};

TEST_F(FlickerTest, StartsAfterItsPauseAndEndsTwoSecondsLaterWithEverythingHidden) {
    for (bool destroy : {false, true}) {
        build(destroy);
        // Times are taken relative to this moment, so the second pass does not rely on the clock
        // starting at zero.
        const float t0 = eng::Time::time();
        w.stepSeconds(1.28f);
        ASSERT_TRUE(shown("Body") && shown("Head")) << "no blinking inside the pause";
        int hiddenFrames = 0, shownFrames = 0;
        // The object must survive each frame up to 3.27 s after loading and be finished about 0.1
        // s later, which brackets the end. Counting both states proves real blinking, not one long
        // hidden spell.
        while (eng::Time::time() - t0 < 3.27f) {
            w.step();
            ASSERT_NE(unit(), nullptr) << "not removed before the end";
            EXPECT_EQ(shown("Body"), shown("Head")) << "the set blinks together";
            (shown("Body") ? shownFrames : hiddenFrames)++;
        }
        EXPECT_GT(hiddenFrames, 10);
        EXPECT_GT(shownFrames, 10);
        w.stepSeconds(0.1f);
        if (destroy) {
            EXPECT_EQ(unit(), nullptr);
        } else {
            ASSERT_NE(unit(), nullptr);
            EXPECT_FALSE(shown("Body"));
            EXPECT_FALSE(shown("Head"));
        }
    }
}

// Here the list names the effect's own object. Switching that off would stop the routine driving
// the blinking, so the renderers below it are toggled instead and the object itself stays active
// to the end.
TEST_F(FlickerTest, AnObjectHoldingTheEffectBlinksByItsRenderersAndTheRoutineRunsOn) {
    build(false, R"(["@/Unit"])");
    w.stepSeconds(3.5f);
    ASSERT_TRUE(unit()->activeSelf());
    for (const char* c : {"Body", "Head"})
        EXPECT_FALSE(unit()->findChild(c)->getComponent<eng::MeshRenderer>()->enabled()) << c;
}

// Five frozen seconds exceed the whole run of about 3.3 s, so an effect on real time would already
// have hidden the body. After resuming, the full run still lies ahead.
TEST_F(FlickerTest, StandsStillWhileTheTimeScaleIsZero) {
    build(false);
    eng::Time::setTimeScale(0);
    w.stepSeconds(5);
    EXPECT_TRUE(shown("Body"));
    eng::Time::setTimeScale(1);
    w.stepSeconds(3.5f);
    EXPECT_FALSE(shown("Body"));
}

// ---- blob shadow -----------------------------------------------------------------

class BlobShadowTest : public ::testing::Test {
protected:
    test::TestWorld w;
    game::SimpleBlobShadow* shadow = nullptr;
    // Ground whose top is at y = 0 (layer Environment) and a bone with the shadow below it.
    void build(float boneY, bool player = false) {
        ASSERT_TRUE(w.loadSceneJson(R"({"objects": [
          {"name": "Ground", "layer": "Environment", "position": [0, -0.5, 0], "scale": [20, 1, 20],
           "components": [{"type": "BoxCollider"}]},
          {"name": "Hips", "position": [1, )" + std::to_string(boneY) + R"(, 0.5], "children": [
            {"name": "Shadow", "rotation": [90, 0, 0], "components": [
              {"type": "MeshRenderer", "mesh": "Quad"},
              {"type": "SimpleBlobShadow", "GroundLayerMask": ["Environment"], "_player": )" +
                                    (player ? "true" : "false") + R"(}]}]}]})"));
        // A player's shadow leaves its parent, so the path through Hips would not find it; its
        // name alone does.
        eng::SceneObject* o = player ? w.find("Shadow") : w.find("/Hips/Shadow");
        ASSERT_NE(o, nullptr);
        shadow = o->getComponent<game::SimpleBlobShadow>();
        w.step(2);
    }
    eng::MeshRenderer* mesh() { return shadow->getComponent<eng::MeshRenderer>(); }
};

TEST_F(BlobShadowTest, GrowsWithTheBoneHeightAboveTheGround) {
    struct Case {
        float height, scale;
    } cases[] = {{0.01f, 1.005f}, {1, 1.5f}, {2, 2.0f}, {4, 3.0f}};
    for (auto& c : cases) {
        build(c.height);
        EXPECT_NEAR(shadow->transform().localScale().x, c.scale, 1e-3f) << c.height;
        EXPECT_EQ(shadow->transform().localScale().x, shadow->transform().localScale().z);
        Vec3 p = shadow->transform().position();
        EXPECT_NEAR(p.y, 0.1f, 1e-3f) << "on the ground, lifted by Yoffset";
        EXPECT_NEAR(p.x, 1, 1e-3f);
        EXPECT_TRUE(mesh()->enabled());
    }
}

// Only the renderer is switched off. The component keeps running, which is how it notices ground
// again once the bone returns to height 2.
TEST_F(BlobShadowTest, IsHiddenWithoutGroundInReachAndShownAgainOverGround) {
    build(2);
    eng::SceneObject* hips = w.find("Hips");
    hips->transform().setPosition({1, 15, 0.5});  // beyond rayDist 10
    w.step();
    EXPECT_FALSE(mesh()->enabled());
    hips->transform().setPosition({1, 2, 0.5});
    w.step();
    EXPECT_TRUE(mesh()->enabled());
}

// After detaching, the former parent is held in FollowBone, and position and scale come from
// there: a bone at x -3, height 1 gives x -3 and scale 1.5.
TEST_F(BlobShadowTest, APlayerShadowLeavesItsBoneButStillFollowsIt) {
    build(2, true);
    EXPECT_EQ(shadow->gameObject()->parent(), nullptr);
    EXPECT_EQ(shadow->FollowBone.get(), w.find("Hips"));
    w.find("Hips")->transform().setPosition({-3, 1, 0});
    w.step();
    EXPECT_NEAR(shadow->transform().position().x, -3, 1e-3f);
    EXPECT_NEAR(shadow->transform().localScale().x, 1.5f, 1e-3f);
}

// ---- fade of a user-interface group ------------------------------------------------

class FadeEffectTest : public ::testing::Test {
protected:
    test::TestWorld w;
    game::FadeEffect* fade = nullptr;
    eng::CanvasGroup* group = nullptr;
    // The notice starts inactive, so FadeIn has to activate it before any fade can run. It is
    // reached through its active parent.
    void SetUp() override {
        ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
          "children": [{"name": "Notice", "active": false, "components": [{"type": "RectTransform"},
            {"type": "CanvasGroup"}, {"type": "FadeEffect", "fadeDuration": 0.3}]}]}]})"));
        eng::SceneObject* o = w.find("/Canvas")->findChild("Notice");
        fade = o->getComponent<game::FadeEffect>();
        group = o->getComponent<eng::CanvasGroup>();
    }
    bool shown() { return fade->gameObject()->activeSelf(); }
};

TEST_F(FadeEffectTest, FadesInFromNothingAndStaysShown) {
    fade->FadeIn();
    EXPECT_TRUE(shown());
    // Read before any step: the opacity is set to zero within the call, so the notice never shows
    // a frame at its old opacity.
    EXPECT_EQ(group->alpha(), 0.f);
    w.stepSeconds(0.15f);
    // One frame changes the opacity by (1/60) / 0.3, about 0.056, so the tolerance allows roughly
    // one frame either way.
    EXPECT_NEAR(group->alpha(), 0.5f, 0.08f);
    w.stepSeconds(0.3f);
    EXPECT_EQ(group->alpha(), 1.f);
    EXPECT_TRUE(shown());
}

// Starting again from 1 would make the opacity rise above mid in the next frame. The lower bound
// also rules out a drop straight to zero, and the object is deactivated only when the fade is
// over.
TEST_F(FadeEffectTest, AFadeOutDuringAFadeInGoesOnFromTheCurrentOpacityAndHides) {
    fade->FadeIn();
    w.stepSeconds(0.15f);
    const float mid = group->alpha();
    ASSERT_GT(mid, 0.3f);
    ASSERT_LT(mid, 0.7f);
    fade->FadeOut();
    w.step();
    EXPECT_LT(group->alpha(), mid) << "no jump back to full opacity";
    EXPECT_GT(group->alpha(), mid - 0.1f);
    w.stepSeconds(0.4f);
    EXPECT_EQ(group->alpha(), 0.f);
    EXPECT_FALSE(shown());
}

TEST_F(FadeEffectTest, StandsStillWhileTheTimeScaleIsZero) {
    fade->FadeIn();
    w.stepSeconds(0.1f);
    eng::Time::setTimeScale(0);
    w.step();
    // Taken one frame into the freeze, so the comparison covers frozen frames only.
    const float a = group->alpha();
    w.stepSeconds(1);
    EXPECT_EQ(group->alpha(), a);
    eng::Time::setTimeScale(1);
    w.stepSeconds(0.4f);
    EXPECT_EQ(group->alpha(), 1.f);
}

// ---- fill screen -----------------------------------------------------------------

class FillScreenTest : public ::testing::Test {
protected:
    test::TestWorld w;
    // A camera at the origin looking along +Z (or -Z when turned) and a quad in front.
    Vec3 scaled(float yaw, float quadScale) {
        std::string s = std::to_string(quadScale);
        // EXPECT rather than ASSERT, because ASSERT macros return without a value and do not
        // compile in a function that returns one.
        EXPECT_TRUE(w.loadSceneJson(R"({"objects": [
          {"name": "Cam", "tag": "MainCamera", "rotation": [0, )" + std::to_string(yaw) + R"(, 0],
           "components": [{"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.5}]},
          {"name": "Quad", "position": [0, 0, 0.5], "scale": [)" + s + ", " + s + R"(, 1],
           "components": [{"type": "MeshRenderer", "mesh": "Quad"}, {"type": "FillScreen"}]}]})"));
        w.step();
        return w.find("Quad")->transform().localScale();
    }
};

TEST_F(FillScreenTest, OnlyEverEnlargesTheMesh) {
    // View at the near plane: height 2 × 0.5 × tan 30°, width that × 16/9.
    const float h = 2 * 0.5f * std::tan(glm::radians(30.f));
    const float wdt = h * 1280.f / 720.f;
    struct Case {
        const char* what;
        float yaw, scale;
        Vec3 expected;
    } cases[] = {
        {"small quad grows to the view", 0, 0.1f, {wdt, h, 1}},
        {"big quad keeps its scale", 0, 5, {5, 5, 1}},
        {"camera looking along -Z: x runs the other way and keeps", 180, 0.1f, {0.1f, h, 1}},
    };
    for (auto& c : cases) {
        Vec3 s = scaled(c.yaw, c.scale);
        EXPECT_NEAR(s.x, c.expected.x, 1e-3f) << c.what;
        EXPECT_NEAR(s.y, c.expected.y, 1e-3f) << c.what;
        EXPECT_EQ(s.z, 1.f) << c.what;
    }
}

// ---- radial blur -----------------------------------------------------------------

class RadialBlurTest : public ::testing::Test {
protected:
    test::TestWorld w;
};

// With no camera to attach to, open creates no instance and reports no error, and close must cope
// with there being none.
TEST_F(RadialBlurTest, OpenWithoutAnyCameraDoesNothing) {
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "Empty"}]})"));
    game::RadialBlur::open();
    w.step();
    EXPECT_FALSE(game::RadialBlur::isOpen());
    EXPECT_FALSE(game::RadialBlur::_instance);
    game::RadialBlur::close();
    EXPECT_TRUE(w.errors().empty());
}

TEST_F(RadialBlurTest, OpenPutsABlurOnTheFirstCameraAndCloseSwitchesItOff) {
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "Cam", "components": [{"type": "Camera"}]},
                                                {"name": "Other", "components": [{"type": "Camera"}]}]})"));
    game::RadialBlur::open();
    w.step();
    ASSERT_TRUE(game::RadialBlur::isOpen());
    EXPECT_EQ(game::RadialBlur::_instance->gameObject(), w.find("Cam"));
    auto* cam = w.find("Cam")->getComponent<eng::Camera>();
    // The effect is found by its shader name, which is also how the last lines of this test show
    // that reopening reuses it.
    eng::ImageEffect* e = cam->findImageEffect("Unlit/RadialBlur");
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->enabled);
    EXPECT_FLOAT_EQ(e->getFloat("_BlurScale"), 0.02f);
    EXPECT_EQ(e->getVector("_Center"), eng::Vec4(0.5f, 0.5f, 0, 0));
    EXPECT_EQ(w.find("Other")->getComponent<eng::Camera>()->findImageEffect("Unlit/RadialBlur"), nullptr);

    game::RadialBlur::close();
    w.step();
    EXPECT_FALSE(game::RadialBlur::isOpen());
    // Reads the pointer fetched before close, which relies on close keeping the effect on the
    // camera and only clearing its flag.
    EXPECT_FALSE(e->enabled) << "a disabled blur leaves the image alone";
    game::RadialBlur::open();
    w.step();
    EXPECT_TRUE(cam->findImageEffect("Unlit/RadialBlur")->enabled);
    EXPECT_EQ(w.find("Cam")->getComponents<game::RadialBlur>().size(), 1u) << "no second blur";
}

TEST_F(RadialBlurTest, ASceneBlurIsOffUntilTurnedOnAndItsEffectGoesWithIt) {
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "Cam", "components": [{"type": "Camera"},
        {"type": "RadialBlur", "enabled": false, "SampleStrength": 5}]}]})"));
    w.step();
    auto* cam = w.find("Cam")->getComponent<eng::Camera>();
    const eng::ImageEffect* e = cam->findImageEffect("Unlit/RadialBlur");
    // Both outcomes are accepted: a blur that has never been enabled need not have registered its
    // effect yet.
    EXPECT_TRUE(e == nullptr || !e->enabled);
    game::RadialBlur::open();
    w.step();
    e = cam->findImageEffect("Unlit/RadialBlur");
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->enabled);
    // The scene's strength of 5 becomes 0.05, a hundredth. A newly added blur would show the
    // default 0.02, so this proves open enabled the existing component.
    EXPECT_FLOAT_EQ(e->getFloat("_BlurScale"), 0.05f);
    // Destroys the component, not its object, so the camera survives and can be asked whether the
    // effect was removed with it.
    eng::SceneObject::destroy(game::RadialBlur::_instance.get());
    w.step();
    EXPECT_EQ(cam->findImageEffect("Unlit/RadialBlur"), nullptr);
    EXPECT_FALSE(game::RadialBlur::isOpen());
}

}  // namespace

namespace {

// ---- the effects preview ------------------------------------------------------------

TEST(EffectsPreviewScene, StepsThroughEveryEffectTemplateAndReplaysIt) {
    test::TestWorld w;
    ASSERT_TRUE(w.loadScene("EffectsPreview"));
    w.step();
    auto* p = w.find("Preview")->getComponent<game::EffectsPreview>();
    ASSERT_NE(p, nullptr);
    ASSERT_GE(p->effects.size(), 3u);
    EXPECT_NE(std::find(p->effects.begin(), p->effects.end(), "HitEffect"), p->effects.end());
    std::vector<std::string> seen;
    for (size_t i = 0; i < p->effects.size(); ++i) {
        seen.push_back(p->currentName());
        EXPECT_NE(p->currentInstance(), nullptr) << p->currentName();
        EXPECT_NE(p->label->text().find(p->currentName()), std::string::npos);
        p->Next();
        w.step(3);
    }
    EXPECT_EQ(seen, p->effects) << "each once, in order";
    EXPECT_EQ(p->current, 0) << "wraps round";
    eng::SceneObject* first = p->currentInstance();
    p->Replay();
    w.step();
    // The old pointer is only compared, not followed, since Replay replaces that instance.
    EXPECT_NE(p->currentInstance(), first);
    // From index 0, going back wraps to the last effect.
    p->Previous();
    EXPECT_EQ(p->currentName(), p->effects.back());
    for (const std::string& e : w.errors()) ADD_FAILURE() << e;
}

TEST(EffectsPreviewScene, TheCameraOrbitsWithinItsLimits) {
    test::TestWorld w;
    ASSERT_TRUE(w.loadScene("EffectsPreview"));
    w.step();
    auto* cam = w.find("Main Camera")->getComponent<game::EffectsPreviewCamera>();
    ASSERT_NE(cam, nullptr);
    // Pitch and zoom are pushed far past their limits and must stop at the largest pitch and
    // smallest distance. The position is checked without a step, so Orbit has to move the camera
    // itself.
    cam->Orbit(90, 500, -100);
    EXPECT_EQ(cam->pitch, cam->maxPitch);
    EXPECT_EQ(cam->distance, cam->minDistance);
    EXPECT_NEAR(glm::length(cam->transform().position() - cam->target), cam->minDistance, 1e-3f);
    const Vec3 toTarget = glm::normalize(cam->target - cam->transform().position());
    // A dot product of 1 between unit vectors means the same direction.
    EXPECT_NEAR(glm::dot(cam->transform().forward(), toTarget), 1, 1e-3f) << "it looks at the target";
}

}  // namespace
