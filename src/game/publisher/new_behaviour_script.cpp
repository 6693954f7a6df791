/*
 * Awake keeps pointers to the canvas registry's layout and graphic queues, and Update walks both
 * each frame, logging the element and canvas names for entries that have a graphic on a canvas.
 */
#include "game/publisher/new_behaviour_script.h"

#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace game {

void NewBehaviourScript::describe(eng::ClassInfo<NewBehaviourScript>&) {}
REGISTER_COMPONENT(NewBehaviourScript)

void NewBehaviourScript::Awake() {
    auto& registry = eng::CanvasUpdateRegistry::get();
    // The address is stored, not a copy, so Update sees the queue's current contents.
    layoutQueue_ = &registry.layoutQueue();
    graphicQueue_ = &registry.graphicQueue();
}

void NewBehaviourScript::Update() {
    for (const auto* queue : {layoutQueue_, graphicQueue_}) {
        if (!queue) continue;
        for (eng::ICanvasElement* e : *queue) {
            eng::Component* c = e ? e->elementComponent() : nullptr;
            // Entries that are null, destroyed or without an object are skipped before being used.
            if (!c || c->isDestroyed() || !c->gameObject()) continue;
            eng::SceneObject* obj = c->gameObject();
            auto* g = obj->getComponent<eng::Graphic>();
            eng::Canvas* canvas = g ? g->canvas() : nullptr;
            if (!canvas || !canvas->gameObject()) continue;
            eng::Log::info(obj->name() + "引起" + canvas->gameObject()->name() + "网格重建");
        }
    }
}

}  // namespace game
