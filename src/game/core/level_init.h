#pragma once
// The bootstrap of a level scene: applies the settings' time scale, creates
// the global objects the scene lacks (audio player, input manager, user
// interface, game camera) from their stored templates, starts the level
// music one second of game time later, and opens the start screen.
//
// The time scale is applied when the object is created. The global objects
// are created at the start of the next frame, before any Start runs: while a
// scene is being created its later objects are not yet part of the scene, so
// the search for an existing audio player (or the others) has to wait until
// the whole scene is in place.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/data/template.h"
#include "game/core/game_settings.h"

namespace game {

class LevelInit : public eng::Component {
    COMPONENT(LevelInit)
public:
    std::string LevelMusic = "Music";
    std::string showMenuAtStart;
    bool playMusic = true;
    bool createUI = false;
    bool createInputManager = false;
    bool createAudioPlayer = false;
    bool createGameCamera = false;
    eng::Ref<eng::SceneObject> audioplayer;  // the audio player this bootstrap created
    std::shared_ptr<GameSettings> settings;
    eng::Ref<eng::SceneObject> levelUpGameObject;
    eng::TemplateRef expAddForce;

    // The bootstrap of the level loaded last (null once that level is gone).
    static eng::Ref<LevelInit> instance;

    static constexpr float MusicDelay = 1.0f;

    void PlayMusic();
    void ShowMenuAtStart();
    // Whether the global objects have been looked for and created yet.
    bool globalsReady() const { return globalsDone_; }

    void Awake() override;
    void OnDestroy() override;

private:
    void CreateGlobals();
    eng::SceneObject* CreateFromTemplate(const char* name);
    int pendingHandler_ = 0;
    bool globalsDone_ = false;
};

}  // namespace game
