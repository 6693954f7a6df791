#pragma once
// Anything whose opacity can be faded (images, texts, canvas groups).
namespace eng {

class Fadable {
public:
    virtual ~Fadable() = default;
    virtual float fadeAlpha() const = 0;
    virtual void setFadeAlpha(float a) = 0;
};

} // namespace eng
