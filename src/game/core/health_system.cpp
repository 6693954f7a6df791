#include "game/core/health_system.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "game/progression/attributes.h"

namespace game {

eng::Event<float, eng::SceneObject*> HealthSystem::onHealthChange;
std::function<void()> HealthSystem::playerHpToMax;

namespace {
[[maybe_unused]] const bool g_reset = [] {
    eng::Runtime::addResetHook([] {
        HealthSystem::onHealthChange.clear();
        HealthSystem::playerHpToMax = nullptr;
    });
    return true;
}();
}  // namespace

void HealthSystem::describe(eng::ClassInfo<HealthSystem>& c) {
    c.field("MaxHp", &HealthSystem::MaxHp)
        .field("CurrentHp", &HealthSystem::CurrentHp)
        .field("HpNumber", &HealthSystem::HpNumber)
        .field("invulnerable", &HealthSystem::invulnerable)
        .operation("SubstractHealth", &HealthSystem::SubstractHealth)
        .operation("AddHealth", &HealthSystem::AddHealth);
}
REGISTER_COMPONENT(HealthSystem)

namespace {
// clamp(value, 0, full) without overflow and with a full of 0 for broken data.
int clampHp(long long value, int full) {
    long long hi = full > 0 ? full : 0;
    return static_cast<int>(std::clamp(value, 0LL, hi));
}
}  // namespace

void HealthSystem::Awake() {
    HpNumber = std::clamp(HpNumber, 1, 6);
    const bool player = compareTag("Player");
    const std::string owner = "HealthSystem on \"" + gameObject()->name() + "\": ";
    // Health per bar, with the player's Life bonus, counted wide: broken data
    // (or a broken stored level) must neither overflow nor wrap the full health.
    long long perBar = MaxHp;
    if (player) perBar += Attributes::LifeBonus();
    const long long largest = std::numeric_limits<int>::max() / HpNumber;
    if (perBar > largest) {
        eng::Log::error(owner + "MaxHp " + std::to_string(perBar) + " over " + std::to_string(HpNumber) +
                        " bars is more health than can be counted; using " + std::to_string(largest));
        perBar = largest;
    }
    MaxHp = static_cast<int>(std::max<long long>(perBar, std::numeric_limits<int>::min()));
    if (MaxHp <= 0)
        eng::Log::error(owner + "MaxHp " + std::to_string(MaxHp) + " must be above 0; the unit has no health");
    if (player) {
        CurrentHp = clampHp(FullHp(), FullHp());
        // Bound weakly: a refill after this unit is gone does nothing.
        eng::Ref<HealthSystem> self(this);
        playerHpToMax = [self] {
            if (HealthSystem* h = self.get()) h->Refill();
        };
    }
    CurrentHp = clampHp(FullHp(), FullHp());
    SendUpdateEvent();
}

void HealthSystem::Refill() {
    CurrentHp = clampHp(FullHp(), FullHp());
    SendUpdateEvent();
}

void HealthSystem::SubstractHealth(int damage) {
    if (!invulnerable) {
        CurrentHp = clampHp(static_cast<long long>(CurrentHp) - damage, FullHp());
        if (CurrentHp == 0) gameObject()->sendMessage("Death");
    }
    SendUpdateEvent();
}

void HealthSystem::AddHealth(int amount) {
    CurrentHp = clampHp(static_cast<long long>(CurrentHp) + amount, FullHp());
    SendUpdateEvent();
}

void HealthSystem::SendUpdateEvent() {
    if (onHealthChange.empty()) return;
    // MaxHp of 0 or less would divide by zero; such a unit reports empty.
    float percentage = MaxHp > 0 ? (1.0f / static_cast<float>(MaxHp)) * static_cast<float>(CurrentHp) : 0.0f;
    onHealthChange.invoke(percentage, gameObject());
}

}  // namespace game
