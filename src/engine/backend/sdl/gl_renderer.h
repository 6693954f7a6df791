#pragma once
// The forward renderer on OpenGL 3.3 core / OpenGL ES 3.
//
// A frame: beginFrame(w, h); each camera's view through renderCamera (lit
// meshes instanced per mesh and texture, blended ones back to front, blob
// shadows, additive particles, then the camera's image effects as
// full-screen passes); the canvases' quads through the UI batch; endFrame().
// The frame is drawn straight into the window's back buffer (read it back
// before swapping), or, with setOffscreen(true), into a frame of its own
// that endFrame() copies to the window.
#include <array>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend/sdl/gl_api.h"
#include "engine/backend/sdl/shaders.h"
#include "engine/backend/sdl/text_engine.h"
#include "engine/backend/sdl/texture_cache.h"
#include "engine/backend/sdl/ui_batch.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/render/mesh_renderer.h"

namespace eng {
class RenderWorld;
}

namespace eng::sdl {

// A named image effect with its parameters (floats and vectors by name).
struct EffectPass {
    std::string shader;
    std::vector<std::pair<std::string, Vec4>> vectors;
    std::vector<std::pair<std::string, float>> floats;
};

// What a camera contributes to a frame.
struct CameraView {
    Mat4 view{1.f}, proj{1.f};
    Vec3 position{0, 0, 0}, forward{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};
    int x = 0, y = 0, width = 0, height = 0;  // viewport in pixels, origin bottom left
    bool clearColor = true, clearDepth = true;
    Color background{0.19f, 0.30f, 0.47f, 1};
    LayerMask cullingMask = ~LayerMask(0);
    std::vector<EffectPass> effects;
};

struct ParticleInstance {
    Vec4 posSize;   // world position, size
    Vec4 color;
    Vec4 rotation;  // x: radians
};

// A run of particles drawn with one texture (0: a soft spot) and blend.
struct ParticleBatch {
    size_t first = 0, count = 0;
    GLuint texture = 0;
    bool additive = true;
};

// Smoothing of the 3D image's edges: multisampling (cheap on tiled phone
// GPUs), a filter over the finished image (cheap where sampling is not), or none.
enum class AntiAliasing : int { Off = 0, Multisample = 1, Filter = 2 };

struct RenderStats {
    int drawCalls = 0;
    int meshInstances = 0;
    int meshTriangles = 0;     // triangles of the meshes drawn by the cameras (not the shadow map)
    int particles = 0;
    int trailSegments = 0;     // quads of the ribbons drawn
    int uiQuads = 0;
    int effectPasses = 0;
    int shadowMapsDrawn = 0;   // sun shadow maps drawn anew
    int shadowMapsReused = 0;  // ... and kept from an earlier frame, nothing having moved
    int earlyFlushes = 0;      // runs of meshes handed to the driver before the rest were set up
};

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Needs a current OpenGL context. False with err when shaders or buffers fail.
    bool init(std::string& err);
    bool ready() const { return ready_; }
    void shutdown();

    // Draw into an offscreen frame instead of the window's back buffer.
    void setOffscreen(bool on) { offscreen_ = on; }
    bool offscreen() const { return offscreen_; }

    // ---- a frame ----
    // `clear`: start from black (skip it when the first camera clears the whole frame).
    void beginFrame(int width, int height, bool clear = true);
    void renderCamera(const CameraView& cam, const RenderWorld& world, const ParticleInstance* particles = nullptr,
                      const ParticleBatch* batches = nullptr, size_t batchCount = 0);
    // renderCamera in two steps: drawCamera hands the view's shapes to the
    // driver; finishCamera smooths and post-processes its image (it waits for
    // the shapes to be drawn when the image is read back as a texture). Work
    // done between the two (on the processor only) overlaps the drawing.
    // `cam` must stay as it is until the camera is finished; the next
    // drawCamera, uiBegin, endFrame and readPixels finish a camera left pending.
    void drawCamera(const CameraView& cam, const RenderWorld& world, const ParticleInstance* particles = nullptr,
                    const ParticleBatch* batches = nullptr, size_t batchCount = 0);
    void finishCamera();
    // Canvas geometry in pixels (origin bottom left); consecutive triangles
    // sharing a texture are batched; 0 is the plain white texture.
    void uiBegin();
    void uiTriangles(GLuint texture, const UiVertex2D* vertices, size_t count);
    // Corners in the order bottom-left, bottom-right, top-right, top-left.
    void uiQuad(GLuint texture, const UiVertex2D* four);
    // Limits following quads to a pixel rectangle (a mask); w ≤ 0 switches it off.
    void uiClip(int x, int y, int w, int h);
    void uiEnd();
    // Copies an offscreen frame to the window's framebuffer (nothing to do otherwise).
    void endFrame();
    // Waits until the GPU has finished every command (timing).
    void finish();

