// The Boss's ground slam reads before it lands: as the fists rise a glow
// grows on the floor where the slam will land, with a heavy whoosh, long
// enough before the hit to step away; on the hit the same spot bursts into
// dust with a thud and the camera shakes.
#include <gtest/gtest.h>

#include <cmath>

#include "enemy_fixture.h"
#include "engine/audio/headless_audio.h"
#include "engine/render/particle_system.h"
#include "game/core/health_system.h"

using namespace game;

namespace enemytest {
namespace {

struct SlamCase {
    const char* name;
    float fighterX;  // the Boss stands at 0, so this side is the one it faces
    friend void PrintTo(const SlamCase& c, std::ostream* os) { *os << c.name; }
};

class SlamStrip : public Strip {
protected:
    // The shown effect called `name`, active, or null.
    eng::SceneObject* shown(const char* name) {
        for (eng::SceneObject* r : w.rt().roots())
            if (r->name() == name && r->activeInHierarchy() && !r->markedForDestroy()) return r;
        return nullptr;
    }
    static bool emitting(eng::SceneObject* o) {
        for (auto* ps : o->getComponentsInChildren<eng::ParticleSystem>(false))
            if (ps->particleCount() > 0) return true;
        return false;
    }
};

class BossSlam : public SlamStrip, public ::testing::WithParamInterface<SlamCase> {};

TEST_P(BossSlam, AGlowOnTheFloorWarnsWhereItLandsAndDustBurstsThere) {
    const SlamCase& c = GetParam();
    load(enemy("Boss", 0, -1.2f, R"("sightDistance": 0)", "Enemies/Boss"), c.fighterX, -1.2f);
    auto* hp = fighter->getComponent<HealthSystem>();
    hp->MaxHp = hp->CurrentHp = 100000;
    EnemyAI* boss = ai("Boss");
    ASSERT_NE(boss, nullptr);
    boss->LookAtTarget(fighter);
    w.stepSeconds(0.5f);  // turned toward the fighter
    const DamageObject& slam = boss->AttackList.back();
    ASSERT_EQ(slam.animTrigger, "Slam");
    const float side = c.fighterX > 0 ? 1.f : -1.f;
    const eng::Vec3 landing = boss->transform().position() + eng::Vec3(slam.collDistance * side, 0, 0);

    eng::HeadlessAudio::clear();
    boss->PickRandomAttack = false;
    boss->AttackCounter = static_cast<int32_t>(boss->AttackList.size()) - 1;
    const float start = now();
    boss->ATTACK();

    float tellAt = -1, impactAt = -1, hitAt = -1;
    bool tellToTheHit = true;
    eng::Vec3 tellPos(0), impactPos(0);
    while (now() - start < 2.0f) {
        w.step();
        const float t = now() - start;
        eng::SceneObject* tell = shown("SlamTell");
        if (tell && tellAt < 0) {
            tellAt = t;
            tellPos = tell->transform().position();
        }
        if (hitAt < 0 && hp->CurrentHp < 100000) hitAt = t;
        // From the frame after it is shown until the hit, the glow is on screen.
        if (tellAt >= 0 && t > tellAt + 0.02f && hitAt < 0 && !(tell && emitting(tell)) && tellToTheHit) {
            tellToTheHit = false;
            ADD_FAILURE() << "the glow is gone at " << t << " s, shown " << (tell != nullptr);
        }
        if (eng::SceneObject* impact = shown("SlamImpact"); impact && impactAt < 0) {
            impactAt = t;
            impactPos = impact->transform().position();
        }
    }
    ASSERT_GE(tellAt, 0) << "no warning on the floor";
    ASSERT_GE(hitAt, 0) << "the slam missed a fighter standing in it";
    ASSERT_GE(impactAt, 0) << "no dust where it landed";
    EXPECT_LT(tellAt, 0.1f) << "the warning comes late";
    EXPECT_GE(hitAt - tellAt, 0.8f) << "too little time to step away";
    EXPECT_TRUE(tellToTheHit) << "the glow went before the slam landed";
    EXPECT_NEAR(impactAt, hitAt, 1.f / 30) << "the dust and the hit are apart";
    for (const eng::Vec3& p : {tellPos, impactPos}) {
        EXPECT_NEAR(p.x, landing.x, 0.05f) << "not under the middle of the slam's reach";
        EXPECT_NEAR(p.z, landing.z, 0.05f);
        EXPECT_LT(std::abs(p.y - landing.y), 0.1f) << "not on the floor";
    }

    // A heavy whoosh as the fists rise, a thud when they land.
    float whooshAt = -1, thudAt = -1;
    for (const eng::PlayedSound& s : eng::HeadlessAudio::played()) {
        if (s.clip == "WhooshHeavy" && whooshAt < 0) whooshAt = s.time - start;
        if (s.clip == "Drop" && thudAt < 0) thudAt = s.time - start;
    }
    EXPECT_GE(whooshAt, 0);
    EXPECT_LT(whooshAt, 0.1f);
    EXPECT_NEAR(thudAt, hitAt, 1.f / 30);
}

// A slam cut short leaves no warning behind: hit (or knocked down) in its
// wind-up, the Boss's glow stops and fades out, and nothing lands.
struct CutCase {
    const char* name;
    bool knockDown;
    friend void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }
};
class BossSlamCut : public SlamStrip, public ::testing::WithParamInterface<CutCase> {};

TEST_P(BossSlamCut, EndsItsWarning) {
    load(enemy("Boss", 0, -1.2f, R"("sightDistance": 0, "defendChance": 0)", "Enemies/Boss"), 1.3f, -1.2f);
    auto* hp = fighter->getComponent<HealthSystem>();
    hp->MaxHp = hp->CurrentHp = 100000;
    EnemyAI* boss = ai("Boss");
    ASSERT_NE(boss, nullptr);
    boss->LookAtTarget(fighter);
    w.stepSeconds(0.5f);
    boss->PickRandomAttack = false;
    boss->AttackCounter = static_cast<int32_t>(boss->AttackList.size()) - 1;
    boss->ATTACK();
    w.stepSeconds(0.4f);
    eng::Ref<eng::SceneObject> tell(shown("SlamTell"));
    ASSERT_TRUE(tell && emitting(tell.get())) << "no warning in the wind-up";
    eng::HeadlessAudio::clear();
    DamageObject d;
    d.damage = 1;
    d.knockDown = GetParam().knockDown;
    d.inflictor = fighter;
    boss->Hit(d);
    w.stepSeconds(0.6f);  // longer than the glow's particles live
    EXPECT_FALSE(tell && tell->activeInHierarchy() && emitting(tell.get())) << "the glow outlived the slam";
    w.stepSeconds(0.8f);  // past when the slam would have landed
    EXPECT_EQ(shown("SlamImpact"), nullptr);
    EXPECT_EQ(eng::HeadlessAudio::count("Drop"), GetParam().knockDown ? 1 : 0) << "only a fall thuds";
    EXPECT_EQ(hp->CurrentHp, 100000);

    // The next slam warns again.
    ASSERT_TRUE(w.stepUntil([&] { return boss->enemyState == UNITSTATE::IDLE; }, 6));
    boss->AttackCounter = static_cast<int32_t>(boss->AttackList.size()) - 1;
    boss->ATTACK();
    w.stepSeconds(0.4f);
    eng::SceneObject* again = shown("SlamTell");
    EXPECT_TRUE(again && emitting(again)) << "no warning for the next slam";
}

INSTANTIATE_TEST_SUITE_P(Cases, BossSlamCut,
                         ::testing::Values(CutCase{"ByAHit", false}, CutCase{"ByAKnockDown", true}),
                         CaseName());

INSTANTIATE_TEST_SUITE_P(Cases, BossSlam,
                         ::testing::Values(SlamCase{"FacingLeft", 1.3f}, SlamCase{"FacingRight", -1.3f}),
                         CaseName());

}  // namespace
}  // namespace enemytest
