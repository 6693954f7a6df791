/*
 * Places the children in order, stepping down from `end` one slot at a time, and draws a depth
 * near one long edge for each. The X chosen for one child is carried to the next, which is what
 * keeps neighbours apart.
 */
#include "game/enemies/box_random_position.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"

namespace game {

void BoxRandomPosition::describe(eng::ClassInfo<BoxRandomPosition>& c) {
    c.field("start", &BoxRandomPosition::start)
        .field("end", &BoxRandomPosition::end)
        .field("left", &BoxRandomPosition::left)
        .field("right", &BoxRandomPosition::right);
}
REGISTER_COMPONENT(BoxRandomPosition)

void BoxRandomPosition::Awake() {
    const std::vector<eng::SceneObject*> children = gameObject()->children();
    const size_t n = children.size();
    if (n == 0) return;
    const float slot = std::abs(end - start) / static_cast<float>(n);
    const float lo = std::min(start, end), hi = std::max(start, end);
    const float zlo = std::min(left, right), zhi = std::max(left, right);
    float last = end;
    for (size_t i = 0; i < n; ++i) {
        eng::SceneObject* child = children[i];
        float w = 0;
        if (auto* box = child->getComponent<eng::BoxCollider>())
            w = box->bounds().size().x;
        else
            eng::Log::error("BoxRandomPosition on '" + gameObject()->name() + "': child '" + child->name() +
                            "' has no BoxCollider");
        // The prop's X size also sets how far it may stand from the chosen edge. Without a box w
        // is 0 and the prop stands on the edge itself.
        float z = eng::Random::value() < 0.5f ? eng::Random::range(right - w, right) : eng::Random::range(left, left + w);
        // With start 0, end 20 and four children a slot is 5: the first child draws from 15 to
        // 17.6, and if it lands on 15 the second draws from 10 to 12.6.
        const float upper = std::min(end - slot * static_cast<float>(i), last - Spacing);
        const float lower = end - slot * static_cast<float>(i + 1);
        float x = eng::Random::range(std::min(lower, upper), std::max(lower, upper));
        x = std::clamp(x, lo, hi);
        z = std::clamp(z, zlo, zhi);
        last = x;
        eng::Transform& t = child->transform();
        t.setLocalPosition({x, t.localPosition().y, z});
    }
}

}  // namespace game
