// Trigger and collision callbacks, the layer collision matrix and the
// physics settings file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/assets.h"
#include "physics_helpers.h"
#include "support/temp_data_folder.h"

using namespace eng;
using Seen = std::vector<std::string>;

namespace {

// A ball moves (no gravity) through a trigger zone: enter on both sides,
// then exit on both sides.
TEST(Trigger, EnterAndExitReachBothObjects) {
    phys::World w;
    // The zone is 2 wide, so its faces stand at x = -1 and 1, and a ball of radius 0.5 overlaps it
    // while its centre is between -1.5 and 1.5. At 2 m/s from x = -3 that is from 0.75 s to 2.25
    // s, and the checks at 0.4, 1.0, 2.0 and 2.5 s fall well clear of both moments.
    auto* zone = phys::box("Zone", Vec3(0, 0, 0), Vec3(2, 2, 2), "Default", true);
    auto* zoneProbe = zone->gameObject()->addComponent<phys::ContactProbe>();
    auto* ball = phys::body(phys::sphere("Ball", Vec3(-3, 0, 0), 0.5f));
    // Without this the ball would drop out of line with the zone, and the positions noted below, x
    // = -3 + 2t, would no longer hold.
    ball->setUseGravity(false);
    auto* ballProbe = ball->gameObject()->addComponent<phys::ContactProbe>();
    ball->setVelocity(Vec3(2, 0, 0));
    w.seconds(0.4f);  // x = -2.2, its front at -1.7: not yet in
    EXPECT_TRUE(zoneProbe->seen.empty());
    w.seconds(0.6f);  // x = -1
    EXPECT_EQ(zoneProbe->seen, Seen{"Enter:Ball"});
    EXPECT_EQ(ballProbe->seen, Seen{"Enter:Zone"});
    w.seconds(1.f);  // x = 1, still touching
    EXPECT_EQ(zoneProbe->seen.size(), 1u);
    w.seconds(0.5f);  // x = 2, out
    EXPECT_EQ(zoneProbe->seen, (Seen{"Enter:Ball", "Exit:Ball"}));
    EXPECT_EQ(ballProbe->seen, (Seen{"Enter:Zone", "Exit:Zone"}));
    // The ball passed through: a trigger does not push.
    EXPECT_NEAR(ball->velocity().x, 2.f, 1e-4f);
}

// A trigger reports an overlap when one of the two objects carries a Rigidbody, kinematic or not;
// two bare colliders that overlap stay silent. The zone never has a body here, so the mover alone
// decides the outcome.
TEST(Trigger, NeedsABodyOnOneSide) {
    struct Case {
        const char* what;
        bool bodyOnMover;
        bool kinematic;
        bool expectEvents;
    } cases[] = {
        {"two static colliders", false, false, false},
        {"kinematic mover", true, true, true},
        {"dynamic mover", true, false, true},
    };
    for (auto& c : cases) {
        // A fresh world for each case, so that no overlap or logged event carries over from the
        // one before.
        phys::World w;
        auto* zone = phys::box("Zone", Vec3(0), Vec3(2), "Default", true);
        auto* probe = zone->gameObject()->addComponent<phys::ContactProbe>();
        auto* mover = phys::box("Mover", Vec3(-5, 0, 0), Vec3(1));
        if (c.bodyOnMover) {
            auto* rb = phys::body(mover);
            rb->setUseGravity(false);
            rb->setIsKinematic(c.kinematic);
        }
        // Let the world step with the mover still 4 m and more outside the zone, so that an event
        // seen later can only come from the move.
        w.steps(2);
        mover->transform().setPosition(Vec3(0));  // moved by code into the zone
        w.steps(2);
        // The log must be empty exactly when no events are expected. The case's text is printed on
        // failure because the loop shares one line for all three.
        EXPECT_EQ(probe->seen.empty(), !c.expectEvents) << c.what;
    }
}

TEST(Trigger, TriggerOnABodyFindsStaticColliders) {
    // A projectile: a moving body whose only collider is a trigger.
    phys::World w;
    // The wall is 1 thick, from x = 2.5 to 3.5. It is neither a trigger nor a body, yet its probe
    // must hear of the shot too.
    auto* wall = phys::box("Wall", Vec3(3, 0, 0), Vec3(1, 3, 3), "Environment");
    auto* wallProbe = wall->gameObject()->addComponent<phys::ContactProbe>();
    auto* shot = phys::sphere("Shot", Vec3(0), 0.2f, "Default", true);
    auto* rb = phys::body(shot);
    rb->setUseGravity(false);
    rb->setVelocity(Vec3(10, 0, 0));
    auto* shotProbe = shot->gameObject()->addComponent<phys::ContactProbe>();
    // 0.4 s at 10 m/s brings the shot to x = 4, its back at 3.8 and so past the wall. It
    // overlapped the wall over a stretch of travel, but each side must count a single enter.
    w.seconds(0.4f);
    EXPECT_EQ(shotProbe->count("Enter:Wall"), 1);
    EXPECT_EQ(wallProbe->count("Enter:Shot"), 1);
    EXPECT_GT(rb->transform().position().x, 3.5f);  // flew on through
}

TEST(Trigger, DeactivationSendsNoExitAndReactivationEntersAgain) {
    phys::World w;
    auto* zone = phys::box("Zone", Vec3(0), Vec3(4), "Default", true);
    auto* probe = zone->gameObject()->addComponent<phys::ContactProbe>();
    // The ball starts at the centre of a zone 4 wide and has no gravity, so the overlap lasts
    // through the whole test and the events come from switching things on and off, not from
    // motion.
    auto* rb = phys::body(phys::sphere("Ball", Vec3(0), 0.5f));
    rb->setUseGravity(false);
    w.steps(2);
    EXPECT_EQ(probe->seen, Seen{"Enter:Ball"});
    // Going inactive ends the contact silently. The pair must also be forgotten, or the
    // reactivation below would look like a contact that simply went on and give no second enter.
    rb->gameObject()->setActive(false);
    w.steps(3);
    EXPECT_EQ(probe->seen, Seen{"Enter:Ball"});
    rb->gameObject()->setActive(true);
    w.steps(2);
    EXPECT_EQ(probe->seen, (Seen{"Enter:Ball", "Enter:Ball"}));
    // Turning the zone solid ends the trigger contact.
    zone->setIsTrigger(false);
    // Neither object has moved, so this exit comes from the change of the flag alone. Counting
    // just the exit leaves room for whatever else the probe logs once the zone is solid.
    w.steps(2);
    EXPECT_EQ(probe->count("Exit:Ball"), 1);
}

TEST(Trigger, HandlersMayDestroyOrDeactivateWhatTheyTouch) {
    // Three bodies start inside two triggers. The first deactivates itself on
    // its first contact; the kill box destroys the others at once. Nothing is
    // called for a collider after it went away.
    phys::World w;
    std::vector<phys::ContactProbe*> victims;
    for (int i = 0; i < 3; ++i) {
        // The victims sit at x = -0.8, 0 and 0.8 with radius 0.3. Neighbours are 0.8 apart and
        // need 0.6 to touch, so they meet the triggers but not one another.
        auto* rb = phys::body(phys::sphere("Victim" + std::to_string(i), Vec3(0.8f * (i - 1), 0, 0), 0.3f));
        rb->setUseGravity(false);
        victims.push_back(rb->gameObject()->addComponent<phys::ContactProbe>());
    }
    victims[0]->onContact = [&](const std::string&, Collider*) { victims[0]->gameObject()->setActive(false); };
    auto* killBox = phys::box("KillBox", Vec3(0), Vec3(4), "Default", true);
    auto* kill = killBox->gameObject()->addComponent<phys::ContactProbe>();
    // Destroying at once, from inside the callback, is the hard case: the colliders vanish while
    // the step's contacts are still being handed out.
    kill->onContact = [&](const std::string& what, Collider* c) {
        if (what == "Enter") w.rt().destroyImmediate(c->gameObject());
    };
    auto* other = phys::box("Other", Vec3(0), Vec3(4), "Default", true);
    auto* otherProbe = other->gameObject()->addComponent<phys::ContactProbe>();
    w.steps(3);
    // Only victims[0] may be read from here on. It is merely inactive, while the other two
    // pointers refer to components that were destroyed with their objects.
    EXPECT_EQ(victims[0]->seen, Seen{"Enter:KillBox"});
    // Victim0 is absent: it switched itself off in its own callback, before the kill box was told,
    // and the other half of that pair was then dropped.
    EXPECT_EQ(kill->seen, (Seen{"Enter:Victim1", "Enter:Victim2"}));
    // The second trigger overlapped all three as well, but each was gone or inactive before its
    // turn came.
    EXPECT_TRUE(otherProbe->seen.empty());
    EXPECT_EQ(w.rt().find("Victim1"), nullptr);
    // The inactive Victim0 counts no more than the destroyed ones: a body leaves the physics world
    // when its object is switched off.
    EXPECT_EQ(w.physics().bodyCount(), 0u);
    EXPECT_EQ(w.physics().bulletObjectCount(), 2);  // the two triggers
}

TEST(Collision, EnterReachesBothSidesOnceWithContacts) {
    phys::World w;
    auto* ground = phys::ground();
    auto* groundProbe = ground->gameObject()->addComponent<phys::ContactProbe>();
    auto* rb = phys::body(phys::sphere("Ball", Vec3(0, 1.5f, 0), 0.5f));
    auto* ballProbe = rb->gameObject()->addComponent<phys::ContactProbe>();
    // The ball has 1 m to fall, about 0.45 s, so there is time to land and to rest on the ground
    // for a while. The contact persists, yet each side must log one collision.
    w.seconds(1.5f);
    ASSERT_EQ(ballProbe->seen, Seen{"Collision:Ground"});
    ASSERT_EQ(groundProbe->seen, Seen{"Collision:Ball"});
    const Collision& c = ballProbe->collisions[0];
    EXPECT_EQ(c.gameObject, ground->gameObject());
    // The ground has no Rigidbody, so the ball is given a null one and must identify the ground by
    // its collider or object.
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_EQ(c.collider, ground);
    ASSERT_GE(c.contactCount, 1);
    EXPECT_NEAR(c.contacts()[0].normal.y, 1.f, 1e-3f);  // from the ground towards the ball
    EXPECT_NEAR(c.contacts()[0].point.y, 0.f, 0.05f);
    // About sqrt(2 g h) = 4.4 upwards relative to the ball.
    EXPECT_GT(c.relativeVelocity.y, 3.5f);
    // The same contact seen from the ground: the normal and the relative velocity change sign,
    // since both are given from the receiver's side. The ball gets 0 - (-4.4) = 4.4 upwards, the
    // ground about -4.4.
    const Collision& g = groundProbe->collisions[0];
    EXPECT_EQ(g.rigidbody, rb);
    EXPECT_NEAR(g.contacts()[0].normal.y, -1.f, 1e-3f);
    EXPECT_LT(g.relativeVelocity.y, -3.5f);
}

TEST(Collision, BodiesWalkingIntoEachOtherCollideOnce) {
    phys::World w;
    phys::ground();
    auto* a = phys::body(phys::capsule("Fighter", Vec3(-2, 0, 0), 0.3f, 1.8f, "Player"));
    auto* b = phys::body(phys::capsule("Thug", Vec3(2, 0, 0), 0.3f, 1.8f, "Enemy"));
    a->gameObject()->addComponent<phys::Walker>()->velocity = Vec3(2, 0, 0);
    b->gameObject()->addComponent<phys::Walker>()->velocity = Vec3(-2, 0, 0);
    auto* pa = a->gameObject()->addComponent<phys::ContactProbe>();
    auto* pb = b->gameObject()->addComponent<phys::ContactProbe>();
    // The capsules start 4 m apart and close at 4 m/s, so they touch after 3.4 m, at about 0.85 s.
    // The two seconds left are spent in contact and must not add further collisions.
    w.seconds(3.f);
    EXPECT_EQ(pa->count("Collision:Thug"), 1);
    EXPECT_EQ(pb->count("Collision:Fighter"), 1);
    EXPECT_EQ(pa->count("Collision:Ground"), 1);
    // Two radii of 0.3 make 0.6: the bodies end up touching, neither sunk into each other nor
    // bounced apart.
    float gap = b->transform().position().x - a->transform().position().x;
    EXPECT_NEAR(gap, 0.6f, 0.02f);
}

TEST(Collision, KinematicAgainstStaticGivesNoEvents) {
    phys::World w;
    auto* wall = phys::box("Wall", Vec3(0), Vec3(1));
    auto* probe = wall->gameObject()->addComponent<phys::ContactProbe>();
    // The wall reaches up to y = 0.5 and the lift down to y = 0, so they overlap from the start.
    // The silence therefore comes from the pairing of kinematic with static, not from a missing
    // contact. A trigger does report a kinematic mover.
    auto* lift = phys::body(phys::box("Lift", Vec3(0, 0.5f, 0), Vec3(1)));
    lift->setIsKinematic(true);
    w.steps(3);
    EXPECT_TRUE(probe->seen.empty());
}

TEST(LayerMatrix, IgnoredPairsPassThroughEachOther) {
    phys::World w;
    phys::ground();
    phys::box("EnemyShelf", Vec3(0, 2, 0), Vec3(2, 0.2f, 2), "Enemy");
    auto* zone = phys::box("EnemyZone", Vec3(0, 3, 0), Vec3(2, 0.5f, 2), "Enemy", true);
    auto* zoneProbe = zone->gameObject()->addComponent<phys::ContactProbe>();
    // The rule is set with Player first and read back with Enemy first, as the matrix has to be
    // symmetric.
    Physics::ignoreLayerCollision(Layers::nameToLayer("Player"), Layers::nameToLayer("Enemy"));
    EXPECT_TRUE(Physics::getIgnoreLayerCollision(Layers::nameToLayer("Enemy"), Layers::nameToLayer("Player")));
    EXPECT_FALSE(Physics::getIgnoreLayerCollision(Layers::nameToLayer("Player"), Layers::nameToLayer("Environment")));
    auto* fighter = phys::body(phys::sphere("Fighter", Vec3(0, 4, 0), 0.3f, "Player"));
    // The crate is the control: a layer without a rule, falling beside the fighter. At (0.5, 0.5)
    // it is 0.71 from the fighter's axis, more than the 0.6 at which the two balls would touch.
    auto* crate = phys::body(phys::sphere("Crate", Vec3(0.5f, 4, 0.5f), 0.3f, "DestroyableObject"));
    w.seconds(2.f);
    EXPECT_NEAR(fighter->transform().position().y, 0.3f, 0.02f);  // fell through the shelf onto the ground
    // The shelf is 0.2 thick around y = 2, so its top is at 2.1 and a ball of radius 0.3 rests at
    // 2.4.
    EXPECT_NEAR(crate->transform().position().y, 2.1f + 0.3f, 0.02f);
    // The matrix filters triggers as well as solid contacts: the fighter fell right through the
    // zone unreported, while the crate was noticed.
    EXPECT_EQ(zoneProbe->count("Enter:Fighter"), 0);
    EXPECT_EQ(zoneProbe->count("Enter:Crate"), 1);
    // Queries do not use the matrix, only their mask.
    EXPECT_EQ(phys::names(Physics::overlapSphere(Vec3(0, 2, 0), 0.1f, Layers::mask("Enemy"))),
              std::vector<std::string>{"EnemyShelf"});
    // Allowed again: a fighter on the shelf stays there.
    Physics::ignoreLayerCollision(Layers::nameToLayer("Player"), Layers::nameToLayer("Enemy"), false);
    // Put back above the shelf, its underside at 2.5 against the top at 2.1, and on the far side
    // from the crate that still lies there.
    fighter->transform().setPosition(Vec3(-0.5f, 2.8f, -0.5f));
    fighter->setVelocity(Vec3(0));
    w.seconds(1.f);
    EXPECT_NEAR(fighter->transform().position().y, 2.1f + 0.3f, 0.02f);
}

TEST(LayerMatrix, ChangingAnObjectsLayerRefilters) {
    phys::World w;
    phys::ground();
    Physics::ignoreLayerCollision(Layers::nameToLayer("Player"), Layers::nameToLayer("Environment"));
    auto* rb = phys::body(phys::sphere("Ghost", Vec3(0, 1, 0), 0.3f, "Player"));
    // Half a second of free fall is about 1.2 m, enough to take the ball from y = 1 to below the
    // ground it now ignores.
    w.seconds(0.5f);
    EXPECT_LT(rb->transform().position().y, 0.f);
    rb->transform().setPosition(Vec3(0, 1, 0));
    rb->setVelocity(Vec3(0));
    // The body is already in the world when its layer changes, so the filter it was added with has
    // to be replaced. With the old one it would fall through again.
    rb->gameObject()->setLayer(Layers::nameToLayer("Default"));
    w.seconds(1.f);
    EXPECT_NEAR(rb->transform().position().y, 0.3f, 0.02f);
}

// Gives each test its own data folder. The order matters: write the file, make the World, call
// use(), and only then ask for physics() or a layer, since the first such question reads the file
// and later changes to it go unnoticed.
struct SettingsFile : ::testing::Test {
    test::TempDataFolder folder{"physics", false};
    void write(const std::string& text) { folder.write("physics.json", text); }
};

TEST_F(SettingsFile, DataNamesLayersAndPairsThatDoNotCollide) {
    write(R"({"layers": [{"name": "Player", "index": 8}, {"name": "Enemy", "index": 9}, "Pickup",
                         {"name": "Projectile", "index": 20}],
              "ignoreCollisions": [["Pickup", "Player"], ["Projectile", "Projectile"]],
              "gravity": [0, -20, 0]})");
    phys::World w;
    folder.use();
    PhysicsWorld& pw = w.physics();
    // A name without an index takes the first free slot.
    EXPECT_EQ(Layers::nameToLayer("Pickup"), 1);
    // An explicit index is kept as given, and "Pickup" above had to fit around it: 0 is not free,
    // so it gets 1.
    EXPECT_EQ(Layers::nameToLayer("Player"), 8);
    EXPECT_EQ(Layers::nameToLayer("Projectile"), 20);
    // Asked in the opposite order to the file's pair, which must make no difference. The next line
    // shows that a layer may also be told to ignore itself.
    EXPECT_FALSE(pw.layersCollide(Layers::nameToLayer("Player"), Layers::nameToLayer("Pickup")));
    EXPECT_FALSE(pw.layersCollide(20, 20));
    EXPECT_TRUE(pw.layersCollide(Layers::nameToLayer("Player"), Layers::nameToLayer("Enemy")));
    EXPECT_EQ(Physics::gravity(), Vec3(0, -20, 0));
    EXPECT_TRUE(w.errors().empty());
    // Scenes may now use the layer names.
    EXPECT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "Coin", "layer": "Pickup",
        "components": [{"type": "SphereCollider", "radius": 0.2}]}]})"));
}

