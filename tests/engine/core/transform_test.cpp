#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "support/test_world.h"

using namespace eng;

namespace {

// Root → Mid → Leaf, each a unit to the right of its parent.
struct Chain : ::testing::Test {
    test::TestWorld w;
    SceneObject* root = SceneObject::create("Root");
    SceneObject* mid = SceneObject::create("Mid", root);
    SceneObject* leaf = SceneObject::create("Leaf", mid);
    void SetUp() override {
        mid->transform().setLocalPosition({1, 0, 0});
        leaf->transform().setLocalPosition({1, 0, 0});
    }
};

}  // namespace

TEST_F(Chain, EveryMoveOfAnAncestorIsSeenBelowEvenWhenNothingReadInBetween) {
    // Marking stops at a transform that is dirty already; the counts and the
    // matrices below must still follow every move.
    struct Step {
        const char* what;
        SceneObject* moved;
        Vec3 to;
        Vec3 leafAt;
    };
    const Step steps[] = {
        {"root moves", root, {5, 0, 0}, {7, 0, 0}},
        {"root moves again before anything is read", root, {10, 0, 0}, {12, 0, 0}},
        {"the middle moves while the leaf is still dirty", mid, {0, 0, 3}, {11, 0, 3}},
        {"the leaf itself", leaf, {0, 2, 0}, {10, 2, 3}},
    };
    uint64_t seen = leaf->transform().changeCount();
    for (const auto& s : steps) {
        // Two moves without reading anything in between; the count is read
        // before any matrix and must move on each.
        s.moved->transform().setLocalPosition(s.to + Vec3(0, 0, 100));
        EXPECT_GT(leaf->transform().changeCount(), seen) << s.what;
        seen = leaf->transform().changeCount();
        s.moved->transform().setLocalPosition(s.to);
        EXPECT_GT(leaf->transform().changeCount(), seen) << s.what << " (second move)";
        seen = leaf->transform().changeCount();
        EXPECT_EQ(leaf->transform().position(), s.leafAt) << s.what;
        // Setting the same place again is no move.
        s.moved->transform().setLocalPosition(s.to);
        EXPECT_EQ(leaf->transform().changeCount(), seen) << s.what << " (same place)";
    }
}

TEST_F(Chain, ALeafMoveLeavesItsAncestorsCountsAlone) {
    const uint64_t rootCount = root->transform().changeCount();
    const uint64_t midCount = mid->transform().changeCount();
    leaf->transform().setLocalPosition({0, 1, 0});
    EXPECT_EQ(root->transform().changeCount(), rootCount);
    EXPECT_EQ(mid->transform().changeCount(), midCount);
    EXPECT_GT(leaf->transform().changeCount(), midCount);
}

TEST_F(Chain, AReparentedLeafFollowsItsNewParentOnly) {
    SceneObject* other = SceneObject::create("Other");
    other->transform().setPosition({0, 0, 10});
    (void)leaf->transform().position();
    leaf->transform().setParent(&other->transform(), false);
    const uint64_t before = leaf->transform().changeCount();
    root->transform().setLocalPosition({100, 0, 0});
    EXPECT_EQ(leaf->transform().changeCount(), before) << "the old parent no longer moves it";
    other->transform().setLocalPosition({0, 0, 20});
    EXPECT_GT(leaf->transform().changeCount(), before);
    EXPECT_EQ(leaf->transform().position(), Vec3(1, 0, 20));
}
