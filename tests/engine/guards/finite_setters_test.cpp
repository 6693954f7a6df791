// Every engine setter that needs a finite number refuses NaN and the
// infinities the same way: its state stays as it was and one error line of
// one form names who was given what.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "engine/audio/audio_mixer.h"
#include "engine/core/finite_check.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/input/input_feed.h"
#include "engine/input/virtual_input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "support/test_world.h"

using namespace eng;

namespace {

// Holds the objects that the scene-bound rows of Setters work on. The nesting matters: Img inside
// Canvas gives the path "/Canvas/Img" that the expected error lines spell out, so renaming or
// moving an object means changing those rows too. Body has gravity off, so stepping the world does
// not set it falling.
constexpr const char* SceneJson = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasGroup"}], "children": [
    {"name": "Img", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
    {"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
    {"name": "Bar", "components": [{"type": "RectTransform"}, {"type": "Slider"}]}]},
  {"name": "Sparks", "components": [{"type": "ParticleSystem"}]},
  {"name": "Cam", "components": [{"type": "Camera"}]},
  {"name": "Body", "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider"}]}]})";

// Finds an object by name and returns its component of type T. Both must be in SceneJson, so a new
// row in Setters may need a new object or component there.
template <class T>
T& the(test::TestWorld& w, const char* object) {
    SceneObject* o = w.find(object);
    EXPECT_NE(o, nullptr) << object;
    T* c = o ? o->getComponent<T>() : nullptr;
    EXPECT_NE(c, nullptr) << object;
    return *c;
}

// One row for each setter under test. The owner and what fields, joined by a colon, must appear in
// the error line, and read must return the very number that set changes.
struct Setter {
    const char* name;
    const char* owner;  // how the line names who was given the value
    const char* what;
    float good;         // set first, so the state to keep is known
    // For a vector or a rotation only one component takes the value and the others stay finite, so
    // a single bad component has to be enough to refuse the whole.
    std::function<void(test::TestWorld&, float)> set;
    std::function<float(test::TestWorld&)> read;
};

// Only the address is used, as the identity of the virtual source. Since it is the same for both
// calls, the bad value is aimed at the entry that the good one made.
const int VirtualSource = 0;

