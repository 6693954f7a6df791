#pragma once
// Cameras: placement and projection, conversions between world, viewport and
// screen points, view planes, and the image effects the renderer applies.
//
// Conventions: the camera looks along its local +Z, screen right is its local
// +X and screen up its local +Y (left-handed view space). Viewport points run
// 0..1 from the bottom-left corner of the camera's rectangle; screen points are
// pixels from the bottom-left corner of the screen; in both, z is the distance
// in front of the camera in world units.
#include <array>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/physics/bounds.h"

namespace eng {

// The drawable area, in pixels; set by the backend (1280 × 720 until then).
class Screen {
public:
    static constexpr int DefaultWidth = 1280;
    static constexpr int DefaultHeight = 720;
    static int width();
    static int height();
    static void setSize(int width, int height);
    static float dpi();
    static void setDpi(float dpi);
    static void reset();  // back to the defaults (each new runtime does this)
};

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};  // unit length
    Vec3 getPoint(float distance) const { return origin + direction * distance; }
};

// dot(normal, p) + distance == 0 on the plane; the normal side is positive.
struct Plane {
    Vec3 normal{0, 1, 0};
    float distance = 0;
    Plane() = default;
    Plane(const Vec3& n, float d) : normal(n), distance(d) {}
    Plane(const Vec3& n, const Vec3& point);
    float getDistanceToPoint(const Vec3& p) const { return glm::dot(normal, p) + distance; }
    bool getSide(const Vec3& p) const { return getDistanceToPoint(p) > 0; }
    // Distance along the ray to the plane; false when parallel or behind.
    bool raycast(const Ray& ray, float& enter) const;
};

// A full-screen pass after the camera has drawn: a named shader and its
// parameters (floats and vectors by name), e.g. "Unlit/RadialBlur" with
// "_Center" and "_BlurScale".
struct ImageEffect {
    struct Param {
        std::string name;
        Vec4 value{0, 0, 0, 0};
        bool isFloat = true;
    };
    std::string shader;
    bool enabled = true;
    std::vector<Param> params;

    void setFloat(const std::string& name, float v);
    void setVector(const std::string& name, const Vec4& v);
    float getFloat(const std::string& name, float fallback = 0) const;
    Vec4 getVector(const std::string& name, const Vec4& fallback = Vec4(0)) const;
    const Param* find(const std::string& name) const;

    // {"shader": "Unlit/RadialBlur", "enabled": true,
    //  "params": {"_BlurScale": 0.02, "_Center": [0.5, 0.5, 0, 0]}}
    static void describe(ClassInfo<ImageEffect>& c);
};

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
    COMPONENT(Camera)
public:
    float fieldOfView = 60;      // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view height in world units
    float depth = 0;             // drawing order: lower first
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.192f, 0.302f, 0.475f, 0};
    LayerMask cullingMask = ~0u;
    Vec4 rect{0, 0, 1, 1};       // viewport rectangle: x, y, width, height in 0..1
    std::vector<ImageEffect> imageEffects;

    // The first enabled camera tagged "MainCamera"; nullptr when none.
    static Camera* main();
    // Enabled cameras, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();
    static int allCamerasCount();
    // Enabled cameras in drawing order (depth, then enable order), into `out`.
    static void camerasByDepth(std::vector<Camera*>& out);

    // Width ÷ height of the camera's pixel rectangle unless set.
    float aspect() const;
    void setAspect(float a);
    void resetAspect();
    Vec4 pixelRect() const;  // x, y, width, height in pixels
    int pixelWidth() const;
    int pixelHeight() const;

    Mat4 projectionMatrix() const;     // clip z -1..1 (OpenGL range)
    Mat4 worldToCameraMatrix() const;  // the view matrix
    Mat4 cameraToWorldMatrix() const;
    Mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Vec3 ScreenToViewportPoint(const Vec3& screen) const;
    Vec3 ViewportToScreenPoint(const Vec3& viewport) const;
    // From the near plane through the point.
    Ray ViewportPointToRay(const Vec3& viewport) const;
    Ray ScreenPointToRay(const Vec3& screen) const;

    ImageEffect& addImageEffect(const std::string& shader);  // the existing one when present
    ImageEffect* findImageEffect(const std::string& shader);
    bool removeImageEffect(const std::string& shader);

    // Takes every setting of another camera (not its placement).
    void CopyFrom(const Camera& other);

    void OnEnable() override;
    void OnDisable() override;

private:
    float aspectOverride_ = 0;
};

class GeometryUtility {
public:
    // The six planes of the view volume, normals inward, in the order left,
    // right, bottom, top, near, far.
    static std::array<Plane, 6> CalculateFrustumPlanes(const Camera& camera);
    static std::array<Plane, 6> CalculateFrustumPlanes(const Mat4& worldToClip);
    // True when the box lies inside or touches the volume the planes bound
    // (conservative: a box near a corner outside may still count as inside).
    static bool TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& bounds);
    // True when the sphere lies inside or touches the volume (conservative in the same way).
    static bool TestPlanesSphere(const std::array<Plane, 6>& planes, const Vec3& center, float radius);
};

}  // namespace eng

ENUM_NAMES(eng::CameraClearFlags, {eng::CameraClearFlags::Skybox, "Skybox"},
           {eng::CameraClearFlags::SolidColor, "SolidColor"}, {eng::CameraClearFlags::Depth, "Depth"},
           {eng::CameraClearFlags::Nothing, "Nothing"})
