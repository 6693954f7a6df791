#pragma once
// A full-screen radial blur on a camera's image: the "Unlit/RadialBlur"
// image effect around the screen centre with strength SampleStrength / 100.
// The effect entry on the camera plays the part of the material: made at
// start (or on first use), rebuilt by Reset, removed when the component goes.
// A class-wide switch (open, close, isOpen) drives the one blur in _instance.
#include <string>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"

namespace game {

class RadialBlur : public eng::Component {
    COMPONENT(RadialBlur)
public:
    static constexpr const char* ShaderName = "Unlit/RadialBlur";

    static eng::Ref<RadialBlur> _instance;

    std::string RadialBlurShader = ShaderName;
    float SampleDist = 0.6f;
    float SampleStrength = 2.0f;
    bool isSupported = true;

    static void open();
    static void close();
    static bool isOpen();

    bool CheckSupport() const;
    bool IsSupported() const { return isSupported; }
    bool Supported() const { return CheckSupport(); }
    void CreateMaterials();
    void Reset();
    // The camera's effect entry while the material exists, else null.
    eng::ImageEffect* RadialBlurMaterial() const;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    eng::Camera* camera() const { return getComponent<eng::Camera>(); }
    void setEffectEnabled(bool on);
    bool hasMaterial_ = false;
};

}  // namespace game
