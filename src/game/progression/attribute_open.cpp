/*
 * Slides the attribute panel in when it is enabled and out when it is closed, and swaps its
 * buttons to match. Awake records the panel's resting place, from which both slides are measured.
 * OnEnable starts the slide and, in a level, the banner; their completion callbacks finish the job
 * later, so they hold Refs and check them before use.
 */
#include "game/progression/attribute_open.h"

#include "engine/core/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "game/core/level_init.h"
#include "game/progression/attributes.h"
#include "game/progression/exp_manager.h"

namespace game {

void AttributeOpen::describe(eng::ClassInfo<AttributeOpen>& c) {
    c.field("startBtn", &AttributeOpen::startBtn)
        .field("backBtn", &AttributeOpen::backBtn)
        .field("closeBtn", &AttributeOpen::closeBtn)
        .field("attInfo", &AttributeOpen::attInfo)
        .field("isGame", &AttributeOpen::isGame)
        .field("levelUp", &AttributeOpen::levelUp)
        .operation("Close", &AttributeOpen::Close);
}
REGISTER_COMPONENT(AttributeOpen)

void AttributeOpen::Awake() {
    if (eng::SceneObject* body = attInfo.get()) attInfoV3 = body->transform().localPosition();
    if (!isGame) return;
    for (eng::SceneObject* o : {backBtn.get(), closeBtn.get()}) {
        if (!o) continue;
        if (auto* b = o->getComponent<eng::Button>()) {
            eng::Ref<AttributeOpen> self = this;
            b->onClick += [self] {
                if (AttributeOpen* p = self.get()) p->Close();
            };
        }
    }
}

void AttributeOpen::OnEnable() {
    // Both buttons stay hidden during the slide-in; its completion shows backBtn in a level or
    // startBtn in the menu.
    if (eng::SceneObject* o = startBtn.get()) o->setActive(false);
    if (eng::SceneObject* o = backBtn.get()) o->setActive(false);
    if (eng::SceneObject* body = attInfo.get()) {
        eng::Transform& t = body->transform();
        // Ends a slide still running on this transform, such as the one from Close, so that two
        // tweens do not pull the body different ways.
        eng::Tweens::kill(&t);
        t.setLocalPosition(attInfoV3 + eng::Vec3(SlideOffset, 0, 0));
        eng::Ref<AttributeOpen> self = this;
        eng::Tween::localMove(t, attInfoV3, SlideInTime).ease(eng::Ease::OutBack).unscaled().onComplete([self] {
            AttributeOpen* p = self.get();
            if (!p) return;
            eng::SceneObject* o = p->isGame ? p->backBtn.get() : p->startBtn.get();
            if (o) o->setActive(true);
        });
    }
    eng::SceneObject* banner = levelUp.get();
    if (!banner) return;
    if (!isGame) {
        banner->setActive(false);
        return;
    }
    banner->setActive(true);
    eng::Transform& bt = banner->transform();
    eng::Tweens::kill(&bt);
    const eng::Vec3 p = bt.localPosition();
    // Starts each rise from y = 0, so a banner left at 370 by the last showing climbs the full way
    // again; x and z keep their layout values.
    bt.setLocalPosition(eng::Vec3(p.x, 0, p.z));
    eng::Ref<eng::SceneObject> bannerRef = banner;
    eng::Tween::localMoveY(bt, BannerRise, BannerTime).ease(eng::Ease::Linear).unscaled().onComplete([bannerRef] {
        if (LevelInit* init = LevelInit::instance.get())
            if (eng::SceneObject* fx = init->levelUpGameObject.get()) fx->setActive(false);
        if (eng::SceneObject* b = bannerRef.get()) b->setActive(false);
    });
}

void AttributeOpen::OnDisable() { Attributes::InitData(); }

void AttributeOpen::Close() {
    // At normal speed there is no pause to end, so a further click after the game has resumed does
    // nothing.
    if (eng::Time::timeScale() == 1.0f) return;
    if (eng::SceneObject* o = backBtn.get()) o->setActive(false);
    if (eng::SceneObject* body = attInfo.get())
        eng::Tween::localMove(body->transform(), attInfoV3 + eng::Vec3(SlideOffset, 0, 0), SlideOutTime)
            .ease(eng::Ease::OutBack)
            .unscaled();
    // Called as soon as the slide-out has started, not when it ends.
    ExpManager::CloseExp();
}

}  // namespace game
