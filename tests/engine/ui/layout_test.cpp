// Automatic layout: layout groups, size fitters, layout elements, and the
// rebuild queues that drive them once per frame.
#include "ui_fixture.h"

#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"

using namespace eng;
using uitest::kEps;

namespace {

// Fixture for layout tests: each one starts with an empty canvas on the 800 x 600 screen. Tests
// build rectangles under it, call w.step() to let a frame run the layout pass, and then read the
// results in screen pixels.
class Layouts : public uitest::UiTest {
protected:
    void SetUp() override { canvas = makeCanvas("Canvas"); }

    // A fixed-size child (size delta only, no layout element).
    RectTransform* child(const std::string& name, SceneObject* parent, Vec2 size) {
        // Both anchors are the same point, so the size delta is the size itself and does not
        // depend on the parent.
        return makeRect(name, parent, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, size);
    }

    Canvas* canvas = nullptr;
};

}  // namespace

TEST_F(Layouts, ARowPlacesFixedChildrenWithSpacingPaddingAndAlignment) {
    RectTransform* row = box("Row", canvas->gameObject(), 400, 300, 400, 100);
    auto* h = row->gameObject()->addComponent<HorizontalLayoutGroup>();
    // All four switches are on by default. With them off the group only positions its children,
    // and their own sizes remain.
    h->setChildControlWidth(false);
    h->setChildControlHeight(false);
    h->setChildForceExpandWidth(false);
    h->setChildForceExpandHeight(false);
    h->setSpacing(10);
    // The order is left, right, top, bottom, so this pads 20 on the left and 5 at the top. It
    // leaves 380 x 95 of the row's 400 x 100 for the children.
    h->setPadding({20, 0, 5, 0});
    RectTransform* a = child("A", row->gameObject(), {50, 20});
    RectTransform* b = child("B", row->gameObject(), {60, 40});
    struct Case {
        TextAnchor align;
        float ax, ay, bx, by;  // lower-left corners on screen
    };
    // The contents are 50 + 10 + 60 = 120 wide. For UpperLeft, A starts at 200 + 20 = 220 and B at
    // 220 + 50 + 10 = 280; both hang from y 345, so their lower edges are 345 - 20 = 325 and 345 -
    // 40 = 305. Each child is aligned vertically by its own height.
    const Case cases[] = {
        // The row spans x 200..600, y 250..350; contents are 120 wide; the top padding is 5.
        {TextAnchor::UpperLeft, 220, 325, 280, 305},
        {TextAnchor::MiddleCenter, 200 + 20 + (380 - 120) / 2.f, 250 + (95 - 20) / 2.f, 200 + 20 + (380 - 120) / 2.f + 60,
         250 + (95 - 40) / 2.f},
        {TextAnchor::LowerRight, 600 - 120, 250, 600 - 60, 250},
    };
    for (const auto& c : cases) {
        h->setChildAlignment(c.align);
        // Groups place their children in the frame's layout pass, so the rectangles are read after
        // a step and not right after the setter.
        w.step();
        Rect ra = screenRect(*a), rb = screenRect(*b);
        EXPECT_NEAR(ra.x, c.ax, kEps) << static_cast<int>(c.align);
        EXPECT_NEAR(ra.y, c.ay, kEps) << static_cast<int>(c.align);
        EXPECT_NEAR(rb.x, c.bx, kEps) << static_cast<int>(c.align);
        EXPECT_NEAR(rb.y, c.by, kEps) << static_cast<int>(c.align);
        EXPECT_NEAR(ra.width, 50, kEps) << "sizes are left alone";
    }
}

