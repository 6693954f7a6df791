#pragma once
// The chosen fighter's portrait on the heads-up display. A chosen portrait
// picture (GlobalPlayerData.PlayerHUDPortrait) overrides the image's own.
// The live portrait is the fighter's own rig, drawn by a small camera into
// the image's rectangle: the camera sees only the fighter's layer and
// follows the rig's head bone (headBone) from the front.
#include <string>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"

namespace game {

class HUDPlayerPortrait : public eng::Component {
    COMPONENT(HUDPlayerPortrait)
public:
    eng::Ref<eng::Image> playerPortrait;
    // The rectangle the rig is drawn into (normally the portrait's frame window).
    eng::Ref<eng::Image> viewport;
    std::string headBone = "Head";
    eng::Vec3 cameraOffset{0.35f, 0.02f, 1.1f};  // from the head, world units
    float fieldOfView = 28;
    eng::Color background{0.10f, 0.12f, 0.18f, 1};

    eng::Camera* portraitCamera() const { return camera_.get(); }

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    bool findFighter();
    void placeCamera();
    eng::Ref<eng::SceneObject> head_;
    eng::Ref<eng::Camera> camera_;
};

}  // namespace game
