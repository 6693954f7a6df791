/*
 * Show instantiates the template under a canvas, places it and passes the text to Init, which
 * fills the label and starts the animation. From then on the tween sequence owns the tip's
 * lifetime, and its completion destroys the object.
 */
#include "game/publisher/tip.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/native_bridge.h"
#include "engine/data/resources.h"
#include "engine/data/template.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {

void Tip::describe(eng::ClassInfo<Tip>& c) { c.operation("Init", &Tip::Init); }
REGISTER_COMPONENT(Tip)

Tip* Tip::Show(const std::string& content) {
    eng::Canvas* canvas = eng::Runtime::get().findObjectOfType<eng::Canvas>();
    if (!canvas) {
        eng::Log::info("Tip: no active canvas; the tip \"" + eng::printableForLog(content) + "\" is not shown");
        return nullptr;
    }
    auto t = eng::Resources::loadTemplate(TemplateName);
    eng::SceneObject* obj = t ? t->instantiate(canvas->gameObject()) : nullptr;
    Tip* tip = obj ? obj->getComponent<Tip>() : nullptr;
    if (!tip) {
        eng::Log::error(std::string("Tip: no tip in \"") + TemplateName + "\"");
        // An instance without a Tip would never be animated or destroyed, so it is removed here.
        if (obj) eng::SceneObject::destroy(obj);
        return nullptr;
    }
    obj->transform().setLocalPosition(eng::Vec3(0, 236, 0));
    if (auto* rt = obj->getComponent<eng::RectTransform>()) rt->setSizeDelta(eng::Vec2(0, 0));
    obj->transform().setLocalScale(eng::Vec3(1, 1, 1));
    tip->Init(content);
    return tip;
}

void Tip::Init(const std::string& content) {
    eng::SceneObject* root = gameObject();
    eng::SceneObject* box = root->findChild("Content");
    eng::SceneObject* label = root->findChild("Content/Text");
    if (eng::Text* t = label ? label->getComponent<eng::Text>() : nullptr) t->setText(content);
    else eng::Log::error("Tip on \"" + root->name() + "\": no text \"Content/Text\"");
    eng::Transform& tr = root->transform();
    // The pop-up grows from zero, so this replaces the scale of 1 that Show has just set.
    tr.setLocalScale(eng::Vec3(0, 0, 0));
    // The target height is fixed once, before the animation: 30 above Content, or above the root
    // if Content is missing. From 500 it would be 530.
    float riseTo = (box ? box->transform().position().y : tr.position().y) + 30;
    eng::Ref<eng::SceneObject> self(root);
    eng::Sequence s;
    // The shrink is joined to the rise and runs alongside it, so the whole sequence lasts 0.2 +
    // 1.5 + 0.5 = 2.2 s.
    s.append(eng::Tween::scale(tr, 1.f, 0.2f).ease(eng::Ease::OutBack))
        .appendInterval(1.5f)
        .append(eng::Tween::moveY(tr, riseTo, 0.5f))
        .join(eng::Tween::scale(tr, 0.f, 0.5f))
        .onComplete([self] {
            // The object may already be gone when the sequence ends, hence the check through the
            // Ref.
            if (eng::SceneObject* o = self.get()) eng::SceneObject::destroy(o);
        });
}

}  // namespace game
