/*
 * Measures text through the text engine by turning each Font into a face number first. Both
 * measuring methods go through faceFor, which remembers its answer per font name.
 */
#include "engine/backend/sdl/sdl_font_metrics.h"

#include "engine/backend/sdl/font_locator.h"

namespace eng::sdl {

int SdlFontMetrics::faceFor(const Font* font) const {
    if (!font) return 0;
    auto it = faces_.find(font->name);
    if (it != faces_.end()) return it->second;
    std::string file = font->file.empty() ? "" : findAssetFont(font->file);
    if (file.empty()) file = findFamilyFont(font->family);
    for (size_t i = 0; file.empty() && i < font->fallbacks.size(); ++i) file = findFamilyFont(font->fallbacks[i]);
    int face = file.empty() ? 0 : text_->faceFromFile(file);
    if (face < 0) face = 0;
    // A failed search is stored as face 0 too, so the font files are looked for once per name.
    faces_[font->name] = face;
    return face;
}

float SdlFontMetrics::advance(const Font* font, int size, char32_t cp) const {
    return text_->advance(faceFor(font), size, cp);
}

float SdlFontMetrics::lineHeight(const Font* font, int size) const {
    return text_->lineHeight(faceFor(font), size);
}

} // namespace eng::sdl
