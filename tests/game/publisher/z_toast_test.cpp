// The toast: built on first use, shown for its time on fixed-step time,
// drawn above the screens and never taking a pointer.
#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/publisher/z_toast.h"
#include "support/test_world.h"

using game::ZToast;

namespace {

// Each test gets a fresh fixture, and with it a new world. The toast itself is reached only
// through ZToast's static instance and textObject, so both helpers check those for null before
// following them.
class Toasts : public ::testing::Test {
protected:
    // True only if the toast's object and all its parents are active; a toast that was not built
    // yet counts as not shown.
    bool shown() { return ZToast::instance && ZToast::instance->gameObject()->activeInHierarchy(); }
    std::string text() { return ZToast::textObject ? ZToast::textObject->text() : ""; }
    test::TestWorld w;
};

TEST_F(Toasts, BuildsItsOwnInterfaceOnFirstUse) {
    ZToast::Toast("属性点不足", 3);
    ASSERT_TRUE(ZToast::instance);
    eng::SceneObject* root = ZToast::instance->gameObject();
    EXPECT_EQ(root->name(), "Toast");
    EXPECT_TRUE(root->survivesLoad());
    auto* canvas = root->getComponent<eng::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortingOrder(), 99);
    EXPECT_EQ(canvas->renderMode(), eng::RenderMode::ScreenSpaceOverlay);
    // The root and its strip share a name; the search starts below the root, so it yields the
    // strip.
    eng::SceneObject* strip = root->findChild("Toast");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getComponent<eng::Image>()->color(), eng::Color(0, 0, 0, 0.5f));
    eng::Text* t = ZToast::textObject.get();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->gameObject()->name(), "Text");
    EXPECT_EQ(t->color(), eng::Color::white());
    // A fiftieth of the screen's width is the starting size, and best fit may then vary it between
    // 15 and 100.
    EXPECT_EQ(t->fontSize(), eng::Screen::width() / 50);
    EXPECT_TRUE(t->bestFit());
    EXPECT_EQ(t->minSize(), 15);
    EXPECT_EQ(t->maxSize(), 100);
    EXPECT_EQ(text(), "属性点不足");
    ASSERT_TRUE(t->font());
    EXPECT_EQ(t->font()->name, "SIMHEI");
    EXPECT_TRUE(shown());
}

TEST_F(Toasts, NeverTakesAPointer) {
    ZToast::Toast("提示", 3);
    w.step();
    auto& ui = eng::UiSystem::get();
    std::vector<eng::RaycastResult> hits;
    ui.raycastAll({eng::Screen::width() / 2.f, eng::Screen::height() / 2.f}, hits);
    EXPECT_TRUE(hits.empty()) << "the strip or its text caught the pointer";
}

// The first toast would end at 3 s. The second starts at 2 s, so at 4.9 s it is 2.9 s old and
// still up, and at 5.1 s it has passed its own 3 s.
TEST_F(Toasts, ASecondToastWithin3SecondsReplacesTheFirstAndRestartsItsTime) {
    ZToast::Toast("第一条", 3);
    w.stepSeconds(2);
    ZToast::Toast("第二条", 3);
    EXPECT_EQ(text(), "第二条");
    w.stepSeconds(2.9f);
    EXPECT_TRUE(shown()) << "the first toast's time must not close the second";
    w.stepSeconds(0.2f);
    EXPECT_FALSE(shown());
    ASSERT_TRUE(ZToast::textObject) << "hidden, not destroyed";
}

// Ten seconds stepped at scale 0 use up none of the 3 s: after the scale returns to 1 the toast
// still lasts past 2.9 s and is gone by 3.1 s.
TEST_F(Toasts, AToastAtTimeScale0StaysUntilTimeRuns) {
    eng::Time::setTimeScale(0);
    ZToast::Toast("暂停中", 3);
    w.stepSeconds(10);
    EXPECT_TRUE(shown());
    eng::Time::setTimeScale(1);
    w.stepSeconds(2.9f);
    EXPECT_TRUE(shown());
    w.stepSeconds(0.2f);
    EXPECT_FALSE(shown());
}

TEST_F(Toasts, ATakenOverToastUsesItsOwnFont) {
    auto* obj = eng::SceneObject::create("MyToast");
    // The component exists before the first Toast call, so that call has to adopt it instead of
    // building a root of its own.
    auto* z = obj->addComponent<ZToast>();
    auto fonts = eng::Fonts::all();
    ASSERT_FALSE(fonts.empty());
    // A copy, so that renaming it leaves the registered font alone and the pointer comparison
    // below can tell the two apart.
    auto custom = std::make_shared<eng::Font>(*fonts.front());
    custom->name = "Custom";
    z->font = custom;
    ZToast::Toast("你好", 1);
    EXPECT_EQ(ZToast::instance.get(), z);
    // Text, then strip, then owner: two parents up must be the object that carries the component.
    EXPECT_EQ(ZToast::textObject->gameObject()->parent()->parent(), obj);
    EXPECT_EQ(ZToast::textObject->font(), custom);
    // A second component does not take over.
    auto* other = eng::SceneObject::create("Other")->addComponent<ZToast>();
    EXPECT_NE(ZToast::instance.get(), other);
}

}  // namespace