    // The context is OpenGL ES (phones), not desktop OpenGL.
    bool gles() const { return gles_; }
    int frameWidth() const { return width_; }
    int frameHeight() const { return height_; }
    const RenderStats& stats() const { return stats_; }
    // Round parts whose radius covers fewer pixels than this use the coarse meshes.
    float coarseBelowPixels = 32.f;
    // Shadow map of a directional light with shadows: texels per side, and
    // the half width of the square around the camera's focus it covers.
    int shadowMapSize = 1024;
    float shadowRange = 20.f;
    // How the cameras' 3D images are smoothed; switched at any frame.
    AntiAliasing antiAliasing = AntiAliasing::Multisample;
    // Which shadows are drawn: the sun's shadow map and the blob discs; switched at any frame.
    bool mapShadows = true;
    bool blobShadows = true;
    int msaaSamples = 4;
    // The lit meshes are handed to the driver in runs of about this many
    // triangles (0: all at once). A software rasteriser then draws the first
    // runs on its threads while this one sets up the rest; a tiled GPU pays
    // for every extra flush, so init() sets it only for software drivers.
    int flushEveryTriangles = 0;
    // What init() sets it to: runs only for a software driver with at least
    // four cores to draw on (on fewer, the rasteriser threads already keep
    // every core busy and each extra flush only adds to their work).
    static int earlyFlushTriangles(bool softwareDriver, int cores);
    // Whether the context is drawn by a software rasteriser (llvmpipe and the like).
    bool softwareDriver() const { return software_; }

    // The frame drawn last (before the window is swapped), RGBA rows from the top.
    bool readPixels(std::vector<uint8_t>& rgba, int& w, int& h);
    bool saveScreenshot(const std::string& file, std::string& err);

    // ---- resources ----
    TextEngine& text() { return text_; }
    // The glyph atlas texture (uploads changed rows).
    GLuint glyphTexture();
    GLuint whiteTexture() const;
    // A PNG under assets/textures by name (".png" added when missing); the
    // white texture (and one error line) when it cannot be loaded.
    GLuint texture(const std::string& name);
    // A user-interface sprite: assets/sprites/<name>.png, else assets/textures/<name>.png.
    GLuint sprite(const std::string& name);
    // Pixel size of a sprite; (0, 0) when it cannot be loaded.
    Vec2 spriteSize(const std::string& name);
    // Whether an image-effect shader of that name exists (built the first time it is asked for).
    bool hasEffect(const std::string& name);

    // The mesh program variants built so far, bit v for variant v (bit 0
    // textured, bit 1 shadow map, bit 2 point lights); for tests.
    unsigned meshVariantsBuilt() const;

