#include "game/ui/character_page.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace game {

void CharacterPage::describe(eng::ClassInfo<CharacterPage>& c) {
    c.field("menu", &CharacterPage::menu)
        .field("infos", &CharacterPage::infos)
        .field("portrait", &CharacterPage::portrait)
        .field("healthBar", &CharacterPage::healthBar)
        .field("damageBar", &CharacterPage::damageBar)
        .field("speedBar", &CharacterPage::speedBar)
        .field("reachBar", &CharacterPage::reachBar)
        .field("healthRange", &CharacterPage::healthRange)
        .field("damageRange", &CharacterPage::damageRange)
        .field("speedRange", &CharacterPage::speedRange)
        .field("reachRange", &CharacterPage::reachRange)
        .operation("Refresh", &CharacterPage::Refresh);
}
REGISTER_COMPONENT(CharacterPage)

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
        const eng::Json& h = *component(*o, "HealthSystem");
        float hp = 0, bars = 1;
        if (number(h, "MaxHp", hp)) {
            if (number(h, "HpNumber", bars) && bars < 1) bars = 1;
            s.health = hp * bars;
            ++found;
        }
    }
    if (const eng::Json* o = holder(root, "PlayerMovement"))
        if (number(*component(*o, "PlayerMovement"), "walkSpeed", s.speed)) ++found;
    if (const eng::Json* o = holder(root, "PlayerCombat")) {
        const eng::Json& pc = *component(*o, "PlayerCombat");
        float damage = 0, reach = 0;
        int attacks = 0, reaches = 0;
        for (const char* chain : {"PunchCombo", "KickCombo"}) {
            auto a = pc.find(chain);
            if (a == pc.end() || !a->is_array()) continue;
            for (const eng::Json& at : *a) {
                if (!at.is_object()) continue;
                float d = 0, dist = 0, size = 0;
                if (number(at, "damage", d)) {
                    damage += d;
                    ++attacks;
                }
                if (number(at, "collDistance", dist) && number(at, "CollSize", size)) {
                    reach += dist + size / 2;
                    ++reaches;
                }
            }
        }
        if (attacks > 0) {
            s.damage = damage / attacks;
            ++found;
        }
        if (reaches > 0) {
            s.reach = reach / reaches;
            ++found;
        }
    }
    s.complete = found == 4;
    if (!s.complete) why = "the template '" + fighter.name() + "' lacks some of health, damage, speed or reach";
    return s;
}

float CharacterPage::Fill(float value, const eng::Vec2& range) {
    const float span = range.y - range.x;
    if (!(span > 0) || !std::isfinite(value)) return 0;
    return std::clamp((value - range.x) / span, 0.f, 1.f);
}

void CharacterPage::OnEnable() {
    shown_ = -1;
    Refresh();
}

void CharacterPage::Update() {
    if (FadeIn* m = menu.get(); m && m->ind != shown_) Refresh();
}

void CharacterPage::Refresh() {
    FadeIn* m = menu.get();
    if (!m) return;
    shown_ = m->ind;
    const size_t i = static_cast<size_t>(std::max(0, shown_));
    for (size_t k = 0; k < infos.size(); ++k)
        if (eng::SceneObject* o = infos[k].get()) o->setActive(k == i);
    if (eng::Image* p = portrait.get(); p && i < m->HUDPortraits.size()) p->setSprite(m->HUDPortraits[i]);
    stats_ = FighterStats{};
    if (i < m->PlayerPrefabs.size() && m->PlayerPrefabs[i]) {
        std::string why;
        stats_ = FighterStats::Read(*m->PlayerPrefabs[i], why);
        if (!stats_.complete) eng::Log::error("CharacterPage on '" + gameObject()->name() + "': " + why);
    }
    auto set = [](eng::Ref<eng::Image>& bar, float v, const eng::Vec2& r) {
        if (eng::Image* b = bar.get()) b->setFillAmount(Fill(v, r));
    };
    set(healthBar, stats_.health, healthRange);
    set(damageBar, stats_.damage, damageRange);
    set(speedBar, stats_.speed, speedRange);
    set(reachBar, stats_.reach, reachRange);
}

}  // namespace game
