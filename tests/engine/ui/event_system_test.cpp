// Pointer routing: topmost target, pass-through, canvas groups, several
// fingers, clicks, enter and exit, drags, bubbling.
#include "ui_fixture.h"

#include "engine/input/input.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "event_probes.h"

using namespace eng;
using uitest::journal;
using Journal = std::vector<std::string>;

namespace {

class Events : public uitest::UiTest {
protected:
    // Empties the shared journal and gives each test a canvas, which is the default parent for
    // targets.
    void SetUp() override {
        journal().clear();
        canvas = makeCanvas("Canvas");
    }

    // A raycast target centred at (x, y), with a probe of type P.
    template <class P>
    SceneObject* target(const std::string& name, SceneObject* parent, float x, float y, float size = 100) {
        // Positions count from the parent's lower-left corner and not from the screen's. A row
        // whose corner is at (0, 200) shows a child placed at (200, 100) at (200, 300) on the
        // screen.
        RectTransform* rt = box(name, parent ? parent : canvas->gameObject(), x, y, size, size);
        rt->gameObject()->addComponent<Image>();
        rt->gameObject()->addComponent<P>();
        return rt->gameObject();
    }

    // The id decides the suffix in the journal, and ids from 0 up stand for fingers. Checks can
    // follow directly, as the frame has already run.
    void tap(int id, Vec2 at) {
        es().pointerDown(id, at);
        es().pointerUp(id, at);
        w.step();
    }

    static EventSystem& es() { return EventSystem::get(); }
    Canvas* canvas = nullptr;
};

}  // namespace

// Back covers x 350 to 450 and Front 400 to 500. So 430 lies in both and 360 in Back alone.
TEST_F(Events, TheTopmostTargetTakesTheClick) {
    SceneObject* back = target<uitest::ClickProbe>("Back", nullptr, 400, 300);
    SceneObject* front = target<uitest::ClickProbe>("Front", nullptr, 450, 300);
    tap(0, {430, 300});  // where both overlap: the later sibling is on top
    tap(0, {360, 300});  // only the back one
    EXPECT_EQ(journal(), (Journal{"Front:Click#0", "Back:Click#0"}));

    // The raycast agrees, and lists every hit, topmost first.
    std::vector<RaycastResult> hits;
    es().raycastAll({430, 300}, hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject.get(), front);
    EXPECT_EQ(hits[1].gameObject.get(), back);
}

// In every case Front lies exactly over Back and is made to let the pointer through in a different
// way. The click must then reach Back, which also shows that Back was not affected.
TEST_F(Events, WhatDoesNotTakeRaycastsLetsThemThrough) {
    struct Case {
        const char* label;
        void (*hide)(SceneObject* front);
    };
    const Case cases[] = {
        {"raycast target off", [](SceneObject* f) { f->getComponent<Image>()->setRaycastTarget(false); }},
        {"image disabled", [](SceneObject* f) { f->getComponent<Image>()->setEnabled(false); }},
        {"object inactive", [](SceneObject* f) { f->setActive(false); }},
        {"canvas group not blocking", [](SceneObject* f) { f->addComponent<CanvasGroup>()->setBlocksRaycasts(false); }},
        {"parent's canvas group not blocking",
         [](SceneObject* f) { f->parent()->addComponent<CanvasGroup>()->setBlocksRaycasts(false); }},
    };
    for (const auto& c : cases) {
        journal().clear();
        SceneObject* holder = box("Holder", canvas->gameObject(), 400, 300, 800, 600)->gameObject();
        target<uitest::ClickProbe>("Back", holder, 400, 300);
        // Front gets a parent of its own, so that the last case can put a group there without
        // switching off Back too.
        SceneObject* frontParent = box("FrontParent", holder, 400, 300, 800, 600)->gameObject();
        SceneObject* front = target<uitest::ClickProbe>("Front", frontParent, 400, 300);
        c.hide(front);
        tap(0, {400, 300});
        EXPECT_EQ(journal(), (Journal{"Back:Click#0"})) << c.label;
        // The whole holder is destroyed and a frame run, so that no target of this case is left to
        // be hit in the next.
        SceneObject::destroy(holder);
        w.step();
    }
}

