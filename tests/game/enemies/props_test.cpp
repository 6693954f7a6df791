// Level props and hazards: breakable props and their drops, the kill box,
// projectiles, timed objects, scatter groups and the automatic attacker.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "../common/probes.h"
#include "enemy_fixture.h"
#include "engine/physics/collider.h"
#include "engine/platform/analytics.h"
#include "game/enemies/auto_attack.h"
#include "game/enemies/box_random_position.h"
#include "game/player/unit_animator.h"
#include "game/player/weapon.h"
#include "game/enemies/breakable_object.h"
#include "game/enemies/kill_box.h"
#include "game/enemies/projectile.h"

using namespace game;

namespace enemytest {
namespace {

int countNamed(test::TestWorld& w, const std::string& name) {
    int n = 0;
    for (auto* r : w.rt().roots())
        if (r->name() == name && !r->markedForDestroy()) ++n;
    return n;
}

// A crate at x -3 that drops a health pickup with the given chance.
std::string crate(float chance, bool destroyOnHit = false) {
    return R"({"name": "Crate", "position": [-3, 0.4, -1], "components": [{"type": "BoxCollider"},
        {"type": "BreakableObject", "hitSFX": "PunchHit", "destroyedGO": "Effects/DustLand",
         "spawnItems": ["Drops/Health"], "spawnChance": )" +
           std::to_string(chance) + R"(, "destroyOnHit": )" + (destroyOnHit ? "true" : "false") + "}]}";
}

struct ChanceCase {
    const char* name;
    float chance;
    int minDrops, maxDrops;  // of 100 hits
    friend void PrintTo(const ChanceCase& c, std::ostream* os) { *os << c.name; }
};
class Drops : public Strip, public ::testing::WithParamInterface<ChanceCase> {};

TEST_P(Drops, SpawnChanceIsAPercentOfHits) {
    const ChanceCase& c = GetParam();
    load(crate(c.chance));
    auto* prop = w.find("Crate")->getComponent<BreakableObject>();
    EXPECT_EQ(w.find("Crate")->layer(), eng::Layers::nameToLayer("DestroyableObject"));
    for (int i = 0; i < 100; ++i) prop->Hit(attack(1));
    const int drops = countNamed(w, "HealthPickup");
    EXPECT_GE(drops, c.minDrops);
    EXPECT_LE(drops, c.maxDrops);
    // Not destroyed on hit: a broken version for every hit, and the prop stays.
    EXPECT_EQ(countNamed(w, "DustLand"), 100);
    EXPECT_NE(w.find("Crate"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, Drops,
                         ::testing::Values(ChanceCase{"Always", 100, 100, 100}, ChanceCase{"Never", 0, 0, 0},
                                           ChanceCase{"Thirty", 30, 15, 45}),
                         CaseName());

TEST_F(Strip, ADroppedItemPopsUpAndAPropDestroyedOnHitGoes) {
    load(crate(100, true));
    w.find("Crate")->getComponent<BreakableObject>()->Hit(attack(1));
    w.step();
    EXPECT_EQ(w.find("Crate"), nullptr);
    w.stepSeconds(0.1f);
    EXPECT_TRUE(w.errors().empty()) << w.errors().front();
    eng::SceneObject* item = w.find("HealthPickup");
    ASSERT_NE(item, nullptr);
    EXPECT_GT(item->transform().position().y, 0.4f);
}

struct KillCase {
    const char* name;
    bool restartOnPlayer;
    bool restarts;
    friend void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }
};
class KillBoxes : public Strip, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KillBoxes, AFallingFighterIsDestroyed) {
    const KillCase& c = GetParam();
    // Level1 of the build is reloaded by the restart; this scene is named like it.
    const std::string box = R"({"name": "Pit", "position": [-6, -3, -1], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [3, 2, 8]},
        {"type": "KillBox", "RestartOnPlayerKill": )" + std::string(c.restartOnPlayer ? "true" : "false") + "}]}";
    std::string json = R"({"objects": [
        {"name": "Floor", "layer": "Environment", "position": [5, -0.5, -2], "scale": [10, 1, 8], "components": [{"type": "BoxCollider"}]},
        {"name": "Sound", "template": "AudioPlayer"},
        {"name": "Fighter", "template": "Characters/Brawler", "position": [-6, 2, -1]}, )" + box + "]}";
    ASSERT_TRUE(w.loadSceneJson(json, "Level1"));
    w.stepSeconds(1.5f);
    if (!c.restarts) {
        EXPECT_EQ(eng::SceneObject::findWithTag("Player"), nullptr);
    }
    const bool reloaded = w.find("Pit") == nullptr;  // Level1 of the build has no such object
    EXPECT_EQ(reloaded, c.restarts);
    EXPECT_TRUE(w.errors().empty()) << w.errors().front();
}