TEST_F(Layouts, ControlledChildrenShareTheRowAndFollowActivation) {
    RectTransform* row = box("Row", canvas->gameObject(), 400, 300, 300, 60);
    row->gameObject()->addComponent<HorizontalLayoutGroup>();  // controls and expands by default
    RectTransform* a = child("A", row->gameObject(), {10, 10});
    RectTransform* b = child("B", row->gameObject(), {10, 10});
    RectTransform* c = child("C", row->gameObject(), {10, 10});
    w.step();
    // The row is 300 wide and spans x 250..550, so three equal shares are 100 each and C starts at
    // 450. The children's own 10 x 10 size is overridden.
    EXPECT_NEAR(screenRect(*a).width, 100, kEps);
    EXPECT_NEAR(screenRect(*c).x, 450, kEps);
    EXPECT_NEAR(screenRect(*b).height, 60, kEps);
    // A child that leaves (inactive, or ignoring layout) gives its share to the others.
    c->gameObject()->setActive(false);
    w.step();
    EXPECT_NEAR(screenRect(*a).width, 150, kEps);
    // B stays active here and is only left out of the layout, so A, the last child taking part,
    // gets the whole 300.
    b->gameObject()->addComponent<LayoutElement>()->setIgnoreLayout(true);
    w.step();
    EXPECT_NEAR(screenRect(*a).width, 300, kEps);
    // A preferred size wins over an equal share when nothing is flexible.
    b->gameObject()->getComponent<LayoutElement>()->setIgnoreLayout(false);
    auto* e = a->gameObject()->addComponent<LayoutElement>();
    e->setPreferredWidth(200);
    auto* h = row->gameObject()->getComponent<HorizontalLayoutGroup>();
    h->setChildForceExpandWidth(false);
    w.step();
    // C is still inactive, so A and B are the children in play. A gets its preferred 200. B has a
    // layout element but no preferred width, and with expansion off its share is 0, not the 10 of
    // its size delta.
    EXPECT_NEAR(screenRect(*a).width, 200, kEps);
    EXPECT_NEAR(screenRect(*b).width, 0, kEps);
}

TEST_F(Layouts, ATextInAFittedRowSetsTheRowsWidth) {
    // A dark strip that grows with its message: the fitter takes the row's
    // preferred width, the row adds its padding to the text's.
    RectTransform* strip = box("Toast", canvas->gameObject(), 400, 300, 200, 50);
    strip->gameObject()->addComponent<Image>()->setColor(Color(0, 0, 0, 0.5f));
    strip->gameObject()->addComponent<ContentSizeFitter>()->setHorizontalFit(FitMode::PreferredSize);
    auto* row = strip->gameObject()->addComponent<HorizontalLayoutGroup>();
    row->setChildScaleWidth(true);
    row->setChildScaleHeight(true);
    row->setPadding({15, 15, 0, 0});
    RectTransform* label = makeRect("Text", strip->gameObject(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0});
    auto* text = label->gameObject()->addComponent<Text>();
    // The font size of 16 determines the preferred width the strip is fitted to. Best fit then
    // picks the size for drawing, between 15 and 100, inside the rectangle that results, so the
    // two sizes can differ.
    text->setFontSize(16);
    text->setBestFit(true);
    text->setMinSize(15);
    text->setMaxSize(100);
    text->setAlignment(TextAnchor::MiddleCenter);
    text->setText("生命提升↑");  // four CJK glyphs and a narrow arrow: 72.8 px at size 16
    w.step();
    // Four glyphs of 16 px and an arrow of 8.8 px make 72.8; the padding adds 15 on each side,
    // which gives 102.8.
    EXPECT_NEAR(screenRect(*strip).width, 30 + 72.8f, kEps);
    EXPECT_NEAR(screenRect(*strip).x, 400 - (30 + 72.8f) / 2, kEps) << "it grows about its centre";
    EXPECT_NEAR(screenRect(*label).width, 72.8f, kEps);
    EXPECT_NEAR(screenRect(*label).height, 50, kEps);
    // Best fit may wrap: at 20 px "生命提" and "升↑" make two lines of 24 px inside the 50 px strip.
    EXPECT_EQ(text->effectiveFontSize(), 20);
    EXPECT_EQ(text->layout().lines.size(), 2u);

    text->setText("经验吸取范围提升↑");
    w.step();
    // Eight CJK glyphs of 16 px, the arrow and the padding give 166.8. Changing the text is enough
    // to have the parent strip measured again in the next frame.
    EXPECT_NEAR(screenRect(*strip).width, 30 + 8 * 16 + 8.8f, kEps) << "a new message re-fits the strip";
}

TEST_F(Layouts, AColumnStacksFromTheTop) {
    RectTransform* col = box("Column", canvas->gameObject(), 400, 300, 100, 300);
    auto* v = col->gameObject()->addComponent<VerticalLayoutGroup>();
    // With expansion off, the surplus height stays empty below the children. Width keeps its
    // defaults, which is why B still fills the column across.
    v->setChildForceExpandHeight(false);
    v->setSpacing(5);
    auto* a = child("A", col->gameObject(), {10, 10});
    a->gameObject()->addComponent<LayoutElement>()->setPreferredHeight(40);
    auto* b = child("B", col->gameObject(), {10, 10});
    b->gameObject()->addComponent<LayoutElement>()->setMinHeight(30);
    w.step();
    // The column covers y 150..450, so the first child's top edge is at 450. B's top follows at
    // 450 - 40 - 5 = 405.
    EXPECT_NEAR(screenRect(*a).y + screenRect(*a).height, 450, kEps);
    EXPECT_NEAR(screenRect(*a).height, 40, kEps);
    EXPECT_NEAR(screenRect(*b).y + screenRect(*b).height, 450 - 45, kEps);
    // B has no preferred height, so its minimum of 30 decides, not the 10 of its size delta.
    EXPECT_NEAR(screenRect(*b).height, 30, kEps);
    EXPECT_NEAR(screenRect(*b).width, 100, kEps) << "expanded across the column";
}

