/*
 * Awake queues the removal under the name "DestroyGO", the string that describe registers, so the
 * two must change together.
 */
#include "game/enemies/time_to_live.h"

#include "engine/core/scene_object.h"

namespace game {

void TimeToLive::describe(eng::ClassInfo<TimeToLive>& c) {
    c.field("LifeTime", &TimeToLive::LifeTime).operation("DestroyGO", &TimeToLive::DestroyGO);
}
REGISTER_COMPONENT(TimeToLive)

void TimeToLive::Awake() { invoke("DestroyGO", LifeTime); }

void TimeToLive::DestroyGO() { eng::SceneObject::destroy(gameObject()); }

}  // namespace game
