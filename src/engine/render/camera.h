#pragma once
// Cameras: placement and projection, conversions between world, viewport and
// screen points, view planes, and the image effects the renderer applies.
//
// Conventions: the camera looks along its local +Z, screen right is its local
// +X and screen up its local +Y (left-handed view space). Viewport points run
// 0..1 from the bottom-left corner of the camera's rectangle; screen points are
// pixels from the bottom-left corner of the screen; in both, z is the distance
// in front of the camera in world units.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/render/geometry_utility.h"
#include "engine/render/image_effect.h"
#include "engine/render/ray.h"
#include "engine/render/screen.h"

namespace eng {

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

    Vec3 worldToViewportPoint(const Vec3& world) const;
    Vec3 worldToScreenPoint(const Vec3& world) const;
    Vec3 viewportToWorldPoint(const Vec3& viewport) const;
    Vec3 screenToWorldPoint(const Vec3& screen) const;
    Vec3 screenToViewportPoint(const Vec3& screen) const;
    Vec3 viewportToScreenPoint(const Vec3& viewport) const;
    // From the near plane through the point.
    Ray viewportPointToRay(const Vec3& viewport) const;
    Ray screenPointToRay(const Vec3& screen) const;

    ImageEffect& addImageEffect(const std::string& shader);  // the existing one when present
    ImageEffect* findImageEffect(const std::string& shader);
    bool removeImageEffect(const std::string& shader);

    // Takes every setting of another camera (not its placement).
    void copyFrom(const Camera& other);

    void OnEnable() override;
    void OnDisable() override;

private:
    float aspectOverride_ = 0;
};

}  // namespace eng

ENUM_NAMES(eng::CameraClearFlags, {eng::CameraClearFlags::Skybox, "Skybox"},
           {eng::CameraClearFlags::SolidColor, "SolidColor"}, {eng::CameraClearFlags::Depth, "Depth"},
           {eng::CameraClearFlags::Nothing, "Nothing"})
