/*
 * Draws a frame of a 3D scene through OpenGL or OpenGL ES, with canvases on top. A frame starts in
 * beginFrame, and a camera then fits or reuses the shadow map, draws meshes, blob shadows, trails
 * and particles, and leaves a pending record. finishCamera turns that record into resolved or
 * filtered edges and image effects, and runs before whatever touches the frame next. The shadow
 * pass and the mesh pass share the same scratch lists and instance buffer, so one must be done
 * before the other begins. Shader programs are built on first use, and a failed optional feature
 * falls back to plainer drawing.
 */
#include "engine/backend/sdl/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

#include <stb_image_write.h>

#include "engine/backend/sdl/gl_util.h"
#include "engine/backend/sdl/meshes.h"
#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_components.h"
#include "engine/render/trail_renderer.h"

namespace eng::sdl {

using namespace gl;

namespace {

// Bytes per mesh instance: six groups of four floats, namely the four columns of the world matrix,
// the colour, and the emission with the lit flag in its last float. It has to match the layout of
// Instance and the offsets in bindInstanceAttribs.
constexpr GLuint InstanceStride = sizeof(float) * 24;

// Radius of the sphere around each primitive's centre that holds it.
float meshRadius(PrimitiveMesh m) {
    // Values are rounded up so that culling does not drop a mesh whose corner still shows: half
    // the diagonal of a unit cube is 0.86603, given as 0.8661. Callers multiply by the largest
    // axis scale of the object.
    switch (m) {
    case PrimitiveMesh::Cube: return 0.8661f;
    case PrimitiveMesh::Sphere: return 0.5f;
    case PrimitiveMesh::Capsule: return 1.f;
    case PrimitiveMesh::Cylinder: return 1.1181f;
    case PrimitiveMesh::Plane: return 7.0711f;
    case PrimitiveMesh::Quad: return 0.7072f;
    }
    // Reached for a value outside the enum; both callers skip such renderers before asking.
    return 1.f;
}

}  // namespace

GlRenderer::GlRenderer() = default;

// Gives the number of triangles after which drawMeshes flushes early. Zero turns that off, which
// is the result for a hardware driver or for fewer than four cores.
int GlRenderer::earlyFlushTriangles(bool softwareDriver, int cores) {
    return softwareDriver && cores >= 4 ? 4000 : 0;
}

// Maps a mesh to its index in meshes_: 0 to 5 are the enum values themselves, 6 to 8 the coarse
// round shapes. A mesh without a coarse form keeps its own slot even when coarse is asked for.
// buildMeshes fills the array by the same mapping, and the sort key in drawMeshes keeps four bits
// for the slot, so change the three together.
size_t GlRenderer::meshSlot(PrimitiveMesh m, bool coarse) {
    if (coarse) {
        if (m == PrimitiveMesh::Sphere) return 6;
        if (m == PrimitiveMesh::Capsule) return 7;
        if (m == PrimitiveMesh::Cylinder) return 8;
    }
    return static_cast<size_t>(m);
}
// The deletions in shutdown need the OpenGL context to be current still, so the renderer has to go
// before its context does.
GlRenderer::~GlRenderer() { shutdown(); }

// Finds the winding by projecting a small triangle two units ahead of the camera and looking at
// its sign, so a projection or view that flips an axis is accounted for without a special case.
// drawMeshes combines the answer with the mirroring of the object.
bool GlRenderer::frontFacesClockwise(const Mat4& viewProj, const Vec3& pos, const Vec3& fwd, const Vec3& right,
                                     const Vec3& up) {
    // The triangle (a, a + right, a + up) has cross(right, up) = forward as its
    // outside, which faces away from the camera: it shows a back face.
    Vec3 a = pos + fwd * 2.f;
    auto project = [&](const Vec3& p) {
        Vec4 c = viewProj * Vec4(p, 1);
        // Keeps the division away from zero when a point lands on the plane of the eye.
        return Vec2(c) / (std::abs(c.w) > 1e-8f ? c.w : 1e-8f);
    };
    Vec2 A = project(a), B = project(a + right * 0.1f), C = project(a + up * 0.1f);
    // Twice the signed area of the projected triangle. Points (0,0), (1,0) and (0,1) give 1, which
    // is anticlockwise, so the function returns true.
    float area = (B.x - A.x) * (C.y - A.y) - (C.x - A.x) * (B.y - A.y);
    return area > 0;  // back faces wind anticlockwise, so front faces wind clockwise
}

// A second call on a ready renderer does nothing. ready_ is set as the last step, and the other
// public methods test it before they touch OpenGL. On failure err holds the reason.
bool GlRenderer::init(std::string& err) {
    if (ready_) return true;
    if (!gl::loaded() && !gl::load(err)) return false;
    gles_ = gl::isGles();
    {
        const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        // glGetString can return null, from which a std::string must not be built.
        const std::string r = name ? name : "";
        software_ = r.find("llvmpipe") != std::string::npos || r.find("softpipe") != std::string::npos ||
                    r.find("SwiftShader") != std::string::npos;
        int cores = static_cast<int>(std::thread::hardware_concurrency());
#if defined(__linux__)
        cpu_set_t set;
        // The process may be allowed on fewer cores than the machine has, so the affinity mask
        // overrides the hardware count when it can be read.
        if (sched_getaffinity(0, sizeof(set), &set) == 0) cores = CPU_COUNT(&set);
#endif
        flushEveryTriangles = earlyFlushTriangles(software_, cores);
    }
    // Programs are built when first drawn with; only the canvas program is built here.
    shadowProg_.define("shadow depth", shader_src::shadowDepthVS, shader_src::shadowDepthFS);
    blobProg_.define("blob shadow", shader_src::blobVS, shader_src::blobFS);
    particleProg_.define("particles", shader_src::particleVS, shader_src::particleFS);
    copyProg_.define("copy", shader_src::screenVS, shader_src::copyFS);
    fxaaProg_.define("edge filter", shader_src::screenVS, shader_src::fxaaFS);
    trailProg_.define("trails", shader_src::trailVS, shader_src::trailFS);
    // The bits of the index choose the shader features: 1 for a texture, 2 for the shadow map, 4
    // for point lights. Variant 5, for example, is compiled with TEXTURED and POINTS. setLights,
    // drawMeshes and meshProgram rely on the same bits.
    for (unsigned v = 0; v < meshProgs_.size(); ++v)
        meshProgs_[v].define("mesh", shader_src::meshVS, shader_src::meshFS,
                             std::string((v & 1) ? "#define TEXTURED\n" : "") + ((v & 2) ? "#define SHADOWS\n" : "") +
                                 ((v & 4) ? "#define POINTS\n" : ""));
    // The key is the name that a camera's effect list gives in its shader field; hasEffect looks
    // it up here.
    effects_["Unlit/RadialBlur"].define("Unlit/RadialBlur", shader_src::screenVS, shader_src::radialBlurFS);

    if (!buildMeshes(err)) return false;

    if (!ui_.init(gles_, err)) return false;
    // Glyphs can be added to the atlas while a canvas is being batched, so the upload waits until
    // just before a draw that samples the atlas. Draws with other textures skip it.
    ui_.beforeDraw = [this](GLuint tex) {
        if (tex == glyphTex_) glyphTexture();  // rows rendered since the last upload
    };
    textures_.init();

    std::string textErr;
    // Missing text is logged but does not fail the set-up; the rest of the renderer works without
    // it.
    if (!text_.init(textErr)) Log::error("text: " + textErr + "; texts will not show");

    GLenum e = glGetError();
    // The comma operator assigns the message first and then returns false.
    if (e != GL_NO_ERROR) return err = "OpenGL error " + std::to_string(e) + " while setting up", false;
    ready_ = true;
    return true;
}

// Creates the vertex arrays and buffers for the meshes, the billboard quads, the trails and the
// screen passes. Locations 0 to 2 hold position, normal and texture coordinates of a vertex; 3 to
// 8 hold the data of an instance.
bool GlRenderer::buildMeshes(std::string& err) {
    // Leaves the new vertex array bound on purpose: the loop below adds the instance attributes to
    // it straight afterwards.
    auto upload = [](Mesh& m, const MeshData& d) {
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertices.size() * sizeof(MeshVertex)),
                     d.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &m.ibo);
        // The element buffer binding is part of the vertex array's state, so it is made while that
        // array is bound, and draws need to bind only the array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        // Indices are 16 bits wide, which is why the draw calls pass GL_UNSIGNED_SHORT.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * sizeof(uint16_t)),
                     d.indices.data(), GL_STATIC_DRAW);
        m.indexCount = static_cast<GLsizei>(d.indices.size());
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    };
    glGenBuffers(1, &instanceVbo_);
    for (size_t i = 0; i < meshes_.size(); ++i) {
        // The reverse of meshSlot: slots 6, 7 and 8 are the coarse sphere, capsule and cylinder,
        // built with detail level 1 instead of 0.
        PrimitiveMesh kind = i < 6 ? static_cast<PrimitiveMesh>(i)
                                   : (i == 6 ? PrimitiveMesh::Sphere : i == 7 ? PrimitiveMesh::Capsule : PrimitiveMesh::Cylinder);
        upload(meshes_[i], buildPrimitive(kind, i < 6 ? 0 : 1));
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // Just the enabling and the divisor are fixed here. The pointers depend on where a batch
        // starts in the instance buffer, so bindInstanceAttribs sets them before a draw.
        for (GLuint a = 3; a <= 8; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    }
    // Unbound so that later buffer binds do not alter the last mesh's vertex array.
    glBindVertexArray(0);

    // Billboards and blob shadows share the unit quad, each with its own instance layout.
    MeshData q = buildUnitQuad();
    upload(quad_, q);  // vao unused by itself; its buffers are shared below
    // glVertexAttribPointer remembers whichever buffer is bound to GL_ARRAY_BUFFER at the time of
    // the call. That is why the quad's buffer is bound for attribute 0 and the new instance buffer
    // before the others.
    auto quadVao = [&](GLuint& vao, GLuint& vbo, std::initializer_list<std::pair<GLuint, GLuint>> attribs, GLsizei stride) {
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, quad_.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quad_.ibo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(0));
        glGenBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        for (auto [loc, offset] : attribs) {
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(static_cast<uintptr_t>(offset)));
            glVertexAttribDivisor(loc, 1);
        }
    };
    // Eight floats per blob, in the order drawBlobShadows writes them: centre and size in the
    // first group, opacity and padding in the second.
    quadVao(blobVao_, blobVbo_, {{1, 0}, {2, 16}}, 32);
    // These offsets serve a batch starting at particle 0; drawParticles points them at the start
    // of the batch it draws.
    quadVao(particleVao_, particleVbo_, {{1, 0}, {2, 16}, {3, 32}}, sizeof(ParticleInstance));

    // Trails: a stream of plain vertices, rewritten every frame.
    glGenVertexArrays(1, &trailVao_);
    glBindVertexArray(trailVao_);
    glGenBuffers(1, &trailVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, trailVbo_);
    glEnableVertexAttribArray(0);
    // A trail vertex is eight floats: position (3), colour with alpha (4), and the place across
    // the strip (1), from -1 at one edge to 1 at the other. The vertex lambda in drawTrails writes
    // them in this order.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(7 * sizeof(float)));

    // Full-screen triangle pair.
    glGenVertexArrays(1, &screenVao_);
    glBindVertexArray(screenVao_);
    glGenBuffers(1, &screenVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, screenVbo_);
    // One triangle of three corners, reaching out to 3 so that it covers the whole -1..1 square:
    // the corner (1, 1) lies exactly on its long edge. The part outside is clipped, and there is
    // no diagonal seam inside the picture. screenPass draws these three vertices.
    const float tri[] = {-1, -1, 3, -1, -1, 3};
    glBufferData(GL_ARRAY_BUFFER, sizeof(tri), tri, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, reinterpret_cast<void*>(0));

    (void)err;
    // Nothing here reports failure by itself; an OpenGL error raised on the way is picked up by
    // the glGetError check at the end of init.
    return true;
}

