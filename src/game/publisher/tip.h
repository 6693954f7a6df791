#pragma once
// A floating tip: made from "Prefab/UIPrefab/Tip" under the first active
// canvas, it pops up (0.2 s, overshooting), stays 1.5 s, then rises 30 and
// shrinks away in 0.5 s and destroys itself.
#include <string>

#include "engine/core/component.h"

namespace game {

class Tip : public eng::Component {
    COMPONENT(Tip)

public:
    static constexpr const char* TemplateName = "Prefab/UIPrefab/Tip";

    // The tip made, or null when there is no active canvas or no template.
    static Tip* Show(const std::string& content);
    void Init(const std::string& content);
};

}  // namespace game
