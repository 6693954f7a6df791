/*
 * Holds one shared provider in a function-local static, created on first use, and asks it whether
 * a shader can run.
 */
#include "engine/render/image_effect_support.h"

namespace eng {

namespace {
ImageEffectSupport::Provider& provider() {
    static ImageEffectSupport::Provider p;
    return p;
}
}  // namespace

void ImageEffectSupport::setProvider(Provider p) { provider() = std::move(p); }

bool ImageEffectSupport::supported(const std::string& shader) {
    const Provider& p = provider();
    return p ? p(shader) : true;
}

}  // namespace eng
