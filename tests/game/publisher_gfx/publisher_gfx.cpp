// The simulated SDK's overlays and the toast, drawn over a light and a dark
// screen: each lies on top of the screen, and its text stands out from what
// is right behind it.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/platform/simulated_sdk.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/publisher/z_toast.h"
#include "gfx/gfx_fixture.h"
#include "gfx/ui_pixels.h"

namespace gfx {
namespace {

enum class Backdrop { Light, Dark };

// Holds the backdrop and the pixel measurements for the cases below. Pixel rows count upwards from
// the bottom of the screen, so a box's y0 is its lower edge and H - 5 lies near the top.
class PublisherGfx : public GfxTest {
protected:
    // A game screen below the overlays: a full-screen panel of one colour.
    void backdrop(Backdrop b) {
        // The tests find this root by its name to destroy it after each pass; a changed name has
        // to be changed there too.
        auto* root = eng::SceneObject::create("Screen");
        root->addComponent<eng::RectTransform>();
        auto* canvas = root->addComponent<eng::Canvas>();
        canvas->setRenderMode(eng::RenderMode::ScreenSpaceOverlay);
        // Must stay below the sorting orders of the overlays; the toast's canvas, for one, has 99.
        canvas->setSortingOrder(50);
        auto* panel = eng::SceneObject::create("Panel", root);
        auto* r = panel->addComponent<eng::RectTransform>();
        // Anchors at opposite corners with a zero size delta stretch the panel over its whole
        // parent at whatever size the target has.
        r->setAnchors({0, 0}, {1, 1});
        r->setSizeDelta({0, 0});
        auto* img = panel->addComponent<eng::Image>();
        img->setColor(b == Backdrop::Light ? eng::Color(0.96f, 0.96f, 0.93f, 1) : eng::Color(0.04f, 0.04f, 0.06f, 1));
        // The same colour in 8-bit steps: 0.96 * 255 is about 245, 0.93 * 255 about 237, 0.04 *
        // 255 about 10 and 0.06 * 255 about 15. Change both lines together, or isScreen stops
        // recognising the backdrop.
        screen = b == Backdrop::Light ? Rgb{245, 245, 237} : Rgb{10, 10, 15};
    }
    Box boxOf(eng::SceneObject* o) { return screenBox(o, W, H); }
    // Luminances row by row from the bottom, with x1 and y1 left out. The order is fixed, so two
    // calls on the same box can be compared index by index, as the video test does.
    std::vector<double> lums(Box b) {
        std::vector<double> out;
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x) out.push_back(luminance(at(x, y)));
        return out;
    }
    // What a reader sees in a box holding text on a plain ground: the ground
    // is the most common shade, the text the shade farthest from it.
    struct Legibility {
        // A ratio of 1 is the contrast of a shade with itself, so a box without pixels fails every
        // legibility limit.
        double ground = 0, text = 0, ratio = 1;
        size_t textPixels = 0;  // pixels at least 3:1 off the ground
    };
    // The ground is the median luminance. That is the plain ground shade only while it fills more
    // than half of the box, so callers pass boxes in which the glyphs are the smaller part.
    Legibility legibility(Box b) {
        std::vector<double> l = lums(b);
        Legibility g;
        // An empty box has no middle element to read.
        if (l.empty()) return g;
        std::vector<double> sorted = l;
        // Only the middle element has to be in its sorted place, so a full sort is not needed.
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        g.ground = sorted[sorted.size() / 2];
        for (double v : l) {
            if (std::abs(v - g.ground) > std::abs(g.text - g.ground)) g.text = v;
            if (contrast(v, g.ground) >= 3) ++g.textPixels;
        }
        g.ratio = contrast(g.text, g.ground);
        return g;
    }
    // A point well inside an element, away from its text.
    Rgb edgeOf(Box b) { return at(b.x0 + 3, b.y0 + 3); }
    // Each channel may be off by up to 7 steps, which absorbs rounding and blending: on the light
    // screen a red of 238 still counts as the screen, 237 does not.
    bool isScreen(Rgb p) const {
        return std::abs(p.r - screen.r) < 8 && std::abs(p.g - screen.g) < 8 && std::abs(p.b - screen.b) < 8;
    }
    // The name may be a path with slashes below the SDK screen's own object, such as
    // "Interstitial/Card/Close".
    eng::SceneObject* sdkPart(const std::string& name) {
        return eng::SimulatedSdkScreen::get().gameObject()->findChild(name);
    }
    // The time scale is static state, and the video test sets it to 0; it is put back here however
    // the test ended.
    void TearDown() override {
        eng::Time::setTimeScale(1);
        GfxTest::TearDown();
    }
    // The backdrop's colour as last set by backdrop(); isScreen compares against it, so backdrop()
    // has to run first.
    Rgb screen{};
};

}  // namespace

// Each case draws over both backdrops; the fixture's parameter picks the
// drawing target.
class OverlayGfx : public PublisherGfx {};

