#include "game/autoplay/autoplay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/layers.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/input/input_feed.h"
#include "engine/platform/simulated_sdk.h"
#include "engine/physics/physics.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/core/global_player_data.h"
#include "game/core/health_system.h"
#include "game/core/scene_search.h"
#include "game/core/unit_state.h"
#include "game/enemies/breakable_object.h"
#include "game/enemies/enemy_ai.h"
#include "game/enemies/enemy_manager.h"
#include "game/enemies/enemy_wave_system.h"
#include "game/player/health_pickup.h"
#include "game/player/player_combat.h"
#include "game/player/weapon_pickup.h"
#include "game/progression/attribute_open.h"
#include "game/progression/attributes.h"
#include "game/progression/attributes_manager.h"
#include "game/progression/exp_manager.h"
#include "game/ui/character_page.h"
#include "game/ui/level_complete_scrn.h"
#include "game/ui/ui_manager.h"

namespace game {

namespace {

using eng::KeyCode;
using eng::SceneObject;
using eng::Vec3;

constexpr float PressEvery = 0.16f;   // between presses inside a chain
constexpr float ChainPause = 0.3f;    // after a chain before the next
constexpr float HomeZ = -1.9f;        // the depth kept while walking on
constexpr float SwingX = 2.4f;        // an enemy attacking this close (and in line) is blocked
constexpr float SwingZ = 0.75f;
constexpr float HurtShare = 0.5f;     // below this share of full health a health pickup is worth a walk
constexpr float HealthLook = 14.0f;   // a health pickup this close is worth a walk when hurt
constexpr float ItemLook = 5.0f;      // weapons lying this close are picked up on the way
constexpr float PropLook = 7.0f;      // props this close are broken on the way
constexpr float BandFront = -0.4f, BandBack = -3.6f;
constexpr float Flank = 1.9f;        // an enemy this close along x stands at the fighter's side
constexpr float UnstickTime = 1.2f;  // a step back and one along the depth, when walking gets nowhere
constexpr float StuckStep = 0.05f;   // a walk that has not got this far from where it was is going nowhere
constexpr float DetourTime = 4.0f;   // how long it comes at a stuck enemy from the band's other side
constexpr float TapGap = 1.0f;       // between two presses on the screens of the flow
constexpr float ScreenSettle = 2.0f; // a screen is given this long to come in before it is pressed
constexpr float SideBySide = 0.9f;   // closer than this along x, bodies block a step along the depth
constexpr float PropSide = 0.8f;     // closer than this along x, a prop blocks a step along the depth
constexpr float PropPunch = 0.5f;    // a punch lands on a prop at least this far along x
constexpr float EdgeLook = 0.2f;      // no floor this far ahead: the edge of a gap
constexpr float JumpReach = 1.3f;     // how far past the take-off a jump lands
constexpr float LandingClear = 0.9f;  // depth kept from anyone standing at the landing
constexpr float EdgeWait = 4.0f;      // waited this long at an edge, it jumps at the clearest depth there is
constexpr float BlowLands = 0.5f;     // an enemy's swing lands within this long of its start
constexpr float NoJumpAhead = 0.15f;  // a swing due this soon leaves no time for a jump
constexpr float SwingLanding = 0.3f;  // a swing started this long ago may still land (no more presses into it)

bool attackingState(UNITSTATE v) {
    return v == UNITSTATE::PUNCH || v == UNITSTATE::KICK || v == UNITSTATE::ATTACK || v == UNITSTATE::JUMPKICK ||
           v == UNITSTATE::GROUNDPUNCH || v == UNITSTATE::GROUNDKICK || v == UNITSTATE::USEWEAPON;
}

// An enemy standing in its own striking range of `at` whose next attack is
// due: it swings the moment it can. (An enemy reeling, down or getting up
// cannot.)
bool aboutToSwing(SceneObject* e, const Vec3& at, float now) {
    const auto* ai = e->getComponent<EnemyAI>();
    if (!ai || ai->cliffSpotted) return false;
    const UNITSTATE v = ai->enemyState;
    if (v != UNITSTATE::IDLE && v != UNITSTATE::WALK && v != UNITSTATE::DEFEND) return false;
    const Vec3 p = e->transform().position();
    return std::abs(p.x - at.x) <= ai->attackRangeDistance + 0.25f && std::abs(p.z - at.z) < ai->hitZRange / 2 + 0.1f &&
           now - ai->lastAttackTime > ai->attackInterval - 0.25f;
}

// An enemy whose blow at `at` is on its way: a swing started a moment ago
// and not yet landed, or its next one due within `ahead` seconds while it
// stands in its striking range.
bool blowOnItsWay(SceneObject* e, const Vec3& at, float now, float ahead) {
    const auto* ai = e->getComponent<EnemyAI>();
    if (!ai) return false;
    const UNITSTATE v = ai->enemyState;
    const Vec3 p = e->transform().position();
    const float ax = std::abs(p.x - at.x), az = std::abs(p.z - at.z);
    if (v == UNITSTATE::ATTACK || v == UNITSTATE::PUNCH || v == UNITSTATE::KICK)
        return now - ai->lastAttackTime < BlowLands && ax < 2.6f && az < 1.2f;
    if (ai->cliffSpotted || !ai->enableAI || !ai->targetSpotted) return false;
    if (v != UNITSTATE::IDLE && v != UNITSTATE::WALK) return false;
    const float since = now - ai->lastAttackTime;
    return ax <= ai->attackRangeDistance + 0.1f && az < ai->hitZRange / 2 + 0.05f && since > ai->attackInterval - ahead &&
           since < ai->attackInterval + 0.2f;  // (long past it, it is not going to)
}

// An enemy whose swing started under SwingLanding ago, standing close enough
// to `at` for it to land there: a punch pressed now leaves the fighter in
// its path with no block.
bool swingLandingSoon(SceneObject* e, const Vec3& at, float now) {
    const auto* ai = e->getComponent<EnemyAI>();
    if (!ai) return false;
    const UNITSTATE v = ai->enemyState;
    if (v != UNITSTATE::ATTACK && v != UNITSTATE::PUNCH && v != UNITSTATE::KICK) return false;
    const Vec3 p = e->transform().position();
    return now - ai->lastAttackTime < SwingLanding && std::abs(p.x - at.x) < ai->attackRangeDistance + 0.6f &&
           std::abs(p.z - at.z) < ai->hitZRange / 2 + 0.25f;
}

bool lyingState(UNITSTATE v) { return v == UNITSTATE::KNOCKDOWNGROUNDED || v == UNITSTATE::GROUNDHIT; }

bool usableEnemy(SceneObject* e) {
    if (!e || !e->activeInHierarchy() || e->markedForDestroy()) return false;
    const auto* ai = e->getComponent<EnemyAI>();
    return ai && !ai->isDead;
}

// The screen point at the middle of a laid-out object (pixels, origin bottom-left).
bool centreOf(SceneObject* o, eng::Vec2& out) {
    if (!o || !o->activeInHierarchy()) return false;
    eng::RectTransform* rt = eng::RectTransform::on(o);
    if (!rt) return false;
    std::array<Vec3, 4> c{};
    rt->getWorldCorners(c);
    out = eng::Vec2((c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2);
    return true;
}

}  // namespace

const char* Autoplay::resultName(Result r) {
    switch (r) {
        case Result::LevelComplete: return "LevelComplete";
        case Result::GameOver: return "GameOver";
        default: return "Playing";
    }
}

std::string Autoplay::summary(const LevelScore& s) {
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "level: %s\nwaves beaten: %d/%d\nenemies defeated: %d\nexperience gained: %lld\n"
                  "health left: %d/%d\ngame time: %.1f s\nresult: %s\n",
                  s.level.c_str(), s.wavesBeaten, s.waves, s.enemiesDefeated, s.experience, s.health, s.fullHealth,
                  s.gameTime, resultName(s.result));
    return buf;
}

long long Autoplay::totalExperience() {
    long long total = 0;
    const int level = AttributesManager::GetLevel();
    for (int l = 0; l < level; ++l) total += AttributesManager::Requirement(l);
    total += AttributesManager::GetExp();
    if (ExpManager* m = ExpManager::Instance.get()) total += m->exExp;
    return total;
}

bool Autoplay::finished() const {
    if (!levelEnded()) return false;
    if (levels_.back().result == Result::GameOver) return true;
    return !followNextLevel || playedOut_;
}

void Autoplay::giveUp() {
    if (!levels_.empty() && levels_.back().result == Result::Playing) levels_.back().result = Result::GameOver;
}

void Autoplay::beforeFrame(float dt) {
    ++frame_;
    realNow_ += dt;
    track(dt);
    if (levelEnded() && finished()) {
        if (overSince_ < 0) overSince_ = realNow_;
        releaseAll();
        return;
    }
    play();
}

// ---- the score -------------------------------------------------------------------------

void Autoplay::track(float) {
    eng::Runtime* rt = eng::Runtime::current();
    if (!rt) return;
    const std::string& name = rt->activeSceneName();
    EnemyWaveSystem* ws = EnemyWaveSystem::findActive();
    if (name != scene_) {
        // A new scene: the level before it, if still in play with every wave
        // beaten, was left for the next one.
        if (!levels_.empty() && levels_.back().result == Result::Playing && endedHere_)
            levels_.back().result = Result::LevelComplete;
        if (!ws) {
            // Not a level: a screen of the flow; after a won level, the end of the game.
            if (!levels_.empty() && levels_.back().result == Result::LevelComplete) playedOut_ = true;
            return;
        }
        scene_ = name;
        endedHere_ = false;
        skipped_.clear();
        LevelScore s;
        s.level = name;
        levels_.push_back(s);
        expAtStart_ = totalExperience();
    }
    if (levels_.empty() || levels_.back().result != Result::Playing) return;
    LevelScore& s = levels_.back();
    s.gameTime += static_cast<double>(eng::Time::deltaTime());
    if (ws) {
        s.waves = static_cast<int>(ws->EnemyWaves.size());
        s.wavesBeaten = std::clamp(static_cast<int>(ws->currentWave), 0, s.waves);
        s.enemiesDefeated = static_cast<int>(ws->StartAllEnemyCount - ws->CurrentAllEnemyCount);
        if (s.waves > 0 && s.wavesBeaten >= s.waves) endedHere_ = true;
    }
    if (SceneObject* me = SceneObject::findWithTag("Player"))
        if (auto* h = me->getComponent<HealthSystem>()) {
            s.health = h->CurrentHp;
            s.fullHealth = h->FullHp();
        }
    s.experience = std::max(0LL, totalExperience() - expAtStart_);
    // (The level before may still show its end screen in the new level's first frames.)
    if (UIManager* ui = findActiveComponent<UIManager>(); ui && s.gameTime > 1.0) {
        if (ui->IsShowing(UIManager::GameOver)) s.result = Result::GameOver;
        else if (ui->IsShowing(UIManager::LevelComplete)) s.result = Result::LevelComplete;
    }
}

// ---- keys and taps ----------------------------------------------------------------------

void Autoplay::set(KeyCode k, bool held) {
    bool& was = held_[static_cast<int>(k)];
    if (held == was) return;
    was = held;
    if (held) eng::InputFeed::keyDown(k);
    else eng::InputFeed::keyUp(k);
}

void Autoplay::press(KeyCode k) {
    // A press is the key going down; it comes up on the next frame.
    set(k, true);
    lastPress_ = now_;
}

void Autoplay::tapAt(const eng::Vec2& p) {
    eng::InputFeed::touchBegin(0, p);
    touchHeld_ = true;
    touchAt_ = p;
    lastTap_ = realNow_;
    ++taps;
}

void Autoplay::releaseAll() {
    for (KeyCode k : {KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::C,
                      KeyCode::Z, KeyCode::X, KeyCode::Space, KeyCode::Return})
        set(k, false);
    if (touchHeld_) {
        eng::InputFeed::touchEnd(0, touchAt_);
        touchHeld_ = false;
    }
}

// ---- the level-up panel -----------------------------------------------------------------

bool Autoplay::levelUpPanel() {
    ExpManager* m = ExpManager::Instance.get();
    AttributeOpen* panel = m ? m->attributeOpen.get() : nullptr;
    if (!panel || !panel->gameObject()->activeInHierarchy()) {
        panelSince_ = -1;
        return false;
    }
    if (panelSince_ < 0) {
        panelSince_ = realNow_;
        releaseAll();
    }
    // Wait for it to slide in, and give each tap its own moment.
    if (realNow_ - panelSince_ < AttributeOpen::SlideInTime + 0.4f || realNow_ - lastTap_ < 0.35f) return true;
    eng::Vec2 at;
    if (AttributesManager::getAttNum() > 0) {
        // Power first (every hit), then life, attack speed and durability, in turn.
        static constexpr Attributes::AttributeType order[] = {
            Attributes::AttributeType::Power, Attributes::AttributeType::Life, Attributes::AttributeType::AttackSpeed,
            Attributes::AttributeType::Durability};
        const auto rows = panel->gameObject()->getComponentsInChildren<Attributes>(false);
        const auto want = order[static_cast<size_t>(pointsSpent) % std::size(order)];
        for (Attributes* row : rows) {
            eng::Button* b = row->button.get();
            if (row->attributeType == want && b && centreOf(b->gameObject(), at)) {
                tapAt(at);
                ++pointsSpent;
                return true;
            }
        }
        ++pointsSpent;  // no such row: the next one in turn
        return true;
    }
    if (centreOf(panel->closeBtn.get(), at) || centreOf(panel->backBtn.get(), at)) tapAt(at);
    return true;
}

// ---- the screens of the flow -------------------------------------------------------------

bool Autoplay::tapButton(SceneObject* o) {
    if (!o || !o->activeInHierarchy()) return false;
    auto* b = o->getComponent<eng::Button>();
    eng::Vec2 at;
    if (!b || !b->isInteractable() || !centreOf(o, at)) return false;
    tapAt(at);
    return true;
}

bool Autoplay::screens() {
    eng::Runtime* rt = eng::Runtime::current();
    if (!rt) return false;
    const bool level = EnemyWaveSystem::findActive() != nullptr;
    const bool won = level && levelEnded() && levels_.back().result == Result::LevelComplete;
    if (level && !won) return false;  // playing
    releaseAll();
    const std::string& scene = rt->activeSceneName();
    if (scene != screenScene_) {
        screenScene_ = scene;
        screenSince_ = realNow_;
        fighterSteps_ = 0;
    }
    if (realNow_ - screenSince_ < ScreenSettle || realNow_ - lastTap_ < TapGap) return true;
    if (won) {
        // The level-complete screen: on to the next level.
        if (auto* done = findActiveComponent<LevelCompleteScrn>())
            if (eng::Transform* next = done->transform().find("Panel/NextButton")) tapButton(next->gameObject());
        return true;
    }
    // Consent first; then the start button; on the menu the first level,
    // then the fighter on the character page and its play button.
    if (tapButton(rt->find("/Consent/Dialog/Panel/AcceptButton"))) return true;
    if (tapButton(rt->find("/StartUI/StartButton"))) return true;
    if (auto* page = findActiveComponent<CharacterPage>()) {
        const auto& shown = GlobalPlayerData::Player1Prefab;
        const bool wanted = fighter.empty() || (shown && shown->name() == "Characters/" + fighter);
        eng::Transform* next = page->transform().find("Next");
        if (!wanted && fighterSteps_ < 8 && next && tapButton(next->gameObject())) {
            ++fighterSteps_;
            return true;
        }
        if (eng::Transform* play = page->transform().find("Play")) tapButton(play->gameObject());
        return true;
    }
    tapButton(rt->find("/MenuUI/MainPage/Level1"));
    return true;
}

// ---- playing -----------------------------------------------------------------------------

void Autoplay::pursue(const Vec3& item) {
    // Something it cannot get at (behind a wall, past the band's edge): leave it after a while.
    if (glm::distance(item, propAt_) > 0.05f) {
        propAt_ = item;
        propSince_ = now_;
    } else if (now_ - propSince_ > 5.0f) {
        skipped_.push_back(item);
        propSince_ = now_;
    }
}

const Vec3* Autoplay::nearestHealth(const Vec3& pos) const {
    // Worth the walk only when near (else play on, and pass it later).
    const Vec3* h = nullptr;
    for (const Vec3& c : health_)
        if (std::abs(c.x - pos.x) < HealthLook && (!h || std::abs(c.x - pos.x) < std::abs(h->x - pos.x))) h = &c;
    return h;
}

bool Autoplay::skipped(const Vec3& p) const {
    for (const Vec3& k : skipped_)
        if (glm::distance(k, p) < 0.05f) return true;
    return false;
}

void Autoplay::scanItems() {
    health_.clear();
    weapons_.clear();
    props_.clear();
    eng::Runtime* rt = eng::Runtime::current();
    if (!rt) return;
    for (SceneObject* root : rt->roots()) {
        if (!root->activeInHierarchy() || root->markedForDestroy()) continue;
        for (auto* h : root->getComponentsInChildren<HealthPickup>(false))
            if (h->isActiveAndEnabled() && !h->gameObject()->markedForDestroy() && !skipped(h->transform().position()))
                health_.push_back(h->transform().position());
        for (auto* w : root->getComponentsInChildren<WeaponPickup>(false))
            if (w->isActiveAndEnabled() && !w->gameObject()->markedForDestroy() && !skipped(w->transform().position()))
                weapons_.push_back(w->transform().position());
        for (auto* b : root->getComponentsInChildren<BreakableObject>(false)) {
            if (!b->isActiveAndEnabled() || b->gameObject()->markedForDestroy()) continue;
            if (!skipped(b->transform().position())) props_.push_back(b->transform().position());
        }
    }
}

bool Autoplay::groundAt(const Vec3& p, float radius) {
    const int ground = eng::Layers::nameToLayer("Environment");
    if (ground < 0) return true;
    return eng::Physics::checkSphere(p + Vec3(0, -0.3f, 0), radius, 1u << ground, eng::QueryTriggerInteraction::Ignore);
}

void Autoplay::walkTo(const Vec3& from, const Vec3& to, float nearX, float nearZ) {
    const float dx = to.x - from.x, dz = to.z - from.z;
    // Screen right is toward -x, up (into the screen) toward -z.
    if (dx < -nearX) right_ = true;
    if (dx > nearX) left_ = true;
    if (dz < -nearZ) up_ = true;
    if (dz > nearZ) down_ = true;
}

void Autoplay::play() {
    left_ = right_ = up_ = down_ = defend_ = jump_ = punch_ = kick_ = false;
    // Attack keys are presses: up again the frame after.
    set(KeyCode::Z, false);
    set(KeyCode::X, false);
    set(KeyCode::Space, false);
    set(KeyCode::Return, false);
    if (touchHeld_) {
        eng::InputFeed::touchEnd(0, touchAt_);
        touchHeld_ = false;
    }
    // An advertisement over the game: Return closes it, as it would for a person.
    if (eng::SimulatedSdkScreen::coversGame()) {
        releaseAll();
        if (realNow_ - lastTap_ > TapGap) {
            set(KeyCode::Return, true);
            lastTap_ = realNow_;
        }
        return;
    }
    if (levelUpPanel()) return;
    if (followNextLevel && screens()) return;

    SceneObject* me = SceneObject::findWithTag("Player");
    auto* combat = me ? me->getComponent<PlayerCombat>() : nullptr;
    auto* state = me ? me->getComponent<UnitState>() : nullptr;
    if (!me || !combat || combat->isDead) {
        releaseAll();
        return;
    }
    now_ = eng::Time::time();
    if (frame_ % 15 == 1) scanItems();
    const Vec3 pos = me->transform().position();
    const UNITSTATE st = state ? state->currentState : UNITSTATE::IDLE;
    const bool busy = attackingState(st);
    const bool facingRight = combat->currentDirection == DIRECTION::Right;
    // Who is in play, who is nearest, who swings at us.
    EnemyManager::getActiveEnemies();
    SceneObject* target = nullptr;
    SceneObject* swinger = nullptr;
    SceneObject* unblockable = nullptr;
    float best = std::numeric_limits<float>::max();
    int close = 0;
    // A blow at the fighter on its way: a swing started before a jump lands
    // on the fighter in the air too, so there is no jumping out of it.
    bool blowComing = false;
    // Enemies close on both sides: a block only stops what comes from the front.
    bool onLeft = false, onRight = false;
    for (const auto& ref : EnemyManager::activeEnemies) {
        SceneObject* e = ref.get();
        if (!usableEnemy(e)) continue;
        const auto* ai = e->getComponent<EnemyAI>();
        const Vec3 p = e->transform().position();
        const float ax = std::abs(p.x - pos.x), az = std::abs(p.z - pos.z);
        const float d = ax + 2.f * az;
        if (ax < 2.5f && az < 1.0f) ++close;
        if (ax < Flank && az < 0.9f && !lyingState(ai->enemyState)) (p.x < pos.x ? onRight : onLeft) = true;
        if (d < best) {
            best = d;
            target = e;
        }
        if (blowOnItsWay(e, pos, now_, NoJumpAhead)) blowComing = true;
        const bool swinging = ai->enemyState == UNITSTATE::ATTACK || ai->enemyState == UNITSTATE::PUNCH ||
                              ai->enemyState == UNITSTATE::KICK;
        if (!swinging) continue;
        if (ai->lastAttack && ai->lastAttack->DefenceOverride) {
            if (ax < 3.2f && az < 1.2f) unblockable = e;
        } else if (ax < SwingX && az < SwingZ && !swinger) {
            swinger = e;
        }
    }

    HealthSystem* hs = me->getComponent<HealthSystem>();
    const bool hurt = hs && hs->FullHp() > 0 && hs->CurrentHp < HurtShare * static_cast<float>(hs->FullHp());

    if (onLeft && onRight && !busy && !blowComing && (st == UNITSTATE::IDLE || st == UNITSTATE::WALK || st == UNITSTATE::DEFEND) &&
        now_ - jumpedAt_ > 1.0f && groundAt(pos + Vec3(facingRight ? -1.0f : 1.0f, 0, 0))) {
        // Caught between two: up and a kick at the one in front (nobody
        // starts a swing at a fighter in the air; one already started still
        // lands, so not while a blow is on its way).
        gapJump_ = false;
        jump_ = true;
        jumpedAt_ = now_;
        (facingRight ? right_ : left_) = true;
    } else if (unblockable && !busy) {
        // No block stops it: step away from it and across.
        const Vec3 s = unblockable->transform().position();
        (s.x < pos.x ? left_ : right_) = true;
        const bool goUp = s.z >= pos.z;
        (goUp ? up_ : down_) = true;
        if (pos.z > BandFront - 0.4f) up_ = !(down_ = false);
        if (pos.z < BandBack + 0.4f) down_ = !(up_ = false);
        ++dodges;
    } else if (swinger && !busy) {
        const bool ahead = (swinger->transform().position().x < pos.x) == facingRight;
        if (ahead) {
            defend_ = true;
            ++blocks;
        } else {
            // A block only stops what comes from the front: turn to face it.
            (swinger->transform().position().x < pos.x ? right_ : left_) = true;
        }
    } else if (const Vec3* h = nearestHealth(pos); !busy && hurt && h && close == 0) {
        walkTo(pos, *h, 0.2f, 0.2f);
        pursue(*h);
    } else if (!busy && !combat->currentWeapon && !weapons_.empty() && close == 0 &&
               [&] {
                   for (const Vec3& w : weapons_)
                       if (std::abs(w.x - pos.x) < ItemLook && std::abs(w.z - pos.z) < 2.5f) return true;
                   return false;
               }()) {
        if (combat->itemInRange) {
            punch_ = true;
            ++pickups;
        } else {
            const Vec3* w = &weapons_.front();
            for (const Vec3& c : weapons_)
                if (glm::distance(c, pos) < glm::distance(*w, pos)) w = &c;
            walkTo(pos, *w, 0.3f, 0.3f);
            pursue(*w);
        }
    } else if (target) {
        blowComing_ = blowComing;
        fight(me, target);
    } else if (!busy) {
        // Nothing in play: break what stands close, else walk on.
        const Vec3* prop = nullptr;
        for (const Vec3& p : props_)
            if (std::abs(p.x - pos.x) < PropLook && p.x < pos.x + 1.5f && (!prop || p.x > prop->x)) prop = &p;
        if (prop) {
            const float dx = prop->x - pos.x, dz = prop->z - pos.z;
            const bool propFacing = (dx < 0) == facingRight;
            if (std::abs(dz) > 0.3f) walkTo(pos, *prop, 10.f, 0.25f);
            else if (std::abs(dx) > 1.0f) walkTo(pos, *prop, 0.9f, 0.3f);
            else if (!propFacing) (dx < 0 ? right_ : left_) = true;
            else if (now_ - lastPress_ > ChainPause) punch_ = true;
            pursue(*prop);
        } else {
            right_ = true;
            if (pos.z - HomeZ > 0.15f) up_ = true;
            if (HomeZ - pos.z > 0.15f) down_ = true;
        }
    }

    // Walking and going nowhere: something stands in the way. Punch it, then try another depth.
    const bool walking = left_ || right_ || up_ || down_;
    // The punches thrown at it do not end "stuck": only a step that gets
    // somewhere does, or a while of neither walking nor punching.
    // A body jostled by the ones it presses against moves a little every
    // frame and still gets nowhere: only a step away from where the going
    // got slow counts.
    if (glm::distance(pos, stuckAt_) >= StuckStep) {
        stuckFor_ = 0.f;
        stuckAt_ = pos;
    }
    else if (walking) stuckFor_ += eng::Time::deltaTime();
    else if (now_ - lastPress_ > 1.0f) stuckFor_ = 0.f;
    // (A weapon swing at a wall is no use: it keeps the fighter rooted. Nor
    // is a punch in place of a block or a step out of a swing: the fighter
    // stands still while guarding, which is no reason to punch.)
    if (stuckFor_ > 0.8f && !busy && !defend_ && !swinger && !unblockable && !combat->currentWeapon &&
        now_ - lastPress_ > ChainPause && now_ - unstickSince_ > UnstickTime)
        punch_ = true;
    if (stuckFor_ > 1.6f && now_ - unstickSince_ > UnstickTime) {
        unstickSince_ = now_;
        unstickBack_ = right_ ? 1 : -1;  // back toward +x when it went right (toward -x)
        stuckFor_ = 0;
    }
    if (now_ - unstickSince_ < UnstickTime && !busy) {
        // A step back along x, off whatever it is pressed against (a wall
        // touching the fighter stops every step along the depth), then
        // straight along the depth.
        if (now_ - unstickSince_ < 0.4f) {
            left_ = unstickBack_ > 0;
            right_ = !left_;
            up_ = down_ = false;
        } else {
            up_ = pos.z > -2.0f;
            down_ = !up_;
            left_ = right_ = false;
        }
        punch_ = kick_ = false;
    }
    // At the edge of a gap: a jump carries the fighter little more than a
    // body's width past it, so it jumps from the very edge, at a depth where
    // nobody stands on the far side (an enemy there knocks it back into the
    // gap; enemies stopped at an edge do not follow along it).
    if ((left_ || right_) && (st == UNITSTATE::WALK || st == UNITSTATE::IDLE) && now_ - jumpedAt_ > 1.0f) {
        const float dir = right_ ? -1.f : 1.f;
        if (!groundAt(pos + Vec3(dir * EdgeLook, 0, 0), 0.05f)) {
            // (Back at the same edge after a while away, the wait starts over;
            // the steps along the depth and the punches at nothing while it
            // waits leave it a few seconds at a time.)
            if (std::abs(pos.x - edgeX_) > 2.0f || now_ - edgeSeen_ > EdgeWait) {
                edgeX_ = pos.x;
                edgeSince_ = now_;
            }
            edgeSeen_ = now_;
            const float landX = pos.x + dir * JumpReach;
            auto clearAt = [&](float z) {
                float clear = 10.f;
                for (const auto& ref : EnemyManager::activeEnemies)
                    if (SceneObject* e = ref.get(); usableEnemy(e)) {
                        const Vec3 ep = e->transform().position();
                        if (std::abs(ep.x - landX) < 1.6f) clear = std::min(clear, std::abs(ep.z - z));
                    }
                return clear;
            };
            float bestZ = pos.z, bestClear = clearAt(pos.z);
            for (float z = BandBack + 0.2f; z <= BandFront - 0.2f + 1e-3f; z += 0.1f)
                if (const float c = clearAt(z); c > bestClear + 0.05f) {
                    bestClear = c;
                    bestZ = z;
                }
            left_ = right_ = false;
            // Enemies held at the far side by the gap do not leave the
            // landing, and the fighter cannot wait there for ever: after a
            // while the clearest depth there is will do, and then any.
            const float waited = now_ - edgeSince_;
            const float needed = waited > 2 * EdgeWait ? 0.f
                                 : waited > EdgeWait   ? std::min(LandingClear, bestClear - 0.1f)
                                                       : LandingClear;
            if (clearAt(pos.z) >= needed) {
                (dir < 0 ? right_ : left_) = true;
                jump_ = true;
                gapJump_ = true;
                jumpedAt_ = now_;
            } else if (bestClear >= needed) {
                up_ = bestZ < pos.z;
                down_ = !up_;
            }
            // Else the far side is crowded: wait at the edge.
        }
    }
    // Never step off the floor along the depth (past the end of a gap's edge).
    if (up_ && !groundAt(pos + Vec3(0, 0, -0.45f))) up_ = false;
    if (down_ && !groundAt(pos + Vec3(0, 0, 0.45f))) down_ = false;
    if (st == UNITSTATE::JUMPING && gapJump_) {
        // Over a gap: keep going the way it jumped, and nothing else.
        left_ = held_[static_cast<int>(KeyCode::LeftArrow)];
        right_ = held_[static_cast<int>(KeyCode::RightArrow)];
        up_ = down_ = defend_ = punch_ = kick_ = false;
    }

    set(KeyCode::LeftArrow, left_);
    set(KeyCode::RightArrow, right_);
    set(KeyCode::UpArrow, up_);
    set(KeyCode::DownArrow, down_);
    set(KeyCode::C, defend_);
    if (jump_) set(KeyCode::Space, true);
    if (punch_) {
        press(KeyCode::Z);
        ++presses;
    } else if (kick_) {
        press(KeyCode::X);
        ++kicks;
    }
}

void Autoplay::fight(SceneObject* me, SceneObject* target) {
    auto* combat = me->getComponent<PlayerCombat>();
    auto* state = me->getComponent<UnitState>();
    const UNITSTATE st = state ? state->currentState : UNITSTATE::IDLE;
    const bool busy = attackingState(st);
    const Vec3 pos = me->transform().position();
    const Vec3 t = target->transform().position();
    const float dx = t.x - pos.x, dz = t.z - pos.z;
    const bool facing = (dx < 0) == (combat->currentDirection == DIRECTION::Right);
    const auto* ai = target->getComponent<EnemyAI>();
    const bool lying = ai && lyingState(ai->enemyState);

    // How far the fighter's first punch reaches, and how deep.
    float reach = 1.1f;
    if (!combat->PunchCombo.empty()) {
        const DamageObject& d = combat->PunchCombo.front();
        reach = std::max(0.6f, d.collDistance + d.CollSize / 2 - 0.15f);
    }
    const float depth = std::max(0.25f, combat->hitZRange / 2 - 0.1f);

    // An enemy walking toward the fighter from afar and going nowhere is
    // caught on something between them (a prop, another body) while the
    // fighter cannot go further (the edge of the view): come at it from the
    // other side of the band, so that it walks around.
    if (ai && ai->enemyState == UNITSTATE::WALK && std::abs(dx) > reach + 0.8f && glm::distance(t, targetLast_) < 0.003f &&
        target == targetSeen_)
        targetStill_ += eng::Time::deltaTime();
    else
        targetStill_ = 0;
    targetSeen_ = target;
    targetLast_ = t;
    if (targetStill_ > 1.5f && stuckFor_ > 0.3f && now_ > detourUntil_) {
        detourZ_ = pos.z < (BandFront + BandBack) / 2 ? BandFront - 0.3f : BandBack + 0.3f;
        detourUntil_ = now_ + DetourTime;
    }
    if (now_ < detourUntil_ && std::abs(dx) > reach + 0.8f) {
        // Along the depth first (a slanted step into whatever holds it stops whole).
        if (std::abs(detourZ_ - pos.z) > 0.15f) (detourZ_ < pos.z ? up_ : down_) = true;
        else (dx < 0 ? right_ : left_) = true;
        return;
    }

    if (st == UNITSTATE::JUMPING) {
        // In the air toward it: kick while over it (not over a gap: a kick stops the flight).
        if (!gapJump_ && std::abs(dx) < 2.0f && now_ - lastPress_ > 0.1f) {
            kick_ = true;
            ++jumpKicks;
        }
        (dx < 0 ? right_ : left_) = true;
        return;
    }
    if (lying) {
        // Ground attacks while it lies in front and close; else get there.
        if (std::abs(dx) <= combat->GroundAttackDistance - 0.2f && std::abs(dx) > 0.3f && std::abs(dz) < depth &&
            facing) {
            if (!busy && now_ - lastPress_ > ChainPause) (chainKind_ ? kick_ : punch_) = true;
        } else if (!busy) {
            walkTo(pos, t + Vec3(dx < 0 ? 1.0f : -1.0f, 0, 0), 0.25f, depth * 0.6f);
            if (!facing) (dx < 0 ? right_ : left_) = true;
        }
        return;
    }
    // A prop between it and the fighter, within a punch: break it on the way.
    if (!busy && facing && std::abs(dx) > reach)
        for (const Vec3& p : props_) {
            const float px = p.x - pos.x;
            if ((px < 0) == (dx < 0) && std::abs(px) < reach + 0.3f && std::abs(px) < std::abs(dx) && std::abs(p.z - pos.z) < depth) {
                if (now_ - lastPress_ >= ChainPause) punch_ = true;
                return;
            }
        }
    // Pressed against someone on the way in: that one is in reach.
    const bool inReach = std::abs(dx) <= reach + (stuckFor_ > 0.25f ? 0.7f : 0.f) && std::abs(dz) <= depth;
    // Someone other than the one being hit is about to swing, or anyone's
    // swing (the target's too: the chain is not stopping it) is on its way:
    // a chain leaves the fighter open (no block while attacking).
    bool otherReady = false;
    for (const auto& ref : EnemyManager::activeEnemies)
        if (SceneObject* e = ref.get();
            usableEnemy(e) && ((e != target && aboutToSwing(e, pos, now_)) || swingLandingSoon(e, pos, now_)))
            otherReady = true;
    if (busy) {
        // Keep the chain going while it still hits.
        if (inReach && !otherReady && now_ - lastPress_ >= PressEvery && chainLength_ < 6) {
            (chainKind_ ? kick_ : punch_) = true;
            ++chainLength_;
        }
        return;
    }
    if (std::abs(dx) < 0.45f && std::abs(dz) <= depth) {
        // Standing in it: no punch lands; make room.
        (dx < 0 ? left_ : right_) = true;
        return;
    }
    if (inReach && facing) {
        if (now_ - lastPress_ >= ChainPause) {
            // A new chain: two of punches, then one of kicks.
            ++chains_;
            chainKind_ = chains_ % 3 == 2 ? 1 : 0;
            chainLength_ = 1;
            (chainKind_ ? kick_ : punch_) = true;
        }
        return;
    }
    // Coming in along x from a few steps away, in line: a jump kick.
    if (std::abs(dz) <= depth * 0.7f && facing && std::abs(dx) > 1.9f && std::abs(dx) < 2.6f &&
        now_ - jumpedAt_ > 4.0f && combat->JumpKickData.damage > 0 && !blowComing_ && groundAt(pos + Vec3(dx * 0.5f, 0, 0)) &&
        groundAt(pos + Vec3(dx < 0 ? -0.6f : 0.6f, 0, 0))) {
        gapJump_ = false;
        jump_ = true;
        jumpedAt_ = now_;
        (dx < 0 ? right_ : left_) = true;
        return;
    }
    if (std::abs(dz) > depth * 0.6f) {
        if (dz < 0) up_ = true;
        else down_ = true;
        // A prop in the way along the depth: the fighter only pushes it and
        // stays put. Break it when a punch reaches that deep (turned to it),
        // else go round it along x.
        for (const Vec3& p : props_) {
            const float px = p.x - pos.x, pz = p.z - pos.z;
            if (std::abs(px) >= PropSide || (pz < 0) != (dz < 0) || std::abs(pz) >= std::min(std::abs(dz) + 0.3f, 1.2f))
                continue;
            const bool propFacing = (px < 0) == (combat->currentDirection == DIRECTION::Right);
            const bool deepEnough = std::abs(pz) <= depth + 0.2f;
            if (deepEnough && std::abs(px) >= PropPunch) {
                up_ = down_ = false;
                if (!propFacing) (px < 0 ? right_ : left_) = true;
                else if (now_ - lastPress_ >= ChainPause) punch_ = true;
                return;
            }
            if (deepEnough || std::abs(dx) >= SideBySide) {
                (px > 0 ? right_ : left_) = true;  // away from it along x (screen right is -x)
                return;
            }
            break;
        }
        if (std::abs(dx) < SideBySide) {
            // Pressed against it at another depth: bodies block the way along
            // the depth, so step back along x while lining up.
            (dx < 0 ? left_ : right_) = true;
            return;
        }
    }
    if (std::abs(dx) > reach * 0.8f || !facing) (dx < 0 ? right_ : left_) = true;
}

}  // namespace game
