// Weapon and health pickups, picking up, swinging and wearing out weapons.
#include <gtest/gtest.h>

#include "engine/audio/headless_audio.h"
#include "game/core/health_system.h"
#include "game/player/health_pickup.h"
#include "game/player/weapon_pickup.h"
#include "engine/data/resources.h"
#include "player_fixture.h"

using namespace game;

namespace playertest {
namespace {

// A bat record with the given wear; swings last 0.6 s.
std::string bat(int uses, const char* wear) {
    // The two arguments are spliced between raw string pieces, so wear has to be the bare
    // enumerator name without quotes. The position leaves the bat close enough to be announced to
    // a fighter who has not moved yet.
    return std::string(R"({"name": "Bat", "template": "Pickups/Bat", "position": [-0.5, 0, 0], "overrides": {":WeaponPickup": {"weapon": {
        "weaponName": "Bat", "playerHandPrefab": "Weapons/BatHand", "WeaponEndState": "Weapons/BatBroken",
        "timesToUse": )") + std::to_string(uses) + R"(, "degenerateType": ")" + wear + R"(",
        "damageObject": {"animTrigger": "WeaponSwing", "damage": 3, "duration": 0.6, "hitSFX": "WeaponHit",
                         "CollSize": 1.2, "collDistance": 1.0, "collHeight": 1.0},
        "useSound": "WeaponSwing", "breakSound": "WeaponBreak"}}}})";
}

// Appended to a scene by the tests that count sounds played.
constexpr const char* Audio = R"({"name": "Audio", "template": "AudioPlayer"})";

// Adds the two moves the tests share. Their ASSERT lines leave only the helper on failure, not the
// calling test, so a test may go on to report follow-up errors after a failed pick-up or swing.
class Weapons : public Arena {
protected:
    // Announced, pressed, and in hand once the pick-up is over.
    void pickUp() {
        // The step gives the pickup time to set itemInRange, which has to be filled before the
        // punch is pressed for the punch to become a pick-up.
        w.step();
        ASSERT_NE(combat->itemInRange.get(), nullptr);
        press(INPUTACTION::PUNCH);
        ASSERT_EQ(state(), UNITSTATE::PICKUPITEM);
        ASSERT_TRUE(stepUntilState(UNITSTATE::IDLE));
        ASSERT_NE(combat->currentWeapon, nullptr);
    }
    // Needs a weapon in hand, since a punch without one leads to PUNCH instead of USEWEAPON. It
    // returns when the fighter is idle again, so the wear of that swing can be read straight away.
    void swing() {
        press(INPUTACTION::PUNCH);
        ASSERT_EQ(state(), UNITSTATE::USEWEAPON);
        ASSERT_TRUE(stepUntilState(UNITSTATE::IDLE));
    }
    // Looks at root objects only, so remains parented under something else would not be counted.
    int brokenRemains() {
        int n = 0;
        for (auto* r : w.rt().roots()) n += r->name() == "BatBroken";
        return n;
    }
};

TEST_F(Weapons, PickingUpTakesThreeTenthsWithTheWeaponInHandFromTwoTenths) {
    load("", "", bat(2, "DEGENERATEONUSE"));
    w.step();
    press(INPUTACTION::PUNCH);
    EXPECT_EQ(state(), UNITSTATE::PICKUPITEM);
    const float t0 = now();
    const eng::Vec3 at = unit->transform().position();
    bool attackedDuring = false;
    // Stops 0.02 s short of the 0.3 s, so that each pass still falls inside the pick-up and the
    // state check in it is fair.
    while (now() < t0 + 0.28f) {
        // Walking and kicking are both fed in on every pass; neither may interrupt the pick-up.
        InputManager::InputEvent({1, 0});
        press(INPUTACTION::KICK);
        attackedDuring |= state() != UNITSTATE::PICKUPITEM;
        const bool inHand = combat->currentWeapon != nullptr;
        // Compares two truths, so it fails both when the weapon comes early and when it comes
        // late. The 1e-4 absorbs rounding in the summed frame times.
        EXPECT_EQ(inHand, now() >= t0 + 0.2f - 1e-4f) << "at " << now() - t0;
        w.step();
    }
    EXPECT_FALSE(attackedDuring);
    EXPECT_NEAR(glm::distance(unit->transform().position(), at), 0, 0.02f) << "no walking while picking up";
    ASSERT_TRUE(stepUntilState(UNITSTATE::IDLE, 0.1f));
    // The end can only be seen on a frame boundary, hence a tolerance of one frame at 60 per
    // second.
    EXPECT_NEAR(now() - t0, 0.3f, 1.0f / 60 + 1e-4f);
    EXPECT_EQ(w.find("Bat"), nullptr) << "the pickup is gone";
    ASSERT_NE(combat->currentWeapon->playerHandModel.get(), nullptr);
    EXPECT_EQ(combat->currentWeapon->playerHandModel->parent(), combat->weaponBone.get());
}

