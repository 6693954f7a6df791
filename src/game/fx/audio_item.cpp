/*
 * Maps a sound's data fields to the record; playedOnce_ is not among them, so a newly loaded item
 * starts as not yet played.
 */
#include "game/fx/audio_item.h"

#include "game/core/record_registration.h"

namespace game {

void AudioItem::describe(eng::ClassInfo<AudioItem>& c) {
    c.field("name", &AudioItem::name)
        .field("volume", &AudioItem::volume)
        .field("MinTimeBetweenCall", &AudioItem::MinTimeBetweenCall)
        .field("loop", &AudioItem::loop)
        // An array of clip names, or one name.
        .field("clip",
               [](AudioItem& item, const eng::Json& j, eng::LoadContext& ctx, std::string& err) {
                   // A lone name becomes a list of one, so code that plays the sound indexes clip
                   // the same way for both forms.
                   if (j.is_string()) {
                       item.clip.resize(1);
                       return eng::readValue(item.clip[0], j, ctx, err);
                   }
                   return eng::readValue(item.clip, j, ctx, err);
               })
        .field("lastTimePlayed", &AudioItem::lastTimePlayed);
}
REGISTER_GAME_RECORD(AudioItem)

}  // namespace game
