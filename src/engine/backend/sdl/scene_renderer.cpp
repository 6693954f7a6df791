/*
 * Turns the scene into calls on the GL renderer once per render phase. render() settles the
 * quality options, opens the frame and goes through the cameras, filling view_ and the particle
 * lists anew for each before drawing it. Canvas items become screen triangles in uiVertices_,
 * grouped into uiRuns_, and are submitted after the cameras. The member vectors are scratch
 * storage kept to avoid reallocating, so their contents count only within the frame that filled
 * them.
 */
#include "engine/backend/sdl/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/backend/sdl/sdl_font_metrics.h"
#include "engine/core/log.h"
#include "engine/core/phase_order.h"
#include "engine/core/runtime.h"
#include "engine/data/settings_store.h"
#include "engine/render/camera.h"
#include "engine/render/image_effect_support.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_components.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace eng::sdl {

// The phase handler and the effect provider both capture `this`, so they must be gone before the
// object is.
SceneRenderer::~SceneRenderer() { detach(); }

// Detaching first keeps a second attach from leaving two handlers that would draw each frame
// twice.
void SceneRenderer::attach(Runtime& rt) {
    detach();
    rt_ = &rt;
    handler_ = rt.addPhaseHandler(Phase::Render, [this] { render(*rt_); }, phase_order::SceneRenderer);
    ImageEffectSupport::setProvider([this](const std::string& shader) { return r_.hasEffect(shader); });
}

// The runtime is touched only while it is still the current one, so a stale pointer is not
// followed. Clearing rt_ makes a repeated call do nothing.
void SceneRenderer::detach() {
    if (rt_ && handler_ && Runtime::current() == rt_) rt_->removePhaseHandler(handler_);
    if (rt_) ImageEffectSupport::setProvider(nullptr);
    rt_ = nullptr;
    handler_ = 0;
}

AntiAliasing SceneRenderer::antiAliasingSetting(AntiAliasing fallback) {
    if (!SettingsStore::hasKey(AntiAliasingKey)) return fallback;
    const int v = SettingsStore::getInt(AntiAliasingKey, static_cast<int>(fallback));
    if (v >= 0 && v <= 2) return static_cast<AntiAliasing>(v);
    // This runs every frame, so the last bad value is remembered: a lasting 7 is logged once, and
    // a change to 9 is logged again.
    if (v != badAntiAliasing_) {
        Log::error("renderer: AntiAliasing = " + std::to_string(v) + " (setting " + AntiAliasingKey +
                   ") is none of 0 (off), 1 (multisampling), 2 (filter); using the default");
        badAntiAliasing_ = v;
    }
    return fallback;
}

AntiAliasing SceneRenderer::defaultAntiAliasing() const {
    if (forcedDefault) return *forcedDefault;
    return r_.gles() ? AntiAliasing::Multisample : AntiAliasing::Filter;
}

void SceneRenderer::render(Runtime& rt) {
    RenderWorld::get().drawn = true;
    const AntiAliasing fallback = defaultAntiAliasing();
    RenderQuality::setDefaultAntiAliasing(static_cast<int>(fallback));
    r_.antiAliasing = antiAliasingSetting(fallback);
    const int shadows = RenderQuality::shadows();
    // Levels act as thresholds, so a higher setting keeps whatever a lower one switches on.
    r_.mapShadows = shadows >= RenderQuality::ShadowsFull;
    r_.blobShadows = shadows >= RenderQuality::ShadowsBlob;
    Camera::camerasByDepth(cameras_);
    // The first camera usually paints the whole frame; then there is nothing to clear first.
    bool covered = false;
    for (Camera* cam : cameras_) {
        if (!cam || !cam->isActiveAndEnabled()) continue;
        Vec4 px = cam->pixelRect();
        // Only the first active camera matters, being drawn before the others. It must clear
        // colour and reach all four edges to within half a pixel: in a 1280x720 frame a rectangle
        // 1280 wide passes, but one 640 wide fails against 1279.5 and the frame is cleared.
        covered = cam->clearFlags != CameraClearFlags::Depth && cam->clearFlags != CameraClearFlags::Nothing &&
                  px.x <= 0.5f && px.y <= 0.5f && px.x + px.z >= width_ - 0.5f && px.y + px.w >= height_ - 0.5f;
        break;
    }
    r_.beginFrame(width_, height_, !covered);
    canvasesPrepared_ = false;
    renderCameras(rt);
    // With no active camera renderCameras() never gets to the canvases, and they must still
    // appear.
    if (!canvasesPrepared_) prepareCanvases(rt);
    submitCanvases();
    ++frames_;
}

