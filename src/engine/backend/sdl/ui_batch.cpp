/*
 * Collects triangles in memory and issues them as one draw until the texture or the clip rectangle
 * changes or the queue grows too long. A frame runs begin(), then triangles() and clip() in
 * drawing order, then end(), which draws the rest and switches blending and scissoring off. The
 * program, blend state and screen size set in begin() are relied on by each flush, so other
 * drawing must not change them in between.
 */
#include "engine/backend/sdl/ui_batch.h"

#include "engine/backend/sdl/gl_util.h"

namespace eng::sdl {

using namespace gl;

bool UiBatch::init(bool gles, std::string& err) {
    if (ready_) return true;
    if (!prog_.build("canvas", shader_src::uiVS, shader_src::uiFS, gles, err)) return false;
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex2D), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    // The offsets 8 and 16 follow the layout of UiVertex2D: two floats of position, two of texture
    // coordinates, then four colour bytes, normalised so that 255 reads as 1.0. A change to that
    // struct has to be matched here.
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex2D), reinterpret_cast<void*>(8));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex2D), reinterpret_cast<void*>(16));
    glBindVertexArray(0);
    ready_ = true;
    return true;
}

void UiBatch::shutdown() {
    if (ready_) {
        glDeleteVertexArrays(1, &vao_);
        glDeleteBuffers(1, &vbo_);
        prog_.destroy();
    }
    vao_ = vbo_ = 0;
    capacity_ = 0;
    vertices_.clear();
    drawCalls_ = nullptr;
    ready_ = false;
}

void UiBatch::begin(GLuint framebuffer, int width, int height, GLuint white, int& drawCalls) {
    vertices_.clear();
    white_ = white;
    texture_ = white;
    // Only the address is kept, and end() does not clear it, so the counter must outlive later
    // flushes.
    drawCalls_ = &drawCalls;
    if (!ready_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Alpha uses a factor of one for the source so that coverage builds up: 0.5 over 0.5 gives
    // 0.75, where the colour factors would leave 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    prog_.use();
    glUniform2f(prog_.uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
    glUniform1i(prog_.uniform("uTex"), 0);
}

void UiBatch::triangles(GLuint tex, const UiVertex2D* v, size_t count) {
    if (tex == 0) tex = white_;
    // Draws what is queued before the texture changes, as a draw has a single texture. A group is
    // not split, so one larger than the limit still goes out whole.
    if (tex != texture_ || vertices_.size() + count > 65536 * 3) {
        flush();
        texture_ = tex;
    }
    vertices_.insert(vertices_.end(), v, v + count);
}

void UiBatch::clip(int x, int y, int w, int h) {
    // The scissor applies when a draw is issued, so triangles queued under the old rectangle must
    // go first.
    flush();
    if (!ready_) return;
    if (w > 0 && h > 0) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

void UiBatch::flush() {
    if (vertices_.empty() || !ready_) {
        vertices_.clear();
        return;
    }
    // Runs before the texture is bound, so the callback may bind textures of its own.
    if (beforeDraw) beforeDraw(texture_);
    orphanUpload(vbo_, capacity_, vertices_.data(), vertices_.size() * sizeof(UiVertex2D));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glUniform1i(prog_.uniform("uHasTex"), texture_ != white_ ? 1 : 0);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glBindVertexArray(0);
    if (drawCalls_) ++*drawCalls_;
    vertices_.clear();
}

void UiBatch::end() {
    flush();
    if (!ready_) return;
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace eng::sdl
