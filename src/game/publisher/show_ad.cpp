/*
 * The chosen adType is mapped to one GameAdManager call, made from OnEnable, OnDisable or the
 * showAd operation. The start and end placements get a completion that does nothing, and the end
 * placement also gets a host searched for in the running scene.
 */
#include "game/publisher/show_ad.h"

#include "engine/core/runtime.h"

namespace game {

namespace {
// The shared do-nothing completion of the start and end placements.
const GameAdManager::Action& nothing() {
    static const GameAdManager::Action a = [] {};
    return a;
}

// The first active component of the scene: the end placement's host.
eng::Component* firstActiveComponent() {
    eng::Runtime* rt = eng::Runtime::current();
    if (!rt) return nullptr;
    // Roots are pushed in reverse so that the first one is popped first; children are treated
    // likewise, which gives a depth-first walk in scene order.
    std::vector<eng::SceneObject*> stack(rt->roots().rbegin(), rt->roots().rend());
    while (!stack.empty()) {
        eng::SceneObject* o = stack.back();
        stack.pop_back();
        // Skipping an inactive object also skips its whole subtree, since its children are never
        // pushed.
        if (!o || o->isDestroyed() || !o->activeInHierarchy()) continue;
        for (const auto& c : o->components())
            if (c->isActiveAndEnabled()) return c.get();
        auto& kids = o->transform().children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
    }
    return nullptr;
}
}  // namespace

void ShowAd::describe(eng::ClassInfo<ShowAd>& c) {
    c.field("adType", &ShowAd::adType)
        .field("isEnable", &ShowAd::isEnable)
        .field("isDisable", &ShowAd::isDisable)
        .operation("showAd", &ShowAd::showAd);
}
REGISTER_COMPONENT(ShowAd)

void ShowAd::showAd() {
    switch (adType) {
        case AdType::MainBanner: GameAdManager::MainBanner(); break;
        case AdType::StartGame: GameAdManager::StartGame(nothing()); break;
        case AdType::NewScene: GameAdManager::NewScene(); break;
        case AdType::Pause: GameAdManager::Pause(); break;
        // The host is looked up anew on each call and is null when no active component is found.
        case AdType::EndGame: GameAdManager::EndGame(firstActiveComponent(), nothing()); break;
    }
}

void ShowAd::OnEnable() {
    if (isEnable) showAd();
}

void ShowAd::OnDisable() {
    if (isDisable) showAd();
}

}  // namespace game