// The owner is the name the engine reports, which need not be the type the row looks up: the fade
// alpha of an Image is reported as a Graphic's. The value read back need not equal the good value
// either. The Horizontal axis, for one, has a dead zone, so the test compares two readings and
// never a reading with the value it set.
const Setter Setters[] = {
    {"GraphicFadeAlpha", "Graphic on \"/Canvas/Img\"", "fade alpha", 0.5f,
     [](auto& w, float v) { the<Image>(w, "Img").setFadeAlpha(v); },
     [](auto& w) { return the<Image>(w, "Img").fadeAlpha(); }},
    {"CanvasGroupAlpha", "CanvasGroup on \"/Canvas\"", "alpha", 0.5f,
     [](auto& w, float v) { the<CanvasGroup>(w, "Canvas").setAlpha(v); },
     [](auto& w) { return the<CanvasGroup>(w, "Canvas").alpha(); }},
    {"ImageFillAmount", "Image on \"/Canvas/Img\"", "fillAmount", 0.4f,
     [](auto& w, float v) { the<Image>(w, "Img").setFillAmount(v); },
     [](auto& w) { return the<Image>(w, "Img").fillAmount(); }},
    {"TextLineSpacing", "Text on \"/Canvas/Label\"", "lineSpacing", 1.5f,
     [](auto& w, float v) { the<Text>(w, "Label").setLineSpacing(v); },
     [](auto& w) { return the<Text>(w, "Label").lineSpacing(); }},
    {"SliderValue", "Slider on \"/Canvas/Bar\"", "value", 0.25f,
     [](auto& w, float v) { the<Slider>(w, "Bar").setValue(v); },
     [](auto& w) { return the<Slider>(w, "Bar").value(); }},
    {"SliderMinValue", "Slider on \"/Canvas/Bar\"", "minValue", -2.f,
     [](auto& w, float v) { the<Slider>(w, "Bar").setMinValue(v); },
     [](auto& w) { return the<Slider>(w, "Bar").minValue(); }},
    {"SliderMaxValue", "Slider on \"/Canvas/Bar\"", "maxValue", 3.f,
     [](auto& w, float v) { the<Slider>(w, "Bar").setMaxValue(v); },
     [](auto& w) { return the<Slider>(w, "Bar").maxValue(); }},
    {"RectTransformAnchoredPosition", "RectTransform on \"/Canvas/Img\"", "anchoredPosition", 7.f,
     [](auto& w, float v) { the<RectTransform>(w, "Img").setAnchoredPosition(Vec2(1, v)); },
     [](auto& w) { return the<RectTransform>(w, "Img").anchoredPosition().y; }},
    {"RectTransformSizeDelta", "RectTransform on \"/Canvas/Img\"", "sizeDelta", 40.f,
     [](auto& w, float v) { the<RectTransform>(w, "Img").setSizeDelta(Vec2(v, 10)); },
     [](auto& w) { return the<RectTransform>(w, "Img").sizeDelta().x; }},
    {"ParticleSimulateTime", "ParticleSystem on \"/Sparks\"", "simulate time", 0.25f,
     [](auto& w, float v) { the<ParticleSystem>(w, "Sparks").simulate(v); },
     [](auto& w) { return the<ParticleSystem>(w, "Sparks").time(); }},
    {"CameraAspect", "Camera on \"/Cam\"", "aspect", 2.f,
     [](auto& w, float v) { the<Camera>(w, "Cam").setAspect(v); },
     [](auto& w) { return the<Camera>(w, "Cam").aspect(); }},
    {"MixerBusVolume", "AudioMixer: bus \"Music\"", "volume", 0.5f,
     [](auto&, float v) { AudioMixer::current()->setBusVolume("Music", v); },
     [](auto&) { return AudioMixer::current()->busVolume("Music"); }},
    {"FedAxis", "InputFeed: axis \"Horizontal\"", "value", 0.5f,
     [](auto& w, float v) {
         // A fed value waits for the next frame, so the step belongs to setting it. Without the
         // step, read would return the value from before the feed.
         InputFeed::setAxis("Horizontal", v);
         w.step();
     },
     [](auto&) { return Input::getAxisRaw("Horizontal"); }},
    {"RigidbodyVelocity", "Rigidbody on \"/Body\"", "velocity", 0.5f,
     [](auto& w, float v) { the<Rigidbody>(w, "Body").setVelocity(Vec3(v, 0, 0)); },
     [](auto& w) { return the<Rigidbody>(w, "Body").velocity().x; }},
    {"RigidbodyAngularVelocity", "Rigidbody on \"/Body\"", "angular velocity", 0.5f,
     [](auto& w, float v) { the<Rigidbody>(w, "Body").setAngularVelocity(Vec3(0, v, 0)); },
     [](auto& w) { return the<Rigidbody>(w, "Body").angularVelocity().y; }},
    {"RigidbodyPosition", "Rigidbody on \"/Body\"", "position", 2.f,
     [](auto& w, float v) { the<Rigidbody>(w, "Body").setPosition(Vec3(v, 0, 0)); },
     [](auto& w) { return the<Rigidbody>(w, "Body").position().x; }},
    {"RigidbodyRotation", "Rigidbody on \"/Body\"", "rotation", 0.5f,
     [](auto& w, float v) { the<Rigidbody>(w, "Body").setRotation(Quat(1, v, 0, 0)); },
     [](auto& w) { return the<Rigidbody>(w, "Body").rotation().x; }},
    {"RigidbodyForce", "Rigidbody on \"/Body\"", "force", 0.5f,
     [](auto& w, float v) { the<Rigidbody>(w, "Body").addForce(Vec3(v, 0, 0), ForceMode::VelocityChange); },
     [](auto& w) { return the<Rigidbody>(w, "Body").velocity().x; }},
    {"RigidbodyMass", "Rigidbody on \"/Body\"", "mass", 3.f,
     [](auto& w, float v) { the<Rigidbody>(w, "Body").setMass(v); },
     [](auto& w) { return the<Rigidbody>(w, "Body").mass(); }},
    {"RigidbodyDrag", "Rigidbody on \"/Body\"", "drag", 0.5f,
     [](auto& w, float v) { the<Rigidbody>(w, "Body").setDrag(v); },
     [](auto& w) { return the<Rigidbody>(w, "Body").drag(); }},
    {"RigidbodyAngularDrag", "Rigidbody on \"/Body\"", "angular drag", 0.5f,
     [](auto& w, float v) { the<Rigidbody>(w, "Body").setAngularDrag(v); },
     [](auto& w) { return the<Rigidbody>(w, "Body").angularDrag(); }},
    {"ColliderFriction", "BoxCollider on \"/Body\"", "friction", 0.5f,
     [](auto& w, float v) { the<BoxCollider>(w, "Body").setFriction(v); },
     [](auto& w) { return the<BoxCollider>(w, "Body").friction(); }},
    {"BoxColliderSize", "BoxCollider on \"/Body\"", "size", 2.f,
     [](auto& w, float v) { the<BoxCollider>(w, "Body").setSize(Vec3(v, 1, 1)); },
     [](auto& w) { return the<BoxCollider>(w, "Body").size().x; }},
    {"VirtualAxis", "VirtualInput: axis \"Horizontal\"", "value", 0.5f,
     [](auto& w, float v) {
         VirtualInput::setAxis("Horizontal", v, &VirtualSource);
         w.step();
     },
     [](auto&) { return Input::getAxisRaw("Horizontal"); }},
};

