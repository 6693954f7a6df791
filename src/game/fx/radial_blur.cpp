/*
 * Keeps one image-effect entry on the camera of its own object in step with this component.
 * CreateMaterials adds the entry if it is absent, LateUpdate refreshes its parameters each frame,
 * and enabling or disabling the component switches it. The static open and close work through
 * _instance, which is set by Start or by open itself.
 */
#include "game/fx/radial_blur.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/image_effect_support.h"

namespace game {

eng::Ref<RadialBlur> RadialBlur::_instance;

namespace {
// Clears the static reference on a runtime reset, so a new run does not begin with the previous
// run's blur.
[[maybe_unused]] const bool g_reset = [] {
    eng::Runtime::addResetHook([] { RadialBlur::_instance = nullptr; });
    return true;
}();
}  // namespace

void RadialBlur::describe(eng::ClassInfo<RadialBlur>& c) {
    // Two field names lead to the same member, so data using either one sets the shader.
    c.field("RadialBlurShader", &RadialBlur::RadialBlurShader)
        .field("_RadialBlurShader", &RadialBlur::RadialBlurShader)
        .field("SampleDist", &RadialBlur::SampleDist)
        .field("SampleStrength", &RadialBlur::SampleStrength)
        .operation("Reset", &RadialBlur::Reset)
        .operation("CreateMaterials", &RadialBlur::CreateMaterials);
}
REGISTER_COMPONENT(RadialBlur)

bool RadialBlur::CheckSupport() const { return eng::ImageEffectSupport::supported(RadialBlurShader); }

eng::ImageEffect* RadialBlur::RadialBlurMaterial() const {
    eng::Camera* cam = camera();
    // Needs both the flag and a matching entry on the camera, so an entry this component did not
    // add is not taken for its own.
    return cam && hasMaterial_ ? cam->findImageEffect(RadialBlurShader) : nullptr;
}

void RadialBlur::CreateMaterials() {
    if (RadialBlurMaterial()) return;
    eng::Camera* cam = camera();
    if (!cam) {
        eng::Log::error("RadialBlur on \"" + gameObject()->name() + "\": no camera to blur");
        return;
    }
    eng::ImageEffect& e = cam->addImageEffect(RadialBlurShader);
    // A component that is disabled when the entry is made must not start blurring.
    e.enabled = isActiveAndEnabled();
    hasMaterial_ = true;
}

void RadialBlur::Reset() {
    // The old entry goes first; otherwise CreateMaterials would find it and return without
    // rebuilding.
    if (eng::Camera* cam = camera(); cam && hasMaterial_) cam->removeImageEffect(RadialBlurShader);
    hasMaterial_ = false;
    CreateMaterials();
}

void RadialBlur::setEffectEnabled(bool on) {
    if (eng::ImageEffect* e = RadialBlurMaterial()) e->enabled = on;
}

void RadialBlur::Start() {
    _instance = this;
    if (!CheckSupport()) isSupported = false;
    CreateMaterials();
}

void RadialBlur::OnEnable() { setEffectEnabled(true); }
void RadialBlur::OnDisable() { setEffectEnabled(false); }

void RadialBlur::LateUpdate() {
    CreateMaterials();
    eng::ImageEffect* e = RadialBlurMaterial();
    if (!e) return;
    e->setVector("_Center", eng::Vec4(0.5f, 0.5f, 0, 0));
    // The default strength of 2 gives a blur scale of 0.02.
    e->setFloat("_BlurScale", SampleStrength / 100.0f);
    e->enabled = true;
}

void RadialBlur::OnDestroy() {
    if (eng::Camera* cam = camera(); cam && hasMaterial_) cam->removeImageEffect(RadialBlurShader);
    hasMaterial_ = false;
}

void RadialBlur::open() {
    if (!_instance && eng::Camera::allCamerasCount() > 0) {
        eng::SceneObject* o = eng::Camera::allCameras().front()->gameObject();
        // An existing blur on the first camera is reused before a new one is added. Storing it at
        // once lets close and isOpen work before its Start has run.
        RadialBlur* b = o->getComponent<RadialBlur>();
        if (!b) b = o->addComponent<RadialBlur>();
        _instance = b;
    }
    if (RadialBlur* b = _instance.get()) b->setEnabled(true);
}

void RadialBlur::close() {
    if (RadialBlur* b = _instance.get()) b->setEnabled(false);
}

bool RadialBlur::isOpen() {
    RadialBlur* b = _instance.get();
    return b && b->enabled();
}

}  // namespace game
