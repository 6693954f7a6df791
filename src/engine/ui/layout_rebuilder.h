#pragma once
// A rebuild runs on a layout root (the topmost rectangle in a chain of
// layout groups): sizes are gathered children first and set parents first,
// horizontally and then vertically, so heights may follow widths.
#include "engine/ui/layout_interfaces.h"

namespace eng {

class LayoutRebuilder {
public:
    // Queues the layout root above `rect` (when any layout controls it).
    static void markLayoutForRebuild(RectTransform* rect);
    // Rebuilds the layout under `root` now.
    static void forceRebuildLayoutImmediate(RectTransform* root);
    static void rebuild(RectTransform& root);
};

}  // namespace eng