// Without a finished init or loaded functions it clears the flag and makes no OpenGL call, so
// repeated calls are harmless.
void GlRenderer::shutdown() {
    if (!ready_ || !gl::loaded()) {
        ready_ = false;
        return;
    }
    for (auto& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    glDeleteVertexArrays(1, &quad_.vao);
    glDeleteBuffers(1, &quad_.vbo);
    glDeleteBuffers(1, &quad_.ibo);
    GLuint vaos[] = {screenVao_, blobVao_, particleVao_, trailVao_};
    glDeleteVertexArrays(4, vaos);
    GLuint bufs[] = {screenVbo_, instanceVbo_, blobVbo_, particleVbo_, trailVbo_};
    glDeleteBuffers(5, bufs);
    if (glyphTex_) glDeleteTextures(1, &glyphTex_);
    glyphTex_ = 0;
    textures_.shutdown();
    ui_.shutdown();
    destroyTarget(frame_);
    destroyTarget(effectA_);
    destroyTarget(effectB_);
    destroyTarget(msaa_);
    destroyTarget(smooth_);
    destroyTarget(resolved_);
    for (auto& p : meshProgs_) p.reset();
    shadowProg_.reset();
    // The shadow map is released by hand because its depth is a texture that shaders sample,
    // whereas destroyTarget deletes a target's depth as a renderbuffer.
    if (shadow_.fbo) glDeleteFramebuffers(1, &shadow_.fbo);
    if (shadow_.depth) glDeleteTextures(1, &shadow_.depth);
    // Resetting the whole record also drops the remembered casters, which describe a map that no
    // longer exists.
    shadow_ = ShadowMap{};
    blobProg_.reset();
    particleProg_.reset();
    copyProg_.reset();
    fxaaProg_.reset();
    trailProg_.reset();
    effects_.clear();
    ready_ = false;
}

// Makes t a frame of the given size, or keeps it if the size already fits. The depth flag is not
// compared, so a given target has to be asked for with the same flag each time. A newly made frame
// is left bound and a kept one is not, so callers bind for themselves. On failure t is empty.
bool GlRenderer::ensureTarget(Target& t, int w, int h, bool depth) {
    if (t.fbo && t.w == w && t.h == h) return true;
    destroyTarget(t);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    // Passing null reserves storage without filling it; the contents are undefined until something
    // clears or draws.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    linearClampBoundTexture();
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (depth) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    t.w = w;
    t.h = h;
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::error("renderer: offscreen frame incomplete (" + std::to_string(status) + ")");
        // Emptying the target keeps a later call from taking a half-made frame for a usable one.
        destroyTarget(t);
        return false;
    }
    return true;
}

// The multisampled counterpart of ensureTarget. Both attachments are renderbuffers, which cannot
// be sampled by a shader, so resolveSmoothing has to blit the image out.
bool GlRenderer::ensureMsaaTarget(Target& t, int w, int h, int samples) {
    if (t.fbo && t.w == w && t.h == h && msaaSamplesMade_ == samples) return true;
    destroyTarget(t);
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // The driver limits the sample count: 8 asked for with a maximum of 4 gives 4. The inner
    // maximum keeps the upper bound at 1 or more.
    samples = std::clamp(samples, 1, std::max(1, static_cast<int>(maxSamples)));
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glGenRenderbuffers(1, &t.color);
    // Tells destroyTarget to delete the colour as a renderbuffer, and resolveSmoothing to resolve
    // by blit instead of by a filter pass.
    t.colorBuffer = true;
    glBindRenderbuffer(GL_RENDERBUFFER, t.color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    t.w = w;
    t.h = h;
    msaaSamplesMade_ = samples;
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::error("renderer: multisampled frame incomplete (" + std::to_string(status) + "); edges are not smoothed");
        destroyTarget(t);
        return false;
    }
    return true;
}

