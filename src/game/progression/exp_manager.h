#pragma once
// The level scene's experience bar. Collected experience is kept pending in
// memory until the level's requirement is reached, then committed to the
// store (AttributesManager.AddExp); a level gained opens the level-up panel
// with a short camera move while the game is paused. Pending experience is
// written when the manager goes away (the end of the level scene).
#include <string>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "game/progression/image_decreasing_animation.h"

namespace game {

class AttributeOpen;

class ExpManager : public eng::Component {
    COMPONENT(ExpManager)
public:
    static constexpr const char* ExpKey = "playerExp";

    static eng::Ref<ExpManager> Instance;
    static eng::Ref<eng::Camera> mainCamera;
    static eng::Ref<eng::Camera> expCamera;

    eng::Ref<ImageDecreasingAnimation> imageAnim;
    int exp = 0;
    int level = 0;
    int exExp = 0;
    eng::Ref<eng::Text> expText;
    eng::Ref<AttributeOpen> attributeOpen;
    eng::Ref<eng::SceneObject> mainCanvas;

    // The pick-up's entry: each collected piece's value (0 or more; a
    // negative amount is refused). Without a manager in the scene the amount
    // goes to the store at once.
    static void AddExp(int exp);
    static void OpenExp();
    static void CloseExp();
    // The stored experience within the current level.
    static int StoredExp();
    // After the stored progress was reset: drops the experience held since the
    // last save (it would be written back at the level's end) and shows the
    // stored level and experience again.
    void Reload();

    // Length of the level-up camera moves, seconds of unscaled time.
    static constexpr float CameraMoveTime = 1.0f;

    void Start() override;
    void OnDestroy() override;

private:
    void add(int amount);
    void showBar();
    void open();
    void close();
};

}  // namespace game
