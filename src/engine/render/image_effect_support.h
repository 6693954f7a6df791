#pragma once
// Whether the renderer can run an image-effect shader, answered by whoever
// draws (the window backend). Without a renderer every shader counts as
// supported: the effect entries on cameras are then plain data.
#include <functional>
#include <string>

namespace eng {

class ImageEffectSupport {
public:
    using Provider = std::function<bool(const std::string& shader)>;
    static void setProvider(Provider p);
    static bool supported(const std::string& shader);
};

}  // namespace eng
