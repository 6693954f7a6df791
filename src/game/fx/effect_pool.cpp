/*
 * Reuses finished particle effects. Show finds the runtime's pool, which looks for a resting
 * instance of the template and otherwise instantiates one. The first instance decides whether the
 * template can be kept; kept instances have their Destroy stop actions changed to Disable, so an
 * inactive root is the sign that an effect is free.
 */
#include "game/fx/effect_pool.h"

#include "engine/render/particle_system.h"

namespace game {

namespace {
using Stop = eng::ParticleSystemStopAction;

// Whether an instance is made of particle systems only, with a root system that destroys its object when it ends.
bool keepable(eng::SceneObject& root) {
    auto* rootSystem = root.getComponent<eng::ParticleSystem>();
    if (!rootSystem || rootSystem->stopAction != Stop::Destroy) return false;
    std::vector<eng::SceneObject*> todo{&root};
    while (!todo.empty()) {
        eng::SceneObject* o = todo.back();
        todo.pop_back();
        for (auto& c : o->components())
            if (!dynamic_cast<eng::ParticleSystem*>(c.get())) return false;
        for (eng::SceneObject* child : o->children()) todo.push_back(child);
    }
    return true;
}
}  // namespace

EffectPool::Pool& EffectPool::poolOf(const eng::TemplateRef& effect) {
    for (Pool& p : pools_)
        if (p.effect == effect) return p;
    // Adding a pool may move the others in memory, so a reference from an earlier call must not be
    // used after this.
    pools_.push_back(Pool{effect, false, false, {}});
    return pools_.back();
}

eng::SceneObject* EffectPool::Show(const eng::TemplateRef& effect, const eng::Vec3& at, const eng::Quat& rotation) {
    if (!effect) return nullptr;
    eng::Runtime* rt = eng::Runtime::current();
    if (!rt) return effect->instantiate(at, rotation);
    return rt->service<EffectPool>().show(effect, at, rotation);
}

eng::SceneObject* EffectPool::show(const eng::TemplateRef& effect, const eng::Vec3& at, const eng::Quat& rotation) {
    Pool& pool = poolOf(effect);
    if (pool.checked && !pool.keepable) return effect->instantiate(at, rotation);
    // A kept one at rest: placed, its parts woken under the still sleeping root, then the root.
    for (size_t i = 0; i < pool.kept.size();) {
        Kept& k = pool.kept[i];
        eng::SceneObject* root = k.root.get();
        if (!root || root->markedForDestroy()) {  // destroyed by someone else: forgotten
            // The last entry fills the gap and i stays, so the moved entry is looked at next.
            pool.kept[i] = std::move(pool.kept.back());
            pool.kept.pop_back();
            continue;
        }
        if (root->activeSelf()) {
            ++i;
            continue;
        }
        // Parts that their own systems disabled would stay inactive if just the root were woken.
        for (auto& part : k.parts)
            if (eng::SceneObject* o = part.get()) o->setActive(true);
        root->transform().setPositionAndRotation(at, rotation);
        root->setActive(true);
        return root;
    }
    eng::SceneObject* made = effect->instantiate(at, rotation);
    if (!made) return nullptr;
    // Judged before the stop actions are changed below: keepable needs to see Destroy on the root.
    if (!pool.checked) {
        pool.checked = true;
        pool.keepable = keepable(*made);
    }
    // Past the limit the instance keeps its Destroy action and is not tracked.
    if (!pool.keepable || pool.kept.size() >= MaxKept) return made;
    Kept k;
    k.root = made;
    for (auto* ps : made->getComponentsInChildren<eng::ParticleSystem>(true)) {
        if (ps->stopAction != Stop::Destroy) continue;
        ps->stopAction = Stop::Disable;
        // The root is left out of the parts since it is woken last, on its own.
        if (ps->gameObject() != made) k.parts.emplace_back(ps->gameObject());
    }
    pool.kept.push_back(std::move(k));
    return made;
}

size_t EffectPool::keptCount(const eng::TemplateRef& effect) const {
    for (const Pool& p : pools_)
        if (p.effect == effect) return p.kept.size();
    return 0;
}

}  // namespace game