INSTANTIATE_TEST_SUITE_P(Cases, KillBoxes,
                         ::testing::Values(KillCase{"SwitchesOff", false, false}, KillCase{"Restarts", true, true}),
                         CaseName());

TEST_F(Strip, AProjectileFliesAlongItsDirectionAndHitsOnlyEnemies) {
    load(enemy("E", -6, -1.0f, R"("sightDistance": 0)") + R"(,
        {"name": "Crate", "position": [-3, 0.5, -1], "components": [{"type": "BoxCollider"}, {"type": "BreakableObject", "destroyOnHit": true}]},
        {"name": "Star", "tag": "Untagged", "position": [-1, 1, -1], "components": [
          {"type": "Rigidbody", "useGravity": false}, {"type": "SphereCollider", "radius": 0.2},
          {"type": "Projectile", "speed": 10, "direction": "Right", "damage": {"damage": 4}}]},
        {"name": "Still", "position": [-1, 1, -3], "components": [
          {"type": "Rigidbody", "useGravity": false}, {"type": "SphereCollider", "radius": 0.2},
          {"type": "Projectile", "speed": 10}]})");
    HealthSystem* h = health("E");
    const int full = h->CurrentHp;
    w.find("Star")->getComponent<Projectile>()->damage.inflictor = fighter;
    // The strip has run 0.3 s since the projectile was made.
    EXPECT_TRUE(w.errors().empty()) << w.errors().front();
    EXPECT_NEAR(w.find("Star")->transform().position().x, -4.0f, 0.4f) << "10 units/s toward -X";
    EXPECT_NEAR(w.find("Still")->transform().position().x, -1.0f, 1e-3f) << "no direction: no flight";
    w.stepSeconds(0.5f);
    EXPECT_NE(w.find("Crate"), nullptr) << "props are not hit";
    EXPECT_EQ(h->CurrentHp, full - 4 - 1);
}

TEST_F(Strip, SpawnProjectileGivesTheFightersDirectionAndTheWeaponsDamage) {
    load("");
    auto* pc = fighter->getComponent<PlayerCombat>();
    pc->currentDirection = DIRECTION::Left;
    auto weapon = std::make_shared<Weapon>();
    weapon->damageObject.damage = 7;
    pc->equipWeapon(weapon);
    auto* ua = fighter->getComponentInChildren<UnitAnimator>(true);
    ASSERT_NE(ua, nullptr);
    ua->SpawnProjectile("Projectiles/Shuriken");
    eng::SceneObject* star = w.find("Shuriken");
    ASSERT_NE(star, nullptr);
    auto* p = star->getComponent<Projectile>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->direction, DIRECTION::Left);
    EXPECT_EQ(p->damage.damage, 7);
}

TEST_F(Strip, ATimedObjectGoesAfterItsLifeTime) {
    load(R"({"name": "Debris", "components": [{"type": "TimeToLive", "LifeTime": 0.5}]})");
    w.stepSeconds(0.1f);  // the level strip has already run 0.3 s
    EXPECT_NE(w.find("Debris"), nullptr);
    w.stepSeconds(0.2f);
    EXPECT_EQ(w.find("Debris"), nullptr);
}

TEST_F(Strip, ScatteredPropsTakeOneSlotEachFromTheEnd) {
    std::string kids;
    for (int i = 0; i < 4; ++i)
        kids += std::string(i ? ", " : "") + R"({"name": "P)" + std::to_string(i) +
                R"(", "position": [0, 0.4, 0], "components": [{"type": "BoxCollider", "size": [0.1, 0.8, 0.8]}]})";
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        test::TestWorld tw(seed);
        ASSERT_TRUE(tw.loadSceneJson(R"({"objects": [{"name": "Group", "components": [
            {"type": "BoxRandomPosition", "start": 0, "end": 10, "left": -3, "right": -1}], "children": [)" +
                                     kids + "]}]}"));
        float x[4];
        for (int i = 0; i < 4; ++i) {
            eng::Vec3 p = tw.find("/Group/P" + std::to_string(i))->transform().localPosition();
            x[i] = p.x;
            EXPECT_FLOAT_EQ(p.y, 0.4f);
            EXPECT_TRUE((p.z >= -1.1f - 1e-4f && p.z <= -1) || (p.z >= -3 && p.z <= -2.9f + 1e-4f)) << p.z;
        }
        EXPECT_GE(x[0], 7.5f - 1e-4f) << "seed " << seed;
        EXPECT_LE(x[0], 7.6f + 1e-4f) << "seed " << seed;
        EXPECT_GE(x[1], 5.0f - 1e-4f) << "seed " << seed;
        EXPECT_LE(x[1], x[0] - 2.4f + 1e-4f) << "seed " << seed;
        for (int i = 1; i < 4; ++i) EXPECT_GE(x[i], 0.f);
    }
}

