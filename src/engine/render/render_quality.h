#pragma once
// The picture settings the renderer reads from the settings store every
// frame, so a change shows at the next one: how edges are smoothed and which
// shadows are drawn. A stored value that is out of range or not a whole
// number reads as the default, with one error line until it changes.
#include <string>

namespace eng {

class RenderQuality {
public:
    // 0 off, 1 multisampling, 2 the image filter.
    static constexpr const char* AntiAliasingKey = "brawler.options.antiAliasing";
    // 0 none, 1 blob shadows only, 2 blobs and the shadow map (the default).
    static constexpr const char* ShadowsKey = "brawler.options.shadows";
    enum Shadows : int { ShadowsOff = 0, ShadowsBlob = 1, ShadowsFull = 2 };

    static int shadows();
    static bool blobShadows() { return shadows() >= ShadowsBlob; }
    static bool mapShadows() { return shadows() >= ShadowsFull; }
    // What a missing anti-aliasing setting means. The renderer sets it for its
    // context (multisampling on OpenGL ES, the filter on desktop OpenGL) so
    // that what the options show is what is drawn; 1 until then.
    static int defaultAntiAliasing();
    static void setDefaultAntiAliasing(int mode);

    // The stored whole number under `key` when it lies in lo..hi, else `fallback`
    // (reported once per key and value when something else is stored).
    static int readSetting(const char* key, int lo, int hi, int fallback);
};

}  // namespace eng
