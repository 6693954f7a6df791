#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace eng {

UiSystem::UiSystem(Runtime& rt) : rt_(rt) {
    rt_.service<CanvasUpdateRegistry>();
    rt_.service<EventSystem>();
}

UiSystem::~UiSystem() = default;

UiSystem& UiSystem::get() { return Runtime::get().service<UiSystem>(); }

void UiSystem::addCanvas(Canvas* c) {
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
    orderDirty_ = true;
}

void UiSystem::removeCanvas(Canvas* c) {
    std::erase(canvases_, c);
    std::erase(roots_, c);
    orderDirty_ = true;
}

namespace {
// Sibling indices from the scene root down; compares in hierarchy order.
int hierarchyPath(const Runtime& rt, const SceneObject* obj, std::array<int, 16>& path) {
    const SceneObject* chain[64];
    int n = 0;
    for (const SceneObject* o = obj; o && n < 64; o = o->parent()) chain[n++] = o;
    int len = 0;
    const auto& roots = rt.roots();
    auto it = std::find(roots.begin(), roots.end(), chain[n - 1]);
    path[len++] = static_cast<int>(it - roots.begin());
    for (int i = n - 2; i >= 0 && len < 16; --i) path[len++] = chain[i]->transform().siblingIndex();
    return len;
}
}  // namespace

void UiSystem::sortRoots() {
    keys_.clear();
    for (Canvas* c : canvases_) {
        if (!c->isActiveAndEnabled()) continue;
        if (!c->isRootCanvas() && !c->overrideSorting()) continue;
        RootKey k{c, {}, 0};
        k.length = hierarchyPath(rt_, c->gameObject(), k.path);
        keys_.push_back(k);
    }
    std::stable_sort(keys_.begin(), keys_.end(), [](const RootKey& a, const RootKey& b) {
        if (a.canvas->sortingOrder() != b.canvas->sortingOrder())
            return a.canvas->sortingOrder() < b.canvas->sortingOrder();
        return std::lexicographical_compare(a.path.begin(), a.path.begin() + a.length, b.path.begin(),
                                            b.path.begin() + b.length);
    });
    roots_.clear();
    for (auto& k : keys_) roots_.push_back(k.canvas);
}

const std::vector<Canvas*>& UiSystem::drawRoots() {
    // Cheap enough to redo each frame; it also notices canvases moved in the hierarchy.
    sortRoots();
    orderDirty_ = false;
    return roots_;
}

void UiSystem::placeCanvases() {
    for (size_t i = 0; i < canvases_.size(); ++i) {
        Canvas* c = canvases_[i];
        if (!c->isActiveAndEnabled() || !c->place()) continue;
        // The screen changed under this canvas: every layout below may need redoing.
        for (auto* ctl : c->gameObject()->getComponentsInChildren<ILayoutController>())
            if (auto* comp = dynamic_cast<Component*>(ctl))
                LayoutRebuilder::markLayoutForRebuild(comp->gameObject()->getComponent<RectTransform>());
    }
}

void UiSystem::visit(SceneObject* obj, Canvas* root, bool isRoot, CanvasGroup::State state, int pass) {
    if (!obj->activeInHierarchy()) return;
    RectTransform* rt = nullptr;
    for (const auto& c : obj->components()) {
        Component* comp = c.get();
        if (comp->isDestroyed()) continue;
        if (!isRoot)
            if (auto* nested = dynamic_cast<Canvas*>(comp); nested && nested->enabled() && nested->overrideSorting())
                return;  // drawn on its own, in its own place in the order
        if (!rt) rt = dynamic_cast<RectTransform*>(comp);
    }
    CanvasGroup::apply(obj, state);
    if ((pass & Sync) && rt) rt->syncPosition();
    if (pass & (Draw | Raycast)) {
        const auto& comps = obj->components();
        for (size_t i = 0; i < comps.size(); ++i) {
            auto* g = dynamic_cast<Graphic*>(comps[i].get());
            if (!g || !g->isActiveAndEnabled()) continue;
            if (pass & Draw) emitDraw(g, root, state.alpha);
            if ((pass & Raycast) && g->raycastTarget() && state.blocksRaycasts) targets_.push_back({g, root, depth_});
            ++depth_;
        }
    }
    for (Transform* t : obj->transform().children()) visit(t->gameObject(), root, false, state, pass);
}

