#include "engine/backend/sdl/shaders.h"

#include <vector>

#include "engine/core/log.h"

namespace eng::sdl {

using namespace gl;

namespace shader_src {

// ---- lit / unlit meshes, drawn instanced -----------------------------------
// The directional light, the ambient light and the rim are computed per
// vertex (exact on flat faces, smooth enough on the low-poly round ones) so
// a pixel costs a few multiplications. Built in variants: TEXTURED samples
// the material's texture; SHADOWS looks up the sun's shadow map (its
// coordinates are affine, so they are interpolated from the vertices);
// POINTS adds point lights per pixel.
const char* const meshVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;   // rgb: emission, a: 1 lit, 0 unlit
uniform highp mat4 uViewProj;
uniform vec3 uLightDir;      // the direction light travels
uniform vec3 uLightColor;    // colour × intensity
uniform vec3 uAmbient;
uniform highp vec3 uCameraPos;
#ifdef TEXTURED
out highp vec2 vUV;
#endif
#ifdef SHADOWS
uniform highp mat4 uShadowMatrix;
out highp vec3 vShadow;
#endif
#ifdef POINTS
out highp vec3 vWorld;
out vec3 vNormal;
#endif
flat out vec4 vColor;
flat out vec4 vEmission;
out vec3 vBase;              // ambient and rim
out vec3 vDirect;            // the directional light's diffuse part
void main() {
    highp mat4 model = mat4(iM0, iM1, iM2, iM3);
    highp vec4 world = model * vec4(aPos, 1.0);
    mat3 m = mat3(model);
    // Normal transform for rotation × scale without inverting the matrix.
    vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vec3 n = normalize(m * (aNormal / max(s2, vec3(1e-8))));
    vColor = iColor;
    vEmission = iEmission;
    if (iEmission.a > 0.5) {
        highp vec3 v = normalize(uCameraPos - world.xyz);
        float facing = dot(n, v);
        // Faces seen from behind (planes, quads) are lit as their visible side.
        if (facing < 0.0) { n = -n; facing = -facing; }
        float rim = 1.0 - facing;
        rim = rim * rim * rim * 0.35;
        vBase = uAmbient + rim * (uAmbient + 0.5 * uLightColor);
        vDirect = uLightColor * max(dot(n, -uLightDir), 0.0);
    } else {
        vBase = vec3(1.0);
        vDirect = vec3(0.0);
    }
#ifdef TEXTURED
    vUV = aUV;
#endif
#ifdef SHADOWS
    vShadow = (uShadowMatrix * world).xyz;
#endif
#ifdef POINTS
    vNormal = n;
    vWorld = world.xyz;
#endif
    gl_Position = uViewProj * world;
}
)";

const char* const meshFS = R"(
#ifdef TEXTURED
in highp vec2 vUV;
uniform sampler2D uTex;
#endif
#ifdef SHADOWS
in highp vec3 vShadow;
uniform highp sampler2DShadow uShadowMap;
#endif
#ifdef POINTS
in highp vec3 vWorld;
in vec3 vNormal;
uniform int uPointCount;
uniform highp vec4 uPointPos[4];   // xyz position, w range
uniform vec4 uPointColor[4];       // rgb colour × intensity
#endif
flat in vec4 vColor;
flat in vec4 vEmission;
in vec3 vBase;
in vec3 vDirect;
layout(location = 0) out vec4 fragColor;
void main() {
#ifdef TEXTURED
    vec4 base = vColor * texture(uTex, vUV);
#else
    vec4 base = vColor;
#endif
#ifdef SHADOWS
    float lit = 1.0;
    // Only where the sun lights the face at all; one tap, filtered by the
    // hardware comparison over the four nearest texels: soft edges at a
    // quarter of the cost of four taps (software rasterisers feel each one).
    if (vDirect.r + vDirect.g + vDirect.b > 0.002 && vShadow.x > 0.0 && vShadow.x < 1.0 && vShadow.y > 0.0 &&
        vShadow.y < 1.0 && vShadow.z < 1.0)
        lit = texture(uShadowMap, vec3(vShadow.xy, vShadow.z - 0.002));
    vec3 light = vBase + vDirect * lit;
#else
    vec3 light = vBase + vDirect;
#endif
#ifdef POINTS
    if (vEmission.a > 0.5) {
        vec3 n = normalize(vNormal);
        for (int i = 0; i < 4; ++i) {
            if (i >= uPointCount) break;
            highp vec3 d = uPointPos[i].xyz - vWorld;
            highp float dist = length(d);
            float att = clamp(1.0 - dist / uPointPos[i].w, 0.0, 1.0);
            light += uPointColor[i].rgb * (att * att * max(dot(n, d / max(dist, 1e-4)), 0.0));
        }
    }
#endif
    fragColor = vec4(base.rgb * light + vEmission.rgb, base.a);
}
)";

