#include "engine/platform/simulated_sdk.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace eng {

namespace {

// Empty until get() builds the screen, so coversGame() can look here without creating one.
Ref<SimulatedSdkScreen> g_screen;
// Registers the hook during static initialisation; the comma expression only gives the constant a
// value. Without the hook g_screen would still refer to the old run's screen after a reset.
[[maybe_unused]] const bool g_reset = (Runtime::addResetHook([] { g_screen.reset(); }), true);

// Each argument is cut separately, so one long text cannot push the later ones out of the log
// line. An empty list gives an empty string.
std::string joinArgs(const std::vector<std::string>& args) {
    std::string out;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) out += ", ";
        out += printableForLog(args[i], 200);
    }
    return out;
}

// With equal anchors, size is the panel's own size; where the anchors are apart, size is added to
// the stretch between them. The banner's anchors (0,0) to (1,0) with size (0, 90) thus give the
// full width and a height of 90.
SceneObject* panel(SceneObject* parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 size,
                   Vec2 position, Color color, bool blocksInput) {
    auto* o = SceneObject::create(name, parent);
    auto* r = o->addComponent<RectTransform>();
    r->setAnchors(anchorMin, anchorMax);
    r->setSizeDelta(size);
    r->setAnchoredPosition(position);
    auto* img = o->addComponent<Image>();
    img->setColor(color);
    img->setRaycastTarget(blocksInput);
    return o;
}

// Stretches the text over its whole parent and takes it out of raycasts, so a click on the words
// reaches the panel or button behind them.
Text* label(SceneObject* parent, const std::string& text, int size, Color color = Color::white()) {
    auto* o = SceneObject::create("Text", parent);
    auto* r = o->addComponent<RectTransform>();
    r->setAnchors({0, 0}, {1, 1});
    r->setSizeDelta({0, 0});
    auto* t = o->addComponent<Text>();
    t->setText(text);
    t->setFontSize(size);
    t->setAlignment(TextAnchor::MiddleCenter);
    t->setColor(color);
    t->setRaycastTarget(false);
    return t;
}

// The panel takes the pointer input and the Button sits on the same object. The caller gets the
// Button back to attach its own close action.
Button* button(SceneObject* parent, const std::string& text, Vec2 anchor, Vec2 position) {
    auto* o = panel(parent, "Close", anchor, anchor, {140, 56}, position, Color(0.95f, 0.95f, 0.95f, 1), true);
    label(o, text, 24, Color(0.1f, 0.1f, 0.1f, 1));
    return o->addComponent<Button>();
}

}  // namespace

// ---- SimulatedSdk ---------------------------------------------------------------

void SimulatedSdk::answer(const std::string& message, const std::string& arg) {
    // Only the logged copy is shortened; the receiver gets the whole argument. Because post()
    // queues, the receiver runs at a later delivery and not inside this call.
    Log::info("sdk: -> " + message + "(" + printableForLog(arg, 200) + ")");
    NativeBridge::post(Receiver, message, arg);
}

void SimulatedSdk::call(const std::string& method, const std::vector<std::string>& args) {
    Log::info("sdk: " + printableForLog(method, 100) + "(" + joinArgs(args) + ")");
    // Handled before the runtime check because the answer needs no scene, so the channel can be
    // asked for before a runtime exists.
    if (method == "JudgeChannel") {
        answer("SetPlatform", channel_);
        return;
    }
    if (!Runtime::current()) return;  // nothing to draw in
    if (method == "QuitGame") {
        // The desktop game ends itself, as the phone's app would.
        Runtime::current()->requestQuit();
        return;
    }
    // All methods left come through here, so the overlays are built by the first such call
    // whatever its name.
    auto& screen = SimulatedSdkScreen::get();
    if (method == "ShowBanner") {
        screen.showBanner();
    } else if (method == "ChaPing") {
        screen.showInterstitial();
    } else if (method == "GameVideo1") {
        // The id is what AdSuccessCallBack later carries back, so a call without exactly one
        // argument is refused before anything is queued.
        if (args.size() != 1) {
            Log::error("sdk: GameVideo1 needs one argument (the request id), got " + std::to_string(args.size()));
            return;
        }
        screen.playVideo(args[0]);
    } else if (method == "Hide") {
        // Opens nothing itself: the notice says the phone would open the privacy policy here. The
        // next two say the same of customer service and of more games.
        screen.showNotice("手机会在这里打开隐私政策");
    } else if (method == "KeFu") {
        screen.showNotice("手机会在这里打开客服");
    } else if (method == "MoreGame") {
        screen.showNotice("手机会在这里打开更多游戏");
    } else {
        Log::error("sdk: no method " + printableForLog(method, 100));
    }
}

