#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/data/settings_store.h"
#include "game/progression/attributes.h"
#include "support/test_world.h"

using game::Attributes;
using Type = game::Attributes::AttributeType;
using eng::SettingsStore;

namespace {

class AttributesTest : public ::testing::Test {
protected:
    test::TestWorld w;
};

TEST_F(AttributesTest, KeysAreNamedAfterTheTypes) {
    EXPECT_EQ(Attributes::KeyOf(Type::Life), "att_Life");
    EXPECT_EQ(Attributes::KeyOf(Type::AttackSpeed), "att_AttackSpeed");
    EXPECT_EQ(Attributes::KeyOf(Type::Realm), "att_Realm");
}

TEST_F(AttributesTest, LevelsAreZeroUntilLoadedAndUnwrittenKeysLoadAsZero) {
    SettingsStore::setInt("att_Power", 12);
    SettingsStore::setInt("att_Realm", 4);
    EXPECT_EQ(Attributes::Power, 0);  // the store is read only by InitData
    EXPECT_EQ(Attributes::GetAtt(Type::Speed), 0);
    Attributes::InitData();
    EXPECT_EQ(Attributes::Power, 12);
    EXPECT_EQ(Attributes::Realm, 4);
    EXPECT_EQ(Attributes::Life, 0);
    EXPECT_EQ(Attributes::Speed, 0);

    SettingsStore::setInt("att_Power", 13);  // raised in the panel
    EXPECT_EQ(Attributes::Power, 12);
    Attributes::InitData();
    EXPECT_EQ(Attributes::Power, 13);
}

TEST_F(AttributesTest, ResetClearsTheStoreButNotTheRunningLevels) {
    for (auto k : {"att_Life", "att_Power", "att_Speed", "att_Durability", "att_AttackSpeed", "att_Realm", "att_num"})
        SettingsStore::setInt(k, 5);
    Attributes::InitData();
    Attributes::ResetAtt();
    for (auto k : {"att_Life", "att_Power", "att_Speed", "att_Durability", "att_AttackSpeed", "att_Realm", "att_num"})
        EXPECT_EQ(SettingsStore::getInt(k), 0) << k;
    EXPECT_EQ(Attributes::Life, 5);
    EXPECT_EQ(Attributes::Durability, 5);
    EXPECT_TRUE(w.errors().empty());
}

TEST_F(AttributesTest, EffectsStepEveryTenthLevel) {
    struct Case {
        int level;
        int power;
        float speed, attack, radius;
    } cases[] = {{0, 1, 1, 0.8f, 2.0f}, {9, 1, 1, 0.8f, 6.5f}, {10, 2, 2, 1.8f, 7.0f}, {19, 2, 2, 1.8f, 11.5f}};
    for (auto c : cases) {
        Attributes::Power = Attributes::Speed = Attributes::AttackSpeed = Attributes::Realm = Attributes::Life = c.level;
        EXPECT_EQ(Attributes::PowerBonus(), c.power) << c.level;
        EXPECT_FLOAT_EQ(Attributes::SpeedFactor(), c.speed) << c.level;
        EXPECT_FLOAT_EQ(Attributes::AttackSpeedFactor(), c.attack) << c.level;
        EXPECT_FLOAT_EQ(Attributes::PickupRadius(), c.radius) << c.level;
        EXPECT_EQ(Attributes::LifeBonus(), 2 * c.level) << c.level;
    }
}

TEST_F(AttributesTest, LevelsResetWithEachNewRuntime) {
    Attributes::Power = 7;
    Attributes::Realm = 3;
    eng::Runtime fresh;
    EXPECT_EQ(Attributes::Power, 0);
    EXPECT_EQ(Attributes::Realm, 0);
}

}  // namespace