    // Whether a camera's view flips the winding of front faces; exposed for tests.
    static bool frontFacesClockwise(const Mat4& viewProj, const Vec3& pos, const Vec3& fwd, const Vec3& right,
                                    const Vec3& up);

private:
    struct Mesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };
    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;
        int w = 0, h = 0;
        bool colorBuffer = false;  // colour in a renderbuffer (multisampled), not a texture
    };
    struct Instance {
        Mat4 model;
        Vec4 color;
        Vec4 emission;
    };
    struct DrawItem {
        uint64_t key;
        float depth;
        uint32_t index;  // into items_
    };

    bool buildMeshes(std::string& err);
    bool ensureTarget(Target& t, int w, int h, bool depth);
    // A multisampled colour and depth frame (renderbuffers only).
    bool ensureMsaaTarget(Target& t, int w, int h, int samples);
    void destroyTarget(Target& t);
    void bindInstanceAttribs(size_t firstInstance);
    void drawMeshes(const CameraView& cam, const RenderWorld& world, const Mat4& viewProj, bool cw);
    void drawBlobShadows(const RenderWorld& world, const Mat4& viewProj, const CameraView& cam);
    void drawTrails(const RenderWorld& world, const Mat4& viewProj, const CameraView& cam);
    void drawParticles(const CameraView& cam, const Mat4& viewProj, const ParticleInstance* p,
                       const ParticleBatch* batches, size_t batchCount);
    void applyEffects(const CameraView& cam, Target& source);
    // Where a camera's 3D image is drawn before it is smoothed into `dest`
    // (null: straight into `dest`).
    Target* smoothingSource(const CameraView& cam);
    // Binds dest for a full-frame pass limited to the camera's rectangle, no depth, blending or culling.
    void screenPassInto(Target& dest, int vx, int vy, int vw, int vh);
    void resolveSmoothing(Target& source, Target& dest, int vx, int vy, int vw, int vh);
    void screenPass(ShaderProgram& prog, GLuint srcTexture);
    // Takes the lights of a camera's pass; returns the variant bits (shadows,
    // points) its mesh programs draw with.
    unsigned setLights(const RenderWorld& world, const CameraView& cam, const Mat4& viewProj);
    // meshProgram(v) with the pass's light uniforms, set on its first use in the pass.
    ShaderProgram* litMeshProgram(unsigned variant);
    struct PassLights {
        Mat4 viewProj{1.f}, shadowMatrix{1.f};
        Vec3 dir{0, -1, 0}, color{0}, ambient{0}, cameraPos{0};
        Vec4 pointPos[4], pointColor[4];
        int points = 0;
        uint64_t pass = 0;  // counts setLights calls
    } lights_;
    std::array<uint64_t, 8> lightsSetIn_{};  // the pass each variant's uniforms were last set in

    bool ready_ = false;
    bool gles_ = false;
    bool software_ = false;
    // A camera drawn by drawCamera and not yet finished.
    struct PendingCamera {
        bool active = false;
        Target* target = nullptr;  // where it drew
        Target* dest = nullptr;    // where its smoothed image goes
        bool effects = false;
        int vx = 0, vy = 0, vw = 0, vh = 0;
        const CameraView* cam = nullptr;
    } pending_;
    int width_ = 0, height_ = 0;
    RenderStats stats_;

    // Mesh programs: bit 0 textured, bit 1 shadow map, bit 2 point lights.
    // Each is built when first drawn with.
    std::array<LazyProgram, 8> meshProgs_;
    // The variant's program; one that cannot be built gives way to the variant
    // without its highest feature. Null when none can be built.
    ShaderProgram* meshProgram(unsigned variant);
    LazyProgram shadowProg_, blobProg_, particleProg_, copyProg_, fxaaProg_, trailProg_;
    struct ShadowMap {
        GLuint fbo = 0, depth = 0;
        int size = 0;
        Mat4 viewProj{1.f};
        bool active = false;
        // What the map holds: drawn over these casters (instances and mesh slots) with viewProj.
        bool valid = false;
        bool fittedThisFrame = false;
        std::vector<Instance> casters;
        std::vector<uint64_t> casterSlots;
    } shadow_;
    bool renderShadowMap(const CameraView& cam, const RenderWorld& world);
    void drawShadowCasters(int size);
    // Image-effect programs by shader name, built on first use.
    std::unordered_map<std::string, LazyProgram> effects_;
    // The six primitives, then the coarse sphere, capsule and cylinder.
    std::array<Mesh, 9> meshes_{};
    static size_t meshSlot(PrimitiveMesh m, bool coarse);
    Mesh quad_;               // billboards and blob shadows
    GLuint screenVao_ = 0, screenVbo_ = 0;
    GLuint instanceVbo_ = 0;
    size_t instanceCap_ = 0;
    GLuint blobVao_ = 0, blobVbo_ = 0;
    size_t blobCap_ = 0;
    GLuint trailVao_ = 0, trailVbo_ = 0;
    size_t trailCap_ = 0;
    GLuint particleVao_ = 0, particleVbo_ = 0;
    size_t particleCap_ = 0;
    GLuint glyphTex_ = 0;
    uint64_t glyphGeneration_ = 0;
    Target& out() { return offscreen_ ? frame_ : screen_; }
    bool offscreen_ = false;
    Target frame_, effectA_, effectB_;
    Target msaa_, smooth_;  // where a camera draws before its image is smoothed
    Target resolved_;       // a multisampled image resolved on its way to an OpenGL ES window
    int msaaSamplesMade_ = 0;
    bool msaaBroken_ = false;
    Target screen_;  // the window's own framebuffer (name 0)
    TextureCache textures_;
    UiBatch ui_;
    std::set<std::string> badMeshReported_;

    // Per-frame scratch, kept to avoid allocating every frame.
    std::vector<Instance> items_;
    std::vector<DrawItem> order_;
    std::vector<Instance> upload_;
    std::vector<float> blobData_;
    std::vector<float> trailData_;   // per vertex: position, colour, across (-1..1)
    size_t trailAdditiveEnd_ = 0;    // trailData_ holds the additive trails' vertices first
    std::vector<const EffectPass*> passes_;

    TextEngine text_;
};

} // namespace eng::sdl
