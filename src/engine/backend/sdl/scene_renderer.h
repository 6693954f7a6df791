#pragma once
// Draws a runtime's scene with the GL renderer: every enabled camera in depth
// order (meshes, blob shadows, particles, image effects), then the canvases in
// sorting order. Installed as the runtime's render phase by the windowed app
// and by the graphics tests.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/backend/sdl/gl_renderer.h"
#include "engine/render/render_quality.h"

namespace eng {
class Runtime;
class Camera;
class ParticleSystem;
class SceneObject;
struct UiDrawItem;
}  // namespace eng

namespace eng::sdl {

class SceneRenderer {
public:
    explicit SceneRenderer(GlRenderer& renderer) : r_(renderer) {}
    ~SceneRenderer();

    // Registers render() as the runtime's Phase::Render handler, drawing at
    // the size `size()` returns; detach() removes it.
    void attach(Runtime& rt);
    void detach();
    void setFrameSize(int w, int h) { width_ = w, height_ = h; }
    // The metrics that match the glyphs drawn (fonts resolve to the same faces).
    void setFontMetrics(class SdlFontMetrics* m) { metrics_ = m; }

    // Draws one frame of the scene into the renderer's frame (not the window).
    void render(Runtime& rt);
    int framesRendered() const { return frames_; }

    // The settings-store key that chooses how edges are smoothed (0 off,
    // 1 multisampling, 2 the image filter; missing: `defaultAntiAliasing()`).
    // It is read every frame, so a change shows at the next one; so are the
    // shadows (RenderQuality).
    static constexpr const char* AntiAliasingKey = RenderQuality::AntiAliasingKey;
    // What a missing key means: multisampling on OpenGL ES (the phones' tiled
    // GPUs resolve it on chip almost for free), the image filter on desktop
    // OpenGL (under a software rasteriser it costs about half as much as
    // multisampling). `forcedDefault` overrides both.
    AntiAliasing defaultAntiAliasing() const;
    std::optional<AntiAliasing> forcedDefault;
    // The value the key asks for; an unknown value is reported once and reads as `fallback`.
    AntiAliasing antiAliasingSetting(AntiAliasing fallback);

private:
    void renderCameras(Runtime& rt);
    // The canvases' triangles are built (processor work only) while the last
    // camera's image is still being drawn, then handed to the renderer.
    void prepareCanvases(Runtime& rt);
    void submitCanvases();
    void addUiTriangles(GLuint texture, const UiVertex2D* v, size_t count);
    void gatherParticles(const Camera& cam);
    // The systems with particles to draw, in the order of a depth-first walk of the scene.
    void collectSystems(Runtime& rt);
    void drawImage(const UiDrawItem& item, const Camera* worldCam);
    void drawText(const UiDrawItem& item, const Camera* worldCam);
    bool toScreen(const UiDrawItem& item, const Camera* worldCam, const Vec3& local, Vec2& out) const;

    GlRenderer& r_;
    Runtime* rt_ = nullptr;
    int handler_ = 0;
    int width_ = 1280, height_ = 720;
    int frames_ = 0;
    std::vector<Camera*> cameras_;
    CameraView view_;
    std::vector<ParticleInstance> particles_;
    std::vector<ParticleBatch> batches_;
    std::vector<ParticleSystem*> systems_;
    struct TreeKey {
        std::vector<size_t> path;  // where the system is met in a depth-first walk of the scene
        ParticleSystem* system;
    };
    std::vector<TreeKey> keys_;
    std::vector<UiVertex2D> uiScratch_;
    // The canvases' triangles of this frame, in runs of one texture each.
    struct UiRun {
        GLuint texture;
        size_t first, count;
    };
    std::vector<UiVertex2D> uiVertices_;
    std::vector<UiRun> uiRuns_;
    bool canvasesPrepared_ = false;
    std::vector<char32_t> cps_;
    class SdlFontMetrics* metrics_ = nullptr;
    std::set<std::string> reported_;
    int badAntiAliasing_ = -1;
};

} // namespace eng::sdl
