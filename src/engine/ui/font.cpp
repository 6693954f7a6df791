/*
 * Loads font resources by name, picks a default font and supplies the text measurements and UTF-8
 * decoding that layout builds on. Lookups all end in Font::loadResource, which shares one Font per
 * name through a cache that a runtime reset empties. Measurement is separate:
 * FontMetrics::current() returns the installed metrics or the headless fallback, and installing
 * new ones raises a generation number.
 */
#include "engine/ui/font.h"

#include <map>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/data/resources.h"

namespace eng {

namespace {
// Keyed by the name without its folder. Being a function-local static, it is built on first use
// and does not depend on static initialisation order.
std::map<std::string, std::shared_ptr<Font>>& fontCache() {
    static std::map<std::string, std::shared_ptr<Font>> c;
    return c;
}
std::shared_ptr<const FontMetrics>& installed() {
    static std::shared_ptr<const FontMetrics> m;
    return m;
}
uint64_t g_generation = 1;
// The looked flag tells "not searched yet" from "searched and found none", so a project without
// fonts is not searched on every call.
struct DefaultFont {
    bool looked = false;
    std::shared_ptr<Font> font;
};
DefaultFont& defaultCache() {
    static DefaultFont d;
    return d;
}

// Makes "Fonts/SIMHEI" and "SIMHEI" the same cache key; rfind at position 0 matches only a leading
// prefix.
std::string plainName(const std::string& name) {
    const std::string prefix = "Fonts/";
    return name.rfind(prefix, 0) == 0 ? name.substr(prefix.size()) : name;
}

// Fonts are read from the asset folder, which tests point elsewhere: each runtime starts with an empty cache.
[[maybe_unused]] const bool g_resetRegistered = [] {
    Runtime::addResetHook([] { Fonts::clearCache(); });
    return true;
}();
}  // namespace

void Font::describe(ClassInfo<Font>& c) {
    c.field("family", &Font::family)
        .field("file", &Font::file)
        .field("fallbacks", &Font::fallbacks)
        .field("default", &Font::isDefault);
}

// Only successes are cached, so a missing or broken font is tried again on the next call. Each
// failure sets err and returns null through the comma operator.
std::shared_ptr<Font> Font::loadResource(const std::string& name, std::string& err) {
    std::string n = plainName(name);
    auto& cache = fontCache();
    if (auto it = cache.find(n); it != cache.end()) return it->second;
    if (n.empty()) return err = "a font needs a name", nullptr;
    auto j = Resources::loadJson("Fonts/" + n);
    if (!j) return err = "no font resource \"Fonts/" + n + "\"", nullptr;
    auto font = std::make_shared<Font>();
    ClassInfo<Font> info("Font");
    Font::describe(info);
    std::string why;
    if (!readRecordFields(info, font.get(), *j, why)) return err = "font \"Fonts/" + n + "\": " + why, nullptr;
    font->name = n;
    // A resource naming neither family nor file uses its own name as the family to look up.
    if (font->family.empty() && font->file.empty()) font->family = n;
    cache[n] = font;
    return font;
}

std::vector<std::shared_ptr<Font>> Fonts::all() {
    std::vector<std::shared_ptr<Font>> out;
    for (const auto& name : Resources::list("Fonts", ".json")) {
        std::string err;
        // A font that fails to load is logged and left out; the rest are still returned.
        if (auto f = Font::loadResource(name, err)) out.push_back(std::move(f));
        else Log::error(err);
    }
    return out;
}

std::shared_ptr<Font> Fonts::find(const std::string& name) {
    std::string err;
    auto f = Font::loadResource(name, err);
    if (!f) Log::error(err);
    return f;
}

std::shared_ptr<Font> Fonts::defaultFont() {
    auto& d = defaultCache();
    if (d.looked) return d.font;
    d.looked = true;
    auto list = all();
    for (auto& f : list)
        if (f->isDefault) return d.font = f;
    d.font = list.empty() ? nullptr : list.front();
    return d.font;
}

void Fonts::clearCache() {
    fontCache().clear();
    // Cleared along with the cache, or defaultFont() would keep handing out a Font that later
    // lookups no longer share. Fonts held elsewhere stay alive through their shared pointers.
    defaultCache() = DefaultFont{};
}

bool isWideCodePoint(char32_t cp) {
    return (cp >= 0x1100 && cp <= 0x115F) ||   // Hangul jamo
           (cp >= 0x2E80 && cp <= 0x303E) ||   // CJK radicals, symbols and punctuation
           (cp >= 0x3041 && cp <= 0x33FF) ||   // kana, bopomofo, CJK compatibility
           (cp >= 0x3400 && cp <= 0x4DBF) ||   // CJK extension A
           (cp >= 0x4E00 && cp <= 0x9FFF) ||   // CJK unified ideographs
           (cp >= 0xA000 && cp <= 0xA4CF) ||   // Yi
           (cp >= 0xAC00 && cp <= 0xD7A3) ||   // Hangul syllables
           (cp >= 0xF900 && cp <= 0xFAFF) ||   // CJK compatibility ideographs
           (cp >= 0xFE30 && cp <= 0xFE4F) ||   // CJK compatibility forms
           (cp >= 0xFF00 && cp <= 0xFF60) ||   // full-width forms
           (cp >= 0xFFE0 && cp <= 0xFFE6) ||   // full-width signs
           (cp >= 0x20000 && cp <= 0x3FFFD);   // CJK extensions B and beyond
}

// The reference may die when other metrics are installed, so fetch it anew instead of keeping it.
const FontMetrics& FontMetrics::current() {
    static const HeadlessFontMetrics headless;
    const auto& m = installed();
    return m ? *m : headless;
}

void FontMetrics::install(std::shared_ptr<const FontMetrics> metrics) {
    installed() = std::move(metrics);
    ++g_generation;
}

uint64_t FontMetrics::generation() { return g_generation; }

float HeadlessFontMetrics::advance(const Font*, int size, char32_t cp) const {
    // Control characters take no width. At size 20, "A" advances 11 pixels and U+4E2D, being wide,
    // 20.
    if (cp < 0x20 || cp == 0x7F) return 0;
    return static_cast<float>(size) * (isWideCodePoint(cp) ? 1.0f : 0.55f);
}

float HeadlessFontMetrics::lineHeight(const Font*, int size) const { return static_cast<float>(size) * 1.2f; }

// Requires i < n. Every path moves i forward, so a decoding loop always ends. For E4 B8 AD the
// lead byte gives 4 and two more bytes to read; shifting in 0x38 and 0x2D makes 0x138, then
// 0x4E2D, and i grows by 3.
char32_t decodeUtf8(const char* s, size_t n, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) return ++i, c;
    int extra;
    char32_t cp;
    if ((c & 0xE0) == 0xC0) extra = 1, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) extra = 2, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) extra = 3, cp = c & 0x07;
    else return ++i, 0xFFFD;
    // A sequence cut off by the end of the text is broken: with two bytes left, a three-byte lead
    // gives i + 2 == n.
    if (i + static_cast<size_t>(extra) >= n) return ++i, 0xFFFD;
    for (int k = 1; k <= extra; ++k) {
        unsigned char b = byte(i + static_cast<size_t>(k));
        // Skipping just the lead byte keeps the next character: C3 41 reads as U+FFFD, then "A".
        if ((b & 0xC0) != 0x80) return ++i, 0xFFFD;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past the last code point are broken too.
    static const char32_t minimum[4] = {0, 0x80, 0x800, 0x10000};
    // C0 80, for instance, decodes to 0, which is below the two-byte minimum of 0x80.
    if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return ++i, 0xFFFD;
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

}  // namespace eng
