/*
 * Turns image names into OpenGL textures, reading a file the first time its path is asked for and
 * answering from a map after that. texture() and sprite() build a path below the data folder and
 * hand it to load(), which decodes, flips and uploads the image together with its smaller levels.
 * Failed paths stay in the map too, holding the white texture's id, so init() has to run before
 * the first lookup. shutdown() empties both maps and forgets the white texture, after which init()
 * can start again.
 */
#include "engine/backend/sdl/texture_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include <stb_image.h>

#include "engine/core/assets.h"
#include "engine/core/log.h"

namespace eng::sdl {

using namespace gl;

namespace {
// A dot counts as an extension only after the last slash: "ui.v2/button" becomes
// "ui.v2/button.png", while "button.jpg" is left as it is.
std::string withPng(const std::string& name) {
    auto slash = name.find_last_of('/');
    auto dot = name.find_last_of('.');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? name + ".png" : name;
}
struct Tap {
    int at;
    float weight;
};

// For each of `to` cells, the cells of `from` it covers and the share of it each fills.
std::vector<std::vector<Tap>> boxTaps(int from, int to) {
    std::vector<std::vector<Tap>> taps(static_cast<size_t>(to));
    // Source cells per target cell. From 5 to 2 this is 2.5: target 0 takes cells 0 and 1 at 0.4
    // each and cell 2 at 0.2, target 1 takes the other half of cell 2 at 0.2 and cells 3 and 4 at
    // 0.4. The weights of a target add up to 1, so brightness is kept.
    const double scale = static_cast<double>(from) / to;
    for (int o = 0; o < to; ++o) {
        const double a = o * scale, b = (o + 1) * scale;
        for (int i = static_cast<int>(a); i < from && i < b; ++i) {
            const double lo = std::max(a, static_cast<double>(i)), hi = std::min(b, static_cast<double>(i + 1));
            if (hi > lo) taps[static_cast<size_t>(o)].push_back({i, static_cast<float>((hi - lo) / scale)});
        }
    }
    return taps;
}

}  // namespace

std::vector<uint8_t> mipLevelBelow(const std::vector<uint8_t>& rgba, int w, int h, int& belowW, int& belowH) {
    belowW = std::max(1, w / 2);
    belowH = std::max(1, h / 2);
    std::vector<uint8_t> out(static_cast<size_t>(belowW) * static_cast<size_t>(belowH) * 4);
    // Input shorter than its stated size gives a zeroed level of the right size instead of a read
    // past the end.
    if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4) return out;
    const auto xs = boxTaps(w, belowW), ys = boxTaps(h, belowH);
    for (int y = 0; y < belowH; ++y)
        for (int x = 0; x < belowW; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (const Tap& ty : ys[static_cast<size_t>(y)])
                for (const Tap& tx : xs[static_cast<size_t>(x)]) {
                    const uint8_t* p = &rgba[(static_cast<size_t>(ty.at) * static_cast<size_t>(w) + static_cast<size_t>(tx.at)) * 4];
                    // The share of a texel is the product of its column and row shares; in a 2 x 2
                    // block that is 0.5 * 0.5 = 0.25 for each.
                    const float k = ty.weight * tx.weight;
                    for (int c = 0; c < 4; ++c) sum[c] += k * p[c];
                }
            uint8_t* q = &out[(static_cast<size_t>(y) * static_cast<size_t>(belowW) + static_cast<size_t>(x)) * 4];
            // Rounds to nearest, so a mean of 10.75 is stored as 11. The clamp keeps float error
            // from wrapping the byte.
            for (int c = 0; c < 4; ++c) q[c] = static_cast<uint8_t>(std::clamp(std::lround(sum[c]), 0L, 255L));
        }
    return out;
}

