#pragma once
// A headless arena for the fighter's scene tests: a floor, one fighter built
// from a character template (with optional field overrides), dummy targets
// that record the attacks they take, and helpers that raise the input
// manager's events the way the keyboard does.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/core/damage_object.h"
#include "game/core/input_manager.h"
#include "game/core/unit_state.h"
#include "game/player/player_combat.h"
#include "game/player/player_movement.h"
#include "game/player/unit_animator.h"
#include "game/progression/attributes.h"
#include "support/test_world.h"

namespace playertest {

// Parameter structs of the value-parameterised tests carry a `name`; each
// prints itself as that name (PrintTo) and CaseName makes it the test's name,
// so the generated tests read "Cases/ComboWindow.../Punch2At0_70s" instead of
// the parameter's raw bytes.
struct CaseName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        return info.param.name;
    }
};

// An attribute level and the factor it should give.
struct SpeedCase {
    const char* name;
    int level;
    float factor;
    friend void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.name; }
};

// Takes hits and remembers them.
class TargetProbe : public eng::Component, public game::IDamagable<game::DamageObject> {
    COMPONENT(TargetProbe)
public:
    int hits = 0;
    std::vector<std::string> triggers;  // animTrigger of each attack taken
    void Hit(const game::DamageObject& d) override {
        ++hits;
        triggers.push_back(d.animTrigger);
    }
};

// Counts the "Ready" messages its object receives.
class ReadyProbe : public eng::Component {
    COMPONENT(ReadyProbe)
public:
    int readies = 0;
    void Ready() { ++readies; }
};

// Starts timed routines of other components on itself (as an enemy's logic
// starts the death flicker of its unit animator).
class RoutineHost : public eng::Component {
    COMPONENT(RoutineHost)
};

class Arena : public ::testing::Test {
protected:
    test::TestWorld w;
    eng::SceneObject* unit = nullptr;  // the fighting unit (tagged "Player")
    game::PlayerCombat* combat = nullptr;
    game::PlayerMovement* move = nullptr;
    game::UnitState* st = nullptr;
    game::UnitAnimator* ua = nullptr;
    eng::Rigidbody* body = nullptr;

    void TearDown() override {
        game::Attributes::Speed = game::Attributes::AttackSpeed = game::Attributes::Durability = 0;
        game::InputManager::defendKeyDown = false;
    }

    // The floor and the fighter `character` at the origin; `combat` and
    // `movement` are extra fields for its PlayerCombat and PlayerMovement;
    // `extra` more scene objects (JSON, comma separated).
    void load(const std::string& combatFields = "", const std::string& movementFields = "",
              const std::string& extra = "", const std::string& character = "Characters/Brawler") {
        std::string overrides;
        auto add = [&](const std::string& key, const std::string& fields) {
            if (fields.empty()) return;
            if (!overrides.empty()) overrides += ", ";
            overrides += "\"" + key + "\": {" + fields + "}";
        };
        add("Player:PlayerCombat", combatFields);
        add("Player:PlayerMovement", movementFields);
        std::string json = R"({"objects": [
            {"name": "Floor", "layer": "Environment", "position": [0, -0.5, 0], "scale": [60, 1, 12],
             "components": [{"type": "BoxCollider"}]},
            {"name": "Fighter", "template": ")" + character + R"(", "overrides": {)" + overrides + "}}" +
                           (extra.empty() ? "" : ", " + extra) + "]}";
        ASSERT_TRUE(w.loadSceneJson(json));
        unit = w.find("/Fighter/Player");
        ASSERT_NE(unit, nullptr);
        combat = unit->getComponent<game::PlayerCombat>();
        move = unit->getComponent<game::PlayerMovement>();
        st = unit->getComponent<game::UnitState>();
        body = unit->getComponent<eng::Rigidbody>();
        ua = unit->getComponentInChildren<game::UnitAnimator>();
        ASSERT_TRUE(combat && move && st && body && ua);
        settle();
    }

    // Lets the fighter land on the floor and the first updates run.
    void settle() { w.stepSeconds(0.3f); }

    game::UNITSTATE state() const { return st->currentState; }
    float now() const { return eng::Time::time(); }

    static void press(game::INPUTACTION a) { game::InputManager::CombatInputEvent(a); }
    // Frames with the stick held at `dir` (the movement event comes every frame).
    void hold(eng::Vec2 dir, int frames) {
        for (int i = 0; i < frames; ++i) {
            game::InputManager::InputEvent(dir);
            w.step();
        }
    }
    void idle(int frames) { hold({0, 0}, frames); }
    void idleSeconds(float s) { idle(static_cast<int>(s * 60 + 0.5f)); }

    // Steps until the state is `s` (at most `maxSeconds`); true when it was reached.
    bool stepUntilState(game::UNITSTATE s, float maxSeconds = 3.f) {
        return w.stepUntil([&] { return state() == s; }, maxSeconds);
    }

    // A static box on the "Enemy" layer that records hits.
    static std::string target(const std::string& name, float x, float z = 0, float height = 1.8f,
                              const std::string& layer = "Enemy", bool damageable = true) {
        return R"({"name": ")" + name + R"(", "layer": ")" + layer + R"(", "tag": "Enemy", "position": [)" +
               std::to_string(x) + ", " + std::to_string(height / 2) + ", " + std::to_string(z) +
               R"(], "components": [{"type": "BoxCollider", "size": [0.6, )" + std::to_string(height) +
               R"(, 0.6]})" + (damageable ? R"(, {"type": "TargetProbe"})" : "") + "]}";
    }
    TargetProbe* probe(const std::string& name) {
        eng::SceneObject* o = w.find(name);
        return o ? o->getComponent<TargetProbe>() : nullptr;
    }
};

}  // namespace playertest
