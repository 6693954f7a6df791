#pragma once
// The user interface's text measurement from the real font files, so best
// fit and layout measure the glyphs that are drawn.
#include <string>
#include <unordered_map>

#include "engine/backend/sdl/text_engine.h"
#include "engine/ui/font.h"

namespace eng::sdl {

class SdlFontMetrics : public FontMetrics {
public:
    explicit SdlFontMetrics(TextEngine& text) : text_(&text) {}
    float advance(const Font* font, int size, char32_t cp) const override;
    float lineHeight(const Font* font, int size) const override;

    // The text engine's face for a font resource: its file under
    // assets/fonts, else its family or a fallback family on the system, else
    // the default face.
    int faceFor(const Font* font) const;

private:
    TextEngine* text_;
    mutable std::unordered_map<std::string, int> faces_;
};

} // namespace eng::sdl
