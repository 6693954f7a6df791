#pragma once
// A short ribbon that follows its object through the air and fades behind it:
// the swoosh of a fist or a swung bat. While the object moves faster than
// `minSpeed` (measured against the body that carries it, the nearest
// ancestor with a Rigidbody, so a unit that walks or falls does not trail
// from every limb; against the world when none does) a point is kept every
// `minVertexDistance`; each point lives `time` seconds. The renderer draws
// the points as a camera-facing strip, `startWidth` wide and `color` at the
// newest point, narrowing to `endWidth` and fading out towards the oldest.
//
// Points are kept in world space and sampled once a frame by a pass of the
// Render phase, after the animators have posed the frame and every late
// update has run, and only while a backend draws the world
// (RenderWorld::drawn): a headless run makes no call per trail. Game time
// ages them, so a slow motion slows the fade too.
#include <vector>

#include "engine/render/render_components.h"

namespace eng {

struct TrailPoint {
    Vec3 position{0, 0, 0};
    float born = 0;  // game time the point was laid
};

class TrailRenderer : public Renderer {
    COMPONENT(TrailRenderer)
public:
    float time = 0.15f;               // seconds a point lives
    float startWidth = 0.12f;         // width at the newest point
    float endWidth = 0.f;             // width at a point about to die
    Color color{1, 1, 1, 0.6f};       // at the newest point; alpha fades to 0 with age
    float minSpeed = 0.f;             // units a second against the root below which no point is laid
    float minVertexDistance = 0.04f;  // distance between kept points
    bool additive = true;             // light added to the frame, else blended over it
    int maxPoints = 24;               // the oldest go first beyond this

    // The live points, oldest first; the last follows the object.
    const std::vector<TrailPoint>& points() const { return points_; }
    // Share of a point's life left at game time `now` (1 new, 0 gone).
    float lifeLeft(const TrailPoint& p, float now) const;
    // Whether the object moved fast enough in the last frame to lay points.
    bool emitting() const { return emitting_; }
    void clear();

    // The frame's step while the world is drawn (the trail pass calls it).
    void step();
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // One step of the trail (step()'s work): the object at world `at`,
    // the body carrying it at `carrierAt`, at game time `now` after `dt` seconds.
    void advance(const Vec3& at, const Vec3& carrierAt, float now, float dt);
    // The transform of the body that carries the object, or null.
    Transform* carrier();

private:
    Ref<SceneObject> carrier_;
    Ref<SceneObject> carrierFoundUnder_;  // the root when carrier_ was looked for
    bool carrierKnown_ = false;
    std::vector<TrailPoint> points_;
    Vec3 lastOffset_{0, 0, 0};  // the object from its root at the last step
    bool hasLast_ = false;
    bool emitting_ = false;
    bool reportedBad_ = false;
};

}  // namespace eng
