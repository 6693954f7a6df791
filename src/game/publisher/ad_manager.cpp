/*
 * Sends advertisement and publisher requests to the native side by method name and handles the
 * text messages that come back. Instance makes the bridge object on first use; AddBtn stores the
 * buttons and asks for the sales channel, and SetPlatform takes the channel text, sets the buttons
 * and starts GetUrlText. That routine settles ShieldAddress from the IP look-up and, on some
 * channels, from the clock, then may start the repeating requests. Rewarded videos travel as
 * numbered ids that AdSuccessCallBack turns back into callbacks. Settings, channel and buttons are
 * static and shared, while ShieldAddress and the pending callbacks belong to the component.
 */
#include "game/publisher/ad_manager.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/runtime.h"
#include "engine/data/resources.h"
#include "engine/net/web_request.h"
#include "engine/platform/clock.h"

namespace game {

bool AdManager::TestMode = false;
bool AdManager::IsOpenWorkTimeShield = false;
bool AdManager::IsAutoPop = true;
bool AdManager::IsAddIcon = false;
std::string AdManager::Owner, AdManager::License;
int AdManager::AgeLimit = 16;
std::string AdManager::AppId, AdManager::VideoId, AdManager::CustomId, AdManager::BannerId;
std::string AdManager::IpLookupUrl;
std::string AdManager::IpLookupOverride;
float AdManager::IpLookupTimeout = 2;
AdManager::Platform AdManager::currentPlatform = AdManager::Platform::NONE;
eng::Ref<eng::SceneObject> AdManager::hideBtn, AdManager::moreBtn, AdManager::quitBtn, AdManager::addIconBtn;

namespace {

eng::Ref<AdManager> g_instance;
// Set by LoadSettings even when the resource cannot be read, so Instance does not try again within
// the run.
bool g_settingsLoaded = false;

// Puts the statics back to the values of their initialisers above. A new static needs a line here
// as well, or its value carries over into the next run.
void resetClassState() {
    g_instance.reset();
    g_settingsLoaded = false;
    AdManager::TestMode = false;
    AdManager::IsOpenWorkTimeShield = false;
    AdManager::IsAutoPop = true;
    AdManager::IsAddIcon = false;
    AdManager::Owner.clear();
    AdManager::License.clear();
    AdManager::AgeLimit = 16;
    AdManager::AppId.clear();
    AdManager::VideoId.clear();
    AdManager::CustomId.clear();
    AdManager::BannerId.clear();
    AdManager::IpLookupUrl.clear();
    AdManager::IpLookupOverride.clear();
    AdManager::IpLookupTimeout = 2;
    AdManager::currentPlatform = AdManager::Platform::NONE;
    AdManager::hideBtn.reset();
    AdManager::moreBtn.reset();
    AdManager::quitBtn.reset();
    AdManager::addIconBtn.reset();
}

// The comma expression registers the hook during static initialisation; the bool exists just to
// give that expression a place to run.
[[maybe_unused]] const bool g_reset = (eng::Runtime::addResetHook(resetClassState), true);

// A reference that is unset or whose object is gone is skipped, so SetPlatform also works before
// AddBtn has supplied the buttons.
void setActive(const eng::Ref<eng::SceneObject>& obj, bool on) {
    if (eng::SceneObject* o = obj.get()) o->setActive(on);
}

// Reads a text field that may be missing (empty) but must be a text when present.
bool readText(const nlohmann::json& obj, const char* key, std::string& out) {
    auto it = obj.find(key);
    // A JSON null counts as missing: the text is emptied and the read succeeds.
    if (it == obj.end() || it->is_null()) return out.clear(), true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

}  // namespace

void AdSettings::describe(eng::ClassInfo<AdSettings>& c) {
    c.field("AppId", &AdSettings::AppId)
        .field("VideoId", &AdSettings::VideoId)
        .field("CustomId", &AdSettings::CustomId)
        .field("BannerId", &AdSettings::BannerId)
        .field("Owner", &AdSettings::Owner)
        .field("License", &AdSettings::License)
        .field("AgeLimit", &AdSettings::AgeLimit)
        .field("IpLookupUrl", &AdSettings::IpLookupUrl);
}

// The operation names have to match the strings given to invoke and invokeRepeating below, such as
// "DelayNative" and "NativeAutoPop"; rename both together.
void AdManager::describe(eng::ClassInfo<AdManager>& c) {
    c.field("ShieldAddress", &AdManager::ShieldAddress)
        .operation("ShowBanner", &AdManager::ShowBanner)
        .operation("ShowNative", &AdManager::ShowNative)
        .operation("DelayNative", &AdManager::DelayNative)
        .operation("KeFu", &AdManager::KeFu)
        .operation("MoreGame", &AdManager::MoreGame)
        .operation("Quit", &AdManager::Quit)
        .operation("GetPlatform", &AdManager::GetPlatform)
        .operation("NativeAutoPop", &AdManager::NativeAutoPop)
        .operation("CreatIconAutoPop", &AdManager::CreatIconAutoPop)
        .operation("SetPlatform", &AdManager::SetPlatform)
        .operation("AdSuccessCallBack", &AdManager::AdSuccessCallBack)
        .operation("SetCoveredBottom", &AdManager::SetCoveredBottom)
        .routine("GetUrlText", &AdManager::GetUrlText);
}
REGISTER_COMPONENT(AdManager)

void AdManager::LoadSettings() {
    g_settingsLoaded = true;
    auto s = eng::Resources::loadRecord<AdSettings>("Publisher/AdSettings");
    // On failure nothing is assigned, so AgeLimit also keeps its earlier value, 16 by default.
    if (!s) {
        eng::Log::error("AdManager: no readable settings \"Publisher/AdSettings\"; identifiers stay empty");
        return;
    }
    AppId = s->AppId;
    VideoId = s->VideoId;
    CustomId = s->CustomId;
    BannerId = s->BannerId;
    Owner = s->Owner;
    License = s->License;
    AgeLimit = s->AgeLimit;
    IpLookupUrl = s->IpLookupUrl;
}

AdManager* AdManager::Instance() {
    if (AdManager* m = g_instance.get()) return m;
    // Settings are read before the component is made, so the identifiers are already in place when
    // the caller receives the new bridge.
    if (!g_settingsLoaded) LoadSettings();
    auto* obj = eng::SceneObject::create("AdManager");
    eng::SceneObject::dontDestroyOnLoad(obj);
    auto* m = obj->addComponent<AdManager>();
    g_instance = m;
    return m;
}

void AdManager::Awake() {
    actions.clear();
    jo = eng::NativeBridge::current();
    // An instance that is already registered keeps its place; a later component does not take
    // over.
    if (!g_instance) g_instance = this;
}

void AdManager::callJava(const std::string& method, const std::vector<std::string>& args) {
    // Without a bridge each request becomes a logged no-op, so callers need no check of their own.
    if (!jo) {
        eng::Log::error("AdManager: no native bridge for " + method);
        return;
    }
    jo->call(method, args);
}

// ---- requests ---------------------------------------------------------------------

void AdManager::ShowBanner() {
    if (TestMode) return;
    eng::Log::info("调用Banner广告");
    callJava("ShowBanner");
}

void AdManager::ShowNative(float delay) {
    if (TestMode) return;
    if (!(delay >= 0)) delay = 0;  // NaN or negative: at once
    // The call is made by name once the delay has passed, so ShowNative returns before anything is
    // requested.
    invoke("DelayNative", delay);
}

void AdManager::DelayNative() {
    eng::Log::info("调用原生广告");
    callJava("ChaPing");
    // ShieldAddress is read after the delay, not when ShowNative was called, so a look-up that
    // finishes in between still decides about the banner.
    if (!ShieldAddress) ShowBanner();
}

void AdManager::ShowVideo(AdCallBack action) {
    // In test mode the reward is granted at once, within this call and without a native request; a
    // null action is allowed.
    if (TestMode) {
        if (action) action();
        eng::Log::info("获得激励奖励");
        return;
    }
    AndroidVideo(std::move(action));
}

void AdManager::AndroidVideo(AdCallBack callBack) {
    eng::Log::info("调用视频广告");
    // The counter gives each request its own key: the first video stores actions[0] and sends "0",
    // the next stores actions[1] and sends "1".
    int id = type;
    // Stored before the native call, so that a reply arriving during the call already finds its
    // entry. A null callback is stored too, and AdSuccessCallBack then logs that id as having no
    // data.
    actions[id] = std::move(callBack);
    ++type;
    callJava("GameVideo1", {std::to_string(id)});
}

void AdManager::Hide(eng::SceneObject*) {
    eng::Log::info("隐私政策");
    callJava("Hide");
}

void AdManager::KeFu() {
    eng::Log::info("联系客服");
    callJava("KeFu");
}

void AdManager::MoreGame() {
    eng::Log::info("更多精彩");
    callJava("MoreGame");
}

void AdManager::Quit() {
    eng::Log::info("退出游戏");
    callJava("QuitGame");
}

// Returns nothing itself; the channel text is handled by SetPlatform.
void AdManager::GetPlatform() { callJava("JudgeChannel"); }

void AdManager::AddDesktopIcon(std::function<void()>) { eng::Log::info("添加桌面图标"); }

void AdManager::AddBtn(eng::SceneObject* HideBtn, eng::SceneObject* MoreBtn, eng::SceneObject* QuitBtn,
                       eng::SceneObject* AddIconBtn) {
    // The buttons are stored before the channel is requested, because SetPlatform switches them
    // when the answer comes.
    hideBtn = HideBtn;
    moreBtn = MoreBtn;
    quitBtn = QuitBtn;
    addIconBtn = AddIconBtn;
    GetPlatform();
}

// Run by the 30-second repeat that GetUrlText starts; ShowNative adds its own second, so the first
// request goes out after about 31 s.
void AdManager::NativeAutoPop() { ShowNative(1); }

void AdManager::CreatIconAutoPop() {
    if (!IsAddIcon) AddDesktopIcon(nullptr);
}

// ---- messages from the native side ------------------------------------------------

bool AdManager::ParsePlatform(const std::string& text, Platform& out) {
    if (eng::enumFromName(text, out)) return true;
    // Eleven characters hold the longest 32-bit value, "-2147483648".
    if (text.empty() || text.size() > 11) return false;
    size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    for (size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9') return false;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    long v = std::strtol(text.c_str(), nullptr, 10);
    // Both tests are needed because the width of long differs: "99999999999" fits a 64-bit long
    // and fails the range test, while a 32-bit long reports ERANGE.
    if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
    // The number is not matched against the enumerators: "2" gives VIVO, while "7" gives an
    // unnamed value that SetPlatform sends to its default case.
    out = static_cast<Platform>(static_cast<int>(v));
    return true;
}

void AdManager::SetCoveredBottom(std::string pixels) {
    // At most 9 digits: the bridge refuses anything past its own limit with
    // a line of its own, and no digit string of that length overflows.
    const bool digits = !pixels.empty() && pixels.size() <= 9 &&
                        std::all_of(pixels.begin(), pixels.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits) {
        eng::Log::error("native side: \"" + eng::printableForLog(pixels) +
                        "\" is not a banner height in pixels; the screen is read as uncovered");
        // Zero replaces the previous height, so an unreadable message does not leave the old strip
        // in force.
        eng::NativeBridge::setCoveredBottom(0);
        return;
    }
    eng::NativeBridge::setCoveredBottom(static_cast<int>(std::strtol(pixels.c_str(), nullptr, 10)));
}

void AdManager::SetPlatform(std::string str) {
    eng::Log::info("当前平台是: " + eng::printableForLog(str));
    Platform p;
    // Text that is neither a name nor a number leaves the channel and the first three buttons as
    // they were; the icon button is still hidden and the look-up still starts.
    if (ParsePlatform(str, p)) {
        switch (p) {
            case Platform::OPPO:
                currentPlatform = Platform::OPPO;
                // Makes GetUrlText replace its look-up result with InShieldTime. The cases that do
                // not set the flag leave it as it is.
                IsOpenWorkTimeShield = true;
                setActive(hideBtn, true);
                setActive(moreBtn, true);
                setActive(quitBtn, false);
                break;
            case Platform::VIVO:
                currentPlatform = Platform::VIVO;
                IsOpenWorkTimeShield = true;
                setActive(hideBtn, true);
                setActive(moreBtn, false);
                setActive(quitBtn, false);
                break;
            case Platform::HUAWEI:
                currentPlatform = Platform::HUAWEI;
                setActive(hideBtn, true);
                setActive(moreBtn, false);
                setActive(quitBtn, true);
                break;
            // Takes NONE and also numbers outside the enumeration, which are stored as NONE.
            default:
                currentPlatform = Platform::NONE;
                setActive(hideBtn, false);
                setActive(moreBtn, false);
                setActive(quitBtn, false);
                break;
        }
    }
    setActive(addIconBtn, false);
    // Each channel message starts a new look-up; isInit keeps the repeating requests from being
    // started twice.
    startRoutine(GetUrlText(), "GetUrlText");
}

void AdManager::AdSuccessCallBack(std::string iStr) {
    // A decimal integer, nothing else (an empty or non-numeric text is reported).
    bool numeric = !iStr.empty() && iStr.size() <= 11;
    for (size_t k = (numeric && iStr[0] == '-') ? 1 : 0; numeric && k < iStr.size(); ++k)
        numeric = iStr[k] >= '0' && iStr[k] <= '9';
    // A lone minus sign passes the digit loop, which starts behind it, and is refused here.
    if (numeric && (iStr == "-")) numeric = false;
    long v = numeric ? std::strtol(iStr.c_str(), nullptr, 10) : 0;
    if (!numeric || v < INT32_MIN || v > INT32_MAX) {
        eng::Log::error("AdSuccessCallBack: not a request id: \"" + eng::printableForLog(iStr) + "\"");
        return;
    }
    int id = static_cast<int>(v);
    auto it = actions.find(id);
    // The second test catches a video requested with a null callback, since calling an empty
    // std::function throws.
    if (it == actions.end() || !it->second) {
        eng::Log::error("此委托没有数据" + std::to_string(id));
        return;
    }
    AdCallBack cb = it->second;  // a copy: the callback may request another video
    cb();
}

// ---- the white-package decision ---------------------------------------------------

bool AdManager::InShieldTime() {
    eng::LocalTime t = eng::Clock::now();
    // Weekdays count from Sunday as 0, so 6 and 0 are the weekend.
    if (t.weekday == 6 || t.weekday == 0) return false;
    if (t.hour > 18) return false;
    // Whole hours are compared: 06:59 has hour 6 and gives false, 07:00 gives true, 18:59 has hour
    // 18 and still gives true, and 19:00 gives false.
    return t.hour > 6;
}

bool AdManager::ReadReply(const std::string& text, JsonData& out) {
    // With exceptions switched off, malformed text yields a discarded value instead of a throw.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    JsonData r;
    // readText fails just when the key is present with a non-text value, so the indexing below
    // finds an existing "code" and adds nothing.
    if (!readText(j, "code", r.code)) {
        // Some look-ups send the code as a number; it is not used.
        if (!j["code"].is_number()) return false;
    }
    auto d = j.find("data");
    if (d == j.end() || !d->is_object()) return false;
    if (!readText(*d, "country", r.data.country) || !readText(*d, "province", r.data.province) ||
        !readText(*d, "city", r.data.city) || !readText(*d, "ip", r.data.ip) ||
        !readText(*d, "server_time", r.data.server_time))
        return false;
    // The reply is built in a local and moved out at the end, so a failed read leaves the caller's
    // value untouched.
    out = std::move(r);
    return true;
}

eng::Routine AdManager::GetUrlText() {
    const std::string& url = IpLookupOverride.empty() ? IpLookupUrl : IpLookupOverride;
    auto request = eng::WebRequest::get(url, IpLookupTimeout);
    // The frame keeps the request alive; the condition only looks at it.
    const eng::WebRequest* pending = request.get();
    co_await eng::WaitUntil([pending] { return pending->isDone(); });
    if (request->result() != eng::WebResult::Success) {
        eng::Log::info("IP look-up failed: " + eng::printableForLog(request->error()));
        // A failed look-up counts as shielded unless the working-hours rule below replaces the
        // result.
        ShieldAddress = true;
    } else {
        GetjsonText = request->text();
        eng::Log::info("下载成功！！" + eng::printableForLog(GetjsonText, 2000));
        JsonData reply;
        // An unreadable reply ends the routine here: ShieldAddress keeps its earlier value, true
        // on a fresh instance, and neither the working-hours rule nor the timers are reached.
        if (!ReadReply(GetjsonText, reply)) {
            eng::Log::info("加载失败");
            co_return;
        }
        eng::Log::info("当前城市" + eng::printableForLog(reply.data.city));
        // A province of 广东省 leaves the loop on the first pass with ShieldAddress unchanged.
        // Otherwise each entry that differs sets false and a match sets true and stops: 北京市 fails
        // on the entries before its own, then ends as true, while a city not in the list ends as
        // false.
        for (const std::string& entry : PinBiAddress) {
            if (reply.data.province == "广东省") break;
            if (reply.data.city == entry) {
                ShieldAddress = true;
                break;
            }
            ShieldAddress = false;
        }
    }
    // This replaces the result above, whichever way it came about: after a failed look-up on a
    // Wednesday at 20:00 the flag still becomes false.
    if (IsOpenWorkTimeShield) ShieldAddress = InShieldTime();
    eng::Log::info(std::string("当前是否白包") + (ShieldAddress ? "True" : "False"));
    if (!ShieldAddress && IsAutoPop && !isInit) {
        // Set before the timers start and not cleared in this routine, so later look-ups on the
        // same instance add no second pair.
        isInit = true;
        invokeRepeating("NativeAutoPop", 30, 30);
        AddDesktopIcon(nullptr);
        invokeRepeating("CreatIconAutoPop", 35, 35);
    }
}

}  // namespace game
