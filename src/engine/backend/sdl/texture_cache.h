#pragma once
// Textures loaded from the data folder by name, each once, and the plain white
// texture that stands in for "no texture" and for every image that fails.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend/sdl/gl_api.h"
#include "engine/core/math.h"

namespace eng::sdl {

// The next level of an RGBA8 mip chain: each side halved (rounded down, never
// below 1), each texel the mean of the texels it covers weighted by how much
// of each it covers (for even sides, the mean of a 2 x 2 block). Rows and
// texels in the order given.
std::vector<uint8_t> mipLevelBelow(const std::vector<uint8_t>& rgba, int w, int h, int& belowW, int& belowH);

class TextureCache {
public:
    TextureCache() = default;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Needs a current OpenGL context; makes the white texture.
    void init();
    // Deletes every texture (needs the context that made them).
    void shutdown();

    GLuint white() const { return white_; }
    // A PNG under assets/textures by name (".png" added when missing); the
    // white texture (and one error line) when it cannot be loaded.
    GLuint texture(const std::string& name);
    // A user-interface sprite: assets/sprites/<name>.png, else assets/textures/<name>.png.
    GLuint sprite(const std::string& name);
    // Pixel size of a sprite; (0, 0) when it cannot be loaded.
    Vec2 spriteSize(const std::string& name);

private:
    struct Entry {
        GLuint id = 0;
        int w = 0, h = 0;
    };
    // `relative` to the data folder; `quiet` leaves failures unreported.
    const Entry& load(const std::string& relative, bool quiet);
    const std::string& spritePath(const std::string& name);

    GLuint white_ = 0;
    std::unordered_map<std::string, Entry> textures_;
    std::unordered_map<std::string, std::string> spritePaths_;
};

}  // namespace eng::sdl
