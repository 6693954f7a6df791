/*
 * Stores an image effect's parameters by name and loads them from data. Floats and vectors share
 * one Vec4 slot per name, with isFloat telling which setter wrote last. The loader goes through
 * the same setters, so a repeated name replaces its value instead of adding an entry.
 */
#include "engine/render/image_effect.h"

#include "engine/core/component.h"
#include "engine/core/log.h"

namespace eng {

// ---- image effects --------------------------------------------------------------

const ImageEffect::Param* ImageEffect::find(const std::string& name) const {
    // The pointer refers into params, so adding a parameter can invalidate it.
    for (auto& p : params)
        if (p.name == name) return &p;
    return nullptr;
}

void ImageEffect::setFloat(const std::string& name, float v) {
    for (auto& p : params)
        if (p.name == name) {
            p.value = Vec4(v, 0, 0, 0);
            p.isFloat = true;
            return;
        }
    params.push_back({name, Vec4(v, 0, 0, 0), true});
}

void ImageEffect::setVector(const std::string& name, const Vec4& v) {
    for (auto& p : params)
        if (p.name == name) {
            p.value = v;
            p.isFloat = false;
            return;
        }
    params.push_back({name, v, false});
}

float ImageEffect::getFloat(const std::string& name, float fallback) const {
    const Param* p = find(name);
    // A parameter stored as a vector yields its x here, whatever isFloat says.
    return p ? p->value.x : fallback;
}

Vec4 ImageEffect::getVector(const std::string& name, const Vec4& fallback) const {
    const Param* p = find(name);
    return p ? p->value : fallback;
}

void ImageEffect::describe(ClassInfo<ImageEffect>& c) {
    c.field("shader", &ImageEffect::shader)
        .field("enabled", &ImageEffect::enabled)
        .field("params", [](ImageEffect& e, const Json& j, LoadContext&, std::string& err) {
            // Entries are merged into the existing parameters. When one is rejected, those read
            // before it stay set.
            if (!j.is_object()) return err = std::string("expected an object of parameters, got ") + jsonTypeName(j), false;
            for (auto it = j.begin(); it != j.end(); ++it) {
                const Json& v = it.value();
                if (v.is_number()) {
                    e.setFloat(it.key(), v.get<float>());
                    continue;
                }
                // Components the array leaves out stay 0: [0.5, 0.5] becomes (0.5, 0.5, 0, 0).
                Vec4 vec(0);
                if (!v.is_array() || v.empty() || v.size() > 4) {
                    err = it.key() + ": expected a number or 1 to 4 numbers";
                    return false;
                }
                for (size_t i = 0; i < v.size(); ++i) {
                    if (!v[i].is_number()) return err = it.key() + ": expected numbers", false;
                    vec[static_cast<int>(i)] = v[i].get<float>();
                }
                e.setVector(it.key(), vec);
            }
            return true;
        });
}

}  // namespace eng