// ---- SimulatedSdkScreen ---------------------------------------------------------

void SimulatedSdkScreen::describe(ClassInfo<SimulatedSdkScreen>& c) {
    c.field("videoSeconds", &SimulatedSdkScreen::videoSeconds)
        .field("noticeSeconds", &SimulatedSdkScreen::noticeSeconds)
        .operation("closeBanner", &SimulatedSdkScreen::closeBanner)
        .operation("closeInterstitial", &SimulatedSdkScreen::closeInterstitial)
        .operation("closeVideoEarly", &SimulatedSdkScreen::closeVideoEarly)
        .operation("closeNotice", &SimulatedSdkScreen::closeNotice);
}
REGISTER_COMPONENT(SimulatedSdkScreen)

SimulatedSdkScreen& SimulatedSdkScreen::get() {
    if (SimulatedSdkScreen* s = g_screen.get()) return *s;
    auto* root = SceneObject::create("SimulatedSdk");
    root->addComponent<RectTransform>();
    root->addComponent<Canvas>()->setSortingOrder(SortingOrder);
    // Keeps the overlays through scene changes; otherwise a running video and the ids waiting
    // behind it would be lost with the old scene.
    SceneObject::dontDestroyOnLoad(root);
    auto* s = root->addComponent<SimulatedSdkScreen>();
    s->build();
    // Set only after build(), so nothing in build() may call get(): it would find g_screen empty
    // and start a second screen.
    g_screen = s;
    EventSystem::get();  // the close buttons need pointer events
    return *s;
}

void SimulatedSdkScreen::build() {
    SceneObject* root = gameObject();
    // Banner: a strip along the bottom edge; it does not cover the game.
    banner_ = panel(root, "Banner", {0, 0}, {1, 0}, {0, BannerHeight}, {0, BannerHeight / 2.f}, Color(0.12f, 0.25f, 0.55f, 0.95f), true);
    label(banner_.get(), "横幅广告（模拟SDK）", 26);
    // The close actions capture this, which works because the buttons are descendants of the
    // object that carries this component.
    button(banner_.get(), "×", {1, 0.5f}, {-50, 0})->onClick += [this] { closeBanner(); };
    // Interstitial: covers the whole screen until closed.
    interstitial_ = panel(root, "Interstitial", {0, 0}, {1, 1}, {0, 0}, {0, 0}, Color(0, 0, 0, 0.7f), true);
    auto* card = panel(interstitial_.get(), "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {560, 320}, {0, 0},
                       Color(0.85f, 0.45f, 0.1f, 1), true);
    label(card, "插屏广告（模拟SDK）", 32);
    button(card, "关闭", {0.5f, 0}, {0, 50})->onClick += [this] { closeInterstitial(); };
    // Rewarded video: a countdown over the whole screen.
    video_ = panel(root, "Video", {0, 0}, {1, 1}, {0, 0}, {0, 0}, Color(0.05f, 0.05f, 0.08f, 0.92f), true);
    videoText_ = label(video_.get(), "", 34);
    button(video_.get(), "关闭", {1, 1}, {-90, -50})->onClick += [this] { closeVideoEarly(); };
    // Notice: what the phone would open.
    notice_ = panel(root, "Notice", {0.5f, 0.5f}, {0.5f, 0.5f}, {620, 200}, {0, 0}, Color(0.2f, 0.2f, 0.2f, 0.95f),
                    true);
    noticeText_ = label(notice_.get(), "", 28);
    button(notice_.get(), "好", {0.5f, 0}, {0, 40})->onClick += [this] { closeNotice(); };
    // All four start hidden; the show methods need only flip the flag.
    for (auto* o : {banner_.get(), interstitial_.get(), video_.get(), notice_.get()}) o->setActive(false);
}

// A missing object reads as not shown, so these can be asked at any time.
bool SimulatedSdkScreen::bannerShown() const { return banner_ && banner_->activeSelf(); }
bool SimulatedSdkScreen::interstitialShown() const { return interstitial_ && interstitial_->activeSelf(); }
bool SimulatedSdkScreen::videoPlaying() const { return video_ && video_->activeSelf(); }
bool SimulatedSdkScreen::noticeShown() const { return notice_ && notice_->activeSelf(); }
// Still returns the last text after the notice has closed, since closing only hides the object.
std::string SimulatedSdkScreen::noticeText() const { return noticeText_ ? noticeText_->text() : ""; }

