#include "game/publisher/z_toast.h"

#include <algorithm>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {

eng::Ref<ZToast> ZToast::instance;
eng::Ref<eng::Text> ZToast::textObject;
float ZToast::closeTime = 0;

namespace {

// A copy of the text one pixel down and right, in black: white glyphs stay
// readable where the half-transparent strip lies over a light background.
eng::Ref<eng::Text> g_shadow;

[[maybe_unused]] const bool g_reset = (eng::Runtime::addResetHook([] {
                                           ZToast::instance.reset();
                                           ZToast::textObject.reset();
                                           ZToast::closeTime = 0;
                                           g_shadow.reset();
                                       }),
                                       true);

// The strip's inner margin on the left and on the right.
constexpr float Margin = 15;
constexpr int MinFontSize = 15;

eng::Text* makeText(eng::SceneObject* parent, const std::string& name, eng::Color color, eng::Vec2 offsetMin,
                    eng::Vec2 offsetMax) {
    auto* o = eng::SceneObject::create(name, parent);
    auto* r = o->addComponent<eng::RectTransform>();
    r->setAnchors({0, 0}, {1, 1});
    r->setOffsetMin(offsetMin);
    r->setOffsetMax(offsetMax);
    auto* t = o->addComponent<eng::Text>();
    t->setColor(color);
    t->setAlignment(eng::TextAnchor::MiddleCenter);
    // Best fit never draws below its smallest size, so the strip's width (the
    // text's preferred width at this size) is measured at no less than that:
    // on a narrow screen the text would otherwise wrap inside its own strip.
    t->setFontSize(std::max(eng::Screen::width() / 50, MinFontSize));
    t->setBestFit(true);
    t->setMinSize(MinFontSize);
    t->setMaxSize(100);
    t->setRaycastTarget(false);
    return t;
}

}  // namespace

void ZToast::describe(eng::ClassInfo<ZToast>& c) { c.field("font", &ZToast::font); }
REGISTER_COMPONENT(ZToast)

void ZToast::Awake() {
    if (instance) return;
    instance = this;
    eng::SceneObject::dontDestroyOnLoad(gameObject());
}

void ZToast::build() {
    if (!instance) {
        auto* obj = eng::SceneObject::create("Toast");
        obj->addComponent<ZToast>();  // becomes the instance in Awake
        if (!instance) instance = obj->getComponent<ZToast>();
    }
    eng::SceneObject* root = instance->gameObject();
    if (!eng::RectTransform::on(root)) root->addComponent<eng::RectTransform>();
    auto* canvas = root->getComponent<eng::Canvas>();
    if (!canvas) canvas = root->addComponent<eng::Canvas>();
    canvas->setRenderMode(eng::RenderMode::ScreenSpaceOverlay);
    canvas->setSortingOrder(SortingOrder);

    auto* strip = eng::SceneObject::create("Toast", root);
    auto* r = strip->addComponent<eng::RectTransform>();
    r->setAnchors({0.5f, StripHeight}, {0.5f, StripHeight});
    r->setSizeDelta({200, 50});
    r->setAnchoredPosition({0, 0});
    auto* img = strip->addComponent<eng::Image>();
    img->setColor(eng::Color(0, 0, 0, 0.5f));
    img->setRaycastTarget(false);
    auto* fitter = strip->addComponent<eng::ContentSizeFitter>();
    fitter->setHorizontalFit(eng::FitMode::PreferredSize);
    fitter->setVerticalFit(eng::FitMode::Unconstrained);
    auto* row = strip->addComponent<eng::HorizontalLayoutGroup>();
    row->setChildScaleWidth(true);
    row->setChildScaleHeight(true);
    eng::RectOffset pad;
    pad.left = static_cast<int>(Margin);
    pad.right = static_cast<int>(Margin);
    row->setPadding(pad);

    // The shadow takes the place the layout gives the text (the strip less its
    // margins), 2 px down and right, so both break their lines alike.
    eng::Text* shadow =
        makeText(strip, "Shadow", eng::Color(0, 0, 0, 0.85f), {Margin + 2, -2}, {-Margin + 2, -2});
    shadow->gameObject()->addComponent<eng::LayoutElement>()->setIgnoreLayout(true);
    g_shadow = shadow;
    textObject = makeText(strip, "Text", eng::Color::white(), {0, 0}, {0, 0});
}

void ZToast::Toast(const std::string& text, float time) {
    if (!textObject) build();
    eng::Text* t = textObject.get();
    if (!t) return;
    if (!t->font()) {
        std::shared_ptr<eng::Font> f = instance ? instance->font : nullptr;
        if (!f) {
            auto fonts = eng::Fonts::all();
            for (auto& candidate : fonts)
                if (candidate && candidate->name == "SIMHEI") {
                    f = candidate;
                    break;
                }
            if (!f && !fonts.empty()) f = fonts.front();
        }
        if (f) {
            t->setFont(f);
            if (g_shadow) g_shadow->setFont(f);
        } else {
            eng::Log::error("Toast字体为空");
        }
    }
    t->setText(text);
    if (g_shadow) g_shadow->setText(text);
    if (!std::isfinite(time)) time = time > 0 ? 1e9f : 0;
    closeTime = eng::Time::fixedTime() + time;
    if (instance) instance->gameObject()->setActive(true);
}

void ZToast::FixedUpdate() {
    if (this != instance.get()) return;
    if (closeTime <= eng::Time::fixedTime()) gameObject()->setActive(false);
}

}  // namespace game
