/*
 * Stores the six attribute levels, loads them into the class-wide mirrors and runs the panel rows
 * that raise them. A row's AddAtt writes the new level to the store, spends a point through
 * AttributesManager and redraws; the mirrors follow only at the next InitData. Rows listen to
 * OnAttUpdate while enabled, so a point gained or spent elsewhere changes their highlight too.
 */
#include "game/progression/attributes.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/data/settings_store.h"
#include "game/fx/global_audio_player.h"
#include "game/progression/attention_pulse.h"
#include "game/progression/attributes_manager.h"
#include "game/publisher/z_toast.h"

namespace game {

int32_t Attributes::Life = 0;
int32_t Attributes::Power = 0;
int32_t Attributes::Speed = 0;
int32_t Attributes::Durability = 0;
int32_t Attributes::AttackSpeed = 0;
int32_t Attributes::Realm = 0;

namespace {
// The constant exists so that its initialiser runs at static initialisation and registers the
// hook; the hook zeroes the mirrors, which as statics would otherwise keep their levels across a
// runtime reset.
[[maybe_unused]] const bool g_reset = [] {
    eng::Runtime::addResetHook([] {
        Attributes::Life = Attributes::Power = Attributes::Speed = 0;
        Attributes::Durability = Attributes::AttackSpeed = Attributes::Realm = 0;
    });
    return true;
}();
}  // namespace

void Attributes::describe(eng::ClassInfo<Attributes>& c) {
    c.field("attributeType", &Attributes::attributeType)
        .field("progress", &Attributes::progress)
        .field("color", &Attributes::color)
        .field("button", &Attributes::button)
        .operation("AddAtt", &Attributes::AddAtt)
        .operation("UpdateAtt", &Attributes::UpdateAtt)
        .operation("UpdateAttNum", &Attributes::UpdateAttNum);
}
REGISTER_COMPONENT(Attributes)

std::string Attributes::KeyOf(AttributeType type) { return std::string("att_") + eng::enumName(type); }

// Clamps what it returns but leaves the store as it is: a stored -3 reads as 0 and 250 as 100,
// with the error logged again at each read.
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

// Saves once, after all seven keys are written. A failed save is logged and not retried.
void Attributes::ResetAtt() {
    for (auto type : {AttributeType::Life, AttributeType::Power, AttributeType::Speed, AttributeType::Durability,
                      AttributeType::AttackSpeed, AttributeType::Realm})
        eng::SettingsStore::setInt(KeyOf(type), 0);
    eng::SettingsStore::setInt("att_num", 0);
    if (!eng::SettingsStore::save()) eng::Log::error("Attributes.ResetAtt: the settings could not be saved");
}

}  // namespace game

namespace game {

const char* Attributes::GainMessage(AttributeType type) {
    switch (type) {
        case AttributeType::Life: return "生命提升↑";
        case AttributeType::Power: return "伤害提升↑";
        case AttributeType::Speed: return "移动速度提升↑";
        case AttributeType::Durability: return "武器耐久提升↑";
        case AttributeType::AttackSpeed: return "攻击速度提升↑";
        case AttributeType::Realm: return "经验吸取范围提升↑";
    }
    // Reached only by a value that is none of the six types.
    return "";
}

void Attributes::Start() { UpdateAtt(); }

void Attributes::OnEnable() {
    // A subscription_ of 0 means not subscribed, which keeps a second enabling from adding another
    // handler. The handler captures this directly, so OnDisable has to remove it before the row
    // goes away.
    if (subscription_ == 0) subscription_ = AttributesManager::OnAttUpdate.subscribe([this](int n) { UpdateAttNum(n); });
    UpdateAtt();
}

void Attributes::OnDisable() {
    if (subscription_ != 0) AttributesManager::OnAttUpdate.unsubscribe(subscription_);
    subscription_ = 0;
}

void Attributes::highlight(bool on) {
    eng::Button* b = button.get();
    if (!b) return;
    if (auto* image = b->getComponent<eng::Image>()) image->setEnabled(on);
    // Switching the pulse off also returns the button to its resting scale, through the pulse's
    // own OnDisable.
    if (auto* pulse = b->getComponent<AttentionPulse>()) pulse->setEnabled(on);
}

// Level 3 in a row of 5 marks colours the first three and lets the remaining points decide the
// highlight. At level 5 the button is switched off instead. The std::min keeps a stored level
// above the mark count from indexing past the vector.
void Attributes::UpdateAtt() {
    const int a = GetAtt(attributeType);
    const int marks = static_cast<int>(progress.size());
    for (int i = 0; i < std::min(a, marks); ++i)
        if (eng::Image* m = progress[static_cast<size_t>(i)].get()) m->setColor(color);
    if (a < marks) {
        UpdateAttNum(AttributesManager::getAttNum());
    } else if (eng::Button* b = button.get()) {
        b->setInteractable(false);
        highlight(false);
    }
}

void Attributes::UpdateAttNum(int num) {
    eng::Button* b = button.get();
    // A full row's button is no longer interactable, so later point changes cannot light it up
    // again.
    if (!b || !b->interactable()) return;
    highlight(num > 0);
}

void Attributes::AddAtt() {
    if (AttributesManager::getAttNum() < 1) {
        ZToast::Toast("点数不足！", 3.0f);
        return;
    }
    const int a = GetAtt(attributeType);
    // The row's own mark count is the limit here, not MaxLevel; a full row spends no point.
    if (a >= static_cast<int>(progress.size())) return;
    // Not saved yet: the save made while spending the point below covers both keys, so level and
    // points are written out together.
    eng::SettingsStore::setInt(KeyOf(attributeType), a + 1);
    if (AttributesManager* m = AttributesManager::instance.get()) {
        m->subAttNum();
    } else {
        // No points display in this scene: spend the point all the same.
        eng::SettingsStore::setInt(AttributesManager::PointsKey, AttributesManager::getAttNum() - 1);
        SaveSettings("Attributes.AddAtt");
        AttributesManager::OnAttUpdate.invoke(AttributesManager::getAttNum());
    }
    // The points event reaches only UpdateAttNum, which changes the highlight; the new mark and
    // the switching off of a full row need this call.
    UpdateAtt();
    GlobalAudioPlayer::PlaySFX("Up");
    ZToast::Toast(GainMessage(attributeType), 3.0f);
}

}  // namespace game
