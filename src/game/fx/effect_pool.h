#pragma once
// Short effects shown again and again (a hit's sparks, a block's ring, the
// dust of a jump or a landing) are kept once they have played and shown
// again from the same template, instead of being built from the template's
// data every time.
//
// An effect is kept when it is made of particle systems only and its root's
// system ends by destroying its object: its systems then end by putting
// their objects to rest instead, and the effect is free again once its root
// rests. Shown again, it is placed, woken, and plays from the start as a new
// one would. Any other effect is simply made from its template each time.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/data/template.h"

namespace game {

class EffectPool : public eng::Service {
public:
    explicit EffectPool(eng::Runtime&) {}

    // The effect shown at `at`, a kept one when one is at rest; null (with the
    // template's own error log line) when it could not be made.
    static eng::SceneObject* Show(const eng::TemplateRef& effect, const eng::Vec3& at, const eng::Quat& rotation);

    // How many effects of this template are kept (at rest or playing).
    size_t keptCount(const eng::TemplateRef& effect) const;

    void onSceneUnload() override { pools_.clear(); }

    static constexpr size_t MaxKept = 32;  // per template; more at once are made and left to end as made

private:
    struct Kept {
        eng::Ref<eng::SceneObject> root;
        std::vector<eng::Ref<eng::SceneObject>> parts;  // objects under the root whose systems may rest them
    };
    struct Pool {
        eng::TemplateRef effect;
        bool keepable = false;
        bool checked = false;
        std::vector<Kept> kept;
    };
    Pool& poolOf(const eng::TemplateRef& effect);
    eng::SceneObject* show(const eng::TemplateRef& effect, const eng::Vec3& at, const eng::Quat& rotation);

    std::vector<Pool> pools_;
};

}  // namespace game
