// Curves and gradients: evaluation and reading from data.
#include <gtest/gtest.h>

#include "engine/anim/animation_curve.h"
#include "engine/anim/gradient.h"

using namespace eng;

namespace {
// Stands in for the loader's context. The curves and gradients read here refer to no scene
// objects, so the deferred callback is dropped without being run; a type that needs such
// references could not be read through it.
struct NoRefs : LoadContext {
    void deferObject(const std::string&, std::function<void(SceneObject*)>) override {}
    SceneObject* currentObject() const override { return nullptr; }
};

template <class T>
bool read(T& out, const char* text, std::string& err) {
    NoRefs ctx;
    return readValue(out, Json::parse(text), ctx, err);
}
}  // namespace

// Outside its keys a curve holds the nearest end value, and between them it follows a cubic set by
// the values and tangents of both neighbours.
TEST(AnimationCurve, HermiteSegmentsClampedAtTheEnds) {
    struct Case {
        const char* what;
        AnimationCurve curve;
        float t, want;
    };
    // With flat tangents a segment is 3s² - 2s³: at s = 0.25 that is 0.1875 - 0.03125 = 0.15625. A
    // key lists time, value, in-tangent and out-tangent.
    const Case cases[] = {
        {"linear inside", AnimationCurve::linear(0, 0, 2, 4), 0.5f, 1.f},
        {"linear before the first key", AnimationCurve::linear(0, 0, 2, 4), -1.f, 0.f},
        {"linear after the last key", AnimationCurve::linear(0, 0, 2, 4), 5.f, 4.f},
        {"flat tangents: smooth step at a quarter", AnimationCurve::easeInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        {"flat tangents: half way", AnimationCurve::easeInOut(0, 0, 1, 1), 0.5f, 0.5f},
        // A bump 0 -> 1 -> 0 with flat keys, as a blink or shake curve.
        {"bump peak", AnimationCurve({{0, 0}, {0.5f, 1}, {1, 0}}), 0.5f, 1.f},
        {"bump second segment", AnimationCurve({{0, 0}, {0.5f, 1}, {1, 0}}), 0.75f, 0.5f},
        // Steep out-tangent: h10 term = (s^3 - 2s^2 + s) * dt * out = 0.125 * 1 * 4 at s = 0.5.
        {"tangents count", AnimationCurve({{0, 0, 0, 4}, {1, 0, 0, 0}}), 0.5f, 0.5f},
        {"keys out of order are sorted", AnimationCurve({{1, 1, 1, 1}, {0, 0, 1, 1}}), 0.25f, 0.25f},
        {"one key is a constant", AnimationCurve({{0.3f, 7}}), 2.f, 7.f},
        {"no keys", AnimationCurve(), 0.5f, 0.f},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.curve.evaluate(c.t), c.want, 1e-5f) << c.what;
}

TEST(AnimationCurve, ReadsFromData) {
    AnimationCurve c;
    std::string err;
    // A key may be a pair, an object or four numbers. The middle key comes last here, so the
    // reader's result has to be in time order for the end value to be 2.
    ASSERT_TRUE(read(c, R"([[0, 0], {"time": 1, "value": 2, "inTangent": 2, "outTangent": 2}, [0.5, 1, 2, 2]])", err))
        << err;
    EXPECT_EQ(c.length(), 3);
    EXPECT_NEAR(c.evaluate(1.f), 2.f, 1e-6f);
    // Reading into a used curve replaces its keys; any left from before would bend the constant 1.
    ASSERT_TRUE(read(c, R"({"keys": [[0, 1], [1, 1]]})", err)) << err;
    EXPECT_FLOAT_EQ(c.evaluate(0.4f), 1.f);

    const char* bad[] = {R"(3)", R"([[0]])", R"([[0, "x"]])", R"([{"time": 0}])", R"([{"t": 0, "value": 1}])",
                         R"({"kes": []})"};
    for (const char* b : bad) {
        // Emptied first, so a rejection that sets no message is noticed.
        err.clear();
        EXPECT_FALSE(read(c, b, err)) << b;
        EXPECT_FALSE(err.empty()) << b;
    }
}

TEST(Gradient, BlendsColourAndAlphaKeysSeparately) {
    Gradient g({{Color(1, 0, 0), 0.f}, {Color(0, 0, 1), 1.f}}, {{1.f, 0.f}, {0.f, 0.5f}});
    // Each list uses its own neighbours: colour is a quarter of the way from 0 to 1, while alpha
    // is half-way from 0 to 0.5.
    Color mid = g.evaluate(0.25f);
    EXPECT_FLOAT_EQ(mid.r, 0.75f);
    EXPECT_FLOAT_EQ(mid.b, 0.25f);
    EXPECT_FLOAT_EQ(mid.a, 0.5f);
    EXPECT_FLOAT_EQ(g.evaluate(0.8f).a, 0.f);   // past the last alpha key
    EXPECT_EQ(g.evaluate(-3.f), Color(1, 0, 0, 1));  // clamped to 0..1
    EXPECT_EQ(g.evaluate(9.f), Color(0, 0, 1, 0));

    g.mode = GradientMode::Fixed;  // each key holds until the next one
    EXPECT_EQ(g.evaluate(0.f), Color(1, 0, 0, 1));
    // Between two keys the later one counts: blue comes from time 1 and alpha 0 from time 0.5.
    EXPECT_EQ(g.evaluate(0.25f), Color(0, 0, 1, 0));

    // A gradient without keys of its own is opaque white.
    EXPECT_EQ(Gradient().evaluate(0.3f), Color::white());
}

// Both key lists accept pairs and objects, and a colour may be a hex string or an array of
// channels.
TEST(Gradient, ReadsFromData) {
    Gradient g;
    std::string err;
    ASSERT_TRUE(read(g, R"({"colorKeys": [{"time": 0, "color": "#ff0000"}, [1, [0, 1, 0]]],
                            "alphaKeys": [[0, 0], {"time": 1, "alpha": 1}]})",
                     err))
        << err;
    Color c = g.evaluate(0.5f);
    EXPECT_NEAR(c.r, 0.5f, 1e-6f);
    EXPECT_NEAR(c.g, 0.5f, 1e-6f);
    EXPECT_NEAR(c.a, 0.5f, 1e-6f);

    const char* bad[] = {R"([])", R"({"colorKeys": [[0, "nocolour"]]})", R"({"alphaKeys": [[0]]})",
                         R"({"mode": "Smooth"})", R"({"colourKeys": []})"};
    for (const char* b : bad) {
        err.clear();
        EXPECT_FALSE(read(g, b, err)) << b;
        EXPECT_FALSE(err.empty()) << b;
    }
}
