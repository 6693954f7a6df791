#include "game/ui/fade_in.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "game/core/global_player_data.h"
#include "game/fx/global_audio_player.h"
#include "game/publisher/game_ad_manager.h"

namespace game {

void FadeIn::describe(eng::ClassInfo<FadeIn>& c) {
    c.field("UI_fader", &FadeIn::UI_fader)
        .field("ind", &FadeIn::ind)
        .field("_characters", &FadeIn::_characters)
        .field("HUDPortraits", &FadeIn::HUDPortraits)
        .field("PlayerPrefabs", &FadeIn::PlayerPrefabs)
        .field("loadSceneName", &FadeIn::loadSceneName)
        .field("page", &FadeIn::page)
        .field("camera", &FadeIn::camera)
        .field("from", &FadeIn::from)
        .field("to", &FadeIn::to)
        .operation("SelectChar", &FadeIn::SelectChar)
        .operation("GotoScene", &FadeIn::GotoScene)
        .operation("BackToMenu", &FadeIn::BackToMenu)
        .operation("StartGame", &FadeIn::StartGame)
        .operation("loadLevel", &FadeIn::loadLevel);
}
REGISTER_COMPONENT(FadeIn)

void FadeIn::showPage(size_t i, bool on) {
    if (i < page.size())
        if (eng::SceneObject* p = page[i].get()) p->setActive(on);
}

void FadeIn::Start() {
    // The pause screen's menu button leaves a level with the clock stopped;
    // the menu's fades, camera moves and delayed start run on game time.
    eng::Time::setTimeScale(1);
    showPage(0, true);
    showPage(1, false);
    if (UIFader* f = UI_fader.get()) {
        f->gameObject()->setActive(true);
        f->Fade(FADE::FadeIn, 1.0f, 0.3f);
    }
    ChangeCharacter();
    if (eng::SceneObject* cam = camera.get()) from = cam->transform().localPosition();
}

void FadeIn::ChangeCharacter() {
    const int n = static_cast<int>(_characters.size());
    // An index from data outside the carousel starts it at the first fighter.
    if (ind < 0 || ind >= n) ind = 0;
    for (auto& c : _characters)
        if (eng::SceneObject* o = c.get()) o->setActive(false);
    if (n == 0) return;
    if (eng::SceneObject* o = _characters[ind].get()) o->setActive(true);
    // The three arrays are parallel; a shorter one leaves the other field as it was.
    if (ind < static_cast<int>(HUDPortraits.size())) GlobalPlayerData::PlayerHUDPortrait = HUDPortraits[ind];
    if (ind < static_cast<int>(PlayerPrefabs.size()) && PlayerPrefabs[ind])
        GlobalPlayerData::Player1Prefab = PlayerPrefabs[ind];
}

void FadeIn::SelectChar(int i) {
    GlobalAudioPlayer::PlaySFX("CharSelect");
    const int last = static_cast<int>(_characters.size()) - 1;
    ind += i;
    if (ind < 0) ind = last < 0 ? 0 : last;
    if (ind > last) ind = 0;
    ChangeCharacter();
}

void FadeIn::GotoScene(std::string name) {
    GlobalAudioPlayer::PlaySFX("ButtonStart");
    loadSceneName = std::move(name);
    // A dip to black that clears again: a fade out alone would leave the
    // full-screen fader over the character page it is switching to.
    if (UIFader* f = UI_fader.get()) {
        f->Fade(FADE::FadeOut, 0.3f, 0);
        f->Fade(FADE::FadeIn, 0.3f, 0.35f);
    }
    showPage(0, false);
    if (eng::SceneObject* cam = camera.get())
        eng::Tween::localMove(cam->transform(), eng::Vec3(from.x, from.y, to), 1.f).ease(eng::Ease::InOutBack);
    showPage(1, true);
}

void FadeIn::BackToMenu() {
    GlobalAudioPlayer::PlaySFX("ButtonStart");
    showPage(1, false);
    if (eng::SceneObject* cam = camera.get())
        eng::Tween::localMove(cam->transform(), from, 1.f).ease(eng::Ease::OutBack);
    showPage(0, true);
}

void FadeIn::StartGame() {
    if (eng::SceneObject* cam = camera.get())
        eng::Tween::localMove(cam->transform(), from, 0.5f).ease(eng::Ease::OutBack);
    if (page.size() > 1)
        if (eng::SceneObject* p = page[1].get()) eng::Tween::localMoveX(p->transform(), 2000.f, 0.5f).ease(eng::Ease::OutBack);
    if (loadSceneName == FirstLevel) {
        // The start-of-play placement may open the interlude, which outlives
        // this scene's objects: the action checks the menu is still there.
        eng::Ref<FadeIn> self(this);
        GameAdManager::StartGame([self] {
            if (FadeIn* m = self.get()) m->invoke("loadLevel", 0.5f);
        });
        return;
    }
    invoke("loadLevel", 0.5f);
}

void FadeIn::loadLevel() {
    if (loadSceneName.empty()) {
        eng::Log::info(EmptySceneLine);
        return;
    }
    if (eng::Runtime* rt = eng::Runtime::current()) rt->loadScene(loadSceneName);
}

}  // namespace game
