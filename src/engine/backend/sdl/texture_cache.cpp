#include "engine/backend/sdl/texture_cache.h"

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
std::string withPng(const std::string& name) {
    auto slash = name.find_last_of('/');
    auto dot = name.find_last_of('.');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? name + ".png" : name;
}
}  // namespace

void TextureCache::init() {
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
    for (auto& [n, t] : textures_)
        if (t.id != white_) glDeleteTextures(1, &t.id);
    textures_.clear();
    spritePaths_.clear();
    white_ = 0;
}

const TextureCache::Entry& TextureCache::load(const std::string& rel, bool quiet) {
    auto it = textures_.find(rel);
    if (it != textures_.end()) return it->second;
    Entry& e = textures_[rel];
    e.id = white_;
    if (rel.find("..") != std::string::npos) {
        if (!quiet) Log::error("renderer: texture path \"" + rel + "\" leaves the data folder");
        return e;
    }
    std::ifstream f(Assets::path(rel), std::ios::binary);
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
    for (int y = 0; y < h; ++y)
        std::memcpy(&flipped[static_cast<size_t>(y) * w * 4], px + static_cast<size_t>(h - 1 - y) * w * 4,
                    static_cast<size_t>(w) * 4);
    stbi_image_free(px);
    glGenTextures(1, &e.id);
    glBindTexture(GL_TEXTURE_2D, e.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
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
        if (!Assets::exists(rel)) rel = "textures/" + withPng(name);
        it = spritePaths_.emplace(name, rel).first;
    }
    return it->second;
}

GLuint TextureCache::sprite(const std::string& name) {
    if (name.empty()) return white_;
    return load(spritePath(name), false).id;
}

Vec2 TextureCache::spriteSize(const std::string& name) {
    if (name.empty()) return {0, 0};
    sprite(name);
    const Entry& e = load(spritePath(name), true);
    return {static_cast<float>(e.w), static_cast<float>(e.h)};
}

}  // namespace eng::sdl
