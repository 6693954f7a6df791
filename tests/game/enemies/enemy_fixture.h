#pragma once
// A headless level strip for the enemies' scene tests: a floor, the Brawler
// and enemies made from the enemy templates (with field overrides).
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "game/core/health_system.h"
#include "game/enemies/enemy_ai.h"
#include "game/enemies/enemy_manager.h"
#include "game/player/player_combat.h"
#include "game/player/player_movement.h"
#include "game/progression/attributes.h"
#include "support/test_world.h"

namespace enemytest {

struct CaseName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        return info.param.name;
    }
};

class Strip : public ::testing::Test {
protected:
    test::TestWorld w;
    eng::SceneObject* fighter = nullptr;
    // Whether the strip has the level's audio player (every sound is skipped without it).
    bool withSound = true;
    // The fighter's template.
    std::string fighterTemplate = "Characters/Brawler";

    void TearDown() override { game::Attributes::Power = game::Attributes::Realm = 0; }

    // An enemy entry for `load` (an enemy that never sees the player with
    // "sightDistance": 0 acts only when a test tells it to): the template `tpl` as `name` at (x, 0, z)
    // with extra EnemyAI fields (JSON members, comma separated).
    static std::string enemy(const std::string& name, float x, float z = -1.0f, const std::string& fields = "",
                             const std::string& tpl = "Enemies/Thug") {
        std::string f = R"("randomizeValues": false)";
        if (!fields.empty()) f += ", " + fields;
        return R"({"name": ")" + name + R"(", "template": ")" + tpl + R"(", "position": [)" + std::to_string(x) +
               ", 0, " + std::to_string(z) + R"(], "overrides": {":EnemyAI": {)" + f + "}}}";
    }

    // The floor, the fighter at (fighterX, 0, fighterZ) and `extra` objects.
    void load(const std::string& extra, float fighterX = 0, float fighterZ = -1.0f) {
        std::string json = R"({"objects": [
            {"name": "Floor", "layer": "Environment", "position": [0, -0.5, -2], "scale": [80, 1, 8],
             "components": [{"type": "BoxCollider"}]},
            )" + std::string(withSound ? R"({"name": "Sound", "template": "AudioPlayer"},)" : "") + R"(
            {"name": "Fighter", "template": ")" + fighterTemplate + R"(", "position": [)" +
                           std::to_string(fighterX) + ", 0, " + std::to_string(fighterZ) + "]}" +
                           (extra.empty() ? "" : ", " + extra) + "]}";
        ASSERT_TRUE(w.loadSceneJson(json));
        fighter = w.find("/Fighter/Player");
        ASSERT_NE(fighter, nullptr);
        w.stepSeconds(0.3f);
    }

    game::EnemyAI* ai(const std::string& name) {
        eng::SceneObject* o = w.find(name);
        return o ? o->getComponent<game::EnemyAI>() : nullptr;
    }
    game::HealthSystem* health(const std::string& name) {
        eng::SceneObject* o = w.find(name);
        return o ? o->getComponent<game::HealthSystem>() : nullptr;
    }
    float now() const { return eng::Time::time(); }

    // An attack record from the fighter (or `from`).
    game::DamageObject attack(int damage, eng::SceneObject* from = nullptr) {
        game::DamageObject d(damage, from ? from : fighter);
        d.animTrigger = "Punch1";
        d.hitSFX = "PunchHit";
        return d;
    }
};

}  // namespace enemytest
