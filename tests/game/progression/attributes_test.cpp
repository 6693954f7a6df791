/*
 * Checks how attribute levels travel from the settings store into the static fields of Attributes
 * and from there into gameplay factors. Tests write raw integers to the store, call InitData to
 * copy them over, and then read the fields. Until InitData runs again, the two sides may differ:
 * raising a stored level or calling ResetAtt leaves the running levels alone. The effect functions
 * work from the static fields, so those tests set the fields directly. The last test covers the
 * limits on uses added to a weapon.
 */
#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/data/settings_store.h"
#include "game/player/weapon.h"
#include "game/progression/attributes.h"
#include "support/test_world.h"

using game::Attributes;
using Type = game::Attributes::AttributeType;
using eng::SettingsStore;

namespace {

class AttributesTest : public ::testing::Test {
protected:
    // Built anew for each test, which also puts the static levels back to zero.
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
    // All six levels and the unspent points, att_num, have to be cleared; a new attribute needs
    // its key in both lists.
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
    // Power and speed are 1 + level / 10 in whole numbers, and attack speed is 0.8 plus the same
    // step. The radius grows evenly by 0.5 a level from 2. Level 19 thus gives 2, 2, 1.8 and 11.5,
    // and a life bonus of 38.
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
    // Constructing a runtime is enough to clear the levels; InitData is not called.
    eng::Runtime fresh;
    EXPECT_EQ(Attributes::Power, 0);
    EXPECT_EQ(Attributes::Realm, 0);
}

// A damaged or edited store cannot hand the game a level the panel never
// gives: the Speed factor would fling the fighter, the Durability sum overflow.
TEST_F(AttributesTest, StoredLevelsOutOfRangeAreClampedWithAnErrorLine) {
    struct Case {
        int stored, loaded;
        // The smallest int is written as a subtraction because 2147483648 does not fit an int
        // literal. Values exactly at 0 and MaxLevel are accepted without a report.
        bool reported;
    } cases[] = {{2147483647, Attributes::MaxLevel, true}, {-2147483647 - 1, 0, true}, {-1, 0, true},
                 {Attributes::MaxLevel + 1, Attributes::MaxLevel, true}, {Attributes::MaxLevel, Attributes::MaxLevel, false},
                 {0, 0, false}, {7, 7, false}};
    for (auto c : cases) {
        // Without clearing, the error line from an earlier case would make a later valid one look
        // reported.
        w.log().clear();
        SettingsStore::setInt("att_Speed", c.stored);
        SettingsStore::setInt("att_Durability", c.stored);
        Attributes::InitData();
        EXPECT_EQ(Attributes::Speed, c.loaded) << c.stored;
        EXPECT_EQ(Attributes::Durability, c.loaded) << c.stored;
        EXPECT_EQ(w.log().contains("att_Speed"), c.reported) << c.stored;
        EXPECT_LE(Attributes::SpeedFactor(), static_cast<float>(Attributes::MaxLevel / 10 + 1));
    }
}

TEST_F(AttributesTest, WeaponUsesAddedFromDurabilityStayInRange) {
    struct Case {
        int start, extra, expected;
    } cases[] = {{5, 3, 8}, {5, 2147483647, game::Weapon::MaxUses}, {5, -2147483647 - 1, 0}, {999, 5, game::Weapon::MaxUses}};
    for (auto c : cases) {
        game::Weapon weapon;
        weapon.timesToUse = c.start;
        weapon.addUses(c.extra);
        EXPECT_EQ(weapon.timesToUse, c.expected) << c.start << " + " << c.extra;
    }
}

}  // namespace
