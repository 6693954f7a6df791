/*
 * Keeps the list of enabled cameras for the current runtime and converts points between world,
 * viewport and screen. Cameras enter and leave the list in OnEnable and OnDisable, and main(),
 * allCameras() and camerasByDepth() read it. The conversions build on each other: screen points
 * pass through the viewport, where the camera's rectangle runs from 0 to 1, and z carries the
 * distance along the view direction. The projection takes its inputs through the safe helpers, so
 * zero or reversed settings do not make it divide by zero.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/finite_check.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"

namespace eng {

// ---- the camera list ---------------------------------------------------------------

namespace {

// Held as a runtime service, so another runtime has its own list. The pointers are not owned;
// OnDisable must remove a camera before it goes away.
class CameraList : public Service {
public:
    explicit CameraList(Runtime&) {}
    std::vector<Camera*> cameras;
};

// Lookups pass false and get null when no camera has registered yet; only OnEnable creates the
// list.
CameraList* cameraList(bool create) {
    Runtime* rt = Runtime::current();
    if (!rt) return nullptr;
    return create ? &rt->service<CameraList>() : rt->findService<CameraList>();
}

// Takes a number, one name or a list of names, and writes m only on success. The number 5 selects
// layers 0 and 2.
bool readCullingMask(LayerMask& m, const Json& j, std::string& err) {
    if (j.is_number_integer()) {
        // The cast keeps the low bits, so -1 selects every layer.
        m = static_cast<LayerMask>(j.get<int64_t>());
        return true;
    }
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // These two words work only as a single string; inside a list they are looked up as layer
        // names.
        if (s == "Everything") return m = ~0u, true;
        if (s == "Nothing") return m = 0, true;
        int l = Layers::nameToLayer(s);
        if (l < 0) return err = "unknown layer \"" + s + "\"", false;
        m = 1u << l;
        return true;
    }
    if (j.is_array()) {
        LayerMask out = 0;
        for (auto& e : j) {
            if (!e.is_string()) return err = "expected layer names", false;
            int l = Layers::nameToLayer(e.get<std::string>());
            if (l < 0) return err = "unknown layer \"" + e.get<std::string>() + "\"", false;
            out |= 1u << l;
        }
        m = out;
        return true;
    }
    err = std::string("expected a layer mask (number, layer name or list of names), got ") + jsonTypeName(j);
    return false;
}

}  // namespace

void Camera::describe(ClassInfo<Camera>& c) {
    c.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("depth", &Camera::depth)
        .field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("cullingMask",
               [](Camera& cam, const Json& j, LoadContext&, std::string& err) {
                   return readCullingMask(cam.cullingMask, j, err);
               })
        .field("rect", &Camera::rect)
        .field("imageEffects", &Camera::imageEffects);
}
REGISTER_COMPONENT(Camera)

void Camera::OnEnable() {
    // The check keeps a camera from being listed twice. A camera enabled again goes to the end,
    // which matters for main() and for ties in depth.
    if (auto* l = cameraList(true))
        if (std::find(l->cameras.begin(), l->cameras.end(), this) == l->cameras.end()) l->cameras.push_back(this);
}

void Camera::OnDisable() {
    if (auto* l = cameraList(false)) std::erase(l->cameras, this);
}

// Takes the first tagged camera in the order of enabling; depth plays no part.
Camera* Camera::main() {
    auto* l = cameraList(false);
    if (!l) return nullptr;
    for (Camera* c : l->cameras)
        if (c->gameObject()->compareTag("MainCamera")) return c;
    return nullptr;
}

// Returns the live list, so a loop that enables or disables cameras must work on a copy, such as
// the one camerasByDepth() fills.
const std::vector<Camera*>& Camera::allCameras() {
    static const std::vector<Camera*> none;
    auto* l = cameraList(false);
    return l ? l->cameras : none;
}

int Camera::allCamerasCount() { return static_cast<int>(allCameras().size()); }

void Camera::camerasByDepth(std::vector<Camera*>& out) {
    const auto& all = allCameras();
    out.assign(all.begin(), all.end());
    // Lowest depth first. The stable sort leaves cameras of equal depth in the order they were
    // enabled.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
}

// ---- geometry ----------------------------------------------------------------------

namespace {
// A NaN fails the comparison too and gives the minimum.
float safeNear(const Camera& c) { return c.nearClipPlane > 1e-4f ? c.nearClipPlane : 1e-4f; }
float safeFar(const Camera& c) {
    float n = safeNear(c);
    return c.farClipPlane > n + 1e-4f ? c.farClipPlane : n + 1e-4f;
}
// The projection needs the tangent of half this angle, which is 0 at 0 degrees and has no finite
// value at 180.
float safeFov(const Camera& c) { return std::clamp(c.fieldOfView, 1e-3f, 179.f); }
// A size of 0 (or NaN) would make the projection divide by zero; the sign is kept (a negative size flips the view).
float safeOrthoSize(const Camera& c) {
    float h = c.orthographicSize;
    // Written as a negated >= so that NaN is caught as well; a plain < would let it through.
    if (!(std::fabs(h) >= 1e-4f)) return h < 0 ? -1e-4f : 1e-4f;
    return h;
}
}  // namespace

// Scales the fractions in rect to pixels as x, y, width, height: (0.5, 0, 0.5, 1) on a 1920 by
// 1080 screen gives (960, 0, 960, 1080).
Vec4 Camera::pixelRect() const {
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    return {rect.x * w, rect.y * h, rect.z * w, rect.w * h};
}
int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().z)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().w)); }

// A set override wins; otherwise the ratio follows the pixel rectangle, and an empty one gives 1
// to avoid dividing by zero.
float Camera::aspect() const {
    if (aspectOverride_ > 0) return aspectOverride_;
    Vec4 r = pixelRect();
    return r.w > 0 && r.z > 0 ? r.z / r.w : 1.f;
}
void Camera::setAspect(float a) {
    if (!checkFinite(a, *this, "Camera", "aspect")) return;
    // Zero stands for no override, so a value of 0 or less has the same effect as resetAspect().
    aspectOverride_ = a > 0 ? a : 0;
}
void Camera::resetAspect() { aspectOverride_ = 0; }

// Leaves the object's scale out, so a scaled parent does not stretch the view.
Mat4 Camera::cameraToWorldMatrix() const {
    const Transform& t = transform();
    return glm::translate(Mat4(1.f), t.position()) * glm::mat4_cast(t.rotation());
}

// The inverse of cameraToWorldMatrix(), with the steps undone in reverse order. The conjugate
// equals the inverse only for a unit quaternion, so the rotation must be normalised.
Mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    return glm::mat4_cast(glm::conjugate(t.rotation())) * glm::translate(Mat4(1.f), -t.position());
}

Mat4 Camera::projectionMatrix() const {
    float n = safeNear(*this), f = safeFar(*this), a = aspect();
    if (orthographic) {
        // The size is half the view height: size 5 at aspect 2 shows 10 units by 20.
        float h = safeOrthoSize(*this), w = h * a;
        return glm::orthoLH_NO(-w, w, -h, h, n, f);
    }
    return glm::perspectiveLH_NO(safeFov(*this) * math::Deg2Rad, a, n, f);
}

// The z returned is the distance along the view direction, not clip depth, because
// viewportToWorldPoint() needs it to go back. It is negative for points behind the camera.
Vec3 Camera::worldToViewportPoint(const Vec3& world) const {
    Vec4 cam = worldToCameraMatrix() * Vec4(world, 1);
    Vec4 clip = projectionMatrix() * cam;
    float w = clip.w;
    // In perspective w is 0 for points in the camera's own plane; the nudge keeps its sign and
    // avoids the division by zero.
    if (std::fabs(w) < 1e-7f) w = w < 0 ? -1e-7f : 1e-7f;
    return {(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, cam.z};
}

Vec3 Camera::viewportToScreenPoint(const Vec3& v) const {
    Vec4 r = pixelRect();
    return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

Vec3 Camera::screenToViewportPoint(const Vec3& s) const {
    Vec4 r = pixelRect();
    // An empty rectangle gives 0 instead of dividing by zero.
    return {r.z != 0 ? (s.x - r.x) / r.z : 0.f, r.w != 0 ? (s.y - r.y) / r.w : 0.f, s.z};
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const { return viewportToScreenPoint(worldToViewportPoint(world)); }

Vec3 Camera::viewportToWorldPoint(const Vec3& v) const {
    // In perspective the view grows with distance: 60 degrees at z = 10 gives a half height of
    // about 5.77. In orthographic view it is the same at all distances.
    float halfH = orthographic ? orthographicSize : std::tan(safeFov(*this) * 0.5f * math::Deg2Rad) * v.z;
    float halfW = halfH * aspect();
    Vec3 local((v.x * 2 - 1) * halfW, (v.y * 2 - 1) * halfH, v.z);
    return transform().position() + transform().rotation() * local;
}

Vec3 Camera::screenToWorldPoint(const Vec3& s) const { return viewportToWorldPoint(screenToViewportPoint(s)); }

// The ray starts on the near plane, whatever v.z holds. In perspective it points away from the
// camera's position through that start; orthographic rays all run along the view direction.
Ray Camera::viewportPointToRay(const Vec3& v) const {
    Ray r;
    r.origin = viewportToWorldPoint({v.x, v.y, safeNear(*this)});
    if (orthographic) {
        r.direction = transform().rotation() * Vec3(0, 0, 1);
    } else {
        Vec3 d = r.origin - transform().position();
        float len = glm::length(d);
        r.direction = len > 0 ? d / len : transform().rotation() * Vec3(0, 0, 1);
    }
    return r;
}

Ray Camera::screenPointToRay(const Vec3& s) const { return viewportPointToRay(screenToViewportPoint(s)); }

// Returns the existing entry if the shader is already listed, with its settings untouched. Use the
// reference at once, since adding or removing effects may move the entries.
ImageEffect& Camera::addImageEffect(const std::string& shader) {
    if (ImageEffect* e = findImageEffect(shader)) return *e;
    imageEffects.push_back(ImageEffect{});
    imageEffects.back().shader = shader;
    return imageEffects.back();
}

ImageEffect* Camera::findImageEffect(const std::string& shader) {
    for (auto& e : imageEffects)
        if (e.shader == shader) return &e;
    return nullptr;
}

// Removes all entries with this shader, as imageEffects can also be filled directly and may hold
// duplicates.
bool Camera::removeImageEffect(const std::string& shader) {
    return std::erase_if(imageEffects, [&](const ImageEffect& e) { return e.shader == shader; }) > 0;
}

// Copies the view settings, including an aspect override, but not the transform or the place in
// the camera list.
void Camera::copyFrom(const Camera& o) {
    fieldOfView = o.fieldOfView;
    nearClipPlane = o.nearClipPlane;
    farClipPlane = o.farClipPlane;
    orthographic = o.orthographic;
    orthographicSize = o.orthographicSize;
    depth = o.depth;
    clearFlags = o.clearFlags;
    backgroundColor = o.backgroundColor;
    cullingMask = o.cullingMask;
    rect = o.rect;
    imageEffects = o.imageEffects;
    aspectOverride_ = o.aspectOverride_;
}

}  // namespace eng
