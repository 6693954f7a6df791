/*
 * Awake fills the splash from AdManager's values and then looks up the stored consent. If it is
 * there, Awake calls Accept itself; otherwise the screen waits for Accept or Refuse. Both ways
 * into Accept end in a delayed Next, which loads the scene.
 */
#include "game/publisher/yin_si.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/data/settings_store.h"
#include "engine/ui/text.h"
#include "game/fx/fade_effect.h"
#include "game/publisher/ad_manager.h"

namespace game {

void YinSi::describe(eng::ClassInfo<YinSi>& c) {
    c.operation("Accept", &YinSi::Accept).operation("Refuse", &YinSi::Refuse).operation("Next", &YinSi::Next);
}
REGISTER_COMPONENT(YinSi)

namespace {
void setText(eng::SceneObject* root, const std::string& path, const std::string& text) {
    eng::SceneObject* o = root->findChild(path);
    eng::Text* t = o ? o->getComponent<eng::Text>() : nullptr;
    if (t) t->setText(text);
    else eng::Log::error("YinSi on \"" + root->name() + "\": no text \"" + path + "\"");
}
}  // namespace

void YinSi::Awake() {
    // The bridge's settings hold the texts; make sure they have been read.
    AdManager::Instance();
    eng::SceneObject* root = gameObject();
    setText(root, "splansh/著作权人", AdManager::Owner);
    setText(root, "splansh/登记号", AdManager::License);
    if (eng::SceneObject* ages = root->findChild("splansh/适龄")) {
        std::string want = std::to_string(AdManager::AgeLimit);
        bool found = false;
        for (eng::Transform* k : ages->transform().children()) {
            // Each badge is switched on or off by comparing its name with the number, so a badge
            // left active in the scene is corrected.
            bool on = k->gameObject()->name() == want;
            found |= on;
            k->gameObject()->setActive(on);
        }
        if (!found) eng::Log::error("YinSi: no age badge \"" + want + "\" under splansh/适龄");
    } else {
        eng::Log::error("YinSi on \"" + root->name() + "\": no badge group \"splansh/适龄\"");
    }
    // A missing entry reads as 0 and counts as not yet accepted.
    if (eng::SettingsStore::getInt(Key, 0) == 1) Accept();
}

void YinSi::Accept() {
    // This is read before the key is written below, because it tells a later start, where the
    // dialog vanishes at once, from a first acceptance, where it may fade.
    bool stored = eng::SettingsStore::getInt(Key, 0) == 1;
    auto& kids = gameObject()->transform().children();
    eng::SceneObject* dialog = kids.size() > 1 ? kids[1]->gameObject() : nullptr;
    if (!dialog) {
        eng::Log::error("YinSi on \"" + gameObject()->name() + "\": no consent dialog (second child)");
    } else if (stored) {
        dialog->setActive(false);
    } else if (auto* fade = dialog->getComponent<FadeEffect>(); fade && dialog->activeInHierarchy()) {
        fade->FadeOut();
    } else {
        dialog->setActive(false);
    }
    if (!stored) eng::SettingsStore::setInt(Key, 1);
    // Cancelling first means a second Accept restarts the 2 s wait instead of queueing another
    // scene load.
    cancelInvoke("Next");
    invoke("Next", 2);
}

void YinSi::Refuse() { AdManager::Instance()->Quit(); }

void YinSi::Next() { eng::Runtime::get().loadScene(1); }

}  // namespace game
