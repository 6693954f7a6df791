#pragma once
// An on-screen combat button: a press raises actionDown and a release
// actionUp as combat input events; with updateEveryFrame the held state is
// copied into the input manager's defend flag every frame, which is how a
// held defend button keeps the fighter defending. Each finger (or the mouse)
// presses its own button, so several can be held at once.
#include "engine/core/component.h"
#include "engine/ui/pointer_events.h"
#include "game/core/input_manager.h"

namespace game {

class UIButton : public eng::Component, public eng::IPointerDownHandler, public eng::IPointerUpHandler {
    COMPONENT(UIButton)
public:
    INPUTACTION actionDown = INPUTACTION::NONE;
    INPUTACTION actionUp = INPUTACTION::NONE;
    bool updateEveryFrame = false;
    bool pressed = false;

    void OnPointerDown(eng::PointerEventData& e) override;
    void OnPointerUp(eng::PointerEventData& e) override;
    void Update() override;
    void OnDisable() override;

private:
    static void send(INPUTACTION a);
};

}  // namespace game