void SceneRenderer::collectSystems(Runtime& rt) {
    // Only the few systems that hold particles are placed in the scene's
    // order (the order their batches blend in), rather than walking every object.
    ParticleSystem::withParticles(systems_);
    size_t n = 0;
    for (ParticleSystem* ps : systems_) {
        SceneObject* o = ps->gameObject();
        if (!ps->enabled() || ps->isDestroyed() || !o || !o->activeInHierarchy()) continue;
        // Slots are only ever added, so each path keeps its storage between frames. Just the first
        // n belong to this frame; n moves on once a system is placed, so a rejected one's slot is
        // used again.
        if (keys_.size() <= n) keys_.emplace_back();
        TreeKey& k = keys_[n];
        k.system = ps;
        k.path.clear();
        const auto& comps = o->components();
        size_t ci = 0;
        while (ci < comps.size() && comps[ci].get() != ps) ++ci;
        // Built leaf first: the component's index, 0 (an object's own systems
        // come before its children's, which are counted from 1), each level's
        // child index + 1, the root's index; then turned round.
        k.path.push_back(ci);
        k.path.push_back(0);
        bool placed = false;
        for (const Transform* t = &o->transform();;) {
            const Transform* parent = t->parent();
            if (!parent) {
                const auto& roots = rt.roots();
                auto it = std::find(roots.begin(), roots.end(), t->gameObject());
                if (it != roots.end()) {
                    k.path.push_back(static_cast<size_t>(it - roots.begin()));
                    placed = true;
                }
                break;
            }
            const auto& siblings = parent->children();
            k.path.push_back(static_cast<size_t>(std::find(siblings.begin(), siblings.end(), t) - siblings.begin()) + 1);
            t = parent;
        }
        if (!placed) continue;  // not under one of the scene's roots: not drawn
        // Component 2 on the second child of root 3 is built as 2, 0, 2, 3 and becomes 3, 2, 0, 2.
        // A system on that object's first child starts 3, 2, 1 and so sorts after it, 0 being less
        // than 1.
        std::reverse(k.path.begin(), k.path.end());
        ++n;
    }
    std::sort(keys_.begin(), keys_.begin() + static_cast<std::ptrdiff_t>(n), [](const TreeKey& a, const TreeKey& b) {
        return a.path < b.path;
    });
    // The list is rebuilt from the sorted keys, which also drops the systems skipped above.
    systems_.clear();
    for (size_t i = 0; i < n; ++i) systems_.push_back(keys_[i].system);
}

