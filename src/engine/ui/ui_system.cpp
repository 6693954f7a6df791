/*
 * Keeps the list of canvases and walks their object trees to build the draw list and to find what
 * lies under a screen point. sortRoots() orders the canvases that draw on their own, and visit()
 * goes through each tree parent first, doing the work that its pass flags ask for. Drawing and
 * raycasting share that walk and its depth_ counter, so hits come out in the reverse of the
 * drawing order. The lists are members refilled by each call, so a returned reference shows the
 * latest contents, not a snapshot.
 */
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
    // Adding a canvas twice keeps one entry. The pointers are not owned, so a canvas must be
    // removed before it is destroyed.
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
    orderDirty_ = true;
}

void UiSystem::removeCanvas(Canvas* c) {
    std::erase(canvases_, c);
    // roots_ keeps its pointers until the next sort, so the canvas has to leave both lists.
    std::erase(roots_, c);
    orderDirty_ = true;
}

namespace {
// The corners of a local rectangle (z = 0) under an affine matrix, in the
// order bottom-left, top-left, top-right, bottom-right.
void worldCorners(const Mat4& m, const Rect& r, std::array<Vec3, 4>& out) {
    // Columns 0 and 1 are the rectangle's axes and column 3 the translation; column 2 drops out at
    // z = 0. A 10 x 5 rectangle at the origin, scaled by 2 and moved to (100, 50), gives (100,
    // 50), (100, 60), (120, 60) and (120, 50).
    const Vec3 x(m[0]), y(m[1]), t(m[3]);
    out[0] = t + x * r.xMin() + y * r.yMin();
    out[1] = out[0] + y * r.height;
    out[3] = out[0] + x * r.width;
    out[2] = out[3] + y * r.height;
}

// Sibling indices from the scene root down; compares in hierarchy order.
int hierarchyPath(const Runtime& rt, const SceneObject* obj, std::array<int, 16>& path) {
    // The chain is gathered from the object upwards, then written out from the root down: the
    // third child of the second root gives {1, 2}. obj must not be null, because chain[n - 1] is
    // read. Levels beyond the sixteenth are left out of the path.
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
        // A nested canvas without its own sorting is drawn as part of the tree around it, so
        // listing it here would draw it twice.
        if (!c->isRootCanvas() && !c->overrideSorting()) continue;
        RootKey k{c, {}, 0};
        k.length = hierarchyPath(rt_, c->gameObject(), k.path);
        keys_.push_back(k);
    }
    auto before = [](const RootKey& a, const RootKey& b) {
        if (a.canvas->sortingOrder() != b.canvas->sortingOrder())
            return a.canvas->sortingOrder() < b.canvas->sortingOrder();
        // At equal sorting order the hierarchy decides, and a shorter path comes before those it
        // begins: {0} precedes {0, 2}, so a parent is drawn under its nested canvas.
        return std::lexicographical_compare(a.path.begin(), a.path.begin() + a.length, b.path.begin(),
                                            b.path.begin() + b.length);
    };
    // A handful of canvases: an insertion sort, which needs no scratch memory.
    for (size_t i = 1; i < keys_.size(); ++i)
        for (size_t j = i; j > 0 && before(keys_[j], keys_[j - 1]); --j) std::swap(keys_[j], keys_[j - 1]);
    roots_.clear();
    for (auto& k : keys_) roots_.push_back(k.canvas);
}

const std::vector<Canvas*>& UiSystem::drawRoots() {
    // Cheap enough to redo each frame; it also notices canvases moved in the hierarchy.
    sortRoots();
    orderDirty_ = false;
    return roots_;
}

// Canvases whose place() reports no change are skipped, so a steady screen triggers no layout
// work. Controllers are found by interface and cast to Component to reach their object.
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

// Walks depth first, handling an object before its children, so children are drawn over parents
// and later siblings over earlier ones. state is passed by value: a group's effect reaches the
// object and its descendants but not its siblings. An inactive object ends the walk for its whole
// subtree.
void UiSystem::visit(SceneObject* obj, Canvas* root, bool isRoot, CanvasGroup::State state, int pass) {
    if (!obj->activeInHierarchy()) return;
    if (RectTransform* rt = RectTransform::on(obj)) {
        if (!isRoot)
            if (Canvas* nested = rt->canvasHere(); nested && nested->enabled() && nested->overrideSorting())
                return;  // drawn on its own, in its own place in the order
        if (!rt->groups().empty()) CanvasGroup::apply(rt, state);
        // Must come before emitDraw() and before the children, which rely on this object's
        // transform being up to date.
        if (pass & Sync) rt->syncPosition();
        Graphic* g = rt->graphic();
        if ((pass & (Draw | Raycast)) && g && g->isActiveAndEnabled()) {
            if (pass & Draw) emitDraw(g, root, state.alpha);
            // depth_ goes up for each active graphic, even one that is invisible or no raycast
            // target, so depths from a Draw pass and a Raycast pass agree.
            if ((pass & Raycast) && g->raycastTarget() && state.blocksRaycasts) targets_.push_back({g, root, depth_});
            ++depth_;
        }
    }
    for (Transform* t : obj->transform().children()) visit(t->gameObject(), root, false, state, pass);
}

