#pragma once
// A built-in player. Before every frame it looks at the level as a person
// looks at the screen (where the fighter, the enemies, the pickups and the
// props are, who is swinging) and presses and releases the same keys and
// taps the same buttons a person would: it walks on through the level,
// lines up with the nearest enemy and fights it with punch and kick chains,
// jump kicks from a step away and ground attacks on an enemy lying down,
// holds defend while an enemy in front attacks and steps out of attacks no
// block stops, picks up health when hurt and weapons lying close, breaks
// the props it passes, and at a level-up spends its points on the panel's
// "+" buttons and closes it. Every input goes through the input feed, so a
// recording of an autoplayed run replays without the bot.
//
// It also keeps the score of each level played: waves beaten, enemies
// defeated, experience gained, the fighter's health, game time, and how the
// level ended ("LevelComplete" or "GameOver").
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/key_code.h"

namespace eng {
class SceneObject;
}

namespace game {

class Autoplay {
public:
    enum class Result { Playing, LevelComplete, GameOver };

    struct LevelScore {
        std::string level;
        int wavesBeaten = 0;
        int waves = 0;
        int enemiesDefeated = 0;
        long long experience = 0;
        int health = 0;
        int fullHealth = 0;
        double gameTime = 0;  // seconds of scaled game time in the level
        Result result = Result::Playing;
    };

    // One call before every frame, with that frame's real time step.
    void beforeFrame(float dt);

    // The level in play ended (the last entry of levels() has its result).
    bool levelEnded() const { return !levels_.empty() && levels_.back().result != Result::Playing; }
    // Whether the bot keeps playing the next level a finished one loads.
    bool followNextLevel = false;
    // Levels played so far, the current one last.
    const std::vector<LevelScore>& levels() const { return levels_; }
    // Whether play is over: a level ended and nothing follows it.
    bool finished() const;

    // The summary of one level, one "name: value" per line, the last line
    // "result: LevelComplete" or "result: GameOver".
    static std::string summary(const LevelScore& s);
    static const char* resultName(Result r);

    // The experience the fighter has earned in all, stored and pending.
    static long long totalExperience();

    // Counters for tests and traces.
    int presses = 0, kicks = 0, jumpKicks = 0, blocks = 0, dodges = 0, pickups = 0, taps = 0, pointsSpent = 0;

    // Ends the level in play as lost (play ran out of time).
    void giveUp();

    // Keys are released and a held touch is ended (the end of a run).
    void releaseAll();

private:
    void track(float dt);
    void play();
    bool levelUpPanel();
    void fight(eng::SceneObject* me, eng::SceneObject* target);
    void walkTo(const eng::Vec3& from, const eng::Vec3& to, float nearX, float nearZ);
    void press(eng::KeyCode k);
    void set(eng::KeyCode k, bool held);
    void tapAt(const eng::Vec2& p);
    void scanItems();
    static bool groundAt(const eng::Vec3& p, float radius = 0.25f);
    void pursue(const eng::Vec3& item);
    bool skipped(const eng::Vec3& p) const;

    std::vector<LevelScore> levels_;
    std::string scene_;
    long long expAtStart_ = 0;
    bool endedHere_ = false;

    // This frame's wishes, applied at the end of play().
    bool left_ = false, right_ = false, up_ = false, down_ = false, defend_ = false, jump_ = false;
    bool punch_ = false, kick_ = false;

    std::map<int, bool> held_;
    float now_ = 0;          // scaled game time as the bot saw it
    float realNow_ = 0;      // real time, for the paused panel
    float lastPress_ = -10;  // when the last attack key went down
    int chains_ = 0;
    int chainLength_ = 0;
    int chainKind_ = 0;      // 0 punches, 1 kicks: alternated chain by chain
    float lastTap_ = -10;
    bool touchHeld_ = false;
    eng::Vec2 touchAt_{0, 0};
    float panelSince_ = -1;
    eng::Vec3 lastPos_{0, 0, 0};
    float stuckFor_ = 0;
    float jumpedAt_ = -10;
    bool gapJump_ = false;  // the jump in progress is over a gap
    int frame_ = 0;
    // Pickups and props, looked for every few frames.
    std::vector<eng::Vec3> health_, weapons_, props_;
    // The item being gone for, since when, and items given up on.
    eng::Vec3 propAt_{0, 0, 0};
    float propSince_ = 0;
    std::vector<eng::Vec3> skipped_;
};

}  // namespace game
