// JniBridge against a real Java VM: calls reach the Java activity with their
// names and texts, failures on the Java side are error lines, and what the
// native side sends from its own threads reaches "AdManager" on the main
// thread at the next frame.
#include <gtest/gtest.h>

#include <jni.h>

#include <thread>

#include "engine/core/runtime.h"
#include "engine/platform/jni_bridge.h"
#include "support/java_vm.h"
#include "support/test_world.h"

using namespace eng;

namespace {

// One VM per process: made on first use and kept to the end.
JavaVM* javaVm() { return test::javaVm(BRAWLER_JNI_TEST_CLASSES); }

// A JNIEnv belongs to a single thread, so it is asked for at each use and not kept in the fixture.
JNIEnv* javaEnv() { return test::javaEnv(javaVm()); }

// Calls a static method of the test activity: ()V or ()Ljava/lang/String;.
std::string activityStatic(const char* name, const char* signature) {
    JNIEnv* env = javaEnv();
    jclass cls = env->FindClass("brawler/test/TestActivity");
    // A failed FindClass leaves a Java exception pending, and most JNI functions may not be called
    // until it is cleared. ADD_FAILURE does not stop the test, so the caller goes on with an empty
    // string.
    if (!cls) {
        env->ExceptionClear();
        ADD_FAILURE() << "no brawler/test/TestActivity on the class path";
        return "";
    }
    jmethodID m = env->GetStaticMethodID(cls, name, signature);
    std::string out;
    const std::string sig = signature;
    // The last character of the signature picks the call: "()V" ends in V and takes the void form,
    // while "()Lbrawler/test/TestActivity;" ends in a semicolon and takes the object form.
    if (sig.back() == 'V') {
        env->CallStaticVoidMethod(cls, m);
    } else {
        jobject o = env->CallStaticObjectMethod(cls, m);
        // Only a String result may be cast to jstring. "start" returns an activity, so its result
        // is dropped and the caller gets "". After a throw the returned value must not be used,
        // hence the exception check comes first.
        if (!env->ExceptionCheck() && o && sig.ends_with(")Ljava/lang/String;")) {
            auto s = static_cast<jstring>(o);
            // These bytes are modified UTF-8: the same as UTF-8 for the basic plane, but different
            // for a NUL and for characters beyond that plane. The cases with such characters
            // therefore go through "Units", whose record is plain hex digits.
            const char* c = env->GetStringUTFChars(s, nullptr);
            out = c;
            env->ReleaseStringUTFChars(s, c);
        }
        // The test thread does not return into Java between calls, so nothing frees its local
        // references on the way; they are deleted by hand.
        if (o) env->DeleteLocalRef(o);
    }
    EXPECT_FALSE(env->ExceptionCheck()) << name;
    env->ExceptionClear();
    env->DeleteLocalRef(cls);
    return out;
}

JniBridge::Config testConfig() {
    JniBridge::Config c;
    // Class names are written with slashes and no wrapping, while the field's signature is a full
    // type descriptor with the leading L and the closing semicolon.
    c.playerClass = "brawler/test/TestPlayer";
    c.activityField = "currentActivity";
    c.activitySignature = "Lbrawler/test/TestActivity;";
    c.nativeMethod = "nativeMessage";
    return c;
}

// Receives what the native side sends to "AdManager", noting thread and frame.
class JavaProbe : public Component {
    COMPONENT(JavaProbe)

public:
    // Entry i of the three vectors describes the same delivery. A test that clears only got breaks
    // that match and may then read only got.
    std::vector<std::string> got;
    std::vector<std::thread::id> threads;
    std::vector<uint64_t> frames;
    // Runs on whichever thread makes the delivery, so the recorded id and frame number are those
    // of the delivery, not of the Java call that caused it.
    void note(const std::string& what) {
        got.push_back(what);
        threads.push_back(std::this_thread::get_id());
        frames.push_back(Runtime::get().frameCount());
    }
    // The prefix keeps an empty text apart from no delivery at all: an empty string is noted as
    // "SetPlatform:".
    void SetPlatform(std::string s) { note("SetPlatform:" + s); }
    void AdSuccessCallBack(std::string s) { note("AdSuccessCallBack:" + s); }
};

void JavaProbe::describe(ClassInfo<JavaProbe>& c) {
    // Messages find their method by these registered names. "Explode" is not among them, which the
    // garbage test relies on.
    c.operation("SetPlatform", &JavaProbe::SetPlatform).operation("AdSuccessCallBack", &JavaProbe::AdSuccessCallBack);
}
REGISTER_COMPONENT(JavaProbe)

class Jni : public ::testing::Test {
protected:
    // The activity is started before the bridge is made, so that a test body can call at once. If
    // an ASSERT fails here, the test body is skipped but TearDown still runs.
    void SetUp() override {
        ASSERT_NE(javaVm(), nullptr) << "the Java VM did not start";
        activityStatic("start", "()Lbrawler/test/TestActivity;");
        bridge = std::make_shared<JniBridge>(javaVm(), testConfig());
        ASSERT_TRUE(bridge->ready()) << ::testing::PrintToString(w.errors());
        NativeBridge::install(bridge);
        // The object's name is the address the Java side sends to, so it has to be exactly
        // "AdManager".
        probe = SceneObject::create("AdManager")->addComponent<JavaProbe>();
    }
    void TearDown() override {
        // TearDown also runs when SetUp failed because there was no VM, and then there is no
        // activity to stop.
        if (javaVm()) {
            activityStatic("stop", "()V");
            EXPECT_FALSE(javaEnv()->ExceptionCheck()) << "a Java exception was left pending";
        }
    }
    // Gives the calls recorded since the last take, one per line. The loops depend on each take
    // starting afresh, so a case must take its calls before the next one begins.
    std::string calls() { return activityStatic("takeCalls", "()Ljava/lang/String;"); }