namespace {

// Records, in Update and during the layout pass, what the registry shows.
class QueueWatcher : public Component, public ILayoutSelfController {
    COMPONENT(QueueWatcher)
public:
    // Queues a layout pass for its own rectangle, so that the rebuild gets to
    // setLayoutHorizontal() below and can record the flag.
    void OnEnable() override { LayoutRebuilder::markLayoutForRebuild(RectTransform::of(gameObject())); }
    void Update() override {
        // Each Update replaces the previous snapshot, so after a step the fields describe that
        // frame alone.
        names.clear();
        auto& reg = CanvasUpdateRegistry::get();
        layoutPending = reg.layoutQueue().size();
        graphicPending = reg.graphicQueue().size();
        for (auto* e : reg.graphicQueue()) names.push_back(e->elementComponent()->gameObject()->name());
    }
    // Called by the layout pass itself, which is the one moment when the rebuild flag can be
    // observed from outside the registry.
    void setLayoutHorizontal() override { sawRebuildFlag = CanvasUpdateRegistry::get().isRebuildingLayout(); }
    void setLayoutVertical() override {}
    size_t layoutPending = 0, graphicPending = 0;
    std::vector<std::string> names;
    bool sawRebuildFlag = false;
};
// There are no fields to load from data; the test sets and reads the members directly.
void QueueWatcher::describe(ClassInfo<QueueWatcher>&) {}
REGISTER_COMPONENT(QueueWatcher)

// Changes a text in its Update, as game code does.
class Writer : public Component {
    COMPONENT(Writer)
public:
    void Update() override {
        // The null check allows the component to run before a target is set, and lets a test stop
        // the writing by clearing the pointer.
        if (text) text->setText(next);
    }
    // Not owned. It has to be cleared, or this component removed, before the text is destroyed.
    Text* text = nullptr;
    std::string next;
};
void Writer::describe(ClassInfo<Writer>&) {}
REGISTER_COMPONENT(Writer)

}  // namespace

TEST_F(Layouts, ChangesWaitInTheQueuesUntilTheFramesRebuild) {
    auto& reg = CanvasUpdateRegistry::get();
    // Building the canvas may leave work in the queues. One frame drains them, so the checks after
    // it start from empty queues.
    w.step();
    ASSERT_TRUE(reg.layoutQueue().empty());
    ASSERT_TRUE(reg.graphicQueue().empty());

    auto* label = box("Score", canvas->gameObject(), 400, 300, 100, 30)->gameObject()->addComponent<Text>();
    auto* watcherObj = box("Watcher", canvas->gameObject(), 0, 0, 10, 10)->gameObject();
    // The writer is added before the watcher on the same object so that its Update runs first. The
    // other way round, the watcher's snapshot would be taken before the text had changed.
    auto* writer = watcherObj->addComponent<Writer>();
    auto* watcher = watcherObj->addComponent<QueueWatcher>();
    // A frame with no target set. It works off what creating the label and the watcher queued, so
    // the count of 1 further down comes from the text change alone.
    w.step();
    writer->text = label;
    writer->next = "100";
    w.step();
    // Seen in Update (after the writer): the text waits for its graphic rebuild; the frame then emptied the queues.
    EXPECT_EQ(watcher->graphicPending, 1u);
    EXPECT_EQ(watcher->names, (std::vector<std::string>{"Score"}));
    EXPECT_TRUE(reg.graphicQueue().empty());
    EXPECT_TRUE(watcher->sawRebuildFlag) << "controllers run while the layout flag is up";
    // The flag is raised only while the pass runs; left up, it would tell later code that a
    // rebuild is still under way.
    EXPECT_FALSE(reg.isRebuildingLayout());
    EXPECT_EQ(label->canvas(), canvas);

    // Rebuilt on demand, and an element that goes away leaves the queue.
    writer->text = nullptr;
    label->setText("200");
    // The setter queues the text at once, without a frame in between.
    ASSERT_EQ(reg.graphicQueue().size(), 1u);
    // Disabling must take the element out of the queue, which holds plain pointers; enabling it
    // again queues it afresh, because it has to be rebuilt before it is drawn.
    label->setEnabled(false);
    EXPECT_TRUE(reg.graphicQueue().empty());
    label->setEnabled(true);
    ASSERT_EQ(reg.graphicQueue().size(), 1u);
    // Runs the pending rebuilds immediately, for code that needs up-to-date sizes before the next
    // frame.
    Canvas::forceUpdateCanvases();
    EXPECT_TRUE(reg.graphicQueue().empty());
    EXPECT_TRUE(reg.layoutQueue().empty());
}

