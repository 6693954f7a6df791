#include "game/progression/attributes.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/data/settings_store.h"

namespace game {

int32_t Attributes::Life = 0;
int32_t Attributes::Power = 0;
int32_t Attributes::Speed = 0;
int32_t Attributes::Durability = 0;
int32_t Attributes::AttackSpeed = 0;
int32_t Attributes::Realm = 0;

namespace {
[[maybe_unused]] const bool g_reset = [] {
    eng::Runtime::addResetHook([] {
        Attributes::Life = Attributes::Power = Attributes::Speed = 0;
        Attributes::Durability = Attributes::AttackSpeed = Attributes::Realm = 0;
    });
    return true;
}();
}  // namespace

std::string Attributes::KeyOf(AttributeType type) { return std::string("att_") + eng::enumName(type); }

int Attributes::GetAtt(AttributeType type) {
    int level = eng::SettingsStore::getInt(KeyOf(type), 0);
    if (level >= 0 && level <= MaxLevel) return level;
    // A damaged or edited store: every effect stays within what the panel can give.
    int clamped = level < 0 ? 0 : MaxLevel;
    eng::Log::error("Attributes: stored " + KeyOf(type) + " = " + std::to_string(level) + " is not a level from 0 to " +
                    std::to_string(MaxLevel) + "; using " + std::to_string(clamped));
    return clamped;
}

void Attributes::InitData() {
    Life = GetAtt(AttributeType::Life);
    Power = GetAtt(AttributeType::Power);
    Speed = GetAtt(AttributeType::Speed);
    Durability = GetAtt(AttributeType::Durability);
    AttackSpeed = GetAtt(AttributeType::AttackSpeed);
    Realm = GetAtt(AttributeType::Realm);
}

void Attributes::ResetAtt() {
    for (auto type : {AttributeType::Life, AttributeType::Power, AttributeType::Speed, AttributeType::Durability,
                      AttributeType::AttackSpeed, AttributeType::Realm})
        eng::SettingsStore::setInt(KeyOf(type), 0);
    eng::SettingsStore::setInt("att_num", 0);
    if (!eng::SettingsStore::save()) eng::Log::error("Attributes.ResetAtt: the settings could not be saved");
}

}  // namespace game