// The outer group lets raycasts through for everything below it. The inner group ignores it and
// keeps its own blocking on, so the click arrives.
TEST_F(Events, AGroupThatIgnoresItsParentsBlocksAgain) {
    auto* outer = box("Outer", canvas->gameObject(), 400, 300, 800, 600)->gameObject();
    outer->addComponent<CanvasGroup>()->setBlocksRaycasts(false);
    SceneObject* inner = target<uitest::ClickProbe>("Inner", outer, 400, 300);
    auto* g = inner->addComponent<CanvasGroup>();
    g->setIgnoreParentGroups(true);
    tap(0, {400, 300});
    EXPECT_EQ(journal(), (Journal{"Inner:Click#0"}));
}

// The orders are 5, 1 and 0, so the overlay wins the first tap although other canvases come later.
// Lowered to 0 it falls below "Later" at 1, which takes the second.
TEST_F(Events, AHigherSortingOrderIsOnTopWhateverTheHierarchy) {
    Canvas* over = makeCanvas("Overlay", 5);
    Canvas* under = makeCanvas("Later", 1);
    target<uitest::ClickProbe>("OnOverlay", over->gameObject(), 400, 300);
    target<uitest::ClickProbe>("OnLater", under->gameObject(), 400, 300);
    target<uitest::ClickProbe>("OnFirst", canvas->gameObject(), 400, 300);
    tap(0, {400, 300});
    over->setSortingOrder(0);  // now level with the first canvas: the later in the hierarchy wins there, "Later" is above both
    tap(0, {400, 300});
    EXPECT_EQ(journal(), (Journal{"OnOverlay:Click#0", "OnLater:Click#0"}));
}

// Each finger keeps its own press, so lifting finger 0 clicks Left while finger 1 is still down on
// Right.
TEST_F(Events, TwoFingersPressTwoButtonsAtOnce) {
    target<uitest::PressProbe>("Left", nullptr, 200, 300)->addComponent<uitest::ClickProbe>();
    target<uitest::PressProbe>("Right", nullptr, 600, 300)->addComponent<uitest::ClickProbe>();
    es().pointerDown(0, {200, 300});
    w.step();
    es().pointerDown(1, {600, 300});
    w.step();
    EXPECT_TRUE(es().isPointerOverGameObject(0));
    EXPECT_TRUE(es().isPointerOverGameObject(1));
    es().pointerUp(0, {200, 300});
    w.step();
    // Finger 1 moves about 14 px, past the drag threshold, but stays inside Right, which ends at
    // 650. Nothing there handles drags, so the click still comes.
    es().pointerMove(1, {610, 310});
    es().pointerUp(1, {610, 310});
    w.step();
    EXPECT_EQ(journal(), (Journal{"Left:Down#0", "Right:Down#1", "Left:Up#0", "Left:Click#0", "Right:Up#1",
                                  "Right:Click#1"}));
    EXPECT_FALSE(es().isPointerOverGameObject(0)) << "a lifted finger is over nothing";
}

