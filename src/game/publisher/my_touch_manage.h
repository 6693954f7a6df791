#pragma once
// Casts every touch (or, with mouseInput, the left mouse button) from the
// user-interface camera into the physics scene and hands it to the MyTouch
// of the first object it hits.
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

namespace game {

class MyTouchManage : public eng::Component {
    COMPONENT(MyTouchManage)

public:
    eng::Ref<eng::Camera> uiCamera;
    // The mouse stands in for a finger (desktop); touches are read otherwise.
    bool mouseInput =
#ifdef __ANDROID__
        false;
#else
        true;
#endif

    void Awake() override;
    void Update() override;

private:
    void cast(const eng::Touch& t);
};

}  // namespace game
