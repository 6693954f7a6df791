/*
 * Looks up font files by three routes, each answering with a path or an empty string. Game fonts
 * are searched by name among the assets, named families through fontconfig, and the default
 * through fontconfig first and a fixed list of paths after it. Results are checked to be regular
 * files before they are returned. On Android the fontconfig parts are compiled out, leaving assets
 * and the fixed list.
 */
#include "engine/backend/sdl/font_locator.h"

#include <cctype>
#include <filesystem>

#if !defined(__ANDROID__)
#include <fontconfig/fontconfig.h>
#endif

#include "engine/core/assets.h"

namespace eng::sdl {

namespace {
bool isFile(const std::string& p) {
    // The error_code overload makes a failed lookup count as no file instead of throwing.
    std::error_code ec;
    return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

#if !defined(__ANDROID__)
// Asks fontconfig for a family that covers U+4E2D (中); "" when none matches.
std::string fontconfigMatch(const char* family) {
    if (!FcInit()) return "";
    std::string out;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcCharSet* cs = FcCharSetCreate();
    FcCharSetAddChar(cs, 0x4E2D);
    FcPatternAddCharSet(pat, FC_CHARSET, cs);
    // Configuration rules and defaults have to be applied to the pattern before FcFontMatch, which
    // expects a completed one.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pat, &res)) {
        FcChar8* file = nullptr;
        FcCharSet* have = nullptr;
        // The match is merely the closest font, so its own character set is checked again for the
        // wanted character.
        bool covers = FcPatternGetCharSet(match, FC_CHARSET, 0, &have) == FcResultMatch && have &&
                      FcCharSetHasChar(have, 0x4E2D);
        // The file string belongs to the matched pattern and is copied into out before that
        // pattern is destroyed.
        if (covers && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            out = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcCharSetDestroy(cs);
    FcPatternDestroy(pat);
    return out;
}

std::string lower(std::string s) {
    // The cast matters because tolower is undefined for negative values, which bytes of UTF-8
    // names can be where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
#endif
}  // namespace

std::string findFamilyFont(const std::string& family) {
#if defined(__ANDROID__)
    (void)family;
    return "";
#else
    if (family.empty() || !FcInit()) return "";
    std::string out;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pat, &res)) {
        // fontconfig always answers with something; take it only when the family is the one asked for.
        bool same = false;
        FcChar8* fam = nullptr;
        // A font may carry several family names, for example in different languages, so each index
        // is tried until fontconfig reports no more.
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &fam) == FcResultMatch; ++i)
            if (fam && lower(reinterpret_cast<const char*>(fam)) == lower(family)) same = true;
        FcChar8* file = nullptr;
        if (same && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            out = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return isFile(out) ? out : "";
#endif
}

std::string findAssetFont(const std::string& name) {
    // Any name containing two dots in a row is refused, which keeps lookups from climbing out of
    // the fonts folder.
    if (name.empty() || name.find("..") != std::string::npos) return "";
    // The empty extension comes first so that a name may include its own: "Title.ttf" is tried as
    // it stands, "Title" then with each ending.
    for (const char* ext : {"", ".ttf", ".ttc", ".otf"}) {
        std::string p = Assets::path("fonts/" + name + ext);
        if (isFile(p)) return p;
    }
    return "";
}

const std::vector<std::string>& standardFontLocations() {
    static const std::vector<std::string> list = {
        "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
        "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
        "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
        "/usr/share/fonts/truetype/arphic/uming.ttc",
        "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
        "/system/fonts/NotoSansCJK-Regular.ttc",
        "/system/fonts/NotoSansSC-Regular.otf",
        "/system/fonts/DroidSansFallback.ttf",
        // No Chinese, but readable Latin text beats none.
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/system/fonts/Roboto-Regular.ttf",
    };
    return list;
}

std::string findDefaultFont() {
#if !defined(__ANDROID__)
    std::string f = fontconfigMatch("WenQuanYi Micro Hei");
    if (isFile(f)) return f;
#endif
    // Order decides: the first existing file wins, so the Latin-only fonts at the end are reached
    // last.
    for (const auto& p : standardFontLocations())
        if (isFile(p)) return p;
    return "";
}

} // namespace eng::sdl
