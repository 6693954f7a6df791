/*
 * Checks the single number that sums up a runtime's state: it must change when the state does and
 * stay the same when only addresses or tiny rounding errors differ. A scene whose component fills
 * many kinds of field is loaded into a fresh world, its digest taken, one change applied and the
 * digest taken again. The changes are listed in two tables, one for fields and one for objects,
 * each entry saying whether the digest should move. A last test feeds special floating-point
 * values straight into the hash.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/field_digest.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "probes.h"
#include "support/test_world.h"

using namespace eng;

namespace {

// The references point to an object, a component and a weakly held object, so that each way of
// referring is part of the digest. Two of them name Spot, a child of the object that holds them.
const char* kScene = R"({"objects": [
  {"name": "Level", "position": [1, 2, 3],
   "components": [{"type": "Settings", "speed": 2.5, "lives": 7, "flag": true, "title": "走吧",
                   "offset": [1, 0, -1], "tint": "#ff000080", "mood": "Angry", "steps": [0.1, 0.2],
                   "inner": {"count": 4, "label": "x"}, "inners": [{"count": 1}, {"count": 2}],
                   "target": "@/Level/Spot", "receiver": "@/Level/Spot:Receiver", "weakTarget": "@/Other"}],
   "children": [{"name": "Spot", "components": [{"type": "Receiver"}]}]},
  {"name": "Other", "children": [{"name": "Kid"}]}
]})";

// Loads the scene afresh for each use, so one change cannot affect the next. The pointers stay
// null if the load goes wrong, and a fatal gtest assertion cannot be used in a constructor, so
// tests check s themselves before using it.
struct World {
    test::TestWorld w;
    SceneObject* level = nullptr;
    probe::Settings* s = nullptr;
    World() {
        EXPECT_TRUE(w.loadSceneJson(kScene, "Digest"));
        level = w.find("Level");
        s = level ? level->getComponent<probe::Settings>() : nullptr;
    }
    uint64_t digest() { return stateDigest(w.rt()); }
};

// The same scene built twice, at other addresses, digests alike: references
// count by what they name.
TEST(StateDigest, SameStateInAnotherRuntimeGivesTheSameDigest) {
    // Declared outside the block so that the number outlives the first world, which is gone before
    // the second is built.
    uint64_t first;
    {
        World a;
        ASSERT_NE(a.s, nullptr);
        first = a.digest();
    }
    std::vector<std::unique_ptr<char[]>> shift;  // move the next allocations elsewhere
    for (int i = 0; i < 64; ++i) shift.emplace_back(new char[512]);
    World b;
    ASSERT_NE(b.s, nullptr);
    EXPECT_EQ(b.digest(), first);
}

// The flag is part of the table because both directions matter: a digest that misses a change
// hides a difference, and one that reacts to noise reports a false one.
struct Change {
    const char* name;
    std::function<void(World&)> apply;
    bool changesDigest;
};

// Lets gtest print a failing parameter by its name.
std::ostream& operator<<(std::ostream& os, const Change& c) { return os << c.name; }

class StateDigestChange : public ::testing::TestWithParam<Change> {};

TEST_P(StateDigestChange, CountsWhatMatters) {
    World w;
    ASSERT_NE(w.s, nullptr);
    uint64_t before = w.digest();
    GetParam().apply(w);
    if (GetParam().changesDigest)
        EXPECT_NE(w.digest(), before);
    else
        EXPECT_EQ(w.digest(), before);
}

// Speed 2.5 plus 0.001 must count, while plus 0.000001 must not, although a float can hold that
// difference: numbers are rounded before they are hashed. Negative zero has other bits than zero
// but equals it, so it must hash alike.
INSTANTIATE_TEST_SUITE_P(
    Fields, StateDigestChange,
    ::testing::Values(
        Change{"FloatField", [](World& w) { w.s->speed += 0.001f; }, true},
        Change{"FloatFieldBelowTheRounding", [](World& w) { w.s->speed += 1e-6f; }, false},
        Change{"IntField", [](World& w) { ++w.s->lives; }, true},
        Change{"FlagField", [](World& w) { w.s->flag = false; }, true},
        Change{"TextField", [](World& w) { w.s->title = "走"; }, true},
        Change{"VectorField", [](World& w) { w.s->offset.z = 0; }, true},
        Change{"NegativeZeroIsZero", [](World& w) { w.s->offset.y = -0.f; }, false},
        Change{"ColourAlpha", [](World& w) { w.s->tint.a = 1; }, true},
        Change{"Enumeration", [](World& w) { w.s->mood = probe::Mood::Sleepy; }, true},
        Change{"ListLength", [](World& w) { w.s->steps.push_back(0); }, true},
        Change{"ListEntry", [](World& w) { w.s->steps[1] = 0.3f; }, true},
        Change{"NestedRecord", [](World& w) { w.s->inner.count = 5; }, true},
        Change{"RecordInAList", [](World& w) { w.s->inners[0].label = "y"; }, true},
        Change{"ObjectReferenceCleared", [](World& w) { w.s->target = nullptr; }, true},
        Change{"ObjectReferenceToAnother", [](World& w) { w.s->target = w.w.find("Other"); }, true},
        Change{"ComponentReferenceCleared", [](World& w) { w.s->receiver = nullptr; }, true},
        Change{"HandleCleared", [](World& w) { w.s->weakTarget.reset(); }, true},
        Change{"SpeedNaN", [](World& w) { w.s->speed = std::numeric_limits<float>::quiet_NaN(); }, true},
        Change{"HugeSpeed", [](World& w) { w.s->speed = 3e38f; }, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The same rounding applies to placement: 1.001 counts as a move from 1, 1.000001 does not. Added
// needs no world argument because new objects go into the current runtime.
INSTANTIATE_TEST_SUITE_P(
    Objects, StateDigestChange,
    ::testing::Values(
        Change{"Moved", [](World& w) { w.level->transform().setPosition({1.001f, 2, 3}); }, true},
        Change{"MovedBelowTheRounding", [](World& w) { w.level->transform().setPosition({1.000001f, 2, 3}); },
               false},
        Change{"ChildMovedWithItsParent", [](World& w) { w.w.find("Other")->transform().setPosition({0, 1, 0}); },
               true},
        Change{"Deactivated", [](World& w) { w.w.find("Kid")->setActive(false); }, true},
        Change{"ComponentDisabled", [](World& w) { w.s->setEnabled(false); }, true},
        Change{"Renamed", [](World& w) { w.w.find("Kid")->setName("Kid2"); }, true},
        Change{"Destroyed", [](World& w) { w.w.rt().destroyImmediate(w.w.find("Kid")); }, true},
        Change{"Added", [](World&) { SceneObject::create("New"); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

// NaN, the infinities and a number each hash apart.
TEST(StateDigest, SpecialNumbersAreValuesOfTheirOwn) {
    auto of = [](double v) {
        Digest d;
        d.real(v);
        return d.value();
    };
    // Values too large to scale and round as an integer need care of their own, hence 1e300 beside
    // the infinities. Every pair is compared, so no two may share a hash.
    std::vector<uint64_t> seen = {of(0), of(std::nan("")), of(INFINITY), of(-INFINITY), of(1e300), of(-1e300)};
    for (size_t i = 0; i < seen.size(); ++i)
        for (size_t j = i + 1; j < seen.size(); ++j) EXPECT_NE(seen[i], seen[j]) << i << " vs " << j;
}

}  // namespace
