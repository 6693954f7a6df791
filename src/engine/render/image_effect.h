#pragma once
#include <string>
#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/math.h"

namespace eng {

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

}  // namespace eng
