/*
 * Drives a blinking image from one countdown. Activation only sets a flag and a start time; Update
 * then runs t from 1 down to 0, reads the opacity from the curve at 1 - t, and starts t again
 * while the flag is set. As the restart happens in the same Update that ends a pulse, the image is
 * not hidden between pulses.
 */
#include "game/ui/hand_pointer.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/fx/global_audio_player.h"

namespace game {

void HandPointer::describe(eng::ClassInfo<HandPointer>& c) {
    c.field("sprite", &HandPointer::sprite)
        .field("speed", &HandPointer::speed)
        .field("delayBeforeStart", &HandPointer::delayBeforeStart)
        .field("sfx", &HandPointer::sfx)
        .field("alphaCurve", &HandPointer::alphaCurve)
        .operation("ActivateHandPointer", &HandPointer::ActivateHandPointer)
        .operation("DeActivateHandPointer", &HandPointer::DeActivateHandPointer);
}
REGISTER_COMPONENT(HandPointer)

void HandPointer::Awake() {
    if (!sprite) sprite = getComponent<eng::Image>();
    if (eng::Image* img = sprite.get()) {
        img->setEnabled(false);
        // Keeps the image's own colour, so each frame replaces the opacity alone.
        _currentColor = img->color();
    } else {
        eng::Log::error("HandPointer on \"" + gameObject()->name() + "\": no image");
    }
}

void HandPointer::ActivateHandPointer() {
    HandActive = true;
    // Activated again in mid-pulse, the hand hides until the new start time and then goes on with
    // what is left of t.
    startTime = eng::Time::time() + delayBeforeStart;
}

void HandPointer::DeActivateHandPointer() { HandActive = false; }

void HandPointer::Update() {
    const float now = eng::Time::time();
    eng::Image* img = sprite.get();
    if (t > 0 && now > startTime) {
        // With speed 0.8 and a frame of 0.25 seconds, t falls from 1 to 0.8 and the curve is read
        // at 0.2.
        t -= eng::Time::deltaTime() * speed;
        if (img) {
            img->setEnabled(true);
            eng::Color c = _currentColor;
            c.a = alphaCurve.evaluate(1 - t);
            img->setColor(c);
        }
    } else if (img) {
        img->setEnabled(false);
    }
    if (HandActive && t <= 0 && now > startTime) {
        t = 1;
        if (!sfx.empty()) GlobalAudioPlayer::PlaySFX(sfx);
    }
}

}  // namespace game
