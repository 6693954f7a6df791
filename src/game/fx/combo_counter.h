#pragma once
// The fighter's run of landed hits, shown on the HUD once it reaches
// `showFrom`: "<count> <label>" in the text on this object. Each new hit
// restarts the pause; after `pause` seconds without a hit the count is over,
// the text fades out over `fade` seconds and the next hit starts at 1.
#include <string>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace eng {
class Text;
}

namespace game {

class ComboCounter : public eng::Component {
    COMPONENT(ComboCounter)
public:
    int32_t showFrom = 3;
    float pause = 1.2f;
    float fade = 0.35f;
    std::string label = "连击";
    eng::Ref<eng::Text> text;

    // The counter on the HUD in use (the most recently enabled), or null.
    static ComboCounter* active();
    // One hit of the fighter landed on an enemy; without a counter on screen
    // nothing happens.
    static void CountHit();

    void AddHit();
    int count() const { return count_; }
    // The text's opacity now: 0 hidden, 1 shown.
    float shown() const { return alpha_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    int count_ = 0;
    float sinceHit_ = 0;
    float alpha_ = 0;
    void show(float alpha);
};

}  // namespace game
