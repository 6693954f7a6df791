#pragma once
// The canvases' triangles, in pixels with the origin bottom left: consecutive
// triangles that share a texture go to the GPU in one draw.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/backend/sdl/gl_api.h"
#include "engine/backend/sdl/shaders.h"

namespace eng::sdl {

struct UiVertex2D {
    float x, y, u, v;
    uint8_t r, g, b, a;
};

class UiBatch {
public:
    UiBatch() = default;
    UiBatch(const UiBatch&) = delete;
    UiBatch& operator=(const UiBatch&) = delete;

    // Needs a current OpenGL context. False with err when the program fails.
    bool init(bool gles, std::string& err);
    void shutdown();

    // Called with the texture of each draw right before it is issued (the
    // renderer uploads glyph rows rendered since the last draw there).
    std::function<void(GLuint texture)> beforeDraw;

    // Starts drawing into `framebuffer` of the given size; `white` is the
    // texture that stands for "no texture". Draws are counted in `drawCalls`.
    void begin(GLuint framebuffer, int width, int height, GLuint white, int& drawCalls);
    // 0 is the white texture.
    void triangles(GLuint texture, const UiVertex2D* vertices, size_t count);
    // Limits following triangles to a pixel rectangle; w ≤ 0 switches it off.
    void clip(int x, int y, int w, int h);
    void end();
    // Drops what is queued without drawing (no context to draw with).
    void discard() { vertices_.clear(); }
    void flush();

private:
    ShaderProgram prog_;
    GLuint vao_ = 0, vbo_ = 0;
    size_t capacity_ = 0;
    std::vector<UiVertex2D> vertices_;
    GLuint texture_ = 0, white_ = 0;
    int* drawCalls_ = nullptr;
    bool ready_ = false;
};

}  // namespace eng::sdl
