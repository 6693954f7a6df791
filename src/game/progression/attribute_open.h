#pragma once
// The attribute panel's show and hide. In a level (isGame) it slides in at a
// level-up with the level-up banner rising, and its close buttons end the
// level-up pause; in the menu the same panel is a page with a start button.
// Hiding the panel loads the attribute levels, so points spent in it take
// effect once it is gone. Its tweens run on unscaled time (the level-up
// pause holds the time scale at 0).
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"

namespace game {

class AttributeOpen : public eng::Component {
    COMPONENT(AttributeOpen)
public:
    eng::Ref<eng::SceneObject> startBtn;
    eng::Ref<eng::SceneObject> backBtn;
    eng::Ref<eng::SceneObject> closeBtn;
    eng::Ref<eng::SceneObject> attInfo;
    eng::Vec3 attInfoV3{0, 0, 0};
    bool isGame = true;
    eng::Ref<eng::SceneObject> levelUp;

    static constexpr float SlideOffset = 2000;  // to the right of the laid-out place
    static constexpr float SlideInTime = 1.0f;
    static constexpr float SlideOutTime = 0.5f;
    static constexpr float BannerRise = 370;
    static constexpr float BannerTime = 2.0f;

    void Close();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