// Picks the frame a camera draws into so that its edges can be smoothed, or null when it is to
// draw directly into its destination. drawCamera takes a result that differs from the destination
// as the sign that resolveSmoothing is needed.
GlRenderer::Target* GlRenderer::smoothingSource(const CameraView& cam) {
    // A camera that draws over what earlier ones left keeps drawing straight into it.
    if (!cam.clearColor) return nullptr;
    switch (antiAliasing) {
        case AntiAliasing::Multisample:
            if (msaaBroken_ || msaaSamples <= 1) return nullptr;
            if (!ensureMsaaTarget(msaa_, width_, height_, msaaSamples)) {
                // Remembered so that the failed allocation and its log line are not repeated for
                // later cameras and frames.
                msaaBroken_ = true;
                return nullptr;
            }
            return &msaa_;
        case AntiAliasing::Filter:
            // Needs a depth buffer because the scene itself is drawn into it, unlike the frames
            // that receive screen passes alone.
            return ensureTarget(smooth_, width_, height_, true) ? &smooth_ : nullptr;
        case AntiAliasing::Off:
            break;
    }
    return nullptr;
}

// Prepares the state for a screen pass and leaves it set, scissor included. The caller then binds
// a program and calls screenPass.
void GlRenderer::screenPassInto(Target& dest, int vx, int vy, int vw, int vh) {
    // Full-frame viewport so texture coordinates match; the scissor keeps the camera's rectangle.
    glBindFramebuffer(GL_FRAMEBUFFER, dest.fbo);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glViewport(0, 0, width_, height_);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
}

// Moves the camera's rectangle from the smoothing frame to where the camera would have drawn. A
// multisampled source is resolved by a blit; a plain one is drawn through the edge filter. Both
// routes leave dest bound with the scissor on the rectangle, as applyEffects expects.
void GlRenderer::resolveSmoothing(Target& source, Target& dest, int vx, int vy, int vw, int vh) {
    if (source.colorBuffer) {
        // The scissor test also clips blits, so it is off while the rectangle is copied.
        glDisable(GL_SCISSOR_TEST);
        // OpenGL ES resolves only into a frame of the same colour format, which
        // the window's need not be: there it goes through a texture of ours.
        if (gles_ && dest.fbo == 0 && ensureTarget(resolved_, width_, height_, false)) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, source.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved_.fbo);
            // Source and destination rectangles are the same because a multisample resolve may not
            // scale or, on OpenGL ES, shift the image.
            glBlitFramebuffer(vx, vy, vx + vw, vy + vh, vx, vy, vx + vw, vy + vh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            screenPassInto(dest, vx, vy, vw, vh);
            if (ShaderProgram* copy = copyProg_.get(gles_)) {
                copy->use();
                screenPass(*copy, resolved_.color);
            }
            return;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dest.fbo);
        glBlitFramebuffer(vx, vy, vx + vw, vy + vh, vx, vy, vx + vw, vy + vh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // Binding to GL_FRAMEBUFFER sets the read and draw side together again after they were
        // split for the blit.
        glBindFramebuffer(GL_FRAMEBUFFER, dest.fbo);
        glEnable(GL_SCISSOR_TEST);
        glScissor(vx, vy, vw, vh);
        return;
    }
    screenPassInto(dest, vx, vy, vw, vh);
    // Without the edge filter the image is copied as it is.
    ShaderProgram* pass = fxaaProg_.get(gles_);
    if (pass) {
        pass->use();
    } else if ((pass = copyProg_.get(gles_))) {
        pass->use();
    } else {
        return;
    }
    screenPass(*pass, source.color);
}

// Handles an empty target too, since zero names are skipped, and leaves t empty so that the next
// ensure call builds it anew.
void GlRenderer::destroyTarget(Target& t) {
    if (!gl::loaded()) return;
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    // Textures and renderbuffers have separate name spaces; deleting with the wrong call could hit
    // an unrelated object that has the same number.
    if (t.color && t.colorBuffer) glDeleteRenderbuffers(1, &t.color);
    else if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t = Target{};
}

// Starts a frame. The pending camera is finished first, while width_, height_ and the targets
// still have the sizes it was drawn with.
void GlRenderer::beginFrame(int width, int height, bool clear) {
    finishCamera();
    // A minimised window may report zero; one pixel keeps the texture and framebuffer sizes legal.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    stats_ = {};
    // Lets the first camera of this frame fit the map again. The valid flag is left alone, so an
    // unchanged map can still be reused.
    shadow_.fittedThisFrame = false;
    text_.beginFrame();
    if (!ready_) return;
    screen_.w = width_;
    screen_.h = height_;
    // If the offscreen frame cannot be made, drawing goes on straight into the window.
    if (offscreen_ && !ensureTarget(frame_, width_, height_, true)) offscreen_ = false;
    glBindFramebuffer(GL_FRAMEBUFFER, out().fbo);
    glViewport(0, 0, width_, height_);
    // glClear obeys the scissor and the write masks, so whatever earlier drawing left there is
    // reset before the clear.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (clear) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
}

// Points attributes 3 to 8 of the bound vertex array at instance number first. The instanced draw
// call used here has no parameter for a first instance, so the pointers move instead. For first =
// 10 the base is 960 bytes, and attribute 5 starts at 992.
void GlRenderer::bindInstanceAttribs(size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    uintptr_t base = first * InstanceStride;
    for (GLuint a = 0; a < 6; ++a)
        glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, InstanceStride, reinterpret_cast<void*>(base + a * 16));
}

// Collects the light values of one mesh pass in lights_ without touching a program; litMeshProgram
// hands them over when a variant is first used. Returns the feature bits for shadows (2) and point
// lights (4). It reads shadow_, so renderShadowMap has to come first.
unsigned GlRenderer::setLights(const RenderWorld& world, const CameraView& cam, const Mat4& viewProj) {
    PassLights& L = lights_;
    // Without a main light the direction stays a valid unit vector while the black colour adds no
    // light.
    L.dir = Vec3(0, -1, 0);
    L.color = Vec3(0, 0, 0);
    if (Light* l = world.mainLight()) {
        L.dir = glm::normalize(l->direction());
        L.color = Vec3(l->color.r, l->color.g, l->color.b) * l->intensity;
    }
    L.points = 0;
    for (Light* l : world.lights()) {
        // The first four point lights in the world's order are taken, whatever their distance;
        // further ones are left out.
        if (l->type != LightType::Point || L.points >= 4) continue;
        Vec3 p = l->transform().position();
        // The fourth component carries the range, kept above zero so that it can be divided by.
        L.pointPos[L.points] = Vec4(p, std::max(0.01f, l->range));
        L.pointColor[L.points] = Vec4(l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity, 1);
        ++L.points;
    }
    L.ambient = Vec3(world.ambient.r, world.ambient.g, world.ambient.b);
    L.cameraPos = cam.position;
    L.viewProj = viewProj;
    // Shadow texture coordinates: the light's clip space mapped to 0..1.
    const Mat4 bias(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1);
    L.shadowMatrix = bias * shadow_.viewProj;
    // A new pass number makes the stamps in lightsSetIn_ stale, so the programs receive the new
    // values.
    ++L.pass;
    return (shadow_.active ? 2u : 0u) | (L.points > 0 ? 4u : 0u);
}

