/*
 * Turns a fighter's template into five numbers and a number into the fill of a bar. Read searches
 * the template's object tree for three components, averages the attacks of two chains and counts
 * how many of the five values it got. A caller can then pair each row from Shown with value for
 * the figure and Fill for its bar. Nothing is kept between calls, so a later call works from the
 * data it is given then.
 */
#include "game/ui/fighter_stats.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/data/resources.h"

namespace game {

void FighterStatRow::describe(eng::ClassInfo<FighterStatRow>& c) {
    c.field("stat", &FighterStatRow::stat)
        .field("zh", &FighterStatRow::zh)
        .field("en", &FighterStatRow::en)
        .field("range", &FighterStatRow::range, -1000, 1000);
}

void FighterStatRows::describe(eng::ClassInfo<FighterStatRows>& c) { c.field("rows", &FighterStatRows::rows); }

std::vector<FighterStatRow> FighterStatRows::Shown() {
    auto r = eng::Resources::loadRecord<FighterStatRows>("UI/FighterStats");
    if (!r) {
        eng::Log::error("FighterStats: no readable \"UI/FighterStats\"; the fighters' stats are not shown");
        return {};
    }
    return r->rows;
}

namespace {

const eng::Json* component(const eng::Json& obj, const char* type) {
    auto cs = obj.find("components");
    if (cs == obj.end() || !cs->is_array()) return nullptr;
    for (const eng::Json& c : *cs)
        if (c.is_object() && c.value("type", std::string()) == type) return &c;
    return nullptr;
}

// The first object of the tree that carries a component of `type`.
const eng::Json* holder(const eng::Json& obj, const char* type) {
    if (!obj.is_object()) return nullptr;
    if (component(obj, type)) return &obj;
    if (auto ch = obj.find("children"); ch != obj.end() && ch->is_array())
        for (const eng::Json& c : *ch)
            if (const eng::Json* f = holder(c, type)) return f;
    return nullptr;
}

// Leaves `out` untouched on failure, which lets callers preset a default. The finite test runs on
// the double, before the narrowing to float.
bool number(const eng::Json& o, const char* key, float& out) {
    auto v = o.find(key);
    if (v == o.end() || !v->is_number()) return false;
    const double d = v->get<double>();
    if (!std::isfinite(d)) return false;
    out = static_cast<float>(d);
    return true;
}

}  // namespace

FighterStats FighterStats::Read(const eng::Template& fighter, std::string& why) {
    FighterStats s;
    int found = 0;
    const eng::Json& root = fighter.json();
    if (const eng::Json* o = holder(root, "HealthSystem")) {
        // No null check is needed: holder returned this object only because the same lookup
        // succeeded on it.
        const eng::Json& h = *component(*o, "HealthSystem");
        float hp = 0, bars = 1;
        if (number(h, "MaxHp", hp)) {
            // A missing HpNumber leaves one bar, and one below 1 is raised to 1. MaxHp 100 with
            // HpNumber 3 gives 300, with 0.5 it gives 100.
            if (number(h, "HpNumber", bars) && bars < 1) bars = 1;
            s.health = hp * bars;
            ++found;
        }
    }
    if (const eng::Json* o = holder(root, "PlayerMovement"))
        if (number(*component(*o, "PlayerMovement"), "walkSpeed", s.speed)) ++found;
    if (const eng::Json* o = holder(root, "PlayerCombat")) {
        const eng::Json& pc = *component(*o, "PlayerCombat");
        float damage = 0, reach = 0, time = 0;
        // Each mean has its own divisor because an attack may lack one field and still count for
        // the others.
        int attacks = 0, reaches = 0, timed = 0;
        for (const char* chain : {"PunchCombo", "KickCombo"}) {
            auto a = pc.find(chain);
            if (a == pc.end() || !a->is_array()) continue;
            for (const eng::Json& at : *a) {
                if (!at.is_object()) continue;
                float d = 0, dist = 0, size = 0, t = 0;
                if (number(at, "damage", d)) {
                    damage += d;
                    ++attacks;
                }
                if (number(at, "collDistance", dist) && number(at, "CollSize", size)) {
                    // Distance 1 and size 0.5 give a reach of 1.25.
                    reach += dist + size / 2;
                    ++reaches;
                }
                if (number(at, "duration", t) && t > 0) {
                    time += t;
                    ++timed;
                }
            }
        }
        if (attacks > 0) {
            s.power = damage / attacks;
            ++found;
        }
        if (timed > 0) {
            // Attacks lasting 0.4 and 0.6 seconds give 2 / 1.0, so 2 a second. Only durations
            // above zero are counted, so the divisor cannot be zero.
            s.rate = timed / time;
            ++found;
        }
        if (reaches > 0) {
            s.reach = reach / reaches;
            ++found;
        }
    }
    s.complete = found == 5;
    if (!s.complete)
        why = "the template '" + fighter.name() + "' lacks some of health, damage, attack durations, speed or reach";
    return s;
}

float FighterStats::value(FighterStat st) const {
    switch (st) {
        case FighterStat::Health: return health;
        case FighterStat::Power: return power;
        case FighterStat::Rate: return rate;
        case FighterStat::Speed: return speed;
        case FighterStat::Reach: return reach;
    }
    return 0;
}

float FighterStats::Fill(float value, const eng::Vec2& range) {
    const float span = range.y - range.x;
    // Written as a negation so that a NaN span is refused along with an empty or reversed range.
    // With a range of 50 to 250, 100 fills 0.25 and 300 is clamped to 1.
    if (!(span > 0) || !std::isfinite(value)) return 0;
    return std::clamp((value - range.x) / span, 0.f, 1.f);
}

}  // namespace game
