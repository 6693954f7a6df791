/*
 * Steps a fresh test world three times and checks the runtime's frame count.
 */
#include <gtest/gtest.h>

#include "support/test_world.h"

TEST(Smoke, RuntimeRunsFrames) {
    test::TestWorld w;
    w.step(3);
    EXPECT_EQ(w.rt().frameCount(), 3u);
}
