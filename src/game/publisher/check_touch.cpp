/*
 * Runs a tapping interlude that asks for advertisements on the way and then calls the caller's
 * action. Show finds or creates the single instance, clears its progress and activates it; taps
 * raise the bar while FixedUpdate drains it and moves the box. CheckValue reacts to the bar's
 * value, once per threshold and opening, and schedules the delayed invoke, which hides the object
 * and runs the action. Enabling and disabling the object holds and releases the player's actions.
 */
#include "game/publisher/check_touch.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/data/resources.h"
#include "engine/data/template.h"
#include "engine/ui/rect_transform.h"
#include "game/core/input_manager.h"
#include "game/publisher/ad_manager.h"

namespace game {

namespace {
eng::Ref<CheckTouch> g_instance;
[[maybe_unused]] const bool g_reset = (eng::Runtime::addResetHook([] { g_instance.reset(); }), true);
}  // namespace

void CheckTouch::describe(eng::ClassInfo<CheckTouch>& c) {
    c.field("slider", &CheckTouch::slider)
        .field("boxBg", &CheckTouch::boxBg)
        .field("box", &CheckTouch::box)
        .operation("TouchCheck", &CheckTouch::TouchCheck)
        .operation("CheckValue", &CheckTouch::CheckValue)
        .operation("invoke", &CheckTouch::invoke);
}
REGISTER_COMPONENT(CheckTouch)

CheckTouch* CheckTouch::Instance() { return g_instance.get(); }
void CheckTouch::setInstance(CheckTouch* c) { g_instance = c; }

void CheckTouch::Show(std::function<void()> action) {
    CheckTouch* ct = g_instance.get();
    if (!ct) {
        auto t = eng::Resources::loadTemplate(TemplateName);
        eng::SceneObject* obj = t ? t->instantiate() : nullptr;
        ct = obj ? obj->getComponentInChildren<CheckTouch>(true) : nullptr;
        if (!ct) {
            // Without the interlude the caller would wait for ever: go on at once.
            eng::Log::error(std::string("CheckTouch: no interlude in \"") + TemplateName +
                            "\"; its action runs at once");
            if (obj) eng::SceneObject::destroy(obj);
            if (action) action();
            return;
        }
        g_instance = ct;
    }
    ct->action = std::move(action);
    // Both flags must be cleared for each opening: with isGet still set, CheckValue would not
    // schedule the close.
    ct->isGet = false;
    ct->isAd = false;
    ct->setProgress(0);
    ct->gameObject()->setActive(true);
}

void CheckTouch::Awake() {
    g_instance = this;
    eng::SceneObject::dontDestroyOnLoad(gameObject());
    if (!slider) slider = gameObject()->getComponentInChildren<eng::Slider>(true);
    if (!slider) eng::Log::error("CheckTouch on \"" + gameObject()->name() + "\": no progress bar (slider)");
    if (!box) eng::Log::error("CheckTouch on \"" + gameObject()->name() + "\": no box");
    if (!boxBg) eng::Log::error("CheckTouch on \"" + gameObject()->name() + "\": no box background");
    origin = boxHeight();
    // The box swings 30 percent either side of its starting height: from 100 it moves between 130
    // and 70.
    form = 1.3f * origin;
    to = 0.7f * origin;
}

void CheckTouch::OnEnable() {
    // holding_ pairs each hold with one release, so a repeated call neither holds twice nor
    // releases a hold this component does not have.
    if (!holding_) InputManager::holdActions(true);
    holding_ = true;
}

void CheckTouch::OnDisable() {
    if (holding_) InputManager::holdActions(false);
    holding_ = false;
}

void CheckTouch::OnDestroy() {
    // Another instance may have registered since, and its reference must survive this one's end.
    if (g_instance.get() == this) g_instance.reset();
}

float CheckTouch::progress() const { return slider ? slider->value() : 0; }

void CheckTouch::setProgress(float v) {
    if (eng::Slider* s = slider.get()) s->setValue(v);
}

void CheckTouch::FixedUpdate() {
    setProgress(std::max(0.f, progress() - eng::Time::fixedDeltaTime / 3.f));
    if (eng::SceneObject* bg = boxBg.get()) bg->transform().rotate(eng::Vec3(0, 0, -10 * 0.015f));
    // posY is the fraction of the current leg. The step is fixed per call, so a leg takes 67 calls
    // (67 x 0.015 = 1.005), whatever the fixed time step.
    posY += 0.015f;
    setBoxHeight(form + (to - form) * std::min(posY, 1.f));
    // Swapping the ends turns the box round for the next leg.
    if (posY >= 1) {
        posY = 0;
        std::swap(form, to);
    }
}

// A box on a canvas is placed by its rectangle; any other by its transform.
float CheckTouch::boxHeight() const {
    eng::SceneObject* b = box.get();
    if (!b) return 0;
    if (auto* r = b->getComponent<eng::RectTransform>()) return r->anchoredPosition().y;
    return b->transform().localPosition().y;
}

void CheckTouch::setBoxHeight(float y) {
    eng::SceneObject* b = box.get();
    if (!b) return;
    if (auto* r = b->getComponent<eng::RectTransform>()) {
        eng::Vec2 p = r->anchoredPosition();
        p.y = y;
        r->setAnchoredPosition(p);
        return;
    }
    eng::Vec3 p = b->transform().localPosition();
    p.y = y;
    b->transform().setLocalPosition(p);
}

void CheckTouch::TouchCheck() { setProgress(progress() + 0.1f); }

void CheckTouch::CheckValue() {
    float v = progress();
    // The two thresholds are tested separately, so a value that jumps straight to 0.6 triggers
    // both.
    if (v >= 0.2f && !isAd) {
        isAd = true;
        if (!AdManager::Instance()->ShieldAddress) AdManager::Instance()->ShowNative(1);
    }
    if (v >= 0.6f && !isGet) {
        isGet = true;
        // ShieldAddress holds back just the video; the close below is scheduled either way.
        if (!AdManager::Instance()->ShieldAddress) AdManager::Instance()->ShowVideo(nullptr);
        // The qualification is needed because this class's own invoke() hides the timed one of the
        // base class.
        eng::Component::invoke("invoke", 1);
    }
}

void CheckTouch::invoke() {
    // The action may open the interlude again: take it first.
    auto a = std::move(action);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly.
    action = nullptr;
    // Hidden before the action runs; the other way round, an interlude reopened by the action
    // would be hidden again.
    gameObject()->setActive(false);
    if (a) a();
}

}  // namespace game
