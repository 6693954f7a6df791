// The start screen's publisher buttons are reached by keys as its own are:
// the focus steps from the start and options buttons on to those the sales
// channel shows (hidden ones are stepped over), and the confirm key presses
// the one it is on.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/input_feed.h"
#include "game/ui/focus_nav.h"
#include "publisher_fixture.h"

namespace {

using eng::KeyCode;

struct KeysCase {
    const char* name;
    const char* channel;
    int downs;            // presses of the down arrow from the start button
    const char* focused;  // the button the focus is on then
    const char* call;     // what pressing it asks of the native side
};

class StartButtonsByKeys : public pubtest::PublisherTest, public ::testing::WithParamInterface<KeysCase> {
protected:
    void tap(KeyCode k) {
        eng::InputFeed::keyDown(k);
        w.step();
        eng::InputFeed::keyUp(k);
        w.step();
    }
};

TEST_P(StartButtonsByKeys, TheFocusReachesTheShownOnesAndPressesThem) {
    const KeysCase& c = GetParam();
    serve(pubtest::reply("湖北省", "宜昌市"));
    ASSERT_TRUE(w.loadScene("Start"));
    w.step(3);
    ASSERT_TRUE(decide(c.channel));
    w.step(3);
    auto* nav = w.find("/StartUI")->getComponent<game::FocusNav>();
    ASSERT_NE(nav, nullptr);
    ASSERT_NE(nav->Focused(), nullptr);
    EXPECT_EQ(nav->Focused()->gameObject()->name(), "StartButton");
    for (int i = 0; i < c.downs; ++i) tap(KeyCode::DownArrow);
    ASSERT_NE(nav->Focused(), nullptr);
    EXPECT_EQ(nav->Focused()->gameObject()->name(), c.focused);
    const int before = bridge->count(c.call);
    tap(KeyCode::Return);
    w.step(2);
    EXPECT_EQ(bridge->count(c.call), before + 1) << c.call;
}

INSTANTIATE_TEST_SUITE_P(
    Channels, StartButtonsByKeys,
    ::testing::Values(KeysCase{"OppoPrivacy", "OPPO", 2, "PrivacyButton", "Hide"},
                      KeysCase{"OppoMoreGames", "OPPO", 3, "MoreGameButton", "MoreGame"},
                      KeysCase{"HuaweiQuitAfterPrivacy", "HUAWEI", 3, "QuitButton", "QuitGame"},
                      KeysCase{"VivoPrivacy", "VIVO", 2, "PrivacyButton", "Hide"}),
    [](const ::testing::TestParamInfo<KeysCase>& i) { return std::string(i.param.name); });

}  // namespace