void UiSystem::emitDraw(Graphic* g, Canvas* root, float groupAlpha) {
    Color color = g->drawColor();
    color.a *= groupAlpha;
    // Tested after the group's alpha is multiplied in, so a fully faded group yields no items and
    // its texts are not laid out here. An alpha of 0.8 in a group at 0.5 draws at 0.4.
    if (color.a <= 0) return;
    RectTransform* rt = g->rectTransform();
    if (!rt) return;
    UiDrawItem item;
    if (const Text* text = g->asText()) {
        if (!text->fontForDrawing() || text->layout().lines.empty()) return;
        item.kind = UiDrawItem::Kind::Text;
        item.text = text;
    } else {
        if (g->geometry().empty()) return;
        item.kind = UiDrawItem::Kind::Image;
        item.image = g->asImage();
    }
    item.graphic = g;
    item.canvas = root;
    item.sortingOrder = root->sortingOrder();
    item.localToScreen = rt->transform().localToWorldMatrix();
    item.rect = rt->rect();
    worldCorners(item.localToScreen, item.rect, item.corners);
    item.color = color;
    item.pixelsPerUnit = root->scaleFactor();
    items_.push_back(item);
}

const std::vector<UiDrawItem>& UiSystem::drawList() {
    // The frame's rebuild has usually run already; redo it only for changes made since.
    auto& reg = rt_.service<CanvasUpdateRegistry>();
    if (reg.lastUpdateFrame() != rt_.frameCount() || !reg.layoutQueue().empty() || !reg.graphicQueue().empty())
        reg.performUpdate();
    else
        placeCanvases();
    items_.clear();
    depth_ = 0;
    for (Canvas* root : drawRoots()) {
        SceneObject* o = root->gameObject();
        // A canvas with its own sorting is visited apart from its ancestors, so the state of the
        // groups above it is fetched here; otherwise a faded parent group would not affect it.
        visit(o, root, true, o->parent() ? CanvasGroup::stateAt(o->parent()) : CanvasGroup::State{}, Sync | Draw);
    }
    return items_;
}

void UiSystem::syncPositions() {
    // The default group state is enough, since a Sync pass uses neither alpha nor raycast
    // blocking.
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
    // Targets were collected in drawing order, so going backwards puts the topmost hit first.
    for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
        Graphic* g = it->graphic;
        const Camera* camera = nullptr;
        if (it->canvas->renderMode() == RenderMode::WorldSpace) {
            camera = it->canvas->worldCamera();
            // Without a camera a screen point cannot be related to a world-space canvas, so its
            // graphics are not hit.
            if (!camera) continue;
        } else {
            const Mat4& m = g->transform().localToWorldMatrix();
            // A graphic turned away from the screen is not hit.
            if (m[2].z <= 0) continue;
            // Outside the box around its corners: no need for the exact test.
            if (RectTransform* rt = g->rectTransform()) {
                std::array<Vec3, 4> c;
                worldCorners(m, rt->rect(), c);
                // The smallest and largest of all four corners are needed because a rotated
                // rectangle can have any of them outermost. The box may be larger than the
                // graphic, so it only rejects points; raycast() below makes the decision.
                Vec2 lo = glm::min(glm::min(Vec2(c[0]), Vec2(c[1])), glm::min(Vec2(c[2]), Vec2(c[3])));
                Vec2 hi = glm::max(glm::max(Vec2(c[0]), Vec2(c[1])), glm::max(Vec2(c[2]), Vec2(c[3])));
                if (screenPoint.x < lo.x || screenPoint.y < lo.y || screenPoint.x > hi.x || screenPoint.y > hi.y) continue;
            }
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
    // The first hit is the topmost one; a miss returns a default result.
    return hits.empty() ? RaycastResult{} : hits.front();
}

}  // namespace eng
