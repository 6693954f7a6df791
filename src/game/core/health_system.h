#pragma once
// Health of a unit: HpNumber bars of MaxHp points each. Every change raises
// the class-wide onHealthChange event (percentage: 1 per full bar); reaching
// 0 through damage sends the message "Death" to the unit's own object.
#include <functional>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace game {

class HealthSystem : public eng::Component {
    COMPONENT(HealthSystem)
public:
    using OnHealthChange = std::function<void(float percentage, eng::SceneObject* GO)>;

    int MaxHp = 20;
    int CurrentHp = 20;
    int HpNumber = 1;
    bool invulnerable = false;

    // Raised after every health change of any unit; subscribers filter by GO.
    static eng::Event<float, eng::SceneObject*> onHealthChange;
    // Refills the most recently created player's health (set by its health
    // component; does nothing once that component is gone).
    static std::function<void()> playerHpToMax;

    void SubstractHealth(int damage);
    void AddHealth(int amount);
    bool isDead() const { return CurrentHp == 0; }
    // HpNumber × MaxHp; set-up keeps it within int (0 for a MaxHp of 0 or less).
    int FullHp() const { return MaxHp > 0 ? HpNumber * MaxHp : 0; }

    void Awake() override;

private:
    void SendUpdateEvent();
    void Refill();
};

}  // namespace game