void UiSystem::emitDraw(Graphic* g, Canvas* root, float groupAlpha) {
    Color color = g->drawColor();
    color.a *= groupAlpha;
    if (color.a <= 0) return;
    RectTransform* rt = g->rectTransform();
    if (!rt) return;
    UiDrawItem item;
    if (auto* text = dynamic_cast<const Text*>(g)) {
        if (!text->fontForDrawing() || text->layout().lines.empty()) return;
        item.kind = UiDrawItem::Kind::Text;
        item.text = text;
    } else {
        if (g->geometry().empty()) return;
        item.kind = UiDrawItem::Kind::Image;
        item.image = dynamic_cast<const Image*>(g);
    }
    item.graphic = g;
    item.canvas = root;
    item.sortingOrder = root->sortingOrder();
    item.localToScreen = rt->transform().localToWorldMatrix();
    item.rect = rt->rect();
    const Rect& r = item.rect;
    const Vec3 local[4] = {{r.xMin(), r.yMin(), 0}, {r.xMin(), r.yMax(), 0}, {r.xMax(), r.yMax(), 0}, {r.xMax(), r.yMin(), 0}};
    for (int i = 0; i < 4; ++i) item.corners[static_cast<size_t>(i)] = Vec3(item.localToScreen * Vec4(local[i], 1));
    item.color = color;
    item.pixelsPerUnit = root->scaleFactor();
    items_.push_back(item);
}

const std::vector<UiDrawItem>& UiSystem::drawList() {
    rt_.service<CanvasUpdateRegistry>().performUpdate();
    items_.clear();
    depth_ = 0;
    for (Canvas* root : drawRoots()) {
        SceneObject* o = root->gameObject();
        visit(o, root, true, o->parent() ? CanvasGroup::stateAt(o->parent()) : CanvasGroup::State{}, Draw);
    }
    return items_;
}

void UiSystem::syncPositions() {
    for (Canvas* root : drawRoots()) visit(root->gameObject(), root, true, CanvasGroup::State{}, Sync);
}

void UiSystem::raycastAll(const Vec2& screenPoint, std::vector<RaycastResult>& out) {
    out.clear();
    targets_.clear();
    depth_ = 0;
    for (Canvas* root : drawRoots()) {
        SceneObject* o = root->gameObject();
        visit(o, root, true, o->parent() ? CanvasGroup::stateAt(o->parent()) : CanvasGroup::State{}, Sync | Raycast);
    }
    for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
        Graphic* g = it->graphic;
        const Camera* camera = nullptr;
        if (it->canvas->renderMode() == RenderMode::WorldSpace) {
            camera = it->canvas->worldCamera();
            if (!camera) continue;
        } else {
            // A graphic turned away from the screen is not hit.
            Vec3 facing = g->transform().rotation() * Vec3(0, 0, 1);
            if (facing.z <= 0) continue;
        }
        if (!g->raycast(screenPoint, camera)) continue;
        RaycastResult r;
        r.gameObject = g->gameObject();
        r.graphic = g;
        r.canvas = it->canvas;
        r.screenPosition = screenPoint;
        r.sortingOrder = it->canvas->sortingOrder();
        r.depth = it->depth;
        out.push_back(std::move(r));
    }
}

RaycastResult UiSystem::raycast(const Vec2& screenPoint) {
    std::vector<RaycastResult> hits;
    raycastAll(screenPoint, hits);
    return hits.empty() ? RaycastResult{} : hits.front();
}

}  // namespace eng
