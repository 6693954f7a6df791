/*
 * Small OpenGL helpers that act on current bindings: texture sampling, streamed vertex uploads and
 * matrix uniforms.
 */
#include "engine/backend/sdl/gl_util.h"

#include <algorithm>

#include "engine/backend/sdl/shaders.h"

namespace eng::sdl {

using namespace gl;

void linearClampBoundTexture() {
    // The default minifying filter needs mipmaps; with GL_LINEAR a single level is enough.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void orphanUpload(GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // At least doubles when outgrown: from 1000, 1200 bytes give 2000.
    if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
    // Fresh storage spares waiting for draws still reading the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

void setMat4(ShaderProgram& p, const char* name, const Mat4& m) {
    GLint loc = p.uniform(name);
    // glUniform writes to the program in use, so p must be current.
    if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, &m[0][0]);
}

}  // namespace eng::sdl
