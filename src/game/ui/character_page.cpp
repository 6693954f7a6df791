/*
 * Keeps the page in step with the carousel by comparing the menu's index with the last one drawn
 * each frame, and redrawing panels, portrait and bars when they differ.
 */
#include "game/ui/character_page.h"

#include <algorithm>

namespace game {

void CharacterPage::describe(eng::ClassInfo<CharacterPage>& c) {
    c.field("menu", &CharacterPage::menu)
        .field("infos", &CharacterPage::infos)
        .field("portrait", &CharacterPage::portrait)
        .field("bars", &CharacterPage::bars)
        .operation("Refresh", &CharacterPage::Refresh);
}
REGISTER_COMPONENT(CharacterPage)

const FighterStats& CharacterPage::stats() const {
    // Shared empty value, so the returned reference stays valid without bars.
    static const FighterStats none;
    const FighterStatBars* b = bars.get();
    return b ? b->stats() : none;
}

void CharacterPage::OnEnable() {
    shown_ = -1;
    Refresh();
}

void CharacterPage::Update() {
    if (FadeIn* m = menu.get(); m && m->ind != shown_) Refresh();
}

void CharacterPage::Refresh() {
    FadeIn* m = menu.get();
    if (!m) return;
    shown_ = m->ind;
    // A negative index counts as 0; cast directly it would wrap to a huge size_t.
    const size_t i = static_cast<size_t>(std::max(0, shown_));
    for (size_t k = 0; k < infos.size(); ++k)
        if (eng::SceneObject* o = infos[k].get()) o->setActive(k == i);
    if (eng::Image* p = portrait.get(); p && i < m->HUDPortraits.size()) p->setSprite(m->HUDPortraits[i]);
    // An index past the prefabs, or an empty entry, clears the bars.
    if (FighterStatBars* b = bars.get())
        b->Show(i < m->PlayerPrefabs.size() && m->PlayerPrefabs[i] ? m->PlayerPrefabs[i].get() : nullptr);
}

}  // namespace game