void SceneRenderer::renderCameras(Runtime& rt) {
    // Cleared even when there are no cameras, so no pointers from an earlier frame stay behind.
    systems_.clear();
    if (!cameras_.empty()) collectSystems(rt);
    const RenderWorld& world = RenderWorld::get();
    const Camera* last = nullptr;
    // The last active camera is found beforehand because the canvas work has to fall between its
    // drawCamera() and finishCamera().
    for (Camera* cam : cameras_)
        if (cam && cam->isActiveAndEnabled()) last = cam;
    for (Camera* cam : cameras_) {
        if (!cam || !cam->isActiveAndEnabled()) continue;
        // view_ is shared by all cameras, so every field used must be set again on each pass or it
        // would carry over from the previous camera.
        CameraView& v = view_;
        const Transform& t = cam->transform();
        v.view = cam->worldToCameraMatrix();
        v.proj = cam->projectionMatrix();
        v.position = t.position();
        v.forward = t.forward();
        v.right = t.right();
        v.up = t.up();
        Vec4 px = cam->pixelRect();
        v.x = static_cast<int>(std::lround(px.x));
        v.y = static_cast<int>(std::lround(px.y));
        v.width = static_cast<int>(std::lround(px.z));
        v.height = static_cast<int>(std::lround(px.w));
        // Colour and depth are cleared separately: Depth clears only depth and keeps the picture
        // beneath, while Nothing keeps both.
        v.clearColor = cam->clearFlags == CameraClearFlags::Skybox || cam->clearFlags == CameraClearFlags::SolidColor;
        v.clearDepth = cam->clearFlags != CameraClearFlags::Nothing;
        v.background = cam->backgroundColor;
        v.background.a = 1;
        v.cullingMask = cam->cullingMask;
        // Reuse the effect list's storage from frame to frame.
        size_t n = 0;
        for (const ImageEffect& e : cam->imageEffects) {
            if (!e.enabled || e.shader.empty()) continue;
            if (!r_.hasEffect(e.shader)) {
                // insert() reports true only for a new name, so a missing shader is logged once,
                // not per frame or per camera.
                if (reported_.insert(e.shader).second)
                    Log::error("renderer: no image-effect shader \"" + e.shader + "\"; the camera \"" + cam->name() +
                               "\" shows its image without it");
                continue;
            }
            // An existing slot is overwritten rather than recreated, hence the clearing of its
            // parameter lists below.
            if (v.effects.size() <= n) v.effects.emplace_back();
            EffectPass& p = v.effects[n++];
            p.shader = e.shader;
            p.vectors.clear();
            p.floats.clear();
            for (const auto& prm : e.params) {
                if (prm.isFloat) p.floats.emplace_back(prm.name, prm.value.x);
                else p.vectors.emplace_back(prm.name, prm.value);
            }
        }
        // Drops slots left by an earlier camera or frame that had more effects.
        v.effects.resize(n);
        gatherParticles(*cam);
        r_.drawCamera(v, world, particles_.data(), batches_.data(), batches_.size());
        if (cam == last) prepareCanvases(rt);
        r_.finishCamera();
    }
}

// Runs per camera because culling masks differ. Systems are taken in the order of systems_, so the
// batches keep the scene's order.
void SceneRenderer::gatherParticles(const Camera& cam) {
    particles_.clear();
    batches_.clear();
    for (ParticleSystem* ps : systems_) {
        const auto& live = ps->particles();
        if (live.empty()) continue;
        // The mask keeps the shift within 32 bits; layer 5 tests bit value 32.
        if (!(cam.cullingMask & (LayerMask(1) << (ps->gameObject()->layer() & 31)))) continue;
        ParticleBatch b;
        // Batches refer to particles by offset, not by pointer, so they stay valid when the vector
        // grows.
        b.first = particles_.size();
        b.additive = ps->blend == ParticleBlend::Additive;
        b.texture = ps->texture.empty() ? 0 : r_.texture(ps->texture);
        if (b.texture == r_.whiteTexture()) b.texture = 0;  // missing texture: the soft spot
        for (const Particle& p : live) {
            if (p.remainingLifetime <= 0) continue;
            Color c = ps->currentColor(p);
            particles_.push_back({Vec4(ps->worldPosition(p), ps->currentSize(p)), Vec4(c.r, c.g, c.b, c.a),
                                  Vec4(p.rotation * math::Deg2Rad, 0, 0, 0)});
        }
        b.count = particles_.size() - b.first;
        // A system whose particles have all expired adds no batch.
        if (b.count) batches_.push_back(b);
    }
}

// ---- canvases ---------------------------------------------------------------

