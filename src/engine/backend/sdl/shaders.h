#pragma once
// Shader sources (bodies written once; the version line is prefixed for
// OpenGL 3.3 core or OpenGL ES 3) and a small program wrapper.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend/sdl/gl_api.h"

namespace eng::sdl {

namespace shader_src {
extern const char* const meshVS;
extern const char* const meshFS;
extern const char* const trailVS;
extern const char* const trailFS;
extern const char* const shadowDepthVS;
extern const char* const shadowDepthFS;
extern const char* const blobVS;
extern const char* const blobFS;
extern const char* const particleVS;
extern const char* const particleFS;
extern const char* const uiVS;
extern const char* const uiFS;
extern const char* const screenVS;
extern const char* const copyFS;
extern const char* const radialBlurFS;
extern const char* const fxaaFS;
}  // namespace shader_src

// "#version 330 core\n" or "#version 300 es\nprecision mediump float;\n".
std::string shaderHeader(bool gles);

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Compiles and links; false with the compiler's log in err. `defines`
    // ("#define TEXTURED\n") follow the version line.
    bool build(const std::string& name, const char* vs, const char* fs, bool gles, std::string& err,
               const std::string& defines = "");
    void destroy();
    bool valid() const { return program_ != 0; }
    GLuint id() const { return program_; }
    const std::string& name() const { return name_; }
    void use() const { glUse(); }

    // Cached uniform location; -1 when the program has no such uniform.
    GLint uniform(const std::string& n);

private:
    void glUse() const;
    GLuint program_ = 0;
    std::string name_;
    std::unordered_map<std::string, GLint> locations_;
};

// A program built the first time it is asked for: each costs compiling time
// and driver memory, and a run uses few of them (a level draws two of the
// eight mesh variants). A build that fails is logged once and not tried again.
class LazyProgram {
public:
    void define(std::string name, const char* vs, const char* fs, std::string defines = "");
    // The built program, or null when it cannot be built. Needs the context.
    ShaderProgram* get(bool gles);
    bool built() const { return program_.valid(); }
    // Back to not built (the program is deleted).
    void reset();

private:
    std::string name_, defines_;
    const char* vs_ = nullptr;
    const char* fs_ = nullptr;
    bool tried_ = false;
    ShaderProgram program_;
};

} // namespace eng::sdl
