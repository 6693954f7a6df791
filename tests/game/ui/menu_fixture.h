#pragma once
// The menu scene loaded fresh for a test: no stored settings and no fighter
// chosen before or after it, time running.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/data/settings_store.h"
#include "game/core/global_player_data.h"
#include "game/ui/fade_in.h"
#include "support/test_world.h"

namespace gametest {

struct MenuFixture : ::testing::Test {
    test::TestWorld w;
    game::FadeIn* menu = nullptr;
    void SetUp() override { forget(); }
    void TearDown() override {
        eng::Time::setTimeScale(1);
        forget();
    }
    void loadMenu() {
        ASSERT_TRUE(w.loadScene("Menu"));
        w.step();
        menu = w.find("/MenuUI")->getComponent<game::FadeIn>();
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->_characters.size(), 3u);
    }

private:
    static void forget() {
        eng::SettingsStore::deleteAll();
        game::GlobalPlayerData::Player1Prefab.reset();
        game::GlobalPlayerData::PlayerHUDPortrait.clear();
    }
};

}  // namespace gametest
