/*
 * Keeps a second camera aimed at the head of an active object tagged "Player" and fits its picture
 * to the viewport image. LateUpdate drives it: while head_ is empty it calls findFighter, which
 * relayers the rig, picks the head and creates the camera on its first success; placeCamera then
 * re-aims the camera and refits its rectangle. The camera sits on a scene object of its own, so
 * enabling, disabling and destroying this component are passed on to it by hand.
 */
#include "game/ui/hud_player_portrait.h"

#include <algorithm>
#include <array>
#include <functional>

#include "engine/core/layers.h"
#include "engine/core/scene_object.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"
#include "game/core/global_player_data.h"

namespace game {

void HUDPlayerPortrait::describe(eng::ClassInfo<HUDPlayerPortrait>& c) {
    c.field("playerPortrait", &HUDPlayerPortrait::playerPortrait)
        .field("viewport", &HUDPlayerPortrait::viewport)
        .field("headBone", &HUDPlayerPortrait::headBone)
        .field("cameraOffset", &HUDPlayerPortrait::cameraOffset)
        .field("fieldOfView", &HUDPlayerPortrait::fieldOfView)
        .field("background", &HUDPlayerPortrait::background);
}
REGISTER_COMPONENT(HUDPlayerPortrait)

void HUDPlayerPortrait::Awake() {
    if (eng::Image* p = playerPortrait.get(); p && !GlobalPlayerData::PlayerHUDPortrait.empty())
        p->setOverrideSprite(GlobalPlayerData::PlayerHUDPortrait);
}

void HUDPlayerPortrait::OnEnable() {
    // On the first enable there may be no camera yet, as findFighter creates it from LateUpdate;
    // then there is nothing to switch.
    if (eng::Camera* c = camera_.get()) c->gameObject()->setActive(true);
}

void HUDPlayerPortrait::OnDisable() {
    if (eng::Camera* c = camera_.get()) c->gameObject()->setActive(false);
}

void HUDPlayerPortrait::OnDestroy() {
    if (eng::Camera* c = camera_.get()) eng::SceneObject::destroy(c->gameObject());
}

bool HUDPlayerPortrait::findFighter() {
    for (eng::SceneObject* o : eng::SceneObject::findObjectsWithTag("Player")) {
        if (!o->activeInHierarchy()) continue;
        eng::SceneObject* graphics = o->findChild("Graphics");
        if (!graphics) continue;
        eng::SceneObject* head = nullptr;
        // The rig's parts are drawn on the fighter's own layer, which only the
        // portrait camera singles out (the game's cameras see every layer).
        std::function<void(eng::SceneObject*)> mark = [&](eng::SceneObject* s) {
            s->setLayer(o->layer());
            // The walk visits a parent before its children and keeps the first match, so a second
            // bone of the same name is ignored.
            if (!head && s->name() == headBone) head = s;
            for (eng::SceneObject* ch : s->children()) mark(ch);
        };
        mark(graphics);
        // A rig without the named bone is framed at its root, so the search still succeeds and is
        // not repeated every frame.
        head_ = head ? head : graphics;
        // The camera is created once; a later search that finds another fighter replaces head_ and
        // reuses it.
        if (!camera_) {
            eng::SceneObject* co = eng::SceneObject::create("PortraitCamera");
            eng::Camera* cam = co->addComponent<eng::Camera>();
            cam->clearFlags = eng::CameraClearFlags::SolidColor;
            cam->backgroundColor = background;
            // One bit per layer: a fighter on layer 8 gives 1 << 8 = 256, so nothing on the other
            // layers is drawn.
            cam->cullingMask = 1u << static_cast<unsigned>(o->layer());
            cam->fieldOfView = fieldOfView;
            cam->nearClipPlane = 0.05f;
            cam->farClipPlane = 20;
            cam->depth = 50;
            camera_ = cam;
        }
        return true;
    }
    return false;
}

void HUDPlayerPortrait::placeCamera() {
    eng::Camera* cam = camera_.get();
    eng::SceneObject* head = head_.get();
    if (!cam || !head) return;
    const eng::Vec3 at = head->transform().position();
    const eng::Vec3 from = at + cameraOffset;
    cam->transform().setPosition(from);
    cam->transform().setRotation(eng::math::lookRotation(at - from));
    if (eng::Image* v = viewport.get()) {
        std::array<eng::Vec3, 4> c;
        v->rectTransform()->getWorldCorners(c);
        // At least 1, so that a screen reporting zero size cannot cause a division by zero.
        const float w = static_cast<float>(std::max(1, eng::Screen::width()));
        const float h = static_cast<float>(std::max(1, eng::Screen::height()));
        // Opposite corners become fractions of the screen: on a width of 1920, x from 96 to 288
        // gives 0.05 to 0.15, a rectangle 0.1 wide. Clamping cuts off what lies outside the
        // screen.
        const float x0 = std::clamp(c[0].x / w, 0.f, 1.f), y0 = std::clamp(c[0].y / h, 0.f, 1.f);
        const float x1 = std::clamp(c[2].x / w, 0.f, 1.f), y1 = std::clamp(c[2].y / h, 0.f, 1.f);
        cam->rect = eng::Vec4(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
    }
}

void HUDPlayerPortrait::LateUpdate() {
    if (!head_ && !findFighter()) {
        if (eng::Camera* c = camera_.get()) c->gameObject()->setActive(false);
        return;
    }
    // Undoes the switch-off above once a fighter is found again.
    if (eng::Camera* c = camera_.get(); c && !c->gameObject()->activeSelf()) c->gameObject()->setActive(true);
    placeCamera();
}

}  // namespace game
