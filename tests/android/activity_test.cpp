// The game's Android activity in a real Java VM, reached through JniBridge
// with the settings a phone build uses: every call the game makes arrives at
// the publisher's SDK as the right request, and the SDK's answers, sent from
// its own threads, reach "AdManager" as the messages the game reads.
#include <gtest/gtest.h>

#include <jni.h>

#include "engine/core/runtime.h"
#include "engine/platform/jni_bridge.h"
#include "support/java_vm.h"
#include "support/test_world.h"

using namespace eng;

namespace {

JavaVM* javaVm() { return test::javaVm(BRAWLER_ANDROID_TEST_CLASSES); }

// A JNIEnv belongs to one thread, so it is asked for at each use instead of being kept in the
// fixture.
JNIEnv* javaEnv() { return test::javaEnv(javaVm()); }

// Takes over the local reference o, which must be a Java string or null: it is deleted here, so
// the caller must not use it again. Null gives an empty string.
std::string toString(JNIEnv* env, jobject o) {
    if (!o) return "";
    const char* c = env->GetStringUTFChars(static_cast<jstring>(o), nullptr);
    // The characters belong to the VM until they are released, so they are copied first.
    std::string s = c;
    env->ReleaseStringUTFChars(static_cast<jstring>(o), c);
    env->DeleteLocalRef(o);
    return s;
}

// Calls a static ()V or ()Ljava/lang/String; method of a class.
std::string callStatic(const char* cls, const char* name, const char* signature) {
    JNIEnv* env = javaEnv();
    jclass c = env->FindClass(cls);
    if (!c) {
        // A failed FindClass leaves a Java exception pending, and most JNI calls are not allowed
        // until it is cleared.
        env->ExceptionClear();
        ADD_FAILURE() << "no " << cls << " on the class path";
        return "";
    }
    jmethodID m = env->GetStaticMethodID(c, name, signature);
    std::string out;
    // The end of the signature tells the return type: "()V" ends in V, while
    // "()Ljava/lang/String;" ends in a semicolon and takes the object call.
    if (std::string(signature).back() == 'V')
        env->CallStaticVoidMethod(c, m);
    else
        out = toString(env, env->CallStaticObjectMethod(c, m));
    // Checked before it is cleared, so that a Java exception fails this test but does not disturb
    // the JNI calls that follow.
    EXPECT_FALSE(env->ExceptionCheck()) << name;
    env->ExceptionClear();
    env->DeleteLocalRef(c);
    return out;
}

// Receives what the native side sends to "AdManager".
class AndroidProbe : public Component {
    COMPONENT(AndroidProbe)

public:
    // One entry for each message, as "method:argument", in the order of arrival; delivered()
    // empties it.
    std::vector<std::string> got;
    void SetPlatform(std::string s) { got.push_back("SetPlatform:" + s); }
    void AdSuccessCallBack(std::string s) { got.push_back("AdSuccessCallBack:" + s); }
    void SetCoveredBottom(std::string s) { got.push_back("SetCoveredBottom:" + s); }
};

// Makes the three methods known by name, since the native side picks the receiver's method by its
// name.
void AndroidProbe::describe(ClassInfo<AndroidProbe>& c) {
    c.operation("SetPlatform", &AndroidProbe::SetPlatform)
        .operation("AdSuccessCallBack", &AndroidProbe::AdSuccessCallBack)
        .operation("SetCoveredBottom", &AndroidProbe::SetCoveredBottom);
}
REGISTER_COMPONENT(AndroidProbe)

class Activity : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(javaVm(), nullptr) << "the Java VM did not start"; }
    void TearDown() override {
        // Null when the test made no activity or has already released it. onDestroy is called
        // through the global reference, so the reference is deleted last.
        if (activity) {
            destroy();
            javaEnv()->DeleteGlobalRef(activity);
        }
        // Runs after every test, also after those that never installed the recorder, so that the
        // next test starts without it.
        callStatic("brawler/androidtest/RecordingSdk", "uninstall", "()V");
        EXPECT_FALSE(javaEnv()->ExceptionCheck()) << "a Java exception was left pending";
    }

    // Creates the game's activity as the phone would (constructor, onCreate)
    // and the bridge with its phone settings.
    void create() {
        JNIEnv* env = javaEnv();
        jclass cls = env->FindClass("org/brawler/player/BrawlerActivity");
        ASSERT_NE(cls, nullptr) << "no org/brawler/player/BrawlerActivity";
        jobject a = env->NewObject(cls, env->GetMethodID(cls, "<init>", "()V"));
        ASSERT_NE(a, nullptr);
        // A global reference keeps the activity alive and usable across later JNI calls; the local
        // one is no longer needed.
        activity = env->NewGlobalRef(a);
        env->DeleteLocalRef(a);
        // A null Bundle is what Android passes on a first start, when there is no saved state.
        env->CallVoidMethod(activity, env->GetMethodID(cls, "onCreate", "(Landroid/os/Bundle;)V"), nullptr);
        ASSERT_FALSE(env->ExceptionCheck());
        env->DeleteLocalRef(cls);
        bridge = std::make_shared<JniBridge>(javaVm());
        ASSERT_TRUE(bridge->ready()) << ::testing::PrintToString(w.errors());
        NativeBridge::install(bridge);
        // The object's name is the address of the messages, so it must be exactly "AdManager". The
        // scene object owns the probe; the fixture only points to it.
        probe = SceneObject::create("AdManager")->addComponent<AndroidProbe>();
    }
    // Calls onDestroy but keeps the global reference, so a test can still use the bridge
    // afterwards. Whoever calls this outside TearDown must also release the reference and set it
    // to null, or onDestroy runs twice.
    void destroy() {
        JNIEnv* env = javaEnv();
        jclass cls = env->GetObjectClass(activity);
        env->CallVoidMethod(activity, env->GetMethodID(cls, "onDestroy", "()V"));
        EXPECT_FALSE(env->ExceptionCheck());
        env->ExceptionClear();
        env->DeleteLocalRef(cls);
    }
    // Reads the "finished" field straight from the Activity class on the test class path.
    bool finished() {
        JNIEnv* env = javaEnv();
        jclass cls = env->FindClass("android/app/Activity");
        bool f = env->GetBooleanField(activity, env->GetFieldID(cls, "finished", "Z"));
        env->DeleteLocalRef(cls);
        return f;
    }
    // Delivers the queued messages on the calling thread, then returns and clears what the probe
    // got, so that each check sees only the messages since the last one.
    std::vector<std::string> delivered() {
        NativeBridge::deliverQueued();
        auto got = probe->got;
        probe->got.clear();
        return got;
    }

    // Declared first, so it is built before the bridge pointer and destroyed after it.
    test::TestWorld w;
    jobject activity = nullptr;
    std::shared_ptr<JniBridge> bridge;
    AndroidProbe* probe = nullptr;
};