bool SceneRenderer::toScreen(const UiDrawItem& item, const Camera* worldCam, const Vec3& local, Vec2& out) const {
    // For a world-space canvas the matrix yields a world position that a camera must still
    // project; for other canvases the result is already on screen. The canvas's own camera takes
    // precedence over the one passed in. On false, `out` is left untouched.
    Vec3 p(item.localToScreen * Vec4(local, 1));
    if (item.canvas && item.canvas->renderMode() == RenderMode::WorldSpace) {
        if (const Camera* own = item.canvas->worldCamera()) worldCam = own;
        if (!worldCam) return false;
        Vec3 s = worldCam->worldToScreenPoint(p);
        if (s.z <= 0) return false;  // behind the camera
        out = Vec2(s);
        return true;
    }
    out = Vec2(p);
    return true;
}

namespace {
UiVertex2D vert(const Vec2& p, const Vec2& uv, const Color& c) {
    // Clamping comes before the conversion because a byte would wrap: 1.2 would give 306 and end
    // up as 50. Halves round up, so 0.5 becomes 128.
    auto b = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    return {p.x, p.y, uv.x, uv.y, b(c.r), b(c.g), b(c.b), b(c.a)};
}
}  // namespace

// The geometry is a plain triangle list, three vertices each, and an incomplete triple at the end
// is ignored. A graphic without an image uses the white texture, so its colour alone shows.
void SceneRenderer::drawImage(const UiDrawItem& item, const Camera* worldCam) {
    const auto& geo = item.graphic->geometry();
    if (geo.size() < 3) return;
    GLuint tex = item.image ? r_.sprite(item.image->activeSprite()) : r_.whiteTexture();
    uiScratch_.clear();
    for (size_t i = 0; i + 2 < geo.size(); i += 3) {
        Vec2 p[3];
        bool ok = true;
        for (int k = 0; k < 3; ++k) ok = ok && toScreen(item, worldCam, Vec3(geo[i + static_cast<size_t>(k)].position, 0), p[k]);
        // A triangle with any corner that cannot be projected is dropped whole; nothing is clipped
        // at the camera.
        if (!ok) continue;
        for (int k = 0; k < 3; ++k) uiScratch_.push_back(vert(p[k], geo[i + static_cast<size_t>(k)].uv, item.color));
    }
    addUiTriangles(tex, uiScratch_.data(), uiScratch_.size());
}

