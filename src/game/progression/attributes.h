#pragma once
// The fighter's six attribute levels, class-wide. The levels are stored in
// the settings store under "att_<Name>" and mirrored here by InitData; the
// playing code reads these mirrors when it applies an attribute's effect.
// Writing a key does not change a mirror until the next InitData.
//
// As a component, Attributes is one row of the attribute panel: the level
// shown as marks in the row's colour, a "+" button that spends a point
// (highlighted by its image and attention animation while points remain),
// and a toast announcing the gain.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace game {

class Attributes : public eng::Component {
    COMPONENT(Attributes)
public:
    enum class AttributeType : int32_t { Life = 0, Power = 1, Speed = 2, Durability = 3, AttackSpeed = 4, Realm = 5 };

    static int32_t Life;
    static int32_t Power;
    static int32_t Speed;
    static int32_t Durability;
    static int32_t AttackSpeed;
    static int32_t Realm;

    // The highest level any attribute can reach: stored levels outside
    // 0..MaxLevel (a damaged store) are clamped when read, with an error line.
    static constexpr int32_t MaxLevel = 100;

    // "att_" followed by the type's name ("att_Life", ...).
    static std::string KeyOf(AttributeType type);
    // The stored level, clamped to 0..MaxLevel; 0 for a key never written.
    static int GetAtt(AttributeType type);
    // Loads the six mirrors from the store, in the order Life .. Realm.
    static void InitData();
    // Writes 0 to the six keys and to "att_num" and saves; the mirrors stay.
    static void ResetAtt();

    // The effects, as the owning behaviours apply them ("/" truncates).
    static int PowerBonus() { return Power / 10 + 1; }                       // added to every hit on an enemy
    static float SpeedFactor() { return static_cast<float>(Speed / 10 + 1); }  // sideways ground speed
    static float AttackSpeedFactor() { return static_cast<float>(AttackSpeed / 10) + 0.8f; }
    static float PickupRadius() { return 2.0f + 0.5f * static_cast<float>(Realm); }
    static long long LifeBonus() { return 2LL * Life; }                        // added to MaxHp per bar

    // The row.
    AttributeType attributeType = AttributeType::Life;
    std::vector<eng::Ref<eng::Image>> progress;  // the marks: their count is the row's maximum level
    eng::Color color{1, 0.8f, 0.2f, 1};          // given to reached marks
    eng::Ref<eng::Button> button;                // "+": also carries an image and an attention animation

    // The toast texts of the rows, by type.
    static const char* GainMessage(AttributeType type);

    void AddAtt();
    void UpdateAtt();
    void UpdateAttNum(int num);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Switches the button's image and attention animation on or off.
    void highlight(bool on);
    int subscription_ = 0;
};

}  // namespace game

ENUM_NAMES(game::Attributes::AttributeType, {game::Attributes::AttributeType::Life, "Life"},
           {game::Attributes::AttributeType::Power, "Power"}, {game::Attributes::AttributeType::Speed, "Speed"},
           {game::Attributes::AttributeType::Durability, "Durability"},
           {game::Attributes::AttributeType::AttackSpeed, "AttackSpeed"},
           {game::Attributes::AttributeType::Realm, "Realm"})
