/*
 * Turns health-change events into bar fills, colours and text. The event reaches every enabled
 * bar, so UpdateHealth sends it to the player or the enemy branch by isPlayer, and the branch
 * drops objects whose tag does not match. Enemy health arrives in units of one bar, so 2.4 means
 * two full bars and part of a third. The player's bar also reads the current health when enabled,
 * because changes made while it was disabled did not reach it.
 */
#include "game/ui/hud_health_bar.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "game/core/health_system.h"
#include "game/core/player_name.h"
#include "game/enemies/enemy_actions.h"
#include "game/publisher/ad_manager.h"

namespace game {

void HealthBar::describe(eng::ClassInfo<HealthBar>& c) {
    c.field("nameField", &HealthBar::nameField)
        .field("HpSlider", &HealthBar::HpSlider)
        .field("HpSlider2", &HealthBar::HpSlider2)
        .field("SuperHp", &HealthBar::SuperHp)
        .field("SuperHp2", &HealthBar::SuperHp2)
        .field("HpSliderAnim", &HealthBar::HpSliderAnim)
        .field("HpSliderAnim2", &HealthBar::HpSliderAnim2)
        .field("SuperHpAnim", &HealthBar::SuperHpAnim)
        .field("SuperHpAnim2", &HealthBar::SuperHpAnim2)
        .field("colors", &HealthBar::colors)
        .field("text", &HealthBar::text)
        .field("isPlayer", &HealthBar::isPlayer)
        .operation("HideOnDestroy", &HealthBar::HideOnDestroy)
        .operation("VideoHp", &HealthBar::VideoHp);
}
REGISTER_COMPONENT(HealthBar)

namespace {
void showObject(eng::Component* c, bool on) {
    if (c) c->gameObject()->setActive(on);
}
void give(ImageDecreasingAnimation* a, float v) {
    if (a) a->setValue(v);
}
// The unit's display name: the PlayerName on it or above it.
std::string playerName(eng::SceneObject* go) {
    // Climbs from the unit to the root and takes the nearest PlayerName; without one the name is
    // empty.
    for (eng::SceneObject* o = go; o; o = o->transform().parent() ? o->transform().parent()->gameObject() : nullptr)
        if (auto* n = o->getComponent<PlayerName>()) return n->_name;
    return "";
}
}  // namespace

eng::Color HealthBar::ColorSlot(size_t k) const {
    if (colors.empty()) return eng::Color::white();
    return k < colors.size() ? colors[k] : colors.back();
}

// The player's bar shows from the start, while an enemy bar stays hidden until an enemy's health
// changes.
void HealthBar::Awake() { showObject(HpSlider2.get(), isPlayer); }

void HealthBar::OnEnable() {
    if (subscription_ == 0)
        subscription_ = HealthSystem::onHealthChange.subscribe(
            [this](float p, eng::SceneObject* go) { UpdateHealth(p, go); });
    if (isPlayer) showCurrentPlayerHealth();
}

void HealthBar::OnDisable() {
    if (subscription_ != 0) HealthSystem::onHealthChange.unsubscribe(subscription_);
    subscription_ = 0;
}

void HealthBar::showCurrentPlayerHealth() {
    eng::Runtime* rt = eng::Runtime::current();
    if (!rt) return;
    for (eng::SceneObject* o : eng::SceneObject::findObjectsWithTag("Player")) {
        // Takes the first tagged object that is active and has a running HealthSystem; others with
        // the tag are passed over.
        if (!o->activeInHierarchy()) continue;
        auto* h = o->getComponent<HealthSystem>();
        if (!h || !h->isActiveAndEnabled()) continue;
        // The cast makes this a fraction instead of an integer division, and a maximum of 0 gives
        // an empty bar.
        const float p = h->MaxHp > 0 ? static_cast<float>(h->CurrentHp) / static_cast<float>(h->MaxHp) : 0.f;
        updatePlayer(p, o);
        return;
    }
}

void HealthBar::UpdateHealth(float percentage, eng::SceneObject* go) {
    if (!go) return;
    // NaN fails every comparison, so without this the test for 0 that hides a dead enemy's bar
    // would not fire.
    if (std::isnan(percentage)) percentage = 0;
    if (isPlayer) updatePlayer(percentage, go);
    else updateEnemy(percentage, go);
}

void HealthBar::updatePlayer(float percentage, eng::SceneObject* go) {
    if (!go->compareTag("Player")) return;
    give(HpSliderAnim.get(), percentage);
    give(HpSliderAnim2.get(), percentage);
    if (eng::Text* n = nameField.get()) n->setText(playerName(go));
}

void HealthBar::updateEnemy(float percentage, eng::SceneObject* go) {
    if (!go->compareTag("Enemy")) return;
    eng::Image* superHp = SuperHp.get();
    if (superHp && percentage > 1) {
        showObject(text.get(), true);
        showObject(SuperHp2.get(), true);
        float value;
        size_t top;
        int count;
        // Splits the health into the fill of the top bar, its colour slot and the number of bars.
        // 2.4 gives fill 0.4, slot 1 and "X 3". The comparisons are strict, so exactly 2 is a full
        // top bar with "X 2", not an empty third one.
        if (percentage > 5) value = percentage - 5, top = 4, count = 6;
        else if (percentage > 4) value = percentage - 4, top = 3, count = 5;
        else if (percentage > 3) value = percentage - 3, top = 2, count = 4;
        else if (percentage > 2) value = percentage - 2, top = 1, count = 3;
        else value = percentage - 1, top = 0, count = 2;
        give(SuperHpAnim.get(), value);
        give(SuperHpAnim2.get(), value);
        superHp->setColor(ColorSlot(top));
        // The bar underneath takes the colour it will have as the top bar once this one is used
        // up; the last bar of all is white.
        if (eng::Image* main = HpSlider.get()) main->setColor(top == 0 ? eng::Color::white() : ColorSlot(top - 1));
        if (eng::Text* t = text.get()) t->setText("X " + std::to_string(count));
    } else if (superHp) {
        // At one bar or less the top bar and the counter go away, leaving the main bar.
        showObject(SuperHp2.get(), false);
        showObject(text.get(), false);
    } else {
        showObject(text.get(), false);
    }
    // Shown again on each change, since HideOnDestroy may have hidden it after an earlier enemy's
    // death.
    showObject(HpSlider2.get(), true);
    give(HpSliderAnim.get(), percentage);
    give(HpSliderAnim2.get(), percentage);
    if (eng::Text* n = nameField.get()) {
        auto* e = go->getComponent<EnemyActions>();
        // An object tagged as an enemy but without EnemyActions clears the name, so the previous
        // enemy's does not linger.
        n->setText(e ? e->enemyName : "");
    }
    // Only an exact 0 counts as dead; the empty bar then stays for HideDelay, 2 seconds.
    if (percentage == 0) invoke("HideOnDestroy", HideDelay);
}

void HealthBar::HideOnDestroy() {
    showObject(HpSlider2.get(), false);
    if (eng::Text* n = nameField.get()) n->setText("");
}

void HealthBar::VideoHp() {
    // One callback for every video: it refills whichever fighter is current when the reward comes.
    static const AdCallBack refill = [] {
        // Tested when the reward comes, not when the video starts, as the handler can be set or
        // cleared in the meantime. The callback captures nothing, so it does not depend on this
        // bar still existing.
        if (HealthSystem::playerHpToMax) HealthSystem::playerHpToMax();
    };
    if (AdManager* ads = AdManager::Instance()) ads->ShowVideo(refill);
}

}  // namespace game