// A covers x 150 to 250 and B 550 to 650. The object pressed hears the release wherever it
// happens, while the click also depends on what is under the pointer at that moment.
TEST_F(Events, AClickNeedsTheReleaseOverThePressedTarget) {
    target<uitest::PressProbe>("A", nullptr, 200, 300)->addComponent<uitest::ClickProbe>();
    target<uitest::PressProbe>("B", nullptr, 600, 300)->addComponent<uitest::ClickProbe>();
    // Pressed on A, released on B: A hears its release, nobody is clicked.
    es().pointerDown(0, {200, 300});
    es().pointerMove(0, {600, 300});
    es().pointerUp(0, {600, 300});
    w.step();
    EXPECT_EQ(journal(), (Journal{"A:Down#0", "A:Up#0"}));
    // Out and back in before the release still clicks.
    journal().clear();
    es().pointerDown(0, {200, 300});
    // At x = 400 the pointer is over neither target, so this is a real exit and return.
    es().pointerMove(0, {400, 300});
    es().pointerMove(0, {210, 300});
    es().pointerUp(0, {210, 300});
    w.step();
    EXPECT_EQ(journal(), (Journal{"A:Down#0", "A:Up#0", "A:Click#0"}));
    // A lost pointer never clicks.
    journal().clear();
    es().pointerDown(0, {200, 300});
    // Cancelling still sends the release, so that a pressed object is not left waiting for it.
    es().pointerCancel(0);
    w.step();
    EXPECT_EQ(journal(), (Journal{"A:Down#0", "A:Up#0"}));
}

// The icon's image takes the raycast but the icon has no handlers, so press, release and click all
// go to the panel. Press and release are both resolved from the icon to the same panel, which
// makes it a click.
TEST_F(Events, EventsBubbleToTheNearestAncestorThatHandlesThem) {
    SceneObject* panel = target<uitest::ClickProbe>("Panel", nullptr, 400, 300, 400);
    panel->addComponent<uitest::PressProbe>();
    SceneObject* icon = box("Icon", panel, 200, 200, 50, 50)->gameObject();  // local to the panel's corner
    icon->addComponent<Image>();
    Vec2 onIcon(200 + 200, 200 + 100);  // the panel's lower-left corner is at (200, 100)
    ASSERT_EQ(es().raycast(onIcon).gameObject.get(), icon);
    tap(0, onIcon);
    EXPECT_EQ(journal(), (Journal{"Panel:Down#0", "Panel:Up#0", "Panel:Click#0"}));
}

// The row has no image and is entered only through its children. Enter and exit are both reported
// from the child up to the ancestor. Moving from A to C leaves their common ancestor alone, so the
// row hears nothing.
TEST_F(Events, TheMouseEntersAndExitsUpAndDownTheHierarchy) {
    SceneObject* row = box("Row", canvas->gameObject(), 400, 300, 800, 200)->gameObject();
    row->addComponent<uitest::HoverProbe>();
    target<uitest::HoverProbe>("A", row, 200, 100);
    target<uitest::HoverProbe>("C", row, 600, 100);
    es().pointerMove(-1, {200, 300});
    w.step();
    EXPECT_EQ(journal(), (Journal{"A:Enter", "Row:Enter"}));
    EXPECT_TRUE(es().isPointerOverGameObject());
    journal().clear();
    es().pointerMove(-1, {600, 300});
    w.step();
    EXPECT_EQ(journal(), (Journal{"A:Exit", "C:Enter"})) << "the row stays entered";
    journal().clear();
    // The row covers y 200 to 400, so at 550 the pointer has left both C and the row.
    es().pointerMove(-1, {600, 550});
    w.step();
    EXPECT_EQ(journal(), (Journal{"C:Exit", "Row:Exit"}));
    EXPECT_FALSE(es().isPointerOverGameObject());

    // Something that appears under a still mouse is entered on the next frame.
    journal().clear();
    // No pointer move follows, so the frame itself has to look again at what lies under the mouse.
    target<uitest::HoverProbe>("Popup", nullptr, 600, 550);
    w.step();
    EXPECT_EQ(journal(), (Journal{"Popup:Enter"}));
}

// A finger does not hover, so its enter comes with the press and its exit with the lift, both
// within one tap.
TEST_F(Events, AFingerEntersOnPressAndExitsOnLift) {
    target<uitest::HoverProbe>("A", nullptr, 200, 300);
    tap(3, {200, 300});
    EXPECT_EQ(journal(), (Journal{"A:Enter#3", "A:Exit#3"}));
}

