#pragma once
// The once-per-frame rebuild of the user interface. Elements whose layout or
// look changed queue themselves here; before anything is drawn (Phase::Render,
// order -100) the registry places the canvases on the screen, rebuilds the
// queued layouts (shallowest first), then the queued graphics, and empties
// both queues. forceRebuild() does the same at once.
//
// The queues are readable (a diagnostic lists what is pending). While a
// rebuild runs, an element that leaves is blanked to null in place.
#include <vector>

#include "engine/core/runtime.h"
#include "engine/ui/ui_types.h"

namespace eng {

class CanvasUpdateRegistry : public Service {
public:
    explicit CanvasUpdateRegistry(Runtime& rt);
    ~CanvasUpdateRegistry() override;
    CanvasUpdateRegistry(const CanvasUpdateRegistry&) = delete;
    CanvasUpdateRegistry& operator=(const CanvasUpdateRegistry&) = delete;

    // The registry of the live runtime (created on first use).
    static CanvasUpdateRegistry& get();

    // False when the element is already queued or that queue is being rebuilt.
    bool registerForLayoutRebuild(ICanvasElement* e);
    bool registerForGraphicRebuild(ICanvasElement* e);
    void unregister(ICanvasElement* e);
    // Safe at any time, also while the runtime is being torn down.
    static void unregisterElement(ICanvasElement* e);

    bool isRebuildingLayout() const { return rebuildingLayout_; }
    bool isRebuildingGraphics() const { return rebuildingGraphics_; }
    const std::vector<ICanvasElement*>& layoutQueue() const { return layout_; }
    const std::vector<ICanvasElement*>& graphicQueue() const { return graphic_; }

    // Places the canvases and rebuilds whatever is queued, now.
    void performUpdate();
    void forceRebuild() { performUpdate(); }
    // Number of updates run so far, and the frame of the last one.
    uint64_t updateCount() const { return updates_; }
    uint64_t lastUpdateFrame() const { return lastFrame_; }

private:
    Runtime& rt_;
    int handler_ = 0;
    bool rebuildingLayout_ = false;
    bool rebuildingGraphics_ = false;
    bool updating_ = false;
    uint64_t updates_ = 0;
    uint64_t lastFrame_ = ~0ull;
    std::vector<ICanvasElement*> layout_;
    std::vector<ICanvasElement*> graphic_;
    std::vector<ICanvasElement*> work_;
};

}  // namespace eng
