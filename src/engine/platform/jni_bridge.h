#pragma once
// The bridge to the phone's native side through JNI. Calls go to the current
// activity, read from a static field of the player class at each call (the
// activity can be recreated while the game runs). The player class declares
//     static native void nativeMessage(String object, String message, String text);
// which the bridge registers; whatever the native side sends through it is
// handed to NativeBridge::post, so it reaches its scene object on the main
// thread at the next frame, from whichever Java thread it was sent.
//
// Built where the JNI headers exist: always on Android, on the desktop when a
// JDK was found (tests start their own Java VM there).
#if defined(BRAWLER_HAVE_JNI) || defined(__ANDROID__)
#define BRAWLER_JNI_BRIDGE 1
#include <jni.h>

#include <string>
#include <vector>

#include "engine/platform/native_bridge.h"

namespace eng {

class JniBridge : public NativeBridge {
public:
    struct Config {
        // The player class, in JNI form ("a/b/C").
        std::string playerClass = "org/brawler/player/BrawlerPlayer";
        // Its static field holding the current activity, and that field's type.
        std::string activityField = "currentActivity";
        std::string activitySignature = "Landroid/app/Activity;";
        // The static native method of the player class that carries messages.
        std::string nativeMethod = "nativeMessage";
    };

    // Finds the player class and registers the native method. A bridge whose
    // class cannot be found or whose method cannot be registered logs why and
    // then turns every call into an error line.
    JniBridge(JavaVM* vm, Config config);
    explicit JniBridge(JavaVM* vm) : JniBridge(vm, Config{}) {}
    ~JniBridge() override;
    JniBridge(const JniBridge&) = delete;
    JniBridge& operator=(const JniBridge&) = delete;

#ifdef __ANDROID__
    // The bridge on the VM of the running app (taken from SDL's JNI env).
    static std::shared_ptr<JniBridge> forApp(Config config = {});
#endif

    // Calls `void method(String, ...)` with one String per argument on the
    // current activity. A missing activity or method, or an exception thrown
    // by the method, is one error line; the exception is cleared.
    void call(const std::string& method, const std::vector<std::string>& args = {}) override;

    bool ready() const { return playerClass_ != nullptr; }
    const Config& config() const { return config_; }

    // The JNI signature of a void method taking `count` Strings.
    static std::string signatureFor(size_t count);
    // Texts across the boundary: UTF-8 to the UTF-16 of a Java string and
    // back. Malformed input (bad UTF-8, lone surrogates) turns into U+FFFD.
    static std::u16string toUtf16(const std::string& utf8);
    static std::string toUtf8(const std::u16string& utf16);

private:
    JNIEnv* env();

    JavaVM* vm_;
    Config config_;
    jclass playerClass_ = nullptr;  // global reference
};

}  // namespace eng
#endif