void SceneRenderer::drawText(const UiDrawItem& item, const Camera* worldCam) {
    const Text* text = item.text;
    const Font* font = text->fontForDrawing();
    const eng::TextLayout& lay = text->layout();
    if (!font || lay.fontSize <= 0) return;
    TextEngine& te = r_.text();
    int face = metrics_ ? metrics_->faceFor(font) : 0;
    // Glyphs are rendered at the size they cover on screen, placed in the
    // rectangle's units with the advances the layout measured.
    const int size = lay.fontSize;
    const float ppu = item.pixelsPerUnit > 0 ? item.pixelsPerUnit : 1.f;
    // Size 20 at 1.5 pixels per unit is drawn at 30, and inv turns glyph pixels back into the
    // rectangle's units. The minimum of 1 keeps tiny text from asking for size 0.
    const int drawSize = std::max(1, static_cast<int>(std::lround(size * ppu)));
    const float inv = 1.f / ppu;
    int style = 0;
    switch (text->fontStyle()) {
    case FontStyle::Bold: style = TextEngine::Bold; break;
    case FontStyle::Italic: style = TextEngine::Italic; break;
    case FontStyle::BoldAndItalic: style = TextEngine::Bold | TextEngine::Italic; break;
    default: break;
    }
    const float ascent = te.ascent(face, size);
    // This is 1 up to MaxRenderSize. Beyond it the glyph's measurements are stretched to make up
    // the difference: at twice the limit it is 2.
    const float drawScale = static_cast<float>(drawSize) / std::min(drawSize, TextEngine::MaxRenderSize);
    const float atlasInv = 1.f / TextEngine::AtlasSize;
    GLuint tex = r_.glyphTexture();
    const std::string& s = text->text();
    uiScratch_.clear();
    for (const TextLine& line : lay.lines) {
        // Skips empty lines, and any range that reaches past the end of the string, before its
        // bytes are read.
        if (line.begin >= line.end || line.end > s.size()) continue;
        decodeUtf8(s.data() + line.begin, line.end - line.begin, cps_);
        float pen = line.topLeft.x;
        // Y grows upwards here, so the baseline lies one ascent below the line's top. The ascent
        // is taken at the layout size, as this is in rectangle units.
        const float baseline = line.topLeft.y - ascent;
        for (char32_t cp : cps_) {
            const Glyph* g = te.glyph(face, drawSize, cp, style);
            if (g && g->w > 0) {
                float x0 = pen + g->left * drawScale * inv, y1 = baseline + g->top * drawScale * inv;
                float x1 = x0 + g->w * drawScale * inv, y0 = y1 - g->h * drawScale * inv;
                Vec2 c[4];
                if (toScreen(item, worldCam, {x0, y0, 0}, c[0]) && toScreen(item, worldCam, {x1, y0, 0}, c[1]) &&
                    toScreen(item, worldCam, {x1, y1, 0}, c[2]) && toScreen(item, worldCam, {x0, y1, 0}, c[3])) {
                    float u0 = g->ax * atlasInv, u1 = (g->ax + g->w) * atlasInv;
                    // Atlas rows run downwards from the glyph's top, so vTop goes with the upper
                    // edge y1 and vBottom with y0.
                    float vTop = g->ay * atlasInv, vBottom = (g->ay + g->h) * atlasInv;
                    const UiVertex2D q[6] = {vert(c[0], {u0, vBottom}, item.color), vert(c[1], {u1, vBottom}, item.color),
                                             vert(c[2], {u1, vTop}, item.color),    vert(c[0], {u0, vBottom}, item.color),
                                             vert(c[2], {u1, vTop}, item.color),    vert(c[3], {u0, vTop}, item.color)};
                    uiScratch_.insert(uiScratch_.end(), q, q + 6);
                }
            }
            // Outside the glyph test, so a space or a missing glyph still moves the pen. The
            // layout size is used because drawing sizes are rounded: 17 at 1.1 pixels per unit is
            // drawn at 19, about 17.3 units, and that excess would add up along the line.
            pen += metrics_ ? metrics_->advance(font, size, cp) : te.advance(face, size, cp);
        }
    }
    addUiTriangles(tex, uiScratch_.data(), uiScratch_.size());
}

// Joins only the latest run, since reordering would change what covers what: textures A, A, B, A
// make three runs. Empty input returns early, so no run is ever empty.
void SceneRenderer::addUiTriangles(GLuint tex, const UiVertex2D* v, size_t count) {
    if (count == 0) return;
    if (uiRuns_.empty() || uiRuns_.back().texture != tex) uiRuns_.push_back({tex, uiVertices_.size(), 0});
    uiVertices_.insert(uiVertices_.end(), v, v + count);
    uiRuns_.back().count += count;
}

// The flag is set before the early returns so that render() does not repeat the work when there is
// no UI. Clearing both lists first means those returns leave nothing of the last frame to submit.
void SceneRenderer::prepareCanvases(Runtime& rt) {
    canvasesPrepared_ = true;
    uiVertices_.clear();
    uiRuns_.clear();
    auto* ui = rt.findService<UiSystem>();
    if (!ui || ui->canvases().empty()) return;
    const auto& items = ui->drawList();
    if (items.empty()) return;
    // Only a fallback for world-space canvases that have no camera of their own.
    const Camera* worldCam = Camera::main();
    for (const UiDrawItem& item : items) {
        if (!item.graphic) continue;
        if (item.kind == UiDrawItem::Kind::Text) {
            if (item.text) drawText(item, worldCam);
        } else {
            drawImage(item, worldCam);
        }
    }
}

// Run offsets become pointers only here, when uiVertices_ has stopped growing and can no longer
// move. Runs are sent in list order, so later items paint over earlier ones.
void SceneRenderer::submitCanvases() {
    if (uiRuns_.empty()) return;
    r_.uiBegin();
    for (const UiRun& run : uiRuns_) r_.uiTriangles(run.texture, uiVertices_.data() + run.first, run.count);
    r_.uiEnd();
}

} // namespace eng::sdl