// The point 30 pixels up in the middle is sampled before, and again after the banner is closed.
// The banner is more than 40 pixels high, so that point lies under it while it is shown.
TEST_P(OverlayGfx, TheBannerSitsOnTopAlongTheBottomWithReadableText) {
    for (Backdrop b : {Backdrop::Light, Backdrop::Dark}) {
        SCOPED_TRACE(b == Backdrop::Light ? "light" : "dark");
        backdrop(b);
        frame();
        EXPECT_TRUE(isScreen(at(W / 2, 30))) << "nothing covers the screen before the banner";
        eng::SimulatedSdkScreen::get().showBanner();
        frame();
        save(std::string("sdk_banner_") + (b == Backdrop::Light ? "light" : "dark"));
        Box banner = boxOf(sdkPart("Banner"));
        EXPECT_EQ(banner.y0, 0);
        EXPECT_GT(banner.y1, 40);
        Rgb strip = edgeOf(banner);
        EXPECT_FALSE(isScreen(strip)) << "the banner is drawn over the screen";
        EXPECT_GT(strip.b, strip.r + 40) << "the banner's blue";
        EXPECT_TRUE(isScreen(at(W / 2, H / 2))) << "the banner leaves the game above it uncovered";
        // The inset leaves out the banner's borders and both ends, so that the label's plain
        // ground makes up most of the box, as the median in legibility needs.
        Box text{banner.x0 + 100, banner.y0 + 10, banner.x1 - 120, banner.y1 - 10};
        Legibility g = legibility(text);
        EXPECT_GE(g.ratio, 4.5) << "ground " << g.ground << " text " << g.text;
        EXPECT_GT(g.textPixels, 150u) << "the label's glyphs";
        eng::SimulatedSdkScreen::get().closeBanner();
        frame();
        EXPECT_TRUE(isScreen(at(W / 2, 30))) << "a closed banner leaves nothing behind";
        // Without this the next pass would have two objects of this name, and the old panel could
        // still be drawn.
        eng::SceneObject::destroy(w.find("Screen"));
    }
}

TEST_P(OverlayGfx, TheInterstitialCoversTheScreenWithACardAndItsCloseButton) {
    for (Backdrop b : {Backdrop::Light, Backdrop::Dark}) {
        SCOPED_TRACE(b == Backdrop::Light ? "light" : "dark");
        backdrop(b);
        eng::SimulatedSdkScreen::get().showInterstitial();
        frame();
        save(std::string("sdk_interstitial_") + (b == Backdrop::Light ? "light" : "dark"));
        // Near the top left, outside the card, where just the dimming lies over the backdrop.
        Rgb corner = at(5, H - 5);
        // The light screen sums to 245 + 245 + 237 = 727, so dimmed it must be under 363. The dark
        // one sums to 35, too little for halving to show, so it is only required not to get
        // brighter than 38.
        if (b == Backdrop::Light) {
            EXPECT_LT(corner.sum(), screen.sum() / 2) << "the screen behind is dimmed";
        } else {
            EXPECT_LE(corner.sum(), screen.sum() + 3) << "a dark screen stays dark";
        }
        Box card = boxOf(sdkPart("Interstitial/Card"));
        Rgb c = edgeOf(card);
        EXPECT_GT(c.r, 180);
        EXPECT_LT(c.b, 60) << "the card's orange";
        // A band 50 pixels high around the card's middle, 40 pixels in from either side.
        Box title{card.x0 + 40, (card.y0 + card.y1) / 2 - 25, card.x1 - 40, (card.y0 + card.y1) / 2 + 25};
        Legibility t = legibility(title);
        // The limit is lower than for the close button because white on a bright orange has little
        // contrast by nature.
        EXPECT_GE(t.ratio, 2.5) << "white on orange: ground " << t.ground << " text " << t.text;
        EXPECT_GT(t.textPixels, 150u);
        Box close = boxOf(sdkPart("Interstitial/Card/Close"));
        Legibility k = legibility(close);
        // Of a possible 765, so the three channels average more than 216.
        EXPECT_GT(edgeOf(close).sum(), 650) << "the light close button";
        EXPECT_GE(k.ratio, 7.0) << "dark 关闭 on the light button";
        EXPECT_GT(k.textPixels, 40u);
        eng::SimulatedSdkScreen::get().closeInterstitial();
        eng::SceneObject::destroy(w.find("Screen"));
        frame();
    }
}