    // Declared first, so the world is there to collect error lines while the bridge is made, and
    // it outlives the fixture's own reference to the bridge.
    test::TestWorld w;
    std::shared_ptr<JniBridge> bridge;
    JavaProbe* probe = nullptr;
};

}  // namespace

TEST_F(Jni, CallsReachTheActivityWithTheirNamesAndTexts) {
    struct Case {
        std::string method;
        std::vector<std::string> args;
        std::string recorded;
    };
    // A record is the method name with its texts joined by "|", so "Pair(a|b,c)" shows that the
    // comma stayed inside the second text. "Units" lists UTF-16 units in hex: U+1F600 less 0x10000
    // is 0xF600, whose upper ten bits give d83d and lower ten de00. Bad input gives one fffd per
    // byte: C3 is not followed by a continuation byte, so it alone is replaced and "(" stays 0028,
    // while the cut-short E4 B8 gives two.
    const Case cases[] = {
        {"ChaPing", {}, "ChaPing()"},
        {"ShowBanner", {}, "ShowBanner()"},
        {"Echo", {""}, "Echo()"},
        {"Echo", {"当前平台是: VIVO"}, "Echo(当前平台是: VIVO)"},
        {"Pair", {"a", "b,c"}, "Pair(a|b,c)"},
        // Outside the basic plane: one surrogate pair in Java.
        {"Units", {"\xF0\x9F\x98\x80"}, "Units(d83d de00)"},
        // A NUL inside a text crosses as a NUL, not as an end.
        {"Units", {std::string("a\0b", 3)}, "Units(0061 0000 0062)"},
        // Bytes that are not UTF-8 become U+FFFD instead of upsetting the VM.
        {"Units", {"\xC3("}, "Units(fffd 0028)"},
        {"Units", {"\xED\xA0\x80"}, "Units(fffd fffd fffd)"},
        {"Units", {"\xE4\xB8"}, "Units(fffd fffd)"},
    };
    for (const auto& c : cases) {
        bridge->call(c.method, c.args);
        EXPECT_EQ(calls(), c.recorded) << c.method;
    }
    EXPECT_TRUE(w.errors().empty()) << ::testing::PrintToString(w.errors());
}

TEST_F(Jni, FailuresOnTheJavaSideAreOneErrorLineAndLeaveNothingPending) {
    struct Case {
        std::string method;
        std::vector<std::string> args;
        std::string recorded;  // what the activity saw
        std::string error;     // a part of the one error line
    };
    // "Hide" is both recorded and an error, since it was entered before it threw; the others never
    // reach the activity. A lookup uses the name together with a signature built from the number
    // of texts, so "ChaPing" with one text is not found although "ChaPing" without any is. Names
    // that Java could not have are turned down with a message of their own.
    const Case cases[] = {
        {"Hide", {}, "Hide()", "threw java.lang.IllegalStateException: no privacy page here"},
        {"NoSuchThing", {}, "", "the activity has no method void NoSuchThing()V"},
        // The right name with the wrong number of texts is another method.
        {"ChaPing", {"1"}, "", "no method void ChaPing(Ljava/lang/String;)V"},
        {"GameVideo1", {}, "", "no method void GameVideo1()V"},
        {"a/b", {}, "", "not a Java method name"},
        {"", {}, "", "not a Java method name"},
        {"Echo(", {"x"}, "", "not a Java method name"},
    };
    for (const auto& c : cases) {
        // The world's error list grows over the whole loop, so each case is measured against the
        // size it found. Asserting the new size first also makes back() valid.
        size_t before = w.errors().size();
        bridge->call(c.method, c.args);
        EXPECT_EQ(calls(), c.recorded) << c.method;
        auto errors = w.errors();
        ASSERT_EQ(errors.size(), before + 1) << c.method;
        EXPECT_NE(errors.back().find(c.error), std::string::npos) << errors.back();
        EXPECT_FALSE(javaEnv()->ExceptionCheck()) << c.method;
        // The bridge goes on working after each failure.
        bridge->call("ChaPing");
        EXPECT_EQ(calls(), "ChaPing()") << "after " << c.method;
    }
}