TEST_F(Weapons, WearingOnUseWithDurabilityTwoGivesThreeSwings) {
    // The level is added to the record's own uses at pick-up: 1 + 2 = 3. It must be set before the
    // weapon is taken.
    Attributes::Durability = 2;
    load("", "", bat(1, "DEGENERATEONUSE") + ", " + Audio);
    pickUp();
    EXPECT_EQ(combat->currentWeapon->timesToUse, 3);
    // The reference turns false once the object is destroyed, so it can still be asked after
    // currentWeapon has been cleared.
    eng::Ref<eng::SceneObject> model(combat->currentWeapon->playerHandModel.get());
    swing();
    swing();
    EXPECT_EQ(combat->currentWeapon->timesToUse, 1);
    EXPECT_TRUE(model);
    // Pressed directly instead of through swing(), because the checks below look into the middle
    // of the last swing. The use is charged at the press, 1 to 0, while the weapon itself lasts
    // until the swing ends.
    press(INPUTACTION::PUNCH);
    EXPECT_EQ(combat->currentWeapon->timesToUse, 0);
    const float t0 = now();
    // 0.55 s is just short of the bat's 0.6 s swing, so nothing may have broken yet.
    w.stepSeconds(0.55f);
    EXPECT_TRUE(model) << "the hand model stays for the swing";
    EXPECT_EQ(eng::HeadlessAudio::count("WeaponBreak"), 0);
    w.stepUntil([&] { return !model; }, 0.2f);
    EXPECT_FALSE(model);
    EXPECT_NEAR(now() - t0, 0.6f, 2.0f / 60);
    EXPECT_EQ(eng::HeadlessAudio::count("WeaponBreak"), 1);
    EXPECT_EQ(brokenRemains(), 1);
    EXPECT_EQ(combat->currentWeapon, nullptr);
    ASSERT_TRUE(stepUntilState(UNITSTATE::IDLE));
    press(INPUTACTION::PUNCH);
    EXPECT_EQ(state(), UNITSTATE::PUNCH) << "the next punch is an ordinary punch";
}

TEST_F(Weapons, WearingOnHitLastsThreeHitsAndTheLastSwingBreaksItEvenWhenItMisses) {
    load("", "", bat(3, "DEGENERATEONHIT") + ", " + Audio + ", " + target("Dummy", -1.2f));
    pickUp();
    // Keeps the record alive after the fighter drops it, so its counters can still be read at the
    // end.
    std::shared_ptr<Weapon> held = combat->currentWeapon;
    eng::Ref<eng::SceneObject> model(held->playerHandModel.get());
    swing();
    EXPECT_EQ(held->timesToUse, 2);
    EXPECT_EQ(held->damageObject.hitSFX, "WeaponHit");
    // The second hit leaves one use, and that is when hitSFX is replaced in the record, ahead of
    // the hit that would use it up.
    swing();
    EXPECT_EQ(held->timesToUse, 1);
    EXPECT_EQ(held->damageObject.hitSFX, "WeaponBreak") << "the final hit sounds like breaking";
    EXPECT_EQ(probe("Dummy")->hits, 2);
    // With the dummy gone the third swing has nothing to hit. The weapon breaks all the same,
    // although its count stays at 1.
    eng::SceneObject::destroy(w.find("Dummy"));
    w.step();
    swing();
    w.step(2);
    EXPECT_FALSE(model);
    EXPECT_EQ(combat->currentWeapon, nullptr);
    EXPECT_EQ(held->timesToUse, 1) << "a miss does not wear a weapon that wears on hit";
    EXPECT_EQ(eng::HeadlessAudio::count("WeaponBreak"), 0) << "only weapons that wear on use play the break sound";
    EXPECT_EQ(brokenRemains(), 1);
}

TEST_F(Weapons, WithAWeaponInHandAPunchBesideAnotherPickupSwingsIt) {
    load("", "", bat(3, "DEGENERATEONUSE"));
    auto held = std::make_shared<Weapon>();
    // The count falls from 5 to 4, which shows the press was spent on a swing and not on the bat
    // lying in range.
    held->timesToUse = 5;
    held->damageObject.animTrigger = "WeaponOverhead";
    held->damageObject.duration = 0.7f;
    combat->equipWeapon(held);
    w.step();
    ASSERT_EQ(combat->itemInRange.get(), w.find("Bat"));
    press(INPUTACTION::PUNCH);
    EXPECT_EQ(state(), UNITSTATE::USEWEAPON);
    EXPECT_EQ(combat->lastAttackInput, INPUTACTION::WEAPONATTACK);
    // Compares addresses: lastAttack points into the held weapon's own record, not at a copy.
    EXPECT_EQ(combat->lastAttack, &held->damageObject);
    EXPECT_EQ(held->timesToUse, 4);
    EXPECT_NE(w.find("Bat"), nullptr);
}

