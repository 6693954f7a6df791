// Every fighter and enemy has one flat blob shadow, on the ground below its
// hips, that grows as the hips rise; an enemy's shadow is its first child and
// leaves it at start so that it does not turn with the enemy.
#include "enemy_fixture.h"
#include "engine/render/blob_shadow.h"
#include "game/fx/simple_blob_shadow.h"

namespace enemytest {
namespace {

using namespace game;

struct ShadowCase {
    const char* name;
    const char* tpl;
    bool enemy;
};

class UnitShadow : public Strip, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(UnitShadow, OneShadowBelowTheHipsThatGrowsWithTheirHeight) {
    const ShadowCase c = GetParam();
    eng::SceneObject* unit = nullptr;
    if (c.enemy) {
        load(enemy("U", -6.0f, -1.5f, R"("sightDistance": 0)", c.tpl));
        unit = w.find("U");
    } else {
        load(R"({"name": "U", "template": ")" + std::string(c.tpl) + R"(", "position": [-6, 0, -1.5]})");
        unit = w.find("/U/Player");
    }
    ASSERT_NE(unit, nullptr);
    // One shadow of the unit's own (the strip's fighter has its own elsewhere).
    std::vector<SimpleBlobShadow*> mine;
    for (eng::SceneObject* root : w.rt().roots())
        for (SimpleBlobShadow* s : root->getComponentsInChildren<SimpleBlobShadow>(true))
            if (s->FollowBone && s->FollowBone->transform().isChildOf(&unit->transform())) mine.push_back(s);
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_TRUE(unit->getComponentsInChildren<eng::BlobShadow>(true).empty()) << "the old shadow is gone";
    SimpleBlobShadow* s = mine[0];
    eng::SceneObject* hips = s->FollowBone.get();
    EXPECT_EQ(hips->name(), "Hips");
    if (c.enemy) {
        EXPECT_EQ(s->gameObject()->parent(), nullptr) << "an enemy's shadow is detached at start";
        EXPECT_EQ(unit->getComponent<EnemyAI>()->_shadow.get(), s->gameObject());
    } else {
        EXPECT_EQ(s->gameObject()->parent(), unit);
    }
    const eng::Vec3 h = hips->transform().position();
    const eng::Vec3 p = s->transform().position();
    EXPECT_NEAR(p.x, h.x, 1e-3f);
    EXPECT_NEAR(p.z, h.z, 1e-3f);
    EXPECT_NEAR(p.y, s->Yoffset, 0.02f) << "on the floor";
    const float ground = s->transform().localScale().x;
    EXPECT_NEAR(ground, s->BlobShadowSize + h.y / s->DistanceScale, 0.02f);
    // Lifted 1.5 (a jump, a launch): the shadow stays on the floor and grows by 1.5 / DistanceScale.
    unit->getComponent<eng::Rigidbody>()->setIsKinematic(true);
    unit->transform().setPosition(unit->transform().position() + eng::Vec3(0, 1.5f, 0));
    w.step();
    EXPECT_NEAR(s->transform().position().y, s->Yoffset, 0.02f);
    const float lifted = s->transform().localScale().x;
    EXPECT_NEAR(lifted - ground, 1.5f / s->DistanceScale, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnitShadow,
                         ::testing::Values(ShadowCase{"Brawler", "Characters/Brawler", false},
                                           ShadowCase{"Striker", "Characters/Striker", false},
                                           ShadowCase{"Bruiser", "Characters/Bruiser", false},
                                           ShadowCase{"Thug", "Enemies/Thug", true},
                                           ShadowCase{"Heavy", "Enemies/Heavy", true},
                                           ShadowCase{"Piper", "Enemies/Piper", true},
                                           ShadowCase{"Boss", "Enemies/Boss", true}),
                         CaseName());

TEST_F(Strip, ADyingEnemyTakesItsShadowBack) {
    load(enemy("E", -6.0f, -1.5f, R"("sightDistance": 0)"));
    EnemyAI* e = ai("E");
    eng::SceneObject* shadow = e->_shadow.get();
    ASSERT_NE(shadow, nullptr);
    ASSERT_EQ(shadow->parent(), nullptr);
    e->Hit(attack(1000));
    EXPECT_EQ(shadow->parent(), e->gameObject());
    eng::Ref<eng::SceneObject> kept(shadow);
    w.stepSeconds(4.2f);
    EXPECT_EQ(w.find("E"), nullptr);
    EXPECT_FALSE(kept.get()) << "the shadow goes with the enemy";
}

}  // namespace
}  // namespace enemytest
