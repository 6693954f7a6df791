#pragma once
// The fighter's level, the experience within it and the unspent attribute
// points, all kept in the settings store: "playerLevel" (0..60), "playerExp"
// and "att_num" (0..99). Owns the level curve and grants one point per level
// gained. As a component it shows level, experience and points on a screen;
// the attribute rows spend points through the one created last.
#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

class AttributesManager : public eng::Component {
    COMPONENT(AttributesManager)
public:
    static constexpr const char* LevelKey = "playerLevel";
    static constexpr const char* ExpKey = "playerExp";
    static constexpr const char* PointsKey = "att_num";
    static constexpr int MaxLevel = 60;
    static constexpr int MaxPoints = 99;
    static constexpr int LastLevelExp = 9999999;

    // Experience needed to complete each level, 0..60; built on first use.
    static const std::array<int, MaxLevel + 1>& lv_exp();
    // Entry `level` of the curve, with the level clamped to 0..60.
    static int Requirement(int level);

    // The stored values, checked: a level outside 0..60, negative experience
    // or points outside 0..99 (a damaged store) read clamped, with an error line.
    static int GetLevel();
    static int GetExp();
    static int getAttNum();

    // Adds experience (0 or more; a negative amount is refused with a log
    // line); true when a level was gained. One level per call at most.
    static bool AddExp(int exp);
    // One point more (capped at 99), saved; raises OnAttUpdate.
    static void AddPoint();

    // Raised with the unspent points whenever they may have changed.
    static eng::Event<int> OnAttUpdate;
    static eng::Ref<AttributesManager> instance;

    eng::Ref<eng::Text> text;
    eng::Ref<eng::Text> lvText;
    eng::Ref<eng::Text> expText;
    eng::Ref<eng::Image> expImage;

    void subAttNum();
    void UpdateAtt();
    void UpdateExp();
    // Rewarded video for one point (meant for a button).
    void VoidAtt();

    void Awake() override;
    void OnEnable() override;
};

// Saves the settings store; a failure is an error line naming `who`.
void SaveSettings(const char* who);

}  // namespace game