// Returns the program for a variant with this pass's lights set, or null if none builds. The
// uniforms are sent once per pass and variant; uniforms belong to the program and survive
// switching to another.
ShaderProgram* GlRenderer::litMeshProgram(unsigned v) {
    ShaderProgram* prog = meshProgram(v);
    // On this path the program is not made current, which is why drawMeshes calls use itself.
    if (!prog || lightsSetIn_[v] == lights_.pass) return prog;
    lightsSetIn_[v] = lights_.pass;
    const PassLights& L = lights_;
    ShaderProgram& p = *prog;
    p.use();
    setMat4(p, "uViewProj", L.viewProj);
    glUniform3f(p.uniform("uLightDir"), L.dir.x, L.dir.y, L.dir.z);
    glUniform3f(p.uniform("uLightColor"), L.color.x, L.color.y, L.color.z);
    glUniform3f(p.uniform("uAmbient"), L.ambient.x, L.ambient.y, L.ambient.z);
    glUniform3f(p.uniform("uCameraPos"), L.cameraPos.x, L.cameraPos.y, L.cameraPos.z);
    glUniform1i(p.uniform("uTex"), 0);
    if (v & 2) {
        // Unit 1 is where renderShadowMap binds the depth texture; unit 0 is the surface texture.
        glUniform1i(p.uniform("uShadowMap"), 1);
        setMat4(p, "uShadowMatrix", L.shadowMatrix);
    }
    if ((v & 4) && L.points) {
        glUniform1i(p.uniform("uPointCount"), L.points);
        // Sends the first points entries of the array in one call, relying on the Vec4 values
        // lying next to each other.
        glUniform4fv(p.uniform("uPointPos[0]"), L.points, &L.pointPos[0].x);
        glUniform4fv(p.uniform("uPointColor[0]"), L.points, &L.pointColor[0].x);
    }
    return prog;
}

// One bit per variant: with variants 0 and 3 built the result is 1 + 8 = 9. It only looks and does
// not trigger a build.
unsigned GlRenderer::meshVariantsBuilt() const {
    unsigned bits = 0;
    for (unsigned v = 0; v < meshProgs_.size(); ++v)
        if (meshProgs_[v].built()) bits |= 1u << v;
    return bits;
}

// Falls back to a simpler variant when one does not build, dropping the highest feature first: 7
// (everything) becomes 3 without point lights, then 1 without shadows, then 0. Null means that
// even the plain program failed.
ShaderProgram* GlRenderer::meshProgram(unsigned variant) {
    for (unsigned v = variant & 7u;;) {
        if (ShaderProgram* p = meshProgs_[v].get(gles_)) return p;
        if (v == 0) return nullptr;
        // v is not zero here, so the search for its highest set bit ends.
        unsigned top = 4u;
        while (!(v & top)) top >>= 1;
        v &= ~top;
    }
}

// Makes the sun's shadow map ready for the coming mesh pass and returns whether there is one. On
// success the depth texture is bound to unit 1 and shadow_.active is set, which setLights turns
// into the shadow feature bit. It may bind its own framebuffer, so drawCamera calls it before
// binding the camera's target.
bool GlRenderer::renderShadowMap(const CameraView& cam, const RenderWorld& world) {
    shadow_.active = false;
    Light* sun = world.mainLight();
    if (!mapShadows || !sun || !sun->shadows || shadowMapSize <= 0) return false;
    // One map a frame, fitted to the first camera that draws with it; later
    // cameras (the portrait in the HUD) look into the same world and use it.
    if (shadow_.fittedThisFrame && shadow_.valid) {
        shadow_.active = true;
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadow_.depth);
        glActiveTexture(GL_TEXTURE0);
        return true;
    }
    const int size = std::clamp(shadowMapSize, 64, 4096);
    if (!shadow_.fbo || shadow_.size != size) {
        if (shadow_.fbo) glDeleteFramebuffers(1, &shadow_.fbo);
        if (shadow_.depth) glDeleteTextures(1, &shadow_.depth);
        glGenTextures(1, &shadow_.depth);
        glBindTexture(GL_TEXTURE_2D, shadow_.depth);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        linearClampBoundTexture();
        // The compare mode makes a look-up return the result of a depth test instead of the stored
        // depth; with linear filtering, neighbouring results can be blended into softer edges.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadow_.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadow_.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_.depth, 0);
        const GLenum none = GL_NONE;
        // There is no colour attachment, so colour output and reading are switched off; otherwise
        // some drivers call the framebuffer incomplete.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        shadow_.size = size;
        // A new texture holds nothing yet, so the remembered casters must not be matched against
        // it.
        shadow_.valid = false;
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::error("renderer: shadow map unavailable; shadows are off");
            // Zero makes the check at the top return early from now on, so the failure is logged
            // once.
            shadowMapSize = 0;
            return false;
        }
    }
    // A square of the light's view around the point the camera looks at,
    // moved in whole texels so the shadows do not crawl as the camera moves.
    Vec3 dir = glm::normalize(sun->direction());
    float reach = 12.f;
    // For a camera looking downwards, the distance along its view to the plane y = 0: at height 10
    // with forward.y = -0.5 that is 20. Level or upward views would give a huge or negative
    // distance and keep the 12.
    if (cam.forward.y < -0.05f) reach = std::clamp(-cam.position.y / cam.forward.y, 2.f, 30.f);
    Vec3 focus = cam.position + cam.forward * reach;
    // A light pointing almost straight down is nearly parallel to the y axis, which would leave
    // lookAtLH without a usable sideways direction; the z axis takes its place.
    Vec3 up = std::abs(dir.y) > 0.95f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    // Only as wide as the camera sees across at its focus (with a margin for
    // casters just outside), so the map's texels are spent on the view.
    float range = std::max(1.f, shadowRange);
    // Element [2][3] is nonzero for a perspective projection, where w depends on depth. An
    // orthographic camera keeps the full shadowRange.
    if (std::abs(cam.proj[2][3]) > 1e-6f && cam.proj[0][0] > 1e-6f) {
        const float halfWidth = reach / cam.proj[0][0];
        // Rounded up to half units so that a camera bobbing up and down keeps the same map.
        range = std::clamp(std::ceil((halfWidth * 1.25f + 2.f) * 2.f) * 0.5f, 4.f, range);
    }
    // The light's view is placed at the origin and depends on its direction alone. Camera movement
    // enters only through the box of the projection, where it can be snapped.
    Mat4 view = glm::lookAtLH(Vec3(0), dir, up);
    Vec3 f = Vec3(view * Vec4(focus, 1));
    // The square moves in steps of a sixteenth of its width, whole texels each
    // (the shadows do not crawl), and only when the focus has moved that far:
    // the margin around the view covers the lag, and a still camera keeps
    // the map it has.
    const float step = 2 * range / 16.f;
    // With a range of 10 the step is 1.25, so a focus at 13 is held at 12.5 until it reaches
    // 13.75. On a map 2048 texels wide one step is 128 texels.
    f.x = std::floor(f.x / step) * step;
    f.y = std::floor(f.y / step) * step;
    // Depth is snapped as well, because the reuse test below needs the matrix to be exactly equal.
    f.z = std::floor(f.z / step) * step;
    // The box reaches 60 units to either side of the focus along the light; casters wholly outside
    // it are culled below.
    Mat4 proj = glm::orthoLH_NO(f.x - range, f.x + range, f.y - range, f.y + range, f.z - 60.f, f.z + 60.f);
    const Mat4 viewProj = proj * view;

    // Casters: opaque renderers with castShadow, coarse meshes.
    items_.clear();
    // items_, order_ and upload_ are scratch lists that drawMeshes clears and refills, so the map
    // must be drawn before this function's caller goes on to the meshes.
    order_.clear();
    const std::array<Plane, 6> frustum = GeometryUtility::calculateFrustumPlanes(viewProj);
    for (MeshRenderer* r : world.meshRenderers()) {
        // The camera's cullingMask plays no part here, since later cameras of the frame use the
        // same map.
        if (!r->castShadow || r->material.transparent()) continue;
        // The cast to unsigned turns a negative value into a large one, so a single comparison
        // rejects both ends.
        if (static_cast<unsigned>(r->mesh) > static_cast<unsigned>(PrimitiveMesh::Quad)) continue;
        SceneObject* o = r->gameObject();
        const Mat4& m = o->transform().localToWorldMatrix();
        // The longest matrix column is the largest axis scale: a scale of (1, 3, 2) gives 3, and
        // the sphere grows by that factor so that it still encloses the stretched mesh.
        float s = std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                                      glm::dot(Vec3(m[2]), Vec3(m[2]))}));
        if (!GeometryUtility::testPlanesSphere(frustum, Vec3(m[3]), meshRadius(r->mesh) * s)) continue;
        order_.push_back({static_cast<uint64_t>(meshSlot(r->mesh, true)), 0, static_cast<uint32_t>(items_.size())});
        // Colour and emission are left at zero, so a change of material colour does not make the
        // map look out of date.
        items_.push_back({m, Vec4(0), Vec4(0)});
    }
    // The index decides between equal keys, which gives the same order for the same casters on
    // each frame. std::sort alone promises no order among equals, and the comparison below would
    // then miss a match.
    std::sort(order_.begin(), order_.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.key != b.key ? a.key < b.key : a.index < b.index;
    });
    upload_.resize(order_.size());
    // Instances are copied in sorted order, so a run of equal keys is one unbroken range in the
    // buffer.
    for (size_t i = 0; i < order_.size(); ++i) upload_[i] = items_[order_[i].index];
    // The same light square over the same casters where they were: the map
    // drawn last still holds (the scenery mostly stands still).
    bool same = shadow_.valid && shadow_.viewProj == viewProj && shadow_.casters.size() == upload_.size() &&
                std::equal(order_.begin(), order_.end(), shadow_.casterSlots.begin(),
                           [](const DrawItem& d, uint64_t k) { return d.key == k; }) &&
                (upload_.empty() ||
                 std::memcmp(upload_.data(), shadow_.casters.data(), upload_.size() * sizeof(Instance)) == 0);
    if (same) {
        ++stats_.shadowMapsReused;
    } else {
        shadow_.viewProj = viewProj;
        shadow_.casters = upload_;
        shadow_.casterSlots.resize(order_.size());
        for (size_t i = 0; i < order_.size(); ++i) shadow_.casterSlots[i] = order_[i].key;
        shadow_.valid = true;
        drawShadowCasters(size);
    }
    shadow_.fittedThisFrame = true;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadow_.depth);
    // Back to unit 0, because the other code binds its textures on the active unit and would
    // otherwise replace the shadow map.
    glActiveTexture(GL_TEXTURE0);
    shadow_.active = true;
    return true;
}