// ---- trails: ribbons built on the CPU, soft across their width -------------
const char* const trailVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in float aAcross;
uniform highp mat4 uViewProj;
out vec4 vColor;
out float vAcross;
void main() {
    vColor = aColor;
    vAcross = aAcross;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* const trailFS = R"(
in vec4 vColor;
in float vAcross;
layout(location = 0) out vec4 fragColor;
void main() {
    float edge = 1.0 - vAcross * vAcross;
    fragColor = vec4(vColor.rgb, vColor.a * edge);
}
)";

// ---- shadow map depth -------------------------------------------------------
const char* const shadowDepthVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
uniform highp mat4 uViewProj;
void main() {
    gl_Position = uViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0));
}
)";

const char* const shadowDepthFS = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// ---- blob shadows: dark soft discs lying on the ground ------------------
const char* const blobVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 iCentreSize;   // xyz ground point, w diameter
layout(location = 2) in vec4 iOpacity;      // x opacity
uniform highp mat4 uViewProj;
out vec2 vLocal;
out float vOpacity;
void main() {
    vLocal = aPos.xy * 2.0;
    vOpacity = iOpacity.x;
    highp vec3 p = iCentreSize.xyz + vec3(aPos.x * iCentreSize.w, 0.0, aPos.y * iCentreSize.w);
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

const char* const blobFS = R"(
in vec2 vLocal;
in float vOpacity;
layout(location = 0) out vec4 fragColor;
void main() {
    float r = length(vLocal);
    float a = vOpacity * (1.0 - smoothstep(0.25, 1.0, r));
    fragColor = vec4(0.0, 0.0, 0.0, a);
}
)";

// ---- particles: camera-facing quads, additive ------------------------------
const char* const particleVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 iPosSize;   // xyz world position, w size
layout(location = 2) in vec4 iColor;
layout(location = 3) in vec4 iRotation;  // x radians
uniform highp mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vLocal;
out vec4 vColor;
void main() {
    float s = sin(iRotation.x), c = cos(iRotation.x);
    vec2 q = vec2(aPos.x * c - aPos.y * s, aPos.x * s + aPos.y * c) * iPosSize.w;
    highp vec3 p = iPosSize.xyz + uCamRight * q.x + uCamUp * q.y;
    vLocal = aPos.xy * 2.0;
    vColor = iColor;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

const char* const particleFS = R"(
in vec2 vLocal;
in vec4 vColor;
uniform int uUseTex;
uniform sampler2D uTex;
layout(location = 0) out vec4 fragColor;
void main() {
    if (uUseTex == 1) {
        fragColor = vColor * texture(uTex, vLocal * 0.5 + 0.5);
    } else {
        // No texture: a soft round spot.
        float r = length(vLocal);
        fragColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.2, 1.0, r)));
    }
}
)";

// ---- canvases: pixel-space quads --------------------------------------
const char* const uiVS = R"(
layout(location = 0) in vec2 aPos;     // pixels, origin bottom left
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out highp vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const uiFS = R"(
in highp vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uHasTex;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = uHasTex == 1 ? vColor * texture(uTex, vUV) : vColor; }
)";

// ---- full-screen passes ----------------------------------------------------
const char* const screenVS = R"(
layout(location = 0) in vec2 aPos;
out highp vec2 vUV;
void main() {
    vUV = aPos * 0.5 + 0.5;
    gl_Position = vec4(aPos, 0.0, 1.0);
}
)";

const char* const copyFS = R"(
in highp vec2 vUV;
uniform sampler2D _MainTex;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = texture(_MainTex, vUV); }
)";