TEST_P(OverlayGfx, TheRewardedVideoCountsDownOnTopEvenWhileTheGameIsPaused) {
    for (Backdrop b : {Backdrop::Light, Backdrop::Dark}) {
        SCOPED_TRACE(b == Backdrop::Light ? "light" : "dark");
        backdrop(b);
        auto& sdk = eng::SimulatedSdkScreen::get();
        // Longer than the 1.2 s stepped below, so that the video is still playing when that is
        // checked.
        sdk.videoSeconds = 5;
        // Set before the video starts: with game time stopped from the outset, the countdown can
        // advance on unscaled time only.
        eng::Time::setTimeScale(0);
        sdk.playVideo("0");
        frame();
        save(std::string("sdk_video_") + (b == Backdrop::Light ? "light" : "dark"));
        EXPECT_LT(at(5, 5).sum(), 120) << "the video covers the screen";
        Box middle{W / 2 - 200, H / 2 - 40, W / 2 + 200, H / 2 + 40};
        Legibility g = legibility(middle);
        EXPECT_GE(g.ratio, 7.0) << "ground " << g.ground << " text " << g.text;
        EXPECT_GT(g.textPixels, 200u);
        // Kept to compare with the same box after the wait; the camera of the comparison is the
        // fixed pixel order of lums.
        std::vector<double> first = lums(middle);
        w.stepSeconds(1.2f);  // unscaled time runs on at time scale 0
        frame();
        std::vector<double> later = lums(middle);
        size_t changed = 0;
        // Each comparison adds 1 when it holds. A change of 0.3 in luminance is far more than
        // rounding gives, so just the pixels where a digit came or went are counted.
        for (size_t i = 0; i < first.size(); ++i) changed += std::abs(first[i] - later[i]) > 0.3;
        EXPECT_GT(changed, 10u) << "the seconds left are redrawn";
        EXPECT_TRUE(sdk.videoPlaying());
        // Ended by hand, as less than half of its 5 s has run; the next pass then starts a video
        // of its own.
        sdk.closeVideoEarly();
        eng::Time::setTimeScale(1);
        eng::SceneObject::destroy(w.find("Screen"));
        frame();
        EXPECT_FALSE(sdk.videoPlaying());
    }
}

TEST_P(OverlayGfx, TheToastIsReadableOnALightAndADarkScreenAndLiesAboveIt) {
    for (Backdrop b : {Backdrop::Light, Backdrop::Dark}) {
        SCOPED_TRACE(b == Backdrop::Light ? "light" : "dark");
        backdrop(b);
        game::ZToast::Toast("属性点不足，无法升级", 3);
        frame();
        frame();  // the strip's width follows its text after a layout pass
        save(std::string("toast_") + (b == Backdrop::Light ? "light" : "dark"));
        ASSERT_TRUE(game::ZToast::textObject);
        Box strip = boxOf(game::ZToast::textObject->gameObject()->parent());
        EXPECT_GT(strip.x1 - strip.x0, 150) << "the strip holds the whole text";
        EXPECT_LT(std::abs((strip.x0 + strip.x1) / 2 - W / 2), 3) << "in the middle";
        // StripHeight is a fraction of the screen's height, measured from the bottom to the middle
        // of the strip.
        EXPECT_LT(std::abs((strip.y0 + strip.y1) / 2 - H * game::ZToast::StripHeight), 3) << "near the top";
        Rgb ground = edgeOf(strip);
        EXPECT_FALSE(isScreen(ground)) << "the strip is drawn over the screen";
        // Half-transparent black over a channel of 245 leaves about 122, a luminance near 0.2, so
        // the limit holds on the light screen with a little to spare.
        EXPECT_LT(luminance(ground), 0.25) << "a dark strip";
        // White on the half-black strip over a light screen is about 4.3:1,
        // so the glyphs also carry a dark drop shadow that outlines them.
        Legibility g = legibility(strip);
        EXPECT_GE(g.ratio, 4.0) << "ground " << g.ground << " text " << g.text;
        EXPECT_GT(g.textPixels, 150u) << "the glyphs";
        // The shadow lies where the text is, so both break their lines alike.
        Box text = boxOf(game::ZToast::textObject->gameObject());
        Box under = boxOf(game::ZToast::textObject->gameObject()->parent()->findChild("Shadow"));
        // Both side edges are off by the same 2 pixels, so the shadow is as wide as the text and
        // wraps at the same places. With y counting upwards, the -2 below puts it 2 pixels lower.
        EXPECT_EQ(under.x0 - text.x0, 2);
        EXPECT_EQ(under.x1 - text.x1, 2);
        EXPECT_EQ(under.y0 - text.y0, -2);
        size_t shadow = 0;
        // Over the light screen the strip's own ground is near 0.2, so pixels under 0.03 there
        // belong to the shadow.
        for (double v : lums(strip)) shadow += v < 0.03;
        EXPECT_GT(shadow, 100u) << "the drop shadow under the glyphs";
        w.stepSeconds(3.2f);
        frame();
        // The box was measured while the toast was up and is used again here to look at the same
        // spot.
        EXPECT_TRUE(isScreen(edgeOf(strip))) << "gone after its time";
        eng::SceneObject::destroy(w.find("Screen"));
    }
}

// Each OverlayGfx case runs once per target, and within each run over both backdrops.
INSTANTIATE_TEST_SUITE_P(Targets, OverlayGfx, ::testing::Values(Target::Window, Target::Offscreen),
                         TargetName());

}  // namespace gfx
