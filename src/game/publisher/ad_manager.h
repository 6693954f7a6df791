#pragma once
// The single bridge between the game and the publisher's native SDK: banner,
// interstitial and rewarded-video requests, the publisher's functions, the
// sales channel, and the decision whether advertisements are suppressed at
// all (ShieldAddress, which the log calls a white package).
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/platform/native_bridge.h"

namespace game {

using AdCallBack = std::function<void()>;

// The reply of the IP look-up.
struct data {
    std::string country, province, city, ip, server_time;
};
struct JsonData {
    std::string code;
    game::data data;
};

// The publisher's identifiers, texts and look-up endpoint, kept as data in
// the stored resource "Publisher/AdSettings".
struct AdSettings {
    std::string AppId, VideoId, CustomId, BannerId;
    std::string Owner, License;
    int AgeLimit = 16;
    std::string IpLookupUrl;
    static void describe(eng::ClassInfo<AdSettings>& c);
};

class AdManager : public eng::Component {
    COMPONENT(AdManager)

public:
    enum class Platform { NONE = 0, OPPO = 1, VIVO = 2, HUAWEI = 3 };

    // ---- class-wide settings ----
    static bool TestMode;
    static bool IsOpenWorkTimeShield;
    static bool IsAutoPop;
    static bool IsAddIcon;
    static std::string Owner, License;
    static int AgeLimit;
    static std::string AppId, VideoId, CustomId, BannerId;
    // The IP look-up endpoint (an HTTPS URL with the path /getIp), and the
    // run's override of it (`--ip-lookup`); the override wins when set.
    static std::string IpLookupUrl;
    static std::string IpLookupOverride;
    static float IpLookupTimeout;
    static Platform currentPlatform;
    static eng::Ref<eng::SceneObject> hideBtn, moreBtn, quitBtn, addIconBtn;

    // The bridge, created on first use on a scene object named "AdManager"
    // (the native side addresses its messages by that name) that survives
    // scene loads.
    static AdManager* Instance();
    // Reads the identifiers, texts and endpoint from the stored settings.
    static void LoadSettings();

    // ---- instance state ----
    bool ShieldAddress = true;
    std::string GetjsonText;
    bool isInit = false;
    std::array<std::string, 15> PinBiAddress{"",       "广州市", "北京市", "西安市", "深圳市",
                                             "苏州市", "长沙市", "南京市", "东莞市", "杭州市",
                                             "重庆市", "成都市", "武汉市", "福州市", "上海市"};
    // The current activity: every Java call goes through it.
    std::shared_ptr<eng::NativeBridge> jo;
    int type = 0;
    std::map<int, AdCallBack> actions;

    // ---- requests from the game ----
    void ShowBanner();
    void ShowNative(float delay);
    void DelayNative();
    void ShowVideo(AdCallBack action);
    void AndroidVideo(AdCallBack callBack);
    void Hide(eng::SceneObject* privacyPanel);
    void KeFu();
    void MoreGame();
    void Quit();
    void GetPlatform();
    void AddDesktopIcon(std::function<void()> reward);
    void AddBtn(eng::SceneObject* HideBtn, eng::SceneObject* MoreBtn, eng::SceneObject* QuitBtn,
                eng::SceneObject* AddIconBtn);
    void NativeAutoPop();
    void CreatIconAutoPop();

    // ---- messages from the native side ----
    void SetPlatform(std::string str);
    void AdSuccessCallBack(std::string iStr);
    // The height in pixels of the bottom strip the native side's banner
    // covers now ("0" when it is gone); anything but a decimal number is
    // logged and read as 0.
    void SetCoveredBottom(std::string pixels);

    // Monday to Friday, 07:00 to 18:59 on the device's clock.
    static bool InShieldTime();
    // Exact, case-sensitive name or a decimal number.
    static bool ParsePlatform(const std::string& text, Platform& out);
    // The white-package decision from a look-up reply; false when the text
    // cannot be read as a reply.
    static bool ReadReply(const std::string& text, JsonData& out);

    eng::Routine GetUrlText();

    void Awake() override;

private:
    void callJava(const std::string& method, const std::vector<std::string>& args = {});
};

}  // namespace game

ENUM_NAMES(game::AdManager::Platform, {game::AdManager::Platform::NONE, "NONE"},
           {game::AdManager::Platform::OPPO, "OPPO"}, {game::AdManager::Platform::VIVO, "VIVO"},
           {game::AdManager::Platform::HUAWEI, "HUAWEI"})
