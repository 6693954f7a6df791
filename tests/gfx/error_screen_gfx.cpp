// The plain screen a window shows for a level that cannot be played: the
// title and the reason are drawn as text over a dark backdrop.
#include <string>

#include "app/error_screen.h"
#include "gfx/gfx_fixture.h"

namespace gfx {
namespace {

class ErrorScreenGfx : public GfxTest {
protected:
    // Light pixels (text) in a band of the frame between two heights (fractions from the bottom).
    int lightIn(float fromY, float toY) const {
        int n = 0;
        for (int y = static_cast<int>(fromY * H); y < static_cast<int>(toY * H); ++y)
            for (int x = 0; x < W; ++x) n += at(x, y).sum() > 360 ? 1 : 0;
        return n;
    }
};

TEST_P(ErrorScreenGfx, ShowsTheTitleAndTheReasonOverADarkBackdrop) {
    std::string err;
    ASSERT_TRUE(app::showErrorScreen(w.rt(), "The fighter \"Brawler\" cannot be loaded:\nBrawler.json: malformed JSON", err))
        << err;
    frame();
    save("error_screen");
    EXPECT_LT(at(5, 5).sum(), 120) << "the backdrop is dark";
    EXPECT_LT(at(W - 5, H - 5).sum(), 120);
    EXPECT_GT(lightIn(0.66f, 0.8f), 200) << "the title is written";
    EXPECT_GT(lightIn(0.3f, 0.62f), 200) << "the reason is written";
    EXPECT_GT(lightIn(0.12f, 0.22f), 40) << "the hint is written";
    // Between the boxes nothing is drawn (centred labels once fell on the middle of the screen).
    EXPECT_EQ(lightIn(0.62f, 0.66f) + lightIn(0.22f, 0.3f) + lightIn(0.f, 0.12f), 0);
    EXPECT_EQ(lightIn(0.82f, 1.f), 0) << "nothing above the title";
    EXPECT_TRUE(w.errors().empty()) << w.errors().front();
}

INSTANTIATE_TEST_SUITE_P(Targets, ErrorScreenGfx, ::testing::Values(Target::Window, Target::Offscreen),
                         TargetName());

}  // namespace
}  // namespace gfx