// Distance is measured from the press: 5 px is not enough, 15 px begins the drag. The move that
// begins it also sends the first Drag, so the two later moves give two Drag entries.
TEST_F(Events, DragsBeginPastTheThresholdAndEndOnRelease) {
    SceneObject* knob = target<uitest::DragProbe>("Knob", nullptr, 400, 300);
    knob->addComponent<uitest::ClickProbe>();
    es().pointerDown(0, {400, 300});
    es().pointerMove(0, {405, 300});  // under the 10 px threshold
    w.step();
    EXPECT_TRUE(journal().empty());
    es().pointerMove(0, {415, 300});
    es().pointerMove(0, {430, 300});
    w.step();
    const PointerEventData* d = es().pointerData(0);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->dragging);
    // The delta covers the last move alone, 430 - 415 = 15, while the press position stays where
    // the finger first went down.
    EXPECT_EQ(d->delta, Vec2(15, 0));
    EXPECT_EQ(d->pressPosition, Vec2(400, 300));
    es().pointerUp(0, {430, 300});
    w.step();
    // Released over the dragged object that took the press: the click still comes.
    EXPECT_EQ(journal(), (Journal{"Knob:BeginDrag#0", "Knob:Drag#0", "Knob:Drag#0", "Knob:Click#0", "Knob:EndDrag#0"}));
}

// The item handles presses but not drags, so the 40 px move begins a drag on the list above it.
// The item is sent its release at that point, before the first Drag, and loses its click for good:
// coming back to the starting point does not restore it. The real release then gives the list a
// Drop and an EndDrag, with no second Up.
TEST_F(Events, ADragTakenByAnAncestorCancelsTheClick) {
    SceneObject* list = target<uitest::DragProbe>("List", nullptr, 400, 300, 400);
    SceneObject* item = box("Item", list, 200, 200, 100, 100)->gameObject();
    item->addComponent<Image>();
    item->addComponent<uitest::PressProbe>();
    item->addComponent<uitest::ClickProbe>();
    es().pointerDown(0, {400, 300});
    es().pointerMove(0, {400, 340});
    es().pointerMove(0, {400, 300});
    es().pointerUp(0, {400, 300});
    w.step();
    EXPECT_EQ(journal(), (Journal{"Item:Down#0", "List:BeginDrag#0", "Item:Up#0", "List:Drag#0", "List:Drag#0",
                                  "List:Drop#0", "List:EndDrag#0"}));
}

// Input is fed in below the event system here, with a frame between press and release so that each
// is picked up separately. The touch is journalled with its id and the mouse without one.
TEST_F(Events, TouchesAndTheMouseFromTheInputModuleReachTheInterface) {
    target<uitest::ClickProbe>("A", nullptr, 200, 300);
    InputFeed::touchBegin(0, {200, 300});
    w.step();
    InputFeed::touchEnd(0, {200, 300});
    w.step();
    InputFeed::mouseMove({200, 300});
    InputFeed::mouseButtonDown(0);
    w.step();
    InputFeed::mouseButtonUp(0);
    w.step();
    EXPECT_EQ(journal(), (Journal{"A:Click#0", "A:Click"}));
}

// The same press arrives twice, as mouse button 0 and as touch 1000. The interface follows the
// mouse and skips the touch with the mirror's id, so there is no "A:Click#1000" beside the mouse's
// entry.
TEST_F(Events, AMouseMirroredAsATouchClicksOnce) {
    target<uitest::ClickProbe>("A", nullptr, 200, 300);
    InputFeed::setMouseTouchId(1000);
    InputFeed::mouseMove({200, 300});
    InputFeed::mouseButtonDown(0);
    InputFeed::touchBegin(1000, {200, 300});
    w.step();
    EXPECT_EQ(Input::touchCount(), 1) << "game code still sees the mirror as a touch";
    InputFeed::mouseButtonUp(0);
    InputFeed::touchEnd(1000, {200, 300});
    w.step();
    // The mirror id is set through a static call and does not belong to the objects made here, so
    // it is put back by hand.
    InputFeed::setMouseTouchId(-1);
    EXPECT_EQ(journal(), (Journal{"A:Click"})) << "one press, one click";
}