void TextureCache::init() {
    // A second call keeps the texture that failed entries already refer to.
    if (white_) return;
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const uint8_t px[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void TextureCache::shutdown() {
    if (white_) glDeleteTextures(1, &white_);
    // Failed entries share the white texture's id, which is deleted above. The comparison needs
    // white_ unchanged, so it is reset last.
    for (auto& [n, t] : textures_)
        if (t.id != white_) glDeleteTextures(1, &t.id);
    textures_.clear();
    spritePaths_.clear();
    white_ = 0;
}

const TextureCache::Entry& TextureCache::load(const std::string& rel, bool quiet) {
    auto it = textures_.find(rel);
    if (it != textures_.end()) return it->second;
    // The entry goes in before loading is tried, so a failure is remembered: the file is not
    // opened again and the error is not repeated. The reference stays valid when the map grows, as
    // unordered_map does not move its elements.
    Entry& e = textures_[rel];
    e.id = white_;
    if (rel.find("..") != std::string::npos) {
        if (!quiet) Log::error("renderer: texture path \"" + rel + "\" leaves the data folder");
        return e;
    }
    std::ifstream f(Assets::path(rel), std::ios::binary);
    // A missing file leaves this empty, which the error text below uses to tell it from an image
    // that fails to decode.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    int w = 0, h = 0, n = 0;
    unsigned char* px =
        bytes.empty() ? nullptr : stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!px) {
        if (!quiet)
            Log::error("renderer: cannot load texture " + rel +
                       (bytes.empty() ? " (no such file)" : std::string(": ") + stbi_failure_reason()));
        return e;
    }
    // Rows bottom first, as texture coordinates count from the bottom.
    std::vector<unsigned char> flipped(static_cast<size_t>(w) * h * 4);
    // Target row y comes from source row h - 1 - y: with h = 4, row 0 is copied from row 3.
    for (int y = 0; y < h; ++y)
        std::memcpy(&flipped[static_cast<size_t>(y) * w * 4], px + static_cast<size_t>(h - 1 - y) * w * 4,
                    static_cast<size_t>(w) * 4);
    stbi_image_free(px);
    glGenTextures(1, &e.id);
    glBindTexture(GL_TEXTURE_2D, e.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    // The smaller levels are made here rather than by glGenerateMipmap: a
    // software driver builds a drawing pipeline for that on first use, which
    // cost 100 ms of the first frame, for a few small images.
    int level = 0, lw = w, lh = h;
    // Goes on down to 1 x 1 (5 x 2, 2 x 1, 1 x 1), since the mipmapped filter set below needs the
    // complete chain. Every level is made from the one before it.
    while (lw > 1 || lh > 1) {
        int nw = 0, nh = 0;
        flipped = mipLevelBelow(flipped, lw, lh, nw, nh);
        lw = nw;
        lh = nh;
        glTexImage2D(GL_TEXTURE_2D, ++level, GL_RGBA8, lw, lh, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Set only on success, so a failed entry keeps the size 0 x 0.
    e.w = w;
    e.h = h;
    return e;
}

GLuint TextureCache::texture(const std::string& name) {
    if (name.empty()) return white_;
    return load("textures/" + withPng(name), false).id;
}

const std::string& TextureCache::spritePath(const std::string& name) {
    auto it = spritePaths_.find(name);
    if (it == spritePaths_.end()) {
        std::string rel = "sprites/" + withPng(name);
        // The folder is chosen once per name and remembered, so a file added later is not noticed.
        // When neither folder has it, load() reports the path under textures.
        if (!Assets::exists(rel)) rel = "textures/" + withPng(name);
        it = spritePaths_.emplace(name, rel).first;
    }
    return it->second;
}

GLuint TextureCache::sprite(const std::string& name) {
    if (name.empty()) return white_;
    // The map is keyed by path, so a sprite found under textures shares its entry with texture().
    return load(spritePath(name), false).id;
}

Vec2 TextureCache::spriteSize(const std::string& name) {
    if (name.empty()) return {0, 0};
    // The first load has to be the one that reports errors: after a quiet failure the entry would
    // exist and sprite() would say nothing.
    sprite(name);
    const Entry& e = load(spritePath(name), true);
    return {static_cast<float>(e.w), static_cast<float>(e.h)};
}

}  // namespace eng::sdl
