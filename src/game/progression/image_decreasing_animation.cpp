/*
 * Turns each new value into a timed change of the image's fill: setValue stores the target and
 * derives the duration, and FixedUpdate moves the fill until that time has passed. A value set
 * midway restarts the timing from the fill then shown.
 */
#include "game/progression/image_decreasing_animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace game {

void ImageDecreasingAnimation::describe(eng::ClassInfo<ImageDecreasingAnimation>& c) {
    c.field("imageComponent", &ImageDecreasingAnimation::imageComponent)
        .field("isAddAnim", &ImageDecreasingAnimation::isAddAnim)
        .field("speed", &ImageDecreasingAnimation::speed)
        .field("val", &ImageDecreasingAnimation::val);
}
REGISTER_COMPONENT(ImageDecreasingAnimation)

void ImageDecreasingAnimation::Start() {
    if (eng::Image* own = getComponent<eng::Image>()) imageComponent = own;
}

void ImageDecreasingAnimation::setValue(float v) {
    if (std::isnan(v)) v = 0;
    val = std::clamp(v, 0.f, 1.f);
    if (!imageComponent) imageComponent = getComponent<eng::Image>();
    timeElapsed = 0;
    const float fill = imageComponent ? imageComponent->fillAmount() : val;
    // From 0.2 to 0.7 at speed 6 this is 3 seconds. Without an image it is 0, and FixedUpdate
    // returns before dividing by it.
    duration = std::fabs(fill - val) * speed;
}

void ImageDecreasingAnimation::FixedUpdate() {
    if (timeElapsed >= duration) return;
    eng::Image* image = imageComponent.get();
    if (!image) return;
    float t = timeElapsed / duration;
    timeElapsed += eng::Time::fixedDeltaTime;
    const float fill = image->fillAmount();
    if (!isAddAnim && val > fill) {
        timeElapsed = duration;
        t = 1;
    }
    image->setFillAmount(fill + (val - fill) * t);
}

}  // namespace game