TEST_F(Weapons, AFighterWithoutCombatGetsNothingButThePickupIsRemoved) {
    load("", "", bat(3, "DEGENERATEONUSE"));
    eng::SceneObject* other = eng::SceneObject::create("Other");
    // The message is sent by hand to an object with no combat component. The check on
    // currentWeapon below shows that the weapon does not go to the arena's fighter instead.
    w.find("Bat")->sendMessage("OnPickup", other);
    w.step();
    EXPECT_EQ(w.find("Bat"), nullptr);
    EXPECT_EQ(combat->currentWeapon, nullptr);
}

TEST_F(Weapons, OfTwoPickupsInRangeTheLastAnnouncedCountsAndLeavingTheOtherKeepsIt) {
    load("", "",
         R"({"name": "A", "template": "Pickups/Bat", "position": [-0.5, 0, 0]},
            {"name": "B", "template": "Pickups/Pipe", "position": [0.5, 0, 0]})");
    w.step();
    EXPECT_EQ(combat->itemInRange.get(), w.find("B"));
    body->setPosition({0.7f, 0, 0});  // 1.2 from A, 0.2 from B
    // Clears leftover motion so the body stays at the distance just set.
    body->setVelocity({0, 0, 0});
    w.step(2);
    EXPECT_EQ(combat->itemInRange.get(), w.find("B"));
    // This is 1.1 from A and 2.1 from B, so the reach has to be below 1.1 for the item to be
    // cleared.
    body->setPosition({-1.6f, 0, 0});  // out of range of both
    w.step(2);
    EXPECT_EQ(combat->itemInRange.get(), nullptr);
}

TEST_F(Weapons, TheWeaponsRecordIsSharedAndItsAttackerIsTheFighter) {
    load("", "", bat(2, "DEGENERATEONUSE"));
    // Taken before the pick-up, because the pickup object and its component are gone afterwards.
    // The comparison below is between pointers, so a copied record would fail it.
    std::shared_ptr<Weapon> onPickup = w.find("Bat")->getComponent<WeaponPickup>()->weapon;
    pickUp();
    EXPECT_EQ(combat->currentWeapon, onPickup);
    EXPECT_EQ(onPickup->damageObject.inflictor.get(), unit);
}

// ---- health ----------------------------------------------------------------------------------

struct HealthCase {
    const char* name;
    int startHp;
    int expectedHp;
    // Lets the test framework print the case name in failure messages instead of raw bytes.
    friend void PrintTo(const HealthCase& c, std::ostream* os) { *os << c.name; }
};

class Health : public Arena, public ::testing::WithParamInterface<HealthCase> {};

TEST_P(Health, IsTakenOnComingCloseAndUsedUp) {
    load("", "", Audio);
    auto* health = unit->getComponent<HealthSystem>();
    // Set after loading, so only the current health changes and the maximum stays 30. From 12 the
    // result is 22, from 25 it stops at 30 instead of reaching 35, and at 30 the pickup is used up
    // without any gain.
    health->CurrentHp = GetParam().startHp;
    eng::SceneObject* pickup = eng::Resources::loadTemplate("Pickups/Health")->instantiate({-2.5f, 0, 0}, {1, 0, 0, 0});
    ASSERT_NE(pickup, nullptr);
    eng::Ref<eng::SceneObject> ref(pickup);
    w.step(2);
    EXPECT_TRUE(ref) << "out of range";
    // The pickup lies at x = -2.5, so holding {1, 0} has to carry the fighter towards negative x.
    hold({1, 0}, 60);
    EXPECT_FALSE(ref);
    EXPECT_EQ(health->CurrentHp, GetParam().expectedHp);
    EXPECT_EQ(eng::HeadlessAudio::count("HealthPickup"), 1);
}

// The health pickup restores 10 of the Brawler's 30.
INSTANTIATE_TEST_SUITE_P(Cases, Health,
                         ::testing::Values(HealthCase{"Full", 30, 30}, HealthCase{"Hurt", 12, 22},
                                           HealthCase{"NearlyFull", 25, 30}),
                         CaseName());

// A plain TEST_F on a parameterised fixture runs once and has no parameter, so GetParam must not
// be called here. The ghost and the medkit are created without positions and so start out
// together.
TEST_F(Health, AFighterWithoutHealthIsReported) {
    w.rt();
    eng::SceneObject* p = eng::SceneObject::create("Ghost");
    p->setTag("Player");
    eng::SceneObject* pickup = eng::SceneObject::create("Medkit");
    pickup->addComponent<HealthPickup>();
    w.step(2);
    EXPECT_TRUE(w.log().contains("no health system found on GameObject 'Ghost'."));
}

TEST_F(Health, AFighterSpawnedAfterThePickupStartedIsFound) {
    eng::SceneObject* pickup = eng::SceneObject::create("Medkit");
    pickup->addComponent<HealthPickup>();
    eng::Ref<eng::SceneObject> ref(pickup);
    // The pickup runs these steps with no player in the scene, so a single search at its start
    // would not be enough. The 1.2 s below is the time it gets to find the late one.
    w.step(2);
    eng::SceneObject* p = eng::SceneObject::create("Late");
    p->setTag("Player");
    p->addComponent<HealthSystem>();
    w.stepSeconds(1.2f);
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace playertest