TEST_F(Jni, WithoutACurrentActivityACallIsAnErrorLine) {
    // The bridge was made while an activity was current, and the same bridge object is used before
    // and after the restart below.
    activityStatic("stop", "()V");
    bridge->call("ChaPing");
    ASSERT_EQ(w.errors().size(), 1u);
    EXPECT_NE(w.errors()[0].find("there is no current activity"), std::string::npos) << w.errors()[0];
    activityStatic("start", "()Lbrawler/test/TestActivity;");
    bridge->call("ChaPing");
    EXPECT_EQ(calls(), "ChaPing()") << "the activity is read again at each call";
}

TEST_F(Jni, AnswersFromAJavaThreadArriveOnTheMainThreadAtTheNextFrame) {
    bridge->call("JudgeChannel");
    bridge->call("GameVideo1", {"0"});
    bridge->call("GameVideo1", {"7"});
    EXPECT_EQ(calls(), "JudgeChannel()\nGameVideo1(0)\nGameVideo1(7)");
    EXPECT_TRUE(probe->got.empty()) << "nothing is delivered inside the call";
    // Read before stepping: if the count is 5 here, each delivery has to note frame 6.
    uint64_t frame = Runtime::get().frameCount();
    w.step();
    // The answers keep the order of the calls. This is an ASSERT because the loop below indexes
    // the other two vectors by the size of got.
    ASSERT_EQ(probe->got, (std::vector<std::string>{"SetPlatform:VIVO", "AdSuccessCallBack:0", "AdSuccessCallBack:7"}));
    for (size_t i = 0; i < probe->got.size(); ++i) {
        EXPECT_EQ(probe->threads[i], std::this_thread::get_id()) << probe->got[i];
        EXPECT_EQ(probe->frames[i], frame + 1) << probe->got[i];
    }
    w.step(3);
    EXPECT_EQ(probe->got.size(), 3u) << "each answer arrives once";
    EXPECT_TRUE(w.errors().empty()) << ::testing::PrintToString(w.errors());
}

TEST_F(Jni, GarbageFromTheNativeSideIsReportedAndNeverDelivered) {
    struct Case {
        std::vector<std::string> relay;  // object, message, text ("null": a null string)
        std::string delivered;           // "" when nothing may arrive
        std::string error;               // a part of the error line, "" for none
    };
    // A null text arrives as an empty one, but a null object or message name is refused. The
    // literal is split before "b" because a \x escape takes every hex digit that follows, and b is
    // one.
    const Case cases[] = {
        {{"AdManager", "SetPlatform", "null"}, "SetPlatform:", ""},
        {{"AdManager", "SetPlatform", "lone"}, "SetPlatform:a\xEF\xBF\xBD" "b", ""},
        {{"null", "SetPlatform", "VIVO"}, "", "without its object or name"},
        {{"AdManager", "null", "VIVO"}, "", "without its object or name"},
        {{"Nobody", "SetPlatform", "VIVO"}, "", "no such scene object"},
        {{"AdManager", "Explode", "VIVO"}, "", "nothing there receives it"},
    };
    for (const auto& c : cases) {
        probe->got.clear();
        size_t before = w.errors().size();
        bridge->call("Relay", c.relay);
        // Errors are read only after the frame, so a line counts whether it was written during the
        // relay or at delivery.
        w.step();
        auto errors = w.errors();
        if (c.delivered.empty()) {
            EXPECT_TRUE(probe->got.empty()) << c.relay[0] << "/" << c.relay[1];
        } else {
            EXPECT_EQ(probe->got, std::vector<std::string>{c.delivered});
        }
        if (c.error.empty()) {
            EXPECT_EQ(errors.size(), before) << ::testing::PrintToString(errors);
        } else {
            ASSERT_EQ(errors.size(), before + 1) << c.relay[0] << "/" << c.relay[1];
            EXPECT_NE(errors.back().find(c.error), std::string::npos) << errors.back();
        }
    }
    probe->got.clear();
    // One over the limit: the message expected below names 4096, so Flood is asked for 4097.
    bridge->call("Flood", {std::to_string(NativeBridge::MaxTextBytes + 1)});
    w.step();
    EXPECT_TRUE(probe->got.empty());
    ASSERT_FALSE(w.errors().empty());
    EXPECT_NE(w.errors().back().find("more than 4096"), std::string::npos) << w.errors().back();
}

