#pragma once
// A built-in player. Before every frame it looks at the level as a person
// looks at the screen (where the fighter, the enemies, the pickups and the
// props are, who is swinging) and presses and releases the same keys and
// taps the same buttons a person would: it walks on through the level,
// lines up with the nearest enemy and fights it with punch and kick chains,
// jump kicks from a step away and ground attacks on an enemy lying down,
// holds defend while an enemy in front attacks and steps out of attacks no
// block stops, picks up health when hurt and weapons lying close, breaks
// the props it passes (and the ones between it and an enemy), jumps a gap
// from its very edge at a depth where nobody waits on the far side, comes at
// an enemy caught on something from the other side of the band, and at a
// level-up spends its points on the panel's "+" buttons and closes it. It
// stops a chain when another enemy's swing is due or anyone's swing is on
// its way (no block while attacking). Played from a screen of the flow it also goes through the
// screens: consent, start, the menu's first level, the fighter's choice,
// "next" on each level-complete screen, and a key for an advertisement over
// the game. Every input goes through the input feed, so a recording of an
// autoplayed run replays without the bot.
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
    // Whether the bot plays the whole game: it goes through the screens
    // before and between the levels (consent, start, the menu's first level,
    // the fighter's choice, a won level's "next" button) and plays every
    // level that follows.
    bool followNextLevel = false;
    // The fighter to choose on the menu's character page, by template name
    // ("Brawler"); empty takes the one shown.
    std::string fighter;
    // Levels played so far, the current one last.
    const std::vector<LevelScore>& levels() const { return levels_; }
    // Whether play is over: a level ended and nothing follows it.
    bool finished() const;
    // Real time (the frame times given to beforeFrame) since play was over,
    // 0 while it goes on: a window shows the end screen this long before it
    // closes.
    float overFor() const { return overSince_ < 0 ? 0.f : realNow_ - overSince_; }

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
    bool screens();
    bool tapButton(eng::SceneObject* o);
    void fight(eng::SceneObject* me, eng::SceneObject* target);
    void walkTo(const eng::Vec3& from, const eng::Vec3& to, float nearX, float nearZ);
    void press(eng::KeyCode k);
    void set(eng::KeyCode k, bool held);
    void tapAt(const eng::Vec2& p);
    void scanItems();
    static bool groundAt(const eng::Vec3& p, float radius = 0.25f);
    void pursue(const eng::Vec3& item);
    bool skipped(const eng::Vec3& p) const;
    const eng::Vec3* nearestHealth(const eng::Vec3& pos) const;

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
    float overSince_ = -1;   // real time when play was first seen over
    float lastPress_ = -10;  // when the last attack key went down
    int chains_ = 0;
    int chainLength_ = 0;
    int chainKind_ = 0;      // 0 punches, 1 kicks: alternated chain by chain
    float lastTap_ = -10;
    bool touchHeld_ = false;
    eng::Vec2 touchAt_{0, 0};
    float panelSince_ = -1;
    // The screens of the flow: the scene they belong to, since when it
    // shows, and the taps on the character page's "next" made so far (a
    // name no fighter has stops them after a round).
    std::string screenScene_;
    float screenSince_ = 0;
    int fighterSteps_ = 0;
    bool playedOut_ = false;  // a won level was left for a scene without waves: the game is over
    eng::Vec3 stuckAt_{0, 0, 0};  // where the walk was when it last got somewhere
    float stuckFor_ = 0;
    float unstickSince_ = -10;  // getting free of what it walked into, since
    int unstickBack_ = 1;
    float jumpedAt_ = -10;
    // The edge of a gap it waits at (x), since when, and when it was last there.
    float edgeX_ = 1e9f, edgeSince_ = 0, edgeSeen_ = -10;
    // The target as last seen, how long it has stood still while walking,
    // and a detour to the other side of the band while it does.
    const eng::SceneObject* targetSeen_ = nullptr;  // only compared, never followed
    eng::Vec3 targetLast_{0, 0, 0};
    float targetStill_ = 0;
    float detourZ_ = 0, detourUntil_ = -1;
    bool gapJump_ = false;  // the jump in progress is over a gap
    bool blowComing_ = false;  // this frame: an enemy's blow at the fighter is on its way (no time to jump)
    int frame_ = 0;
    // Pickups and props, looked for every few frames.
    std::vector<eng::Vec3> health_, weapons_, props_;
    // The item being gone for, since when, and items given up on.
    eng::Vec3 propAt_{0, 0, 0};
    float propSince_ = 0;
    std::vector<eng::Vec3> skipped_;
};

}  // namespace game