// Draws the casters that renderShadowMap left in order_ and upload_, using shadow_.viewProj, which
// must be set already. The shadow framebuffer stays bound afterwards.
void GlRenderer::drawShadowCasters(int size) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_.fbo);
    glViewport(0, 0, size, size);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // Cleared even without casters: the far depth then lets every look-up pass, and nothing is
    // shadowed.
    glClear(GL_DEPTH_BUFFER_BIT);
    ++stats_.shadowMapsDrawn;
    if (!order_.empty()) {
        orphanUpload(instanceVbo_, instanceCap_, upload_.data(), upload_.size() * sizeof(Instance));
        ShaderProgram* depth = shadowProg_.get(gles_);
        if (!depth) return;
        depth->use();
        setMat4(*depth, "uViewProj", shadow_.viewProj);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // Both sides are drawn so that flat meshes cast a shadow whichever way they face.
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depth slightly away from the light, so that a lit surface does not
        // shadow itself in stripes.
        glPolygonOffset(2.f, 4.f);
        // Takes one run of equal keys, from i up to but not including j, per draw call. In this
        // pass the key is simply the mesh slot.
        for (size_t i = 0; i < order_.size();) {
            size_t j = i + 1;
            while (j < order_.size() && order_[j].key == order_[i].key) ++j;
            const Mesh& gm = meshes_[order_[i].key];
            glBindVertexArray(gm.vao);
            bindInstanceAttribs(i);
            glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(j - i));
            ++stats_.drawCalls;
            i = j;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindVertexArray(0);
    }
}

