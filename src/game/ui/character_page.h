#pragma once
// The character page's account of the fighter the carousel shows: his
// portrait, his name and line (one info panel per fighter, parallel to the
// carousel's arrays) and four bars read from his template's own data, so the
// bars follow every change of tuning:
//   health  the most health (MaxHp x HpNumber of his HealthSystem),
//   damage  the mean damage of his punch and kick chains,
//   speed   his walking speed,
//   reach   the mean reach of those attacks (distance to the hit box's centre
//           plus half its size).
// A bar's fill is (value - lo) / (hi - lo) of its range, clamped to 0..1.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/data/template.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ui/fade_in.h"

namespace game {

struct FighterStats {
    float health = 0, damage = 0, speed = 0, reach = 0;
    bool complete = false;  // every value was found in the data

    // Reads the values from a fighter template; what is missing stays 0,
    // `complete` is false and `why` says what was missing.
    static FighterStats Read(const eng::Template& fighter, std::string& why);
};

class CharacterPage : public eng::Component {
    COMPONENT(CharacterPage)
public:
    eng::Ref<FadeIn> menu;
    std::vector<eng::Ref<eng::SceneObject>> infos;
    eng::Ref<eng::Image> portrait;
    eng::Ref<eng::Image> healthBar, damageBar, speedBar, reachBar;
    eng::Vec2 healthRange{0, 50}, damageRange{0, 6}, speedRange{0, 4}, reachRange{0.8f, 1.8f};

    // The fighter the page describes now (-1 before the first refresh).
    int shown() const { return shown_; }
    const FighterStats& stats() const { return stats_; }
    static float Fill(float value, const eng::Vec2& range);

    void Refresh();
    void OnEnable() override;
    void Update() override;

private:
    int shown_ = -1;
    FighterStats stats_;
};

}  // namespace game
