#pragma once
// Easing curves (Robert Penner's set, as bundled with tweeny) by enum and by
// name. Names read as in data: "Linear", "InQuad", "OutBack", "InOutBack"...
#include <string>

#include "engine/core/class_info.h"

namespace eng {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,  // overshoot 1.70158
    InBounce, OutBounce, InOutBounce,
};

// The eased factor for progress t in [0, 1]: 0 at 0, 1 at 1, may leave [0, 1]
// in between (back, elastic).
float evaluateEase(Ease e, float t);
bool easeFromName(const std::string& name, Ease& out);
const char* easeName(Ease e);

}  // namespace eng

ENUM_NAMES(eng::Ease, {eng::Ease::Linear, "Linear"}, {eng::Ease::InSine, "InSine"}, {eng::Ease::OutSine, "OutSine"},
           {eng::Ease::InOutSine, "InOutSine"}, {eng::Ease::InQuad, "InQuad"}, {eng::Ease::OutQuad, "OutQuad"},
           {eng::Ease::InOutQuad, "InOutQuad"}, {eng::Ease::InCubic, "InCubic"}, {eng::Ease::OutCubic, "OutCubic"},
           {eng::Ease::InOutCubic, "InOutCubic"}, {eng::Ease::InQuart, "InQuart"}, {eng::Ease::OutQuart, "OutQuart"},
           {eng::Ease::InOutQuart, "InOutQuart"}, {eng::Ease::InQuint, "InQuint"}, {eng::Ease::OutQuint, "OutQuint"},
           {eng::Ease::InOutQuint, "InOutQuint"}, {eng::Ease::InExpo, "InExpo"}, {eng::Ease::OutExpo, "OutExpo"},
           {eng::Ease::InOutExpo, "InOutExpo"}, {eng::Ease::InCirc, "InCirc"}, {eng::Ease::OutCirc, "OutCirc"},
           {eng::Ease::InOutCirc, "InOutCirc"}, {eng::Ease::InElastic, "InElastic"},
           {eng::Ease::OutElastic, "OutElastic"}, {eng::Ease::InOutElastic, "InOutElastic"},
           {eng::Ease::InBack, "InBack"}, {eng::Ease::OutBack, "OutBack"}, {eng::Ease::InOutBack, "InOutBack"},
           {eng::Ease::InBounce, "InBounce"}, {eng::Ease::OutBounce, "OutBounce"},
           {eng::Ease::InOutBounce, "InOutBounce"})