// A value to refuse, with the name it gives the test and the text it must have in the error line.
struct Bad {
    const char* name;
    float value;
    const char* text;
};
const Bad BadValues[] = {
    {"NaN", std::numeric_limits<float>::quiet_NaN(), "nan"},
    {"Infinity", std::numeric_limits<float>::infinity(), "inf"},
    {"MinusInfinity", -std::numeric_limits<float>::infinity(), "-inf"},
};

// Each of the 24 setters meets each of the 3 bad values, which makes 72 tests, and each has a
// world of its own so that no state carries over.
class FiniteSetters : public ::testing::TestWithParam<std::tuple<Setter, Bad>> {};

TEST_P(FiniteSetters, RefuseTheValueKeepTheirStateAndSayOneLineOfTheSameForm) {
    const auto& [setter, bad] = GetParam();
    test::TestWorld w;
    ASSERT_TRUE(w.loadSceneJson(SceneJson));
    w.step();
    setter.set(w, setter.good);
    // This reading is the reference for the check after the bad call. It has to be finite, since
    // NaN compares unequal even to itself.
    const float before = setter.read(w);
    ASSERT_TRUE(std::isfinite(before));
    // Clearing the log here means that the count below covers the refused call alone, not the
    // loading of the scene or the good value.
    w.log().clear();

    setter.set(w, bad.value);

    // The comparison is exact on purpose: a refusal must not recompute the value. A NaN that got
    // through would fail here as well, because it equals nothing.
    EXPECT_EQ(setter.read(w), before) << "the state stays as it was";
    const auto errors = w.errors();
    // Two lines would mean that the value was checked, or let through, at more than one level.
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    const std::string line = std::string(setter.owner) + ": " + setter.what;
    EXPECT_NE(errors[0].find(line), std::string::npos) << errors[0];
    const size_t form = errors[0].find(" is not a finite number (");
    ASSERT_NE(form, std::string::npos) << errors[0];
    // The search starts at the fixed phrase, so letters such as "inf" or "nan" earlier in the line
    // cannot satisfy it.
    EXPECT_NE(errors[0].find(bad.text, form), std::string::npos) << "the line names the value: " << errors[0];
}

INSTANTIATE_TEST_SUITE_P(Setters, FiniteSetters, ::testing::Combine(::testing::ValuesIn(Setters), ::testing::ValuesIn(BadValues)),
                         [](const auto& info) {
                             // GoogleTest wants unique names of letters, digits and underscores,
                             // hence plain words in the name fields. A full name reads like
                             // SliderValue_NaN.
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// The value text of the line, for numbers and vectors alike.
TEST(FiniteCheck, NamesTheValueItRefusedAndPassesFiniteOnesSilently) {
    LogCapture log;
    int asked = 0;
    // The owner is passed as a callable, so its name is built only when there is something to
    // report. The counter proves that the two finite values never ask for it.
    auto owner = [&] {
        ++asked;
        return std::string("Thing");
    };
    EXPECT_TRUE(checkFinite(1.5f, owner, "size"));
    EXPECT_TRUE(checkFinite(Vec2(0, -3), owner, "size"));
    EXPECT_EQ(asked, 0) << "the owner is named only for a refused value";
    EXPECT_FALSE(log.hasErrors());
    // One infinite component refuses the vector, and the line prints all three. The optional last
    // argument is the note that ends the line after a semicolon.
    EXPECT_FALSE(checkFinite(Vec3(1, std::numeric_limits<float>::infinity(), 2), owner, "offset", "kept"));
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("Thing: offset is not a finite number ((1, inf, 2)); kept"), std::string::npos)
        << log.errors()[0];
}

}  // namespace
