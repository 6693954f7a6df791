/*
 * Queues elements whose layout or graphic is out of date and rebuilds them together in the render
 * phase. performUpdate places the canvases, runs the layout stages, syncs the Transforms, then
 * runs the graphic stages, so drawing data is built from final rectangles. The flags on each
 * element tell whether it is queued and must change together with the lists.
 */
#include "engine/ui/canvas_update_registry.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/phase_order.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_system.h"

namespace eng {

namespace {
int depthOf(ICanvasElement* e) {
    Component* c = e ? e->elementComponent() : nullptr;
    if (!c || !c->gameObject()) return 0;
    int d = 0;
    for (SceneObject* o = c->gameObject()->parent(); o; o = o->parent()) ++d;
    return d;
}

// Checked before each call, since a rebuild may destroy elements that are still to come.
bool usable(ICanvasElement* e) {
    if (!e) return false;
    Component* c = e->elementComponent();
    return c && !c->isDestroyed() && c->gameObject() && !c->gameObject()->isDestroyed();
}
}  // namespace

CanvasUpdateRegistry::CanvasUpdateRegistry(Runtime& rt) : rt_(rt) {
    handler_ = rt_.addPhaseHandler(Phase::Render, [this] { performUpdate(); }, phase_order::CanvasUpdate);
}

CanvasUpdateRegistry::~CanvasUpdateRegistry() {
    // Elements can outlive the registry; a flag left set would keep them from being queued again.
    for (auto* e : layout_)
        if (e) e->inLayoutQueue_ = false;
    for (auto* e : graphic_)
        if (e) e->inGraphicQueue_ = false;
    rt_.removePhaseHandler(handler_);
}

CanvasUpdateRegistry& CanvasUpdateRegistry::get() { return Runtime::get().service<CanvasUpdateRegistry>(); }

bool CanvasUpdateRegistry::registerForLayoutRebuild(ICanvasElement* e) {
    // A request made during the layout stages is refused, not put off. Graphic requests are still
    // taken then and are served in the same update.
    if (!e || e->inLayoutQueue_ || rebuildingLayout_) return false;
    e->inLayoutQueue_ = true;
    layout_.push_back(e);
    return true;
}

bool CanvasUpdateRegistry::registerForGraphicRebuild(ICanvasElement* e) {
    if (!e || e->inGraphicQueue_ || rebuildingGraphics_) return false;
    e->inGraphicQueue_ = true;
    graphic_.push_back(e);
    return true;
}

void CanvasUpdateRegistry::unregister(ICanvasElement* e) {
    if (!e) return;
    auto drop = [&](std::vector<ICanvasElement*>& q, bool& flag) {
        if (!flag) return;
        flag = false;
        for (auto& p : q)
            if (p == e) p = nullptr;
        // During an update the entry is only nulled, because erasing would shift the lists under
        // the running loops.
        if (!updating_) std::erase(q, nullptr);
    };
    drop(layout_, e->inLayoutQueue_);
    drop(graphic_, e->inGraphicQueue_);
    for (auto& p : work_)
        if (p == e) p = nullptr;
}

void CanvasUpdateRegistry::unregisterElement(ICanvasElement* e) {
    // The flags answer first, so an element that is not queued needs no runtime.
    if (!e || (!e->inLayoutQueue_ && !e->inGraphicQueue_)) return;
    Runtime* rt = Runtime::current();
    if (!rt) return;
    if (auto* reg = rt->findService<CanvasUpdateRegistry>()) reg->unregister(e);
}

void CanvasUpdateRegistry::performUpdate() {
    // A forced rebuild from inside a rebuild ends here instead of starting over on the shared work
    // list.
    if (updating_) return;
    updating_ = true;
    ++updates_;
    lastFrame_ = rt_.frameCount();
    UiSystem& ui = rt_.service<UiSystem>();
    ui.placeCanvases();

    // Layout: shallowest roots first, so a parent's size is set before its children's.
    rebuildingLayout_ = true;
    work_.assign(layout_.begin(), layout_.end());
    std::erase_if(work_, [](ICanvasElement* e) { return !usable(e); });
    // Equal depths keep the order in which they were queued.
    std::stable_sort(work_.begin(), work_.end(),
                     [](ICanvasElement* a, ICanvasElement* b) { return depthOf(a) < depthOf(b); });
    for (CanvasUpdate stage : {CanvasUpdate::Prelayout, CanvasUpdate::Layout, CanvasUpdate::PostLayout})
        for (size_t i = 0; i < work_.size(); ++i)
            if (usable(work_[i])) work_[i]->rebuild(stage);
    for (auto* e : layout_)
        if (e) e->inLayoutQueue_ = false;
    for (auto* e : work_)
        if (usable(e)) e->layoutComplete();
    // The queue is emptied before the graphic stages, so a layout request made during those waits
    // for the next update.
    layout_.clear();
    rebuildingLayout_ = false;

    // Layout may have moved rectangles: bring every Transform in line before drawing.
    ui.syncPositions();

    rebuildingGraphics_ = true;
    work_.assign(graphic_.begin(), graphic_.end());
    for (CanvasUpdate stage : {CanvasUpdate::PreRender, CanvasUpdate::LatePreRender})
        for (size_t i = 0; i < work_.size(); ++i)
            if (usable(work_[i])) work_[i]->rebuild(stage);
    for (auto* e : graphic_)
        if (e) e->inGraphicQueue_ = false;
    for (auto* e : work_)
        if (usable(e)) e->graphicUpdateComplete();
    graphic_.clear();
    work_.clear();
    rebuildingGraphics_ = false;
    updating_ = false;
}

}  // namespace eng
