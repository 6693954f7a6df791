/*
 * Shows one of two wordings on the text component beside it, choosing again whenever
 * Language::onChange is raised while it is enabled.
 */
#include "game/ui/localized_text.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text.h"
#include "game/ui/language.h"

namespace game {

void LocalizedText::describe(eng::ClassInfo<LocalizedText>& c) {
    c.field("zh", &LocalizedText::zh).field("en", &LocalizedText::en).operation("Apply", &LocalizedText::Apply);
}
REGISTER_COMPONENT(LocalizedText)

void LocalizedText::Apply() {
    eng::Text* text = getComponent<eng::Text>();
    if (!text) {
        eng::Log::error("LocalizedText on \"" + gameObject()->name() + "\": no text");
        return;
    }
    text->setText(Language::isEnglish() ? en : zh);
}

// Applies at once, since the language may have changed while this was disabled and not subscribed.
void LocalizedText::OnEnable() {
    Apply();
    subscription_ = Language::onChange.subscribe([this] { Apply(); });
}

void LocalizedText::OnDisable() {
    // The handler holds this object's pointer, so it must not stay subscribed.
    if (subscription_) Language::onChange.unsubscribe(subscription_);
    subscription_ = 0;
}

}  // namespace game
