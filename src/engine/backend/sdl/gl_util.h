#pragma once
// Small OpenGL chores shared by the renderer's parts.
#include <cstddef>

#include "engine/backend/sdl/gl_api.h"
#include "engine/core/math.h"

namespace eng::sdl {

class ShaderProgram;

// Linear filtering and clamped edges for the bound 2D texture.
void linearClampBoundTexture();
// Replaces the contents of a dynamic array buffer, growing it to at least
// `bytes` (doubling) and orphaning the old storage so the driver need not wait
// for draws still reading it.
void orphanUpload(GLuint buffer, size_t& capacity, const void* data, size_t bytes);
// Sets a matrix uniform of the program in use when the program has it.
void setMat4(ShaderProgram& program, const char* name, const Mat4& m);

}  // namespace eng::sdl
