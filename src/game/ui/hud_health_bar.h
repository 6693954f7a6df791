#pragma once
// A health bar of the heads-up display: the fighter's own, or the one bar
// all enemies share (showing whichever enemy changed last), with the unit's
// name and, for enemies of several bars, a coloured top bar and a counter
// ("X 2" .. "X 6"). Follows the class-wide health-change event while enabled.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/progression/image_decreasing_animation.h"

namespace game {

class HealthBar : public eng::Component {
    COMPONENT(HealthBar)
public:
    eng::Ref<eng::Text> nameField;
    eng::Ref<eng::Image> HpSlider;
    eng::Ref<eng::Image> HpSlider2;
    eng::Ref<eng::Image> SuperHp;
    eng::Ref<eng::Image> SuperHp2;
    eng::Ref<ImageDecreasingAnimation> HpSliderAnim;
    eng::Ref<ImageDecreasingAnimation> HpSliderAnim2;
    eng::Ref<ImageDecreasingAnimation> SuperHpAnim;
    eng::Ref<ImageDecreasingAnimation> SuperHpAnim2;
    std::vector<eng::Color> colors;
    eng::Ref<eng::Text> text;
    bool isPlayer = false;

    static constexpr float HideDelay = 2.0f;

    void UpdateHealth(float percentage, eng::SceneObject* go);
    void HideOnDestroy();
    // Rewarded video, then the fighter's health refilled.
    void VideoHp();

    // Colour slot k: entry k, else the last entry, else white.
    eng::Color ColorSlot(size_t k) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void updatePlayer(float percentage, eng::SceneObject* go);
    void updateEnemy(float percentage, eng::SceneObject* go);
    // The fighter's bar from the fighter's current health.
    void showCurrentPlayerHealth();
    int subscription_ = 0;
};

}  // namespace game