TEST(JniSetUp, APlayerClassThatCannotServeTurnsTheBridgeOff) {
    ASSERT_NE(javaVm(), nullptr);
    struct Case {
        std::string playerClass, field, signature, nativeMethod;
        bool ready;
        std::string error;  // at creation, or at the first call when ready
    };
    // The class and its native method are checked when the bridge is made, so those faults leave
    // it not ready. The activity field is looked up only at a call, so a wrong field still gives a
    // ready bridge and an error at the first call. Fields are found by name and type together:
    // currentActivity exists, but not as a TestPlayer.
    const Case cases[] = {
        {"brawler/test/NoSuchPlayer", "currentActivity", "Lbrawler/test/TestActivity;", "nativeMessage", false,
         "no player class brawler/test/NoSuchPlayer"},
        {"java/lang/Object", "currentActivity", "Lbrawler/test/TestActivity;", "nativeMessage", false,
         "declares no static native void nativeMessage"},
        {"brawler/test/TestPlayer", "currentActivity", "Lbrawler/test/TestPlayer;", "nativeMessage", true,
         "has no field Lbrawler/test/TestPlayer; currentActivity"},
        {"brawler/test/TestPlayer", "lastActivity", "Lbrawler/test/TestActivity;", "nativeMessage", true,
         "has no field"},
    };
    for (const auto& c : cases) {
        // A new world for each case starts with an empty error list, so the line expected is
        // errors[0].
        test::TestWorld w;
        // The braces fill Config by position: player class, field, signature, native method.
        // Reordering its members would change what these cases test.
        JniBridge b(javaVm(), {c.playerClass, c.field, c.signature, c.nativeMethod});
        EXPECT_EQ(b.ready(), c.ready) << c.playerClass;
        if (c.ready) b.call("ChaPing");
        auto errors = w.errors();
        ASSERT_EQ(errors.size(), 1u) << c.playerClass << " " << ::testing::PrintToString(errors);
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        // A bridge that is off still accepts calls and adds an error line for the call. The copy
        // in errors predates this one, so the list is fetched again.
        if (!c.ready) {
            b.call("ChaPing");
            ASSERT_EQ(w.errors().size(), 2u);
            EXPECT_NE(w.errors()[1].find("native calls are off"), std::string::npos) << w.errors()[1];
        }
        EXPECT_FALSE(javaEnv()->ExceptionCheck()) << c.playerClass;
    }
}

TEST(JniText, SignaturesFollowTheNumberOfTexts) {
    // Each text adds one String parameter, and the return type stays void whatever the number.
    const std::pair<size_t, std::string> cases[] = {
        {0, "()V"},
        {1, "(Ljava/lang/String;)V"},
        {2, "(Ljava/lang/String;Ljava/lang/String;)V"},
    };
    for (const auto& [n, s] : cases) EXPECT_EQ(JniBridge::signatureFor(n), s) << n;
}

TEST(JniText, TextsSurviveTheWayThereAndBack) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
        std::string back;
    };
    // For well-formed input back equals utf8; otherwise each bad byte comes back as EF BF BD. C0
    // AF would be an overlong "/", and F4 90 80 80 would be U+110000, just past the last code
    // point U+10FFFF, so its four bytes give four replacements after the "a".
    const Case cases[] = {
        {"VIVO", u"VIVO", "VIVO"},
        {"此委托没有数据3", u"此委托没有数据3", "此委托没有数据3"},
        {"\xF0\x9F\x98\x80", u"\U0001F600", "\xF0\x9F\x98\x80"},
        // Overlong, surrogate-coded, cut short and stray bytes: U+FFFD each.
        {"\xC0\xAF", u"\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a\xF4\x90\x80\x80", u"a\uFFFD\uFFFD\uFFFD\uFFFD", "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\x80z", u"\uFFFDz", "\xEF\xBF\xBDz"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JniBridge::toUtf16(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(JniBridge::toUtf8(JniBridge::toUtf16(c.utf8)), c.back) << c.utf8;
    }
    // A lone surrogate from Java is not carried on as invalid UTF-8.
    EXPECT_EQ(JniBridge::toUtf8(u"a\xD800"), "a\xEF\xBF\xBD");
    // Both halves are present but in the wrong order. A low surrogate before a high one forms no
    // pair, so each is replaced separately.
    EXPECT_EQ(JniBridge::toUtf8(u"\xDC00\xD800"), "\xEF\xBF\xBD\xEF\xBF\xBD");
}