// Showing the banner and reporting its height belong together: the game's layout learns of the
// strip only through setCoveredBottom. Without a banner object nothing is reported, so no room is
// kept for it.
void SimulatedSdkScreen::showBanner() {
    if (!banner_) return;
    banner_->setActive(true);
    NativeBridge::setCoveredBottom(BannerHeight);
}
void SimulatedSdkScreen::closeBanner() {
    if (!banner_) return;
    banner_->setActive(false);
    NativeBridge::setCoveredBottom(0);
}
// Keeps no count: showing it twice still needs only one close.
void SimulatedSdkScreen::showInterstitial() {
    if (interstitial_) interstitial_->setActive(true);
}
void SimulatedSdkScreen::closeInterstitial() {
    if (interstitial_) interstitial_->setActive(false);
}

// The front of the queue is the playing video, so only an id that enters an empty queue starts
// one. With "a" then "b", "a" starts at once and "b" waits until "a" is popped. Equal ids are kept
// and play separately.
void SimulatedSdkScreen::playVideo(const std::string& id) {
    videos_.push_back(id);
    if (videos_.size() == 1) startNextVideo();
}

// Callers pop the finished id first; whatever is then at the front plays, and an empty queue hides
// the overlay.
void SimulatedSdkScreen::startNextVideo() {
    if (videos_.empty()) {
        if (video_) video_->setActive(false);
        return;
    }
    // A length of zero or less becomes 0, which ends the video at the next countdown step.
    videoLeft_ = videoSeconds > 0 ? videoSeconds : 0;
    if (video_) video_->setActive(true);
    showVideoTime();
}

void SimulatedSdkScreen::showVideoTime() {
    if (!videoText_) return;
    // Rounded up, so 4.2 seconds left reads 5 and the text does not reach 0 while time remains.
    int left = static_cast<int>(std::ceil(videoLeft_));
    videoText_->setText("激励视频（模拟SDK）\n看完可得奖励：还剩 " + std::to_string(left) + " 秒");
}

// The id is dropped without an answer and the next one starts at full length. The check comes
// first because front() on an empty deque is undefined.
void SimulatedSdkScreen::closeVideoEarly() {
    if (videos_.empty()) return;
    Log::info("sdk: video " + printableForLog(videos_.front(), 64) + " closed before the end, no reward");
    videos_.pop_front();
    startNextVideo();
}

// Notices do not queue: a new one replaces the text and restarts the time of the one on show.
void SimulatedSdkScreen::showNotice(const std::string& text) {
    if (!notice_) return;
    if (noticeText_) noticeText_->setText(text);
    noticeLeft_ = noticeSeconds;
    notice_->setActive(true);
}

void SimulatedSdkScreen::closeNotice() {
    if (notice_) notice_->setActive(false);
}

bool SimulatedSdkScreen::coversGame() {
    const SimulatedSdkScreen* s = g_screen.get();
    if (!s) return false;
    // The banner and the notice do not count as covering. keyClosedFrame_ starts at the largest
    // 64-bit value, so no frame matches it before a key has closed something.
    return s->interstitialShown() || s->videoPlaying() || s->keyClosedFrame_ == Time::frameCount();
}

void SimulatedSdkScreen::Update() {
    // Without a pointer the ads close by keys: the interstitial by Return,
    // Escape or a gamepad's A or B; a video early by Escape or B. A notice
    // goes by itself and leaves the keys to the game.
    auto pressed = [](std::initializer_list<KeyCode> keys) {
        for (KeyCode k : keys)
            if (Input::getKeyDown(k)) return true;
        return false;
    };
    const bool back = pressed({KeyCode::Escape, KeyCode::JoystickButton1});
    // The back keys count as ok too, while Return and button 0 alone leave a video running.
    const bool ok = back || pressed({KeyCode::Return, KeyCode::JoystickButton0});
    // One press closes one overlay at most. If both are up the interstitial goes first and the
    // video needs a second press.
    if (ok && interstitialShown()) {
        closeInterstitial();
        // The overlay is already hidden by now, so this mark is what keeps coversGame() true for
        // the rest of the frame.
        keyClosedFrame_ = Time::frameCount();
    } else if (back && videoPlaying()) {
        closeVideoEarly();
        keyClosedFrame_ = Time::frameCount();
    }
    float dt = Time::unscaledDeltaTime();
    if (noticeShown()) {
        noticeLeft_ -= dt;
        if (noticeLeft_ <= 0) closeNotice();
    }
    if (!videos_.empty()) {
        videoLeft_ -= dt;
        if (videoLeft_ <= 0) {
            // Copied before the pop, which would leave a reference to the front dangling.
            std::string id = videos_.front();
            videos_.pop_front();
            SimulatedSdk::answer("AdSuccessCallBack", id);
            // Time beyond the end is not carried over: a single step of 6 seconds ends one
            // 5-second video and the next starts with its full 5.
            startNextVideo();
        } else {
            showVideoTime();
        }
    }
}

}  // namespace eng
