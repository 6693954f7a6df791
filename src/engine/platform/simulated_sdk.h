#pragma once
// The desktop stand-in for the publisher's native SDK. Every call it gets is
// written to the log as `sdk: Method(arg, arg)` and every answer it sends as
// `sdk: -> Message(arg)`. It answers "JudgeChannel" with the channel it was
// made with, and shows stand-ins in the game window: a banner, an
// interstitial, a rewarded video (a countdown that can be watched to the end,
// which is reported, or closed early, which is not) and, for the calls that
// would open something outside the game, a notice saying what the phone would
// open.
#include <deque>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/platform/native_bridge.h"

namespace eng {

class Text;

class SimulatedSdk : public NativeBridge {
public:
    // The scene object the native side addresses its answers to.
    static constexpr const char* Receiver = "AdManager";

    explicit SimulatedSdk(std::string channel = "NONE") : channel_(std::move(channel)) {}
    void call(const std::string& method, const std::vector<std::string>& args = {}) override;
    const std::string& channel() const { return channel_; }

    // Logs and queues an answer to the receiver.
    static void answer(const std::string& message, const std::string& arg);

private:
    std::string channel_;
};

// The overlays of the simulated SDK, drawn above every screen of the game.
// Countdowns run on unscaled time, so they also run while the game is paused.
class SimulatedSdkScreen : public Component {
    COMPONENT(SimulatedSdkScreen)

public:
    static constexpr int SortingOrder = 1000;
    // The banner's height in screen pixels (it spans the whole width of the
    // bottom edge); reported as the covered bottom strip while it shows.
    static constexpr int BannerHeight = 90;
    // The screen of this run, made on first use.
    static SimulatedSdkScreen& get();

    float videoSeconds = 5;    // length of a rewarded video
    float noticeSeconds = 4;   // how long a notice stays

    void showBanner();
    void closeBanner();
    void showInterstitial();
    void closeInterstitial();
    // Queues a rewarded video; videos play one after the other.
    void playVideo(const std::string& id);
    // Ends the playing video without reporting it.
    void closeVideoEarly();
    void showNotice(const std::string& text);
    void closeNotice();

    // Whether an interstitial or a video covers the game now, or a key
    // closed one in this frame (so that key does not also press a button of
    // the game underneath). False when the screen was never made.
    static bool coversGame();

    bool bannerShown() const;
    bool interstitialShown() const;
    bool videoPlaying() const;
    bool noticeShown() const;
    size_t videosWaiting() const { return videos_.size(); }
    std::string noticeText() const;
    float videoTimeLeft() const { return videoLeft_; }

    void Update() override;

private:
    void build();
    void startNextVideo();
    void showVideoTime();

    Ref<SceneObject> banner_, interstitial_, video_, notice_;
    Ref<Text> videoText_, noticeText_;
    std::deque<std::string> videos_;  // the playing one first
    float videoLeft_ = 0;
    float noticeLeft_ = 0;
    uint64_t keyClosedFrame_ = ~uint64_t(0);
};

}  // namespace eng