TEST_F(Strip, AnAutomaticAttackerHitsEveryLivingEnemyForAHundred) {
    load(enemy("A", -3, -1.0f, R"("sightDistance": 0)", "Enemies/Boss") + ", " +
         enemy("B", -6, -1.0f, R"("sightDistance": 0)", "Enemies/Heavy"));
    Attributes::Power = 20;
    HealthSystem* a = health("A");
    HealthSystem* b = health("B");
    a->MaxHp = b->MaxHp = 1000;
    a->CurrentHp = b->CurrentHp = 1000;
    ai("A")->defendChance = ai("B")->defendChance = 0;
    w.find("/Fighter")->addComponent<AutoAttack>();
    w.step();
    EXPECT_EQ(a->CurrentHp, 1000 - 103);
    EXPECT_EQ(b->CurrentHp, 1000 - 103);
}

TEST(AnalyticsFile, EachHitIsOneJsonLineAndAnUnwritableFolderIsOneErrorLine) {
    test::TestWorld w;
    eng::Analytics::setSink({});
    const std::string dir = ::testing::TempDir() + "analytics_test";
    std::filesystem::remove_all(dir);
    eng::Analytics::setFile(dir + "/data/analytics.jsonl");
    eng::Analytics::sendEvent("Enemy", "Destroyed", "", 0);
    eng::Analytics::sendEvent("Ad", "Shown", "pause", 2);
    std::ifstream in(dir + "/data/analytics.jsonl");
    std::string l1, l2, l3;
    std::getline(in, l1);
    std::getline(in, l2);
    EXPECT_FALSE(std::getline(in, l3));
    EXPECT_EQ(l1, R"({"action":"Destroyed","category":"Enemy","label":"","value":0})");
    EXPECT_EQ(l2, R"({"action":"Shown","category":"Ad","label":"pause","value":2})");
    EXPECT_TRUE(w.errors().empty());

    // The data folder is a plain file: nothing can be written below it.
    std::ofstream(dir + "/blocked") << "x";
    eng::Analytics::setFile(dir + "/blocked/analytics.jsonl");
    eng::Analytics::sendEvent("Enemy", "Destroyed", "", 0);
    ASSERT_EQ(w.errors().size(), 1u);
    EXPECT_NE(w.errors()[0].find("Analytics"), std::string::npos);
    std::filesystem::remove_all(dir);
}

// The fighter's own punch, pressed like a player does, breaks a crate in
// front of it and leaves one behind it alone: props are in the punch's mask.
struct PunchCase {
    const char* name;
    float crateX;  // the fighter stands at 0 facing -X
    bool breaks;
    friend void PrintTo(const PunchCase& c, std::ostream* os) { *os << c.name; }
};
class PunchedCrates : public Strip, public ::testing::WithParamInterface<PunchCase> {};

TEST_P(PunchedCrates, ARealPunchBreaksOnlyACrateInFront) {
    const PunchCase& c = GetParam();
    load(R"({"name": "Crate", "position": [)" + std::to_string(c.crateX) + R"(, 0.4, -1], "scale": [0.8, 0.8, 0.8],
        "components": [{"type": "BoxCollider"}, {"type": "BreakableObject", "destroyOnHit": true,
        "destroyedGO": "Effects/DustLand"}]})");
    auto* st = fighter->getComponent<UnitState>();
    fighter->getComponent<PlayerCombat>()->currentDirection = DIRECTION::Right;
    InputManager::CombatInputEvent(INPUTACTION::PUNCH);
    ASSERT_EQ(st->currentState, UNITSTATE::PUNCH);
    ASSERT_TRUE(w.stepUntil([&] { return st->currentState == UNITSTATE::IDLE; }, 2.0f));
    w.step();
    EXPECT_EQ(w.find("Crate") == nullptr, c.breaks) << "crate at " << c.crateX;
    EXPECT_EQ(countNamed(w, "DustLand"), c.breaks ? 1 : 0);
    EXPECT_TRUE(w.errors().empty()) << w.errors().front();
}

INSTANTIATE_TEST_SUITE_P(Cases, PunchedCrates,
                         ::testing::Values(PunchCase{"InFront", -1.0f, true}, PunchCase{"Behind", 1.0f, false},
                                           PunchCase{"OutOfReach", -3.5f, false}),
                         CaseName());