TEST_F(SettingsFile, BrokenEntriesAreLoggedAndSkipped) {
    write(R"({"layers": [12, "", "Player", "Enemy"], "ignoreCollisions": [["Player"], ["Player", "Nobody"], ["Player", "Enemy"]],
              "gravity": "down", "wind": 3})");
    phys::World w;
    folder.use();
    PhysicsWorld& pw = w.physics();
    auto errors = w.errors();
    // Two layer entries, the pair with one name, the pair with an unknown name, the gravity and
    // the unknown field make 2 + 2 + 1 + 1 = 6. Each fault costs one line and does not stop the
    // reading of the rest.
    ASSERT_EQ(errors.size(), 6u);
    // rfind with position 0 tries only the very start of the text, so this asks whether the line
    // begins with the file's name.
    for (auto& e : errors) EXPECT_EQ(e.rfind("physics.json: ", 0), 0u) << e;
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& e) { return e.find("unknown layer \"Nobody\"") != std::string::npos; }),
              1);
    EXPECT_FALSE(pw.layersCollide(Layers::nameToLayer("Player"), Layers::nameToLayer("Enemy")));  // the good pair
    EXPECT_EQ(Physics::gravity(), Vec3(0, -9.81f, 0));
}

// The file is read once per data folder: the layer names and the settings
// come from the same read, so the world made after the file is gone still
// has the settings that came with the names.
TEST_F(SettingsFile, IsReadOnceForTheLayerNamesAndTheSettingsAlike) {
    write(R"({"layers": [{"name": "Player", "index": 8}, {"name": "Pickup", "index": 9}],
              "ignoreCollisions": [["Pickup", "Player"]], "gravity": [0, -20, 0]})");
    phys::World w;
    folder.use();
    ASSERT_EQ(Layers::nameToLayer("Player"), 8);  // the names are read here
    // From here the settings can come only from the earlier read. Asking for physics() before this
    // line would make the test prove nothing.
    std::filesystem::remove(folder / "physics.json");
    PhysicsWorld& pw = w.physics();
    EXPECT_EQ(Physics::gravity(), Vec3(0, -20, 0));
    EXPECT_FALSE(pw.layersCollide(8, 9));
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(w.errors().empty()) << w.errors().front();
}