// Edge smoothing after the frame is drawn, from the pixel and its four
// neighbours in the row and the column, read texel for texel. Where their
// luma spreads over a threshold, the pixel is mixed with the mean of the
// pair that lies along the edge: an edge running along the rows (the luma
// bends across them, from the column's neighbours) takes its row neighbours,
// and the other way, weighted by how much each way the luma bends. A
// straight edge keeps its sharpness across (its row or column neighbours
// equal the pixel), while a stair step, where one neighbour along the edge
// lies on the other side, gets a pixel between the two. Software rasterisers
// pay for every read on every pixel, whatever a branch decides, so the pass
// has no branch and no filtered reads: five reads are all it costs.
const char* const fxaaFS = R"(
in highp vec2 vUV;
uniform sampler2D _MainTex;
layout(location = 0) out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec2 hi = textureSize(_MainTex, 0) - 1;
    vec3 m = texelFetch(_MainTex, p, 0).rgb;
    vec3 n = texelFetch(_MainTex, clamp(p + ivec2(0, 1), ivec2(0), hi), 0).rgb;
    vec3 s = texelFetch(_MainTex, clamp(p + ivec2(0, -1), ivec2(0), hi), 0).rgb;
    vec3 e = texelFetch(_MainTex, clamp(p + ivec2(1, 0), ivec2(0), hi), 0).rgb;
    vec3 w = texelFetch(_MainTex, clamp(p + ivec2(-1, 0), ivec2(0), hi), 0).rgb;
    float lM = luma(m), lN = luma(n), lS = luma(s), lE = luma(e), lW = luma(w);
    float lMin = min(lM, min(min(lN, lS), min(lE, lW)));
    float lMax = max(lM, max(max(lN, lS), max(lE, lW)));
    float edge = step(max(0.0312, lMax * 0.125), lMax - lMin);
    float bendAcrossRows = abs(lN + lS - 2.0 * lM);
    float bendAcrossColumns = abs(lE + lW - 2.0 * lM);
    float alongRows = bendAcrossRows / max(bendAcrossRows + bendAcrossColumns, 1e-4);
    vec3 along = mix(0.5 * (n + s), 0.5 * (e + w), alongRows);
    fragColor = vec4(mix(m, along, 0.5 * edge), 1.0);
}
)";

// Radial blur around _Center (viewport 0..1): samples stepped towards the
// centre, each step _BlurScale of the way.
const char* const radialBlurFS = R"(
in highp vec2 vUV;
uniform sampler2D _MainTex;
uniform highp vec4 _Center;
uniform highp float _BlurScale;
layout(location = 0) out vec4 fragColor;
void main() {
    highp vec2 dir = _Center.xy - vUV;
    highp vec4 sum = vec4(0.0);
    for (int i = 0; i < 10; ++i)
        sum += texture(_MainTex, vUV + dir * (_BlurScale * float(i)));
    fragColor = sum / 10.0;
}
)";

}  // namespace shader_src

std::string shaderHeader(bool gles) {
    return gles ? "#version 300 es\nprecision mediump float;\n" : "#version 330 core\n";
}

namespace {
GLuint compile(GLenum type, const std::string& src, std::string& err) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        err = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

ShaderProgram::~ShaderProgram() { destroy(); }

void ShaderProgram::destroy() {
    if (program_ && gl::loaded()) glDeleteProgram(program_);
    program_ = 0;
    locations_.clear();
}

bool ShaderProgram::build(const std::string& name, const char* vs, const char* fs, bool gles, std::string& err,
                          const std::string& defines) {
    destroy();
    name_ = name;
    std::string head = shaderHeader(gles) + defines;
    GLuint v = compile(GL_VERTEX_SHADER, head + vs, err);
    if (!v) return err = name + ": " + err, false;
    GLuint f = compile(GL_FRAGMENT_SHADER, head + fs, err);
    if (!f) {
        glDeleteShader(v);
        return err = name + ": " + err, false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
        glGetProgramInfoLog(p, len, nullptr, log.data());
        err = name + ": link: " + log.data();
        glDeleteProgram(p);
        return false;
    }
    program_ = p;
    return true;
}

GLint ShaderProgram::uniform(const std::string& n) {
    auto it = locations_.find(n);
    if (it != locations_.end()) return it->second;
    GLint loc = program_ ? glGetUniformLocation(program_, n.c_str()) : -1;
    locations_.emplace(n, loc);
    return loc;
}

void ShaderProgram::glUse() const { glUseProgram(program_); }

void LazyProgram::define(std::string name, const char* vs, const char* fs, std::string defines) {
    reset();
    name_ = std::move(name);
    vs_ = vs;
    fs_ = fs;
    defines_ = std::move(defines);
}

ShaderProgram* LazyProgram::get(bool gles) {
    if (!tried_ && vs_ && fs_) {
        tried_ = true;
        std::string err;
        if (!program_.build(name_, vs_, fs_, gles, err, defines_))
            Log::error("renderer: " + err + "; what needs it is drawn without it");
    }
    return program_.valid() ? &program_ : nullptr;
}

void LazyProgram::reset() {
    program_.destroy();
    tried_ = false;
}

} // namespace eng::sdl
