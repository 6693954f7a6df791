/*
 * Keeps the player's level, experience and unspent attribute points in the settings store and
 * shows them on screen. AddExp turns experience into levels and points, AddPoint grants a single
 * point and subAttNum spends one. Values are read back from the store through range-checked
 * getters rather than cached, so the displays are redrawn from it by UpdateAtt and UpdateExp.
 * OnAttUpdate carries each new point count to its listeners.
 */
#include "game/progression/attributes_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/data/settings_store.h"
#include "game/publisher/ad_manager.h"

namespace game {

eng::Event<int> AttributesManager::OnAttUpdate;
eng::Ref<AttributesManager> AttributesManager::instance;

namespace {
// Clears the statics on a runtime reset, so no handler or instance from before it is used
// afterwards.
[[maybe_unused]] const bool g_reset = [] {
    eng::Runtime::addResetHook([] {
        AttributesManager::OnAttUpdate.clear();
        AttributesManager::instance = nullptr;
    });
    return true;
}();

// A stored value outside lo..hi reads clamped, with one error line.
int readChecked(const char* key, int lo, int hi) {
    const int v = eng::SettingsStore::getInt(key, 0);
    if (v >= lo && v <= hi) return v;
    const int c = std::clamp(v, lo, hi);
    eng::Log::error(std::string("AttributesManager: stored ") + key + " = " + std::to_string(v) + " is outside " +
                    std::to_string(lo) + ".." + std::to_string(hi) + "; using " + std::to_string(c));
    return c;
}
}  // namespace

// Logs a failed save under the caller's name and carries on; callers get no result to test.
void SaveSettings(const char* who) {
    if (!eng::SettingsStore::save()) eng::Log::error(std::string(who) + ": the settings could not be saved");
}

void AttributesManager::describe(eng::ClassInfo<AttributesManager>& c) {
    c.field("text", &AttributesManager::text)
        .field("lvText", &AttributesManager::lvText)
        .field("expText", &AttributesManager::expText)
        .field("expImage", &AttributesManager::expImage)
        .operation("subAttNum", &AttributesManager::subAttNum)
        .operation("UpdateAtt", &AttributesManager::UpdateAtt)
        .operation("UpdateExp", &AttributesManager::UpdateExp)
        .operation("VoidAtt", &AttributesManager::VoidAtt);
}
REGISTER_COMPONENT(AttributesManager)

const std::array<int, AttributesManager::MaxLevel + 1>& AttributesManager::lv_exp() {
    // Built once, on the first call. Entry l is the experience needed to leave level l: 100 at
    // level 0, 150 at level 1. The change of formula makes a step, from 4240 at level 19 to about
    // 9870 at level 20.
    static const std::array<int, MaxLevel + 1> table = [] {
        std::array<int, MaxLevel + 1> t{};
        for (int l = 0; l < MaxLevel; ++l) {
            // Single precision throughout: power, multiply, add, truncate.
            const float lf = static_cast<float>(l);
            float v;
            if (l < 20) v = 50.0f * std::pow(lf, 1.5f);
            else if (l < 40) v = 60.0f * std::pow(lf, 1.7f);
            else v = 70.0f * std::pow(lf, 1.9f);
            v = v + 100.0f;
            t[l] = static_cast<int>(v);
        }
        // The loop stops short of the last level, whose entry is a fixed cap on experience instead
        // of a price for a further level.
        t[MaxLevel] = LastLevelExp;
        return t;
    }();
    return table;
}

// Takes any level: below 0 gives the first entry, above MaxLevel the last.
int AttributesManager::Requirement(int level) { return lv_exp()[std::clamp(level, 0, MaxLevel)]; }

int AttributesManager::GetLevel() { return readChecked(LevelKey, 0, MaxLevel); }
int AttributesManager::GetExp() { return readChecked(ExpKey, 0, std::numeric_limits<int>::max()); }
int AttributesManager::getAttNum() { return readChecked(PointsKey, 0, MaxPoints); }

// Returns true when a level was gained, and gains at most one per call. At level 0 with 80
// experience, adding 50 makes 130 against a need of 100: level 1, 30 experience left and one more
// point. Adding 300 at level 0 with none stored leaves 200 at level 1, already past its need of
// 150, and the next call raises the level again.
bool AttributesManager::AddExp(int exp) {
    if (exp < 0) {
        eng::Log::info("AttributesManager.AddExp: a negative amount (" + std::to_string(exp) + ") is not experience");
        return false;
    }
    const int L = GetLevel();
    const int E = GetExp();
    if (L == MaxLevel && E == LastLevelExp) return false;
    // Summed in 64 bits, because stored experience may be as high as the int limit.
    const long long total = static_cast<long long>(E) + exp;
    if (L == MaxLevel) {
        eng::SettingsStore::setInt(LevelKey, L);  // mends a level stored above the last
        eng::SettingsStore::setInt(ExpKey, static_cast<int>(std::min<long long>(total, LastLevelExp)));
        SaveSettings("AttributesManager.AddExp");
        return false;
    }
    const int need = lv_exp()[L];
    if (total >= need) {
        const int points = std::min(getAttNum() + 1, MaxPoints);
        eng::SettingsStore::setInt(PointsKey, points);
        // Listeners run here, before the level and experience keys are written, so they see the
        // new points but still the old level.
        OnAttUpdate.invoke(points);
        eng::SettingsStore::setInt(LevelKey, L + 1);
        eng::SettingsStore::setInt(
            ExpKey, static_cast<int>(std::min<long long>(total - need, std::numeric_limits<int>::max())));
        SaveSettings("AttributesManager.AddExp");
        return true;
    }
    // The cast cannot overflow: total is below need, which is an int.
    eng::SettingsStore::setInt(ExpKey, static_cast<int>(total));
    SaveSettings("AttributesManager.AddExp");
    return false;
}

// Needs no instance, so a point can be granted where no display exists. At MaxPoints the count
// stays put, but listeners are still told.
void AttributesManager::AddPoint() {
    const int points = std::min(getAttNum() + 1, MaxPoints);
    eng::SettingsStore::setInt(PointsKey, points);
    SaveSettings("AttributesManager.AddPoint");
    OnAttUpdate.invoke(points);
}

void AttributesManager::Awake() { instance = this; }

void AttributesManager::OnEnable() {
    UpdateAtt();
    UpdateExp();
}

void AttributesManager::subAttNum() {
    // Never below 0, whatever the caller checked.
    eng::SettingsStore::setInt(PointsKey, std::max(0, getAttNum() - 1));
    SaveSettings("AttributesManager.subAttNum");
    // Redraws the count and raises OnAttUpdate, which is how the rows learn that a point was
    // spent.
    UpdateAtt();
}

void AttributesManager::UpdateAtt() {
    const int points = getAttNum();
    OnAttUpdate.invoke(points);
    if (eng::Text* t = text.get()) t->setText("剩余点数：" + std::to_string(points));
}

void AttributesManager::UpdateExp() {
    const int level = GetLevel();
    const int exp = GetExp();
    const int need = lv_exp()[level];
    if (eng::Text* t = lvText.get()) t->setText("LV:" + std::to_string(level));
    if (eng::Text* t = expText.get()) t->setText(std::to_string(exp) + "/" + std::to_string(need));
    // 30 of 150 fills a fifth of the bar; the clamp holds it at full when leftover experience
    // exceeds the need.
    if (eng::Image* i = expImage.get()) i->setFillAmount(std::clamp(static_cast<float>(exp) / need, 0.f, 1.f));
}

// The point is granted inside the callback handed to ShowVideo. The manager may be gone by then,
// so AddPoint works without it and only the redraw depends on the Ref. Without an AdManager
// nothing happens.
void AttributesManager::VoidAtt() {
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    eng::Ref<AttributesManager> self = this;
    ads->ShowVideo([self] {
        AddPoint();
        if (AttributesManager* m = self.get()) m->UpdateAtt();
    });
}

}  // namespace game