// Values of the wrong shape, that do not fit or cannot be meant: each is one
// line naming the setting and what was found, and the default stays.
TEST_F(SettingsFile, BadValuesSayWhatWasFoundAndKeepTheDefault) {
    // `says` is a piece of the expected message, not all of it. The two large gravities fail for
    // different reasons: -1e39 is beyond a float's range of about 3.4e38, while -3e5 fits a float
    // but lies outside the allowed -1000 to 1000.
    struct Case {
        const char* json;
        const char* says;
    } cases[] = {
        {R"({"gravity": [0, -20]})", "gravity: expected an array of 3 numbers, got an array of 2"},
        {R"({"gravity": [0, "down", 0]})", "gravity: [1]: expected a number, got a text"},
        {R"({"gravity": [0, -1e39, 0]})", "gravity: [1]"},
        {R"({"gravity": [0, -3e5, 0]})", "gravity: expected each part within -1000..1000"},
        {R"({"queriesHitTriggers": "yes"})", "queriesHitTriggers: "},
        {R"({"wind": 3})", "unknown field \"wind\""},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A folder of its own each: the file is read once per data folder.
        test::TempDataFolder own("physics-bad-" + std::to_string(n++), false);
        own.write("physics.json", c.json);
        phys::World w;
        own.use();
        PhysicsWorld& pw = w.physics();
        // Gravity is taken whole or not at all: with [0, "down", 0] the two good zeros must not
        // replace parts of the default.
        EXPECT_EQ(Physics::gravity(), Vec3(0, -9.81f, 0)) << c.json;
        EXPECT_TRUE(pw.queriesHitTriggers) << c.json;
        const auto errors = w.errors();
        // Stops the test here if the list is empty, as errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u) << c.json;
        EXPECT_EQ(errors[0].rfind("physics.json: ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
    }
}

TEST_F(SettingsFile, GarbageFileLeavesTheDefaults) {
    write("{ not json");
    phys::World w;
    folder.use();
    // Text that cannot be parsed still leaves a usable world, in which layers collide as usual,
    // and costs one error instead of one per setting.
    EXPECT_TRUE(w.physics().layersCollide(0, 0));
    ASSERT_EQ(w.errors().size(), 1u);
    EXPECT_NE(w.errors()[0].find("physics.json"), std::string::npos);
}

TEST(Scene, UnloadingRemovesTheBodiesOfDestroyedObjects) {
    phys::World w;
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [
        {"name": "Ground", "layer": "Environment", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
        {"name": "Fighter", "components": [{"type": "Rigidbody"}, {"type": "CapsuleCollider", "center": [0, 1, 0]}]},
        {"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [3, 3, 3]}]}
    ]})", "First"));
    SceneObject* keeper = phys::object("Keeper", Vec3(0, 10, 0));
    keeper->addComponent<SphereCollider>();
    keeper->addComponent<Rigidbody>();
    // Has to be set before the second load, which destroys the objects not marked this way.
    SceneObject::dontDestroyOnLoad(keeper);
    w.steps(5);
    // Ground, Fighter, Zone and Keeper: one Bullet object each, with or without a Rigidbody.
    EXPECT_EQ(w.physics().bulletObjectCount(), 4);
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "Empty"}]})", "Second"));
    w.steps(1);
    EXPECT_EQ(w.physics().bulletObjectCount(), 1);  // the survivor
    EXPECT_EQ(w.physics().colliderCount(), 1u);
    // This ball covers the place where Fighter's capsule stood and reaches into Zone, which rose
    // to y = 1.5, so a collider left behind would be found. Keeper is still near y = 10, far out
    // of reach.
    EXPECT_TRUE(Physics::overlapSphere(Vec3(0, 1, 0), 1.f).empty());
}

}  // namespace