// Culls the renderers, packs their draw state into a sortable key, uploads the instances in sorted
// order and issues one instanced draw per run of equal keys. The cw argument is the result of
// frontFacesClockwise for the same viewProj.
void GlRenderer::drawMeshes(const CameraView& cam, const RenderWorld& world, const Mat4& viewProj, bool cw) {
    items_.clear();
    order_.clear();
    const std::array<Plane, 6> frustum = GeometryUtility::calculateFrustumPlanes(viewProj);
    // Pixels per world unit at depth 1 (perspective) or anywhere (orthographic).
    const bool ortho = std::abs(cam.proj[2][3]) < 1e-6f;
    // With proj[1][1] = 1.5 and a height of 1080 this is 810 pixels, so a sphere of radius 0.5 at
    // depth 10 has a radius of 40.5 pixels, which is compared with coarseBelowPixels.
    const float pxPerUnit = std::abs(cam.proj[1][1]) * 0.5f * static_cast<float>(cam.height > 0 ? cam.height : height_);
    for (MeshRenderer* r : world.meshRenderers()) {
        SceneObject* o = r->gameObject();
        // Masking with 31 keeps the shift within a 32-bit mask.
        if (!o || !(cam.cullingMask & (LayerMask(1) << (o->layer() & 31)))) continue;
        if (static_cast<unsigned>(r->mesh) > static_cast<unsigned>(PrimitiveMesh::Quad)) {
            // insert reports whether the path is new, so an object with a bad mesh value is logged
            // once and not on every frame.
            if (badMeshReported_.insert(o->path()).second)
                Log::error("renderer: \"" + o->path() + "\" names no mesh (" + std::to_string(static_cast<int>(r->mesh)) +
                           "); it is not drawn");
            continue;
        }
        const Mat4& m = o->transform().localToWorldMatrix();
        Vec3 c(m[3]);
        float s = std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                                      glm::dot(Vec3(m[2]), Vec3(m[2]))}));
        const float radius = meshRadius(r->mesh) * s;
        if (!GeometryUtility::testPlanesSphere(frustum, c, radius)) continue;
        // Measured along the view direction, not as a distance. It serves for the choice of detail
        // and for both sorts.
        float depth = glm::dot(c - cam.position, cam.forward);
        bool coarse = false;
        if (hasCoarseDetail(r->mesh)) {
            // The lower limit covers objects whose centre is at or behind the eye but whose sphere
            // still reaches into view; they count as very large and get the fine mesh.
            float px = radius * pxPerUnit / (ortho ? 1.f : std::max(depth, 0.05f));
            coarse = px < coarseBelowPixels;
        }
        const Material& mat = r->material;
        GLuint tex = texture(mat.texture);
        // An odd number of negative scales turns the mesh inside out and reverses its winding.
        bool mirrored = glm::determinant(glm::mat3(m)) < 0;
        // An unlit surface shows no sunlight to take away: no shadow look-up either.
        const bool unshadowed = !r->receiveShadows || !mat.lit;
        // Key layout: bit 63 blended, 62 mirrored, 61 without shadow look-up, 56 to 59 the mesh
        // slot, and the texture name in the low 32 bits. An opaque, shadowed, coarse sphere (slot
        // 6) with texture 9 has the key 0x0600000000000009. The draw loop decodes the same
        // positions.
        uint64_t key = (static_cast<uint64_t>(mat.transparent()) << 63) | (static_cast<uint64_t>(mirrored) << 62) |
                       (static_cast<uint64_t>(unshadowed) << 61) |
                       (static_cast<uint64_t>(meshSlot(r->mesh, coarse)) << 56) | tex;
        order_.push_back({key, depth, static_cast<uint32_t>(items_.size())});
        items_.push_back({m, Vec4(mat.color.r, mat.color.g, mat.color.b, mat.color.a),
                          Vec4(mat.emission.r, mat.emission.g, mat.emission.b, mat.lit ? 1.f : 0.f)});
    }
    if (order_.empty()) return;
    // Opaque first, grouped by state; then the blended ones back to front.
    auto firstBlended = std::partition(order_.begin(), order_.end(), [](const DrawItem& d) { return !(d.key >> 63); });
    // Opaque: grouped by state, near to far inside a group so hidden pixels fail the depth test early.
    std::sort(order_.begin(), firstBlended,
              [](const DrawItem& a, const DrawItem& b) { return a.key != b.key ? a.key < b.key : a.depth < b.depth; });
    // Blending needs strict depth order, so the state does not count here. Blended objects share a
    // draw only when neighbours in depth happen to have the same key.
    std::sort(firstBlended, order_.end(), [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
    upload_.resize(order_.size());
    for (size_t i = 0; i < order_.size(); ++i) upload_[i] = items_[order_[i].index];
    orphanUpload(instanceVbo_, instanceCap_, upload_.data(), upload_.size() * sizeof(Instance));
    stats_.meshInstances += static_cast<int>(upload_.size());

    // Done after the early return, so an empty view does not start a new light pass.
    const unsigned variant = setLights(world, cam, viewProj);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    long sinceFlush = 0;
    size_t i = 0;
    while (i < order_.size()) {
        uint64_t key = order_[i].key;
        size_t j = i + 1;
        while (j < order_.size() && order_[j].key == key) ++j;
        bool blended = key >> 63;
        bool mirrored = (key >> 62) & 1;
        const bool unshadowed = (key >> 61) & 1;
        const size_t slot = (key >> 56) & 0xF;
        const bool flat = slot == static_cast<size_t>(PrimitiveMesh::Plane) || slot == static_cast<size_t>(PrimitiveMesh::Quad);
        auto tex = static_cast<GLuint>(key & 0xFFFFFFFFu);
        if (blended) {
            glEnable(GL_BLEND);
            // Colour is mixed by alpha, while the alpha channel accumulates coverage: 0.5 over 0.5
            // gives 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            // Blended surfaces are still hidden by opaque ones but write no depth, so they do not
            // hide what is drawn after them.
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
        // Flat meshes are seen from both sides.
        if (flat) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
        // A mirrored object swaps the winding: if front faces are clockwise for this camera, they
        // are anticlockwise for that object.
        glFrontFace((cw != mirrored) ? GL_CW : GL_CCW);
        const Mesh& gm = meshes_[slot];
        glBindVertexArray(gm.vao);
        bindInstanceAttribs(i);
        glBindTexture(GL_TEXTURE_2D, tex);
        // The white texture stands for no texture and selects the untextured variant. Bit 2 is
        // removed for surfaces that take no shadows, even when a map is active.
        ShaderProgram* prog = litMeshProgram((tex != textures_.white() ? 1u : 0u) | (unshadowed ? variant & ~2u : variant));
        if (!prog) {
            // The batch is skipped, but the index still has to move on or the loop would not end.
            i = j;
            continue;
        }
        prog->use();
        glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(j - i));
        ++stats_.drawCalls;
        const long triangles = static_cast<long>(gm.indexCount / 3) * static_cast<long>(j - i);
        stats_.meshTriangles += static_cast<int>(triangles);
        sinceFlush += triangles;
        // Hands a software driver work while later batches are still being prepared. After the
        // last batch there is nothing left to overlap with, so no flush is made.
        if (flushEveryTriangles > 0 && sinceFlush >= flushEveryTriangles && j < order_.size()) {
            glFlush();
            ++stats_.earlyFlushes;
            sinceFlush = 0;
        }
        i = j;
    }
    // The depth mask is put back because a later depth clear would have no effect with it off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Draws soft discs on the ground under objects, as one instanced batch of quads. It runs after the
// meshes, since it blends over the ground they drew and tests against their depth.
void GlRenderer::drawBlobShadows(const RenderWorld& world, const Mat4& viewProj, const CameraView& cam) {
    blobData_.clear();
    for (BlobShadow* b : world.blobShadows()) {
        SceneObject* o = b->gameObject();
        if (!b->visible() || !o || !(cam.cullingMask & (LayerMask(1) << (o->layer() & 31)))) continue;
        const Vec3& g = b->groundPoint();
        // Eight floats per blob: the ground point raised by 0.02 against flicker, the size, the
        // opacity, and three zeros that fill up the second group of four.
        blobData_.insert(blobData_.end(), {g.x, g.y + 0.02f, g.z, b->drawSize(), b->drawOpacity(), 0, 0, 0});
    }
    if (blobData_.empty()) return;
    ShaderProgram* blob = blobProg_.get(gles_);
    if (!blob) return;
    orphanUpload(blobVbo_, blobCap_, blobData_.data(), blobData_.size() * sizeof(float));
    blob->use();
    setMat4(*blob, "uViewProj", viewProj);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The alpha factors of zero and one leave the frame's alpha as it was; only the colour
    // darkens.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // The negative offset pulls the quad towards the camera, in addition to the small lift, so the
    // ground does not win the depth test at a distance.
    glPolygonOffset(-1.f, -2.f);
    glBindVertexArray(blobVao_);
    glDrawElementsInstanced(GL_TRIANGLES, quad_.indexCount, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(blobData_.size() / 8));
    ++stats_.drawCalls;
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Builds camera-facing strips for the trails on the CPU and draws them in two calls at most. The
// additive vertices lie first in the buffer and trailAdditiveEnd_ marks where the blended ones
// begin.
void GlRenderer::drawTrails(const RenderWorld& world, const Mat4& viewProj, const CameraView& cam) {
    if (world.trails().empty()) return;
    trailData_.clear();
    const float now = Time::time();
    auto vertex = [&](const Vec3& p, const Color& c, float a, float across) {
        trailData_.insert(trailData_.end(), {p.x, p.y, p.z, c.r, c.g, c.b, a, across});
    };
    // Additive trails first, then the blended ones, each run one draw.
    for (int pass = 0; pass < 2; ++pass) {
        for (TrailRenderer* t : world.trails()) {
            SceneObject* o = t->gameObject();
            // Pass 0 takes the additive trails and pass 1 the others, so a trail is added in
            // exactly one of them.
            if (t->additive != (pass == 0) || !o || !(cam.cullingMask & (LayerMask(1) << (o->layer() & 31)))) continue;
            const auto& pts = t->points();
            // One point has no direction and makes no strip.
            if (pts.size() < 2) continue;
            // Each point's half width, turned to face the camera across the strip.
            Vec3 prevL(0), prevR(0);
            float prevA = 0;
            for (size_t i = 0; i < pts.size(); ++i) {
                const Vec3& p = pts[i].position;
                // The direction runs from the previous point to the next one, which smooths the
                // bends. At the ends the missing neighbour is replaced by the point itself, so the
                // first point uses pts[1] - pts[0].
                const Vec3 along = pts[std::min(i + 1, pts.size() - 1)].position - pts[i ? i - 1 : 0].position;
                Vec3 side = glm::cross(along, p - cam.position);
                const float len = glm::length(side);
                // The cross product vanishes when points coincide or the trail runs straight at
                // the eye; the camera's right then gives the strip some width instead of a
                // division by zero.
                side = len > 1e-6f ? side / len : cam.right;
                const float life = t->lifeLeft(pts[i], now);
                // The width runs from startWidth at full life to endWidth at none: 1 and 0.2 at
                // half life give a width of 0.6, so half is 0.3.
                const float half = 0.5f * (t->endWidth + (t->startWidth - t->endWidth) * life);
                const Vec3 l = p - side * half, r = p + side * half;
                const float a = t->color.a * life;
                // A point closes the segment from the one before it with two triangles, so n
                // points give 6 * (n - 1) vertices.
                if (i > 0) {
                    vertex(prevL, t->color, prevA, -1);
                    vertex(prevR, t->color, prevA, 1);
                    vertex(r, t->color, a, 1);
                    vertex(prevL, t->color, prevA, -1);
                    vertex(r, t->color, a, 1);
                    vertex(l, t->color, a, -1);
                    ++stats_.trailSegments;
                }
                prevL = l;
                prevR = r;
                prevA = a;
            }
        }
        // Counted in vertices of eight floats, the unit glDrawArrays expects. It is set even when
        // there are no additive trails, so no value from the last frame remains.
        if (pass == 0) trailAdditiveEnd_ = trailData_.size() / 8;
    }
    const size_t total = trailData_.size() / 8;
    if (total == 0) return;
    orphanUpload(trailVbo_, trailCap_, trailData_.data(), trailData_.size() * sizeof(float));
    ShaderProgram* prog = trailProg_.get(gles_);
    if (!prog) return;
    prog->use();
    setMat4(*prog, "uViewProj", viewProj);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBindVertexArray(trailVao_);
    if (trailAdditiveEnd_ > 0) {
        // Additive colour is added in proportion to its alpha and the frame's alpha is kept, so
        // the order of these trails does not matter.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(trailAdditiveEnd_));
        ++stats_.drawCalls;
    }
    if (total > trailAdditiveEnd_) {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(trailAdditiveEnd_), static_cast<GLsizei>(total - trailAdditiveEnd_));
        ++stats_.drawCalls;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Draws prepared billboards. The batches name ranges of the array p, which is uploaded once and
// drawn in the order the batches are given.
void GlRenderer::drawParticles(const CameraView& cam, const Mat4& viewProj, const ParticleInstance* p,
                               const ParticleBatch* batches, size_t batchCount) {
    if (!p || !batches || batchCount == 0) return;
    size_t n = 0;
    // The upload has to reach the end of the furthest batch: ranges starting at 0 with 100 and at
    // 100 with 50 need 150 particles.
    for (size_t i = 0; i < batchCount; ++i) n = std::max(n, batches[i].first + batches[i].count);
    if (n == 0) return;
    ShaderProgram* prog = particleProg_.get(gles_);
    if (!prog) return;
    orphanUpload(particleVbo_, particleCap_, p, n * sizeof(ParticleInstance));
    prog->use();
    setMat4(*prog, "uViewProj", viewProj);
    // The shader receives the camera's axes so that the quads can be turned towards it without a
    // matrix per particle.
    glUniform3f(prog->uniform("uCamRight"), cam.right.x, cam.right.y, cam.right.z);
    glUniform3f(prog->uniform("uCamUp"), cam.up.x, cam.up.y, cam.up.z);
    glUniform1i(prog->uniform("uTex"), 0);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(particleVao_);
    // The pointer calls in the loop take their buffer from this binding.
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    for (size_t i = 0; i < batchCount; ++i) {
        const ParticleBatch& b = batches[i];
        if (b.count == 0) continue;
        if (b.additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        glUniform1i(prog->uniform("uUseTex"), b.texture ? 1 : 0);
        // White is bound for a batch without a texture, so the sampler does not read whatever was
        // bound before.
        glBindTexture(GL_TEXTURE_2D, b.texture ? b.texture : textures_.white());
        // Points the three instance groups at the batch's first particle, as bindInstanceAttribs
        // does for meshes.
        uintptr_t base = b.first * sizeof(ParticleInstance);
        for (GLuint a = 0; a < 3; ++a)
            glVertexAttribPointer(1 + a, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                                  reinterpret_cast<void*>(base + a * 16));
        glDrawElementsInstanced(GL_TRIANGLES, quad_.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(b.count));
        ++stats_.drawCalls;
        stats_.particles += static_cast<int>(b.count);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Draws a camera and completes it at once. Calling drawCamera alone leaves the resolve and the
// effects for later, which gives the driver time to work on the image meanwhile.
void GlRenderer::renderCamera(const CameraView& cam, const RenderWorld& world, const ParticleInstance* particles,
                              const ParticleBatch* batches, size_t batchCount) {
    drawCamera(cam, world, particles, batches, batchCount);
    finishCamera();
}

// Draws one camera's scene into the frame, an effect frame or a smoothing frame, and records in
// pending_ what is left to do. The record keeps a pointer to cam, so cam must stay alive and in
// place until finishCamera has run.
void GlRenderer::drawCamera(const CameraView& cam, const RenderWorld& world, const ParticleInstance* particles,
                            const ParticleBatch* batches, size_t batchCount) {
    // The previous camera may still wait in the same smoothing and effect frames that this one is
    // about to overwrite.
    finishCamera();
    if (!ready_) return;
    // Cuts the camera's rectangle to the frame: x = 700 and width 200 in a frame 800 wide leave a
    // width of 100. A width or height of zero or less means the full frame.
    int vx = std::clamp(cam.x, 0, width_), vy = std::clamp(cam.y, 0, height_);
    int vw = std::clamp(cam.width > 0 ? cam.width : width_, 0, width_ - vx);
    int vh = std::clamp(cam.height > 0 ? cam.height : height_, 0, height_ - vy);
    if (vw <= 0 || vh <= 0) return;
    renderShadowMap(cam, world);

    // A camera with image effects draws into its own frame first.
    bool effects = false;
    // Only effects whose program exists count; a camera that names unknown ones draws as if it had
    // none.
    for (const auto& e : cam.effects)
        if (hasEffect(e.shader)) effects = true;
    Target* target = &out();
    // effectA_ receives the scene and needs depth; effectB_ is the other side of the ping-pong in
    // applyEffects and receives screen passes alone.
    if (effects && ensureTarget(effectA_, width_, height_, true) && ensureTarget(effectB_, width_, height_, false)) {
        target = &effectA_;
        if (!cam.clearColor) {  // it draws over what earlier cameras left
            glBindFramebuffer(GL_READ_FRAMEBUFFER, out().fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, effectA_.fbo);
            glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
    } else {
        effects = false;
    }
    // Smoothed edges: the camera draws into a frame of its own that is then
    // resolved (multisampling) or filtered into where it would have drawn. A
    // camera with nothing to draw but its clear (the screens made of canvases
    // only) has no edges: it clears where it draws, without the extra frame
    // and the pass over it.
    Target* dest = target;
    const bool drawsShapes = !world.meshRenderers().empty() || (blobShadows && !world.blobShadows().empty()) ||
                             (particles && batches && batchCount > 0);
    if (Target* smooth = drawsShapes ? smoothingSource(cam) : nullptr) target = smooth;
    glBindFramebuffer(GL_FRAMEBUFFER, target->fbo);
    glViewport(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    // glClear ignores the viewport, so the scissor is what keeps it inside the camera's rectangle.
    glScissor(vx, vy, vw, vh);
    GLbitfield clear = 0;
    if (cam.clearColor) {
        glClearColor(cam.background.r, cam.background.g, cam.background.b, cam.background.a);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    // A frame of the renderer's own still holds depth from its last use, so its depth is cleared
    // even if the camera did not ask for it.
    if (cam.clearDepth || target != &out()) clear |= GL_DEPTH_BUFFER_BIT;
    if (target != dest) clear |= GL_COLOR_BUFFER_BIT;
    glDepthMask(GL_TRUE);
    if (clear) glClear(clear);

    Mat4 viewProj = cam.proj * cam.view;
    bool cw = frontFacesClockwise(viewProj, cam.position, cam.forward, cam.right, cam.up);
    // Meshes come first because they lay down the depth that the blended layers after them test
    // against but do not write.
    drawMeshes(cam, world, viewProj, cw);
    if (blobShadows) drawBlobShadows(world, viewProj, cam);
    drawTrails(world, viewProj, cam);
    drawParticles(cam, viewProj, particles, batches, batchCount);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    pending_ = {true, target, dest, effects, vx, vy, vw, vh, &cam};
    // The image is read back as a texture next: let the driver start drawing it now.
    if (software_ && (target != dest || effects)) glFlush();
}

// Completes the camera left by drawCamera; without one it does nothing. beginFrame, drawCamera,
// uiBegin, endFrame and readPixels call it first, so a new method that draws to or reads the frame
// needs to do the same.
void GlRenderer::finishCamera() {
    if (!pending_.active) return;
    PendingCamera p = pending_;
    // Cleared before the work starts, so the record cannot be carried out twice. It is also
    // dropped when the renderer was shut down in between, as its targets are gone then.
    pending_ = {};
    if (!ready_) return;
    // Resolving comes before the effects, because dest is the frame that the first effect reads.
    if (p.target != p.dest) resolveSmoothing(*p.target, *p.dest, p.vx, p.vy, p.vw, p.vh);
    if (p.effects) applyEffects(*p.cam, *p.dest);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width_, height_);
}

// True only if the effect is known and its program is available; asking may build it.
bool GlRenderer::hasEffect(const std::string& name) {
    auto it = effects_.find(name);
    return it != effects_.end() && it->second.get(gles_);
}

// Draws src over the bound framebuffer with the screen triangle. The program must be current
// already, since glUniform1i acts on the current one, and the caller sets viewport, scissor and
// blending.
void GlRenderer::screenPass(ShaderProgram& prog, GLuint src) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, src);
    glUniform1i(prog.uniform("_MainTex"), 0);
    glBindVertexArray(screenVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    ++stats_.drawCalls;
}

// Runs the camera's effects one after another, swapping between effectA_ and effectB_. Three
// effects go from A to B, from B to A, and from A into the frame. The scissor left on by the steps
// before keeps the result inside the camera's rectangle.
void GlRenderer::applyEffects(const CameraView& cam, Target& source) {
    std::vector<const EffectPass*>& passes = passes_;
    // A member list, so its memory is kept from frame to frame. It holds pointers into cam.effects
    // and is of use only during this call.
    passes.clear();
    for (const auto& e : cam.effects)
        if (hasEffect(e.shader)) passes.push_back(&e);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // Full-frame viewport so texture coordinates match; the scissor keeps the camera's rectangle.
    glViewport(0, 0, width_, height_);
    Target* src = &source;
    for (size_t i = 0; i < passes.size(); ++i) {
        bool last = i + 1 == passes.size();
        // The destination is a different frame from the one being sampled, as reading and writing
        // the same texture is undefined in OpenGL.
        Target* dst = last ? &out() : (src == &effectA_ ? &effectB_ : &effectA_);
        glBindFramebuffer(GL_FRAMEBUFFER, dst->fbo);
        ShaderProgram& prog = *effects_.at(passes[i]->shader).get(gles_);  // built: the passes have hasEffect
        prog.use();
        for (const auto& [n, v] : passes[i]->vectors) {
            GLint loc = prog.uniform(n);
            // A negative location means the program has no such uniform; the value is passed over.
            if (loc >= 0) glUniform4f(loc, v.x, v.y, v.z, v.w);
        }
        for (const auto& [n, f] : passes[i]->floats) {
            GLint loc = prog.uniform(n);
            if (loc >= 0) glUniform1f(loc, f);
        }
        screenPass(prog, src->color);
        ++stats_.effectPasses;
        src = dst;
    }
}

// ---- canvases ---------------------------------------------------------------

void GlRenderer::uiBegin() {
    // Canvases lie on top of the scene, so the camera's edges and effects have to be in the frame
    // before they are drawn.
    finishCamera();
    if (!ready_) return ui_.discard();
    ui_.begin(out().fbo, width_, height_, textures_.white(), stats_.drawCalls);
}

void GlRenderer::uiTriangles(GLuint tex, const UiVertex2D* v, size_t count) {
    if (ready_) ui_.triangles(tex, v, count);
}

void GlRenderer::uiQuad(GLuint tex, const UiVertex2D* q) {
    // The corners are expected in order around the quad; it is split along the diagonal from
    // corner 0 to corner 2.
    const UiVertex2D six[6] = {q[0], q[1], q[2], q[0], q[2], q[3]};
    uiTriangles(tex, six, 6);
    ++stats_.uiQuads;
}

void GlRenderer::uiClip(int x, int y, int w, int h) {
    if (ready_) ui_.clip(x, y, w, h);
}

void GlRenderer::uiEnd() {
    if (ready_) ui_.end();
}

// Returns the glyph atlas texture, creating it on first use and uploading the rows changed since
// the last call. Besides its direct callers, the beforeDraw hook set in init calls it just before
// text is drawn. Returns 0 while the renderer is not ready.
GLuint GlRenderer::glyphTexture() {
    if (!ready_) return 0;
    const int n = TextEngine::AtlasSize;
    if (!glyphTex_) {
        glGenTextures(1, &glyphTex_);
        glBindTexture(GL_TEXTURE_2D, glyphTex_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Storage only: the rows glyphs are written to (and the empty rows
        // around them) are uploaded below, so the rest costs the driver nothing.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, n, n, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
        linearClampBoundTexture();
        // Sampled as white with the coverage as alpha.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    }
    int y0, y1;
    if (text_.takeDirtyRows(y0, y1)) {
        glBindTexture(GL_TEXTURE_2D, glyphTex_);
        // Rows are one byte per pixel, so the default alignment of four is not assumed.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // y1 is the row after the last changed one. Whole rows are sent because they lie one after
        // another in the atlas, with row y0 starting at byte y0 * n.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, n, y1 - y0, GL_RED, GL_UNSIGNED_BYTE,
                        text_.atlas() + static_cast<size_t>(y0) * n);
    }
    return glyphTex_;
}

// ---- resources ----------------------------------------------------------------

GLuint GlRenderer::whiteTexture() const { return textures_.white(); }

GLuint GlRenderer::texture(const std::string& name) {
    // No file is looked up before init or after shutdown; the white texture's name is returned
    // instead.
    return ready_ ? textures_.texture(name) : textures_.white();
}

GLuint GlRenderer::sprite(const std::string& name) {
    return ready_ ? textures_.sprite(name) : textures_.white();
}

Vec2 GlRenderer::spriteSize(const std::string& name) {
    // Callers that divide by the size have to allow for zero while the renderer is not ready.
    return ready_ ? textures_.spriteSize(name) : Vec2(0, 0);
}

// ---- finishing ---------------------------------------------------------------

void GlRenderer::endFrame() {
    // Completes the last camera even if no canvas followed it.
    finishCamera();
    // Only offscreen drawing needs the copy into the window; otherwise the image is there already.
    // Presenting the window is left to the caller.
    if (!ready_ || !offscreen_ || !frame_.fbo) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::finish() {
    // Blocks until the driver has carried out all the commands given so far.
    if (ready_) glFinish();
}

// Returns the frame as RGBA bytes with the top row first. When it returns false, the outputs are
// left unchanged. Without an offscreen frame it reads the window's back buffer, whose contents are
// undefined after a swap, so it has to be called before that.
bool GlRenderer::readPixels(std::vector<uint8_t>& rgba, int& w, int& h) {
    finishCamera();
    if (!ready_ || width_ <= 0) return false;
    w = width_;
    h = height_;
    std::vector<uint8_t> raw(static_cast<size_t>(w) * h * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, out().fbo);
    if (!offscreen_) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(w) * 4;
    // OpenGL delivers the bottom row first, so rows are copied in reverse: in an image three rows
    // high, row 0 comes from raw row 2.
    for (int y = 0; y < h; ++y) std::memcpy(&rgba[static_cast<size_t>(y) * row], &raw[static_cast<size_t>(h - 1 - y) * row], row);
    return true;
}

bool GlRenderer::saveScreenshot(const std::string& file, std::string& err) {
    std::vector<uint8_t> px;
    int w, h;
    // w and h are set once readPixels succeeds, so nothing below may run without that.
    if (!readPixels(px, w, h)) return err = "no frame to save", false;
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;  // the window shows no transparency
    // The last argument is the length of a row in bytes; the rows are packed without gaps.
    if (!stbi_write_png(file.c_str(), w, h, 4, px.data(), w * 4)) return err = "cannot write " + file, false;
    return true;
}

} // namespace eng::sdl
