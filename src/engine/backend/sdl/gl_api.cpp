/*
 * Defines the desktop function pointers as null and fills them through SDL, remembering whether
 * all were found. On Android there is nothing to look up, so loading simply succeeds.
 */
#include "engine/backend/sdl/gl_api.h"

#include <SDL2/SDL.h>

namespace eng::sdl::gl {

#if !defined(__ANDROID__)
#define BRAWLER_GL_DEFINE(type, name) type name = nullptr;
BRAWLER_GL_FUNCTIONS(BRAWLER_GL_DEFINE)
#undef BRAWLER_GL_DEFINE
#endif

namespace {
bool g_loaded = false;
}

bool load(std::string& err) {
    err.clear();
#if !defined(__ANDROID__)
#define BRAWLER_GL_LOAD(type, name)                                           \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));              \
    if (!name) err += (err.empty() ? "" : ", ") + std::string(#name);
    BRAWLER_GL_FUNCTIONS(BRAWLER_GL_LOAD)
#undef BRAWLER_GL_LOAD
#endif
    g_loaded = err.empty();
    // With glFinish and glFlush absent, err reads "missing OpenGL functions: glFinish, glFlush";
    // the others stay loaded.
    if (!g_loaded) err = "missing OpenGL functions: " + err;
    return g_loaded;
}

bool loaded() { return g_loaded; }

bool isGles() {
#if defined(__ANDROID__)
    return true;
#else
    int profile = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    return profile == SDL_GL_CONTEXT_PROFILE_ES;
#endif
}

} // namespace eng::sdl::gl