// The real levels' props that drop something, each with the drop it makes.
class LevelDrops : public ::testing::TestWithParam<const char*> {
protected:
    test::TestWorld w;
    std::vector<eng::Ref<BreakableObject>> props;

    void SetUp() override {
        ASSERT_TRUE(w.loadScene(GetParam()));
        w.stepSeconds(0.2f);  // the scattered props take their places
        // Nobody walks by to pick a drop up or knock it about.
        for (const char* tag : {"Player", "Enemy"})
            for (eng::SceneObject* u : eng::SceneObject::findObjectsWithTag(tag)) u->setActive(false);
        for (BreakableObject* b : w.rt().findObjectsOfType<BreakableObject>())
            if (!b->spawnItems.empty()) props.emplace_back(b);
        ASSERT_GE(props.size(), 4u);
    }
};

// Whatever a broken prop drops comes to rest on the ground of the street,
// where a fighter walks onto it: not on top of anything beside the prop.
TEST_P(LevelDrops, EveryPropsDropComesToRestOnTheGround) {
    for (const eng::Ref<BreakableObject>& ref : props) {
        BreakableObject* b = ref.get();
        ASSERT_NE(b, nullptr);
        const eng::Vec3 at = b->transform().position();
        SCOPED_TRACE(b->gameObject()->name() + " at x " + std::to_string(at.x) + ", z " + std::to_string(at.z));
        const auto roots = w.rt().roots();
        const std::set<eng::SceneObject*> before(roots.begin(), roots.end());
        b->spawnChance = 100;
        b->Hit(DamageObject(1, nullptr));
        w.stepSeconds(2.0f);
        int drops = 0;
        for (eng::SceneObject* r : w.rt().roots()) {
            if (before.count(r) || r->markedForDestroy() || !r->getComponent<eng::Rigidbody>()) continue;
            ++drops;
            const eng::Vec3 p = r->transform().position();
            EXPECT_LT(p.y, 0.15f) << r->name() << " rests " << p.y << " m up, at x " << p.x << ", z " << p.z;
            EXPECT_GT(p.y, -0.05f) << r->name() << " sank into the ground";
        }
        EXPECT_EQ(drops, 1);
    }
}

// A drop does not stay where it popped out: fighters and enemies walk into it
// and shove it along the street (by 3.5 m in autoplayed fights), and pressed
// against a low ledge it can be wedged up on top, out of reach. So within the
// units' reach no such ledge (a vent, a dumpster; not a prop, which breaks and
// lets it fall) stands within 4 m of a prop that drops something.
TEST_P(LevelDrops, NoLowLedgeWithinReachStandsNearAPropThatDrops) {
    constexpr float Near = 4.0f;
    struct Ledge {
        std::string name;
        eng::Bounds box;
    };
    std::vector<Ledge> ledges;
    float reach = 0;  // the back wall's face: nobody walks or shoves anything beyond it
    std::vector<eng::Collider*> colliders = w.rt().findObjectsOfType<eng::Collider>();
    for (eng::Collider* c : colliders)
        if (c->gameObject()->name() == "WallBack") reach = c->bounds().max().z;
    ASSERT_LT(reach, 0.f) << "the level has its back wall";
    for (eng::Collider* c : colliders) {
        if (!c->enabled() || c->isTrigger() || c->attachedRigidbody()) continue;
        if (c->getComponent<BreakableObject>()) continue;
        const eng::Bounds b = c->bounds();
        // Above a step and low enough to be wedged onto (not the floor, the
        // pavement, the walls or the containers), and in front of the wall.
        if (b.max().y > 0.3f && b.max().y < 1.6f && b.max().z > reach) ledges.push_back({c->gameObject()->name(), b});
    }
    for (const eng::Ref<BreakableObject>& ref : props) {
        BreakableObject* prop = ref.get();
        ASSERT_NE(prop, nullptr);
        eng::Collider* own = prop->getComponent<eng::Collider>();
        ASSERT_NE(own, nullptr);
        const eng::Bounds p = own->bounds();
        for (const Ledge& l : ledges) {
            const eng::Vec3 apart = glm::abs(l.box.center - p.center) - (l.box.extents + p.extents);
            const float gap = std::max(apart.x, apart.z);
            EXPECT_GE(gap, Near) << prop->gameObject()->name() << " at x " << p.center.x << " and " << l.name
                                 << " at x " << l.box.center.x << ", z " << l.box.center.z << " ("
                                 << l.box.max().y << " m high) are " << gap << " m apart";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelDrops, ::testing::Values("Level1", "Level2", "Level3"));

}  // namespace
}  // namespace enemytest