TEST_F(Layouts, EveryLayoutAndCanvasFieldLoadsFromData) {
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [
        {"name": "Toast", "components": [
            {"type": "Canvas", "sortingOrder": 99, "renderMode": "ScreenSpaceOverlay"},
            {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [400, 300],
             "screenMatchMode": "MatchWidthOrHeight", "matchWidthOrHeight": 1},
            {"type": "CanvasGroup", "alpha": 0.5, "interactable": false, "blocksRaycasts": false}],
         "children": [
            {"name": "Strip", "components": [
                {"type": "RectTransform", "sizeDelta": [200, 50]},
                {"type": "ContentSizeFitter", "horizontalFit": "PreferredSize", "verticalFit": "Unconstrained"},
                {"type": "HorizontalLayoutGroup", "padding": {"left": 15, "right": 15, "top": 2, "bottom": 3},
                 "spacing": 4, "childAlignment": "MiddleCenter", "childControlWidth": false, "childControlHeight": true,
                 "childForceExpandWidth": false, "childForceExpandHeight": true, "childScaleWidth": true,
                 "childScaleHeight": true}],
             "children": [
                {"name": "A", "components": [{"type": "RectTransform", "sizeDelta": [30, 10]},
                    {"type": "LayoutElement", "minWidth": 5, "preferredHeight": 20, "flexibleWidth": 1,
                     "ignoreLayout": false, "layoutPriority": 2}]},
                {"name": "B", "components": [{"type": "RectTransform", "sizeDelta": [40, 10]}]}]}]}]})"));
    // Scale factor and fitted sizes are results of a frame, unlike the plain fields, which hold
    // their values once loaded.
    w.step();
    auto* canvas = w.find("/Toast")->getComponent<Canvas>();
    EXPECT_EQ(canvas->sortingOrder(), 99);
    // The reference of 400 x 300 has the same proportions as the 800 x 600 screen, so width and
    // height both give a factor of 2.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2) << "600 px high against 300";
    auto* group = w.find("/Toast")->getComponent<CanvasGroup>();
    EXPECT_FLOAT_EQ(group->alpha(), 0.5f);
    EXPECT_FALSE(group->interactable());
    EXPECT_FALSE(group->blocksRaycasts());
    auto* row = w.find("/Toast/Strip")->getComponent<HorizontalLayoutGroup>();
    EXPECT_EQ(row->padding(), (RectOffset{15, 15, 2, 3}));
    EXPECT_FLOAT_EQ(row->spacing(), 4);
    EXPECT_EQ(row->childAlignment(), TextAnchor::MiddleCenter);
    EXPECT_FALSE(row->childControlWidth());
    EXPECT_TRUE(row->childScaleHeight());
    auto* e = w.find("/Toast/Strip/A")->getComponent<LayoutElement>();
    EXPECT_FLOAT_EQ(e->minWidth(), 5);
    EXPECT_EQ(e->layoutPriority(), 2);
    // Fixed widths 30 + 4 + 40 plus the padding make the fitted strip 104 canvas units wide.
    RectTransform* strip = w.find("/Toast/Strip")->getComponent<RectTransform>();
    // The rectangle is measured in canvas units, so the factor of 2 does not enter. Child widths
    // are not controlled, so the size deltas of 30 and 40 count: 15 + 30 + 4 + 40 + 15 = 104.
    EXPECT_NEAR(strip->rect().width, 104, kEps);
    // The strip is 50 high, less 2 at the top and 3 at the bottom. Forced expansion takes A past
    // its preferred height of 20 to the full 45.
    EXPECT_NEAR(w.find("/Toast/Strip/A")->getComponent<RectTransform>()->rect().height, 45, kEps)
        << "height controlled and expanded inside the padding";
}
