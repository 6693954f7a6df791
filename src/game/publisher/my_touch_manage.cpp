/*
 * Screen input becomes a ray from uiCamera each frame, and the MyTouch on the object it hits
 * receives the touch through deliver. Mouse input is first converted into the same Touch form, so
 * both sources share cast. Without a camera, casts do nothing.
 */
#include "game/publisher/my_touch_manage.h"

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "game/publisher/my_touch.h"

namespace game {

void MyTouchManage::describe(eng::ClassInfo<MyTouchManage>& c) {
    c.field("uiCamera", &MyTouchManage::uiCamera).field("mouseInput", &MyTouchManage::mouseInput);
}
REGISTER_COMPONENT(MyTouchManage)

void MyTouchManage::Awake() {
    if (uiCamera) return;
    int ui = eng::Layers::nameToLayer("UI");
    // A camera assigned beforehand is kept; otherwise the first one whose object lies on the layer
    // UI is taken.
    for (eng::Camera* cam : eng::Camera::allCameras())
        if (cam && cam->gameObject() && cam->gameObject()->layer() == ui) {
            uiCamera = cam;
            break;
        }
    if (!uiCamera) eng::Log::error("MyTouchManage on \"" + gameObject()->name() + "\": no camera on the layer UI");
}

void MyTouchManage::cast(const eng::Touch& t) {
    eng::Camera* cam = uiCamera.get();
    if (!cam) return;
    eng::Ray ray = cam->screenPointToRay(eng::Vec3(t.position.x, t.position.y, 0));
    eng::RaycastHit hit;
    if (!eng::Physics::raycast(ray.origin, ray.direction, hit)) return;
    eng::SceneObject* obj = hit.gameObject();
    // Only the hit object itself is asked, so one without a MyTouch in front blocks those behind
    // it.
    if (MyTouch* m = obj ? obj->getComponent<MyTouch>() : nullptr) m->deliver(t);
}

void MyTouchManage::Update() {
    if (!mouseInput) {
        for (const eng::Touch& t : eng::Input::touches()) cast(t);
        return;
    }
    bool down = eng::Input::getMouseButtonDown(0), up = eng::Input::getMouseButtonUp(0);
    if (!down && !up && !eng::Input::getMouseButton(0)) return;
    eng::Touch t;
    eng::Vec3 m = eng::Input::mousePosition();
    t.position = eng::Vec2(m.x, m.y);
    // If the button goes down and up within one frame, Began wins, and MyTouch's idle count later
    // releases the object.
    t.phase = down ? eng::TouchPhase::Began : up ? eng::TouchPhase::Ended : eng::TouchPhase::Moved;
    cast(t);
}

}  // namespace game