TEST_F(Activity, EveryCallOfTheGameReachesThePublisherSdkAndItsAnswersReachTheGame) {
    // Must come before create(), because the "init" request is made while the activity is being
    // created.
    callStatic("brawler/androidtest/RecordingSdk", "install", "()V");
    create();
    // Also takes "init" out of the record, which leaves the first case with its own request only.
    ASSERT_EQ(callStatic("brawler/androidtest/RecordingSdk", "takeCalls", "()Ljava/lang/String;"), "init");
    struct Case {
        const char* method;
        std::vector<std::string> args;
        const char* request;                // what the SDK was asked
        std::vector<std::string> answers;   // what reached "AdManager"
    };
    const Case cases[] = {
        {"JudgeChannel", {}, "judgeChannel", {"SetPlatform:OPPO"}},
        {"ShowBanner", {}, "showBanner", {"SetCoveredBottom:150"}},
        {"ChaPing", {}, "showInterstitial", {}},
        {"GameVideo1", {"42"}, "showRewardedVideo 42", {"AdSuccessCallBack:42"}},
        {"Hide", {}, "showPrivacyPolicy", {}},
        {"KeFu", {}, "showCustomerService", {}},
        {"MoreGame", {}, "showMoreGames", {}},
        {"QuitGame", {}, "quitGame", {}},
    };
    // The cases share one activity and run in order. For GameVideo1 with "42", the record must
    // read "showRewardedVideo 42" and the probe must hold "AdSuccessCallBack:42"; an empty answer
    // list means that no message may arrive.
    for (const auto& c : cases) {
        bridge->call(c.method, c.args);
        EXPECT_EQ(callStatic("brawler/androidtest/RecordingSdk", "takeCalls", "()Ljava/lang/String;"), c.request)
            << c.method;
        EXPECT_EQ(delivered(), c.answers) << c.method;
    }
    EXPECT_TRUE(w.errors().empty()) << ::testing::PrintToString(w.errors());
}

TEST_F(Activity, WithoutThePublishersLibraryTheChannelIsNoneNoVideoIsRewardedAndQuitFinishes) {
    create();
    bridge->call("JudgeChannel");
    EXPECT_EQ(delivered(), std::vector<std::string>{"SetPlatform:NONE"});
    bridge->call("GameVideo1", {"3"});
    EXPECT_TRUE(delivered().empty()) << "a video nobody watched must not be rewarded";
    // Shows that the activity is still running, so that the finish seen below comes from QuitGame.
    EXPECT_FALSE(finished());
    bridge->call("QuitGame");
    EXPECT_TRUE(finished());
    EXPECT_TRUE(w.errors().empty()) << ::testing::PrintToString(w.errors());
}

TEST_F(Activity, ADestroyedActivityIsNoLongerCalled) {
    create();
    destroy();
    bridge->call("ShowBanner");
    // Exactly one error is required, which also makes reading errors()[0] below valid.
    ASSERT_EQ(w.errors().size(), 1u) << ::testing::PrintToString(w.errors());
    EXPECT_NE(w.errors()[0].find("there is no current activity"), std::string::npos) << w.errors()[0];
    javaEnv()->DeleteGlobalRef(activity);
    // With the pointer null, TearDown neither calls onDestroy a second time nor deletes the
    // reference again.
    activity = nullptr;
}

}  // namespace
