#pragma once
// Fonts as stored resources, and the text measurement the layout relies on.
//
// A font is assets/resources/Fonts/<Name>.json:
//   {"family": "WenQuanYi Micro Hei", "file": "wqy-microhei.ttc",
//    "fallbacks": ["Noto Sans CJK SC"], "default": true}
// `file` names a font file under assets/fonts (used first when present);
// `family` and `fallbacks` are looked up through the system's font config.
//
// Measurement goes through FontMetrics. The headless default gives Latin and
// other narrow glyphs 0.55 em, CJK and full-width glyphs 1.0 em, and lines
// 1.2 em; a backend installs metrics from the real font files.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/class_info.h"

namespace eng {

class Font {
public:
    std::string name;    // the resource name, without the "Fonts/" folder
    std::string family;  // family for the system's font look-up
    std::string file;    // a file under assets/fonts
    std::vector<std::string> fallbacks;
    bool isDefault = false;

    static void describe(ClassInfo<Font>& c);
    // "SIMHEI" or "Fonts/SIMHEI"; cached. Null with err when missing or broken.
    static std::shared_ptr<Font> loadResource(const std::string& name, std::string& err);
};

class Fonts {
public:
    // Every font among the stored resources, in name order.
    static std::vector<std::shared_ptr<Font>> all();
    // A font by name (null and an error line when it does not exist).
    static std::shared_ptr<Font> find(const std::string& name);
    // The font of texts that name none: the first marked "default", else the
    // first font there is; null when there are no fonts at all.
    static std::shared_ptr<Font> defaultFont();
    static void clearCache();
};

// True for code points drawn a full em wide (CJK ideographs and syllables,
// kana, full-width forms, CJK punctuation).
bool isWideCodePoint(char32_t cp);

class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    // Horizontal advance of a code point, in pixels, at a pixel size.
    virtual float advance(const Font* font, int size, char32_t cp) const = 0;
    // Distance between the tops of two lines, in pixels, at a pixel size.
    virtual float lineHeight(const Font* font, int size) const = 0;

    // The installed metrics (the headless default until a backend installs its own).
    static const FontMetrics& current();
    // Null puts the headless default back.
    static void install(std::shared_ptr<const FontMetrics> metrics);
    // Bumped by every install, so cached layouts know to measure again.
    static uint64_t generation();
};

class HeadlessFontMetrics : public FontMetrics {
public:
    float advance(const Font* font, int size, char32_t cp) const override;
    float lineHeight(const Font* font, int size) const override;
};

// Decodes one UTF-8 code point at text[i] and moves i past it; a broken
// sequence reads as U+FFFD and skips one byte.
char32_t decodeUtf8(const char* text, size_t length, size_t& i);

}  // namespace eng
