/*
 * Carries texts between C++ and Java in both directions. The constructor finds the player class,
 * registers nativeMessage on it and only then stores the global reference, so a non-null
 * playerClass_ means both steps succeeded. Outgoing, call() gets this thread's env, reads the
 * current activity, looks up a method taking that many Strings and invokes it. Incoming, Java
 * calls nativeMessage, which converts the Strings and posts them to the queue. Where a lookup or
 * call fails, takeException clears the pending exception and supplies the reason for the log.
 */
#include "engine/platform/jni_bridge.h"

#ifdef BRAWLER_JNI_BRIDGE

#include "engine/core/log.h"

#ifdef __ANDROID__
#include <SDL_system.h>
#endif

namespace eng {
namespace {

// Describes a pending Java exception and clears it; "" when there is none.
std::string takeException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return "";
    jthrowable t = env->ExceptionOccurred();
    // Has to come before the lookups below: with an exception pending, JNI allows only a few calls
    // such as this one. The reference in t stays usable after clearing.
    env->ExceptionClear();
    std::string what = "an exception";
    jclass object = env->FindClass("java/lang/Object");
    jmethodID toString = object ? env->GetMethodID(object, "toString", "()Ljava/lang/String;") : nullptr;
    if (t && toString) {
        auto s = static_cast<jstring>(env->CallObjectMethod(t, toString));
        if (env->ExceptionCheck()) {
            env->ExceptionClear();  // its toString threw as well
        } else if (s) {
            // GetStringRegion copies UTF-16 units into our own buffer, so nothing has to be
            // released afterwards. jchar and char16_t are both 16 bits wide, which is what the
            // cast relies on.
            std::u16string text(static_cast<size_t>(env->GetStringLength(s)), u'\0');
            env->GetStringRegion(s, 0, static_cast<jsize>(text.size()), reinterpret_cast<jchar*>(text.data()));
            what = printableForLog(JniBridge::toUtf8(text), 300);
        }
    } else {
        // The lookup of Object or toString may itself have thrown; clearing that leaves the caller
        // with no pending exception on this path as well.
        env->ExceptionClear();
    }
    return what;
}

// A null reference becomes "", so Java may pass null as the text of a message; nativeMessage
// refuses null for the other two before it gets here.
std::string fromJava(JNIEnv* env, jstring s) {
    if (!s) return "";
    std::u16string text(static_cast<size_t>(env->GetStringLength(s)), u'\0');
    env->GetStringRegion(s, 0, static_cast<jsize>(text.size()), reinterpret_cast<jchar*>(text.data()));
    return JniBridge::toUtf8(text);
}

// The native method of the player class: (object, message, text). It runs on
// whatever Java thread the native side uses; post() is safe from any of them.
void JNICALL nativeMessage(JNIEnv* env, jclass, jstring object, jstring message, jstring text) {
    if (!object || !message) {
        Log::error("native side: a message without its object or name was dropped");
        return;
    }
    NativeBridge::post(fromJava(env, object), fromJava(env, message), fromJava(env, text));
}

// Letters, digits, '_' and '$', not starting with a digit.
bool javaName(const std::string& s) {
    // The length is counted in bytes and an empty name fails before s[0] is read. Names with
    // letters outside ASCII are refused, although Java itself would allow them.
    if (s.empty() || s.size() > NativeBridge::MaxNameBytes || (s[0] >= '0' && s[0] <= '9')) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$'))
            return false;
    return true;
}

// Writes one code point as 1 to 4 bytes: a lead byte that tells the length, then 6 bits per
// following byte. U+20AC takes the three-byte branch and gives E2 82 AC. Surrogates are not
// checked here; toUtf8 replaces them beforehand.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

// A count of 2 gives "(Ljava/lang/String;Ljava/lang/String;)V", and 0 gives "()V".
std::string JniBridge::signatureFor(size_t count) {
    std::string s = "(";
    for (size_t i = 0; i < count; ++i) s += "Ljava/lang/String;";
    return s + ")V";
}

std::u16string JniBridge::toUtf16(const std::string& in) {
    std::u16string out;
    out.reserve(in.size());
    size_t i = 0;
    while (i < in.size()) {
        auto b = static_cast<unsigned char>(in[i]);
        // Number of continuation bytes the lead byte announces; 4 marks a byte that cannot start a
        // sequence, such as a stray continuation byte.
        size_t more = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 4;
        char32_t c = 0xFFFD;
        size_t used = 1;  // a bad sequence costs one byte, then decoding goes on
        if (more == 0) {
            c = b;
        } else if (more < 4 && i + more < in.size()) {
            // The mask keeps the lead byte's payload: 0x1F for one continuation byte, 0x0F for
            // two, 0x07 for three.
            char32_t v = b & (0x3F >> more);
            size_t k = 1;
            for (; k <= more && i + k < in.size(); ++k) {
                auto cb = static_cast<unsigned char>(in[i + k]);
                if ((cb & 0xC0) != 0x80) break;
                v = (v << 6) | (cb & 0x3F);
            }
            static constexpr char32_t least[] = {0, 0x80, 0x800, 0x10000};
            // Accepts only a complete sequence in its shortest form, within Unicode's range and
            // outside the surrogates. C0 80 decodes to 0, below the least value 0x80 for two
            // bytes, so it is refused and its two bytes become two U+FFFD.
            if (k == more + 1 && v >= least[more] && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF)) {
                c = v;
                used = more + 1;
            }
        }
        // Code points beyond 16 bits become a surrogate pair: U+1F600 leaves 0xF600, whose upper
        // bits give D83D and whose lower ten bits give DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += used;
    }
    return out;
}

std::string JniBridge::toUtf8(const std::u16string& in) {
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        char32_t c = in[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
            // Joins a pair again: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra
            // ++i skips the low half, which would otherwise be read as a lone surrogate.
            c = 0x10000 + ((c - 0xD800) << 10) + (in[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;  // a lone surrogate
        }
        appendUtf8(out, c);
    }
    return out;
}

JniBridge::JniBridge(JavaVM* vm, Config config) : vm_(vm), config_(std::move(config)) {
    JNIEnv* e = env();
    if (!e) return;
    jclass local = e->FindClass(config_.playerClass.c_str());
    if (!local) {
        std::string why = takeException(e);
        Log::error("JniBridge: no player class " + config_.playerClass + " (" + why + "); native calls are off");
        return;
    }
    // The signature must match nativeMessage's three jstring parameters; the env and class
    // parameters are passed by JNI and do not appear in it. The casts serve jni.h variants whose
    // fields are plain char*.
    const JNINativeMethod methods[] = {
        {const_cast<char*>(config_.nativeMethod.c_str()),
         const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&nativeMessage)},
    };
    if (e->RegisterNatives(local, methods, 1) != JNI_OK) {
        std::string why = takeException(e);
        Log::error("JniBridge: " + config_.playerClass + " declares no static native void " + config_.nativeMethod +
                   "(String, String, String) (" + why + "); native calls are off");
        e->DeleteLocalRef(local);
        return;
    }
    // FindClass returned a local reference, good only on this thread and for a limited time. The
    // global one can be used from other threads and lasts until the destructor deletes it.
    playerClass_ = static_cast<jclass>(e->NewGlobalRef(local));
    e->DeleteLocalRef(local);
}

JniBridge::~JniBridge() {
    // Without a stored class nothing was registered, so there is nothing to undo.
    if (!playerClass_) return;
    if (JNIEnv* e = env()) {
        e->UnregisterNatives(playerClass_);
        e->DeleteGlobalRef(playerClass_);
    }
}

#ifdef __ANDROID__
std::shared_ptr<JniBridge> JniBridge::forApp(Config config) {
    auto* e = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    JavaVM* vm = nullptr;
    if (!e || e->GetJavaVM(&vm) != JNI_OK || !vm) {
        Log::error("JniBridge: no Java VM from SDL");
        return nullptr;
    }
    return std::make_shared<JniBridge>(vm, std::move(config));
}
#endif

// A JNIEnv belongs to one thread, so it is fetched anew for each use and must not be kept or
// handed to another thread. Returns null after logging the reason, so callers just return.
JNIEnv* JniBridge::env() {
    if (!vm_) {
        Log::error("JniBridge: no Java VM");
        return nullptr;
    }
    void* e = nullptr;
    jint got = vm_->GetEnv(&e, JNI_VERSION_1_6);
    if (got == JNI_EDETACHED) {
        // A thread of ours that has not met the VM yet (the Android jni.h
        // types the out-parameter differently from the JDK's).
#ifdef __ANDROID__
        got = vm_->AttachCurrentThread(reinterpret_cast<JNIEnv**>(&e), nullptr);
#else
        got = vm_->AttachCurrentThread(&e, nullptr);
#endif
    }
    if (got != JNI_OK || !e) {
        Log::error("JniBridge: this thread cannot reach the Java VM");
        return nullptr;
    }
    return static_cast<JNIEnv*>(e);
}

void JniBridge::call(const std::string& method, const std::vector<std::string>& args) {
    const std::string what = "JniBridge: " + printableForLog(method, 64) + " with " + std::to_string(args.size()) +
                             (args.size() == 1 ? " text" : " texts");
    // These checks need no env, so a refused call never touches the VM.
    if (!playerClass_) {
        Log::error(what + " not sent: native calls are off");
        return;
    }
    if (!javaName(method)) {
        Log::error(what + " not sent: not a Java method name");
        return;
    }
    JNIEnv* e = env();
    if (!e) return;
    // This thread may never return to Java, so its local references would
    // pile up: each call frees its own.
    if (e->PushLocalFrame(static_cast<jint>(args.size() + 8)) != JNI_OK) {
        Log::error(what + " not sent: " + takeException(e));
        return;
    }
    std::string error;
    // From here to PopLocalFrame no step returns early: a failure fills error, the later steps
    // test it and skip themselves, and the frame is popped on each path.
    jfieldID field = e->GetStaticFieldID(playerClass_, config_.activityField.c_str(), config_.activitySignature.c_str());
    jobject activity = field ? e->GetStaticObjectField(playerClass_, field) : nullptr;
    // A missing field leaves an exception pending for takeException to clear; a null activity is
    // an ordinary value and throws nothing.
    if (!field) {
        error = "the player class has no field " + config_.activitySignature + " " + config_.activityField + " (" +
                takeException(e) + ")";
    } else if (!activity) {
        error = "there is no current activity";
    }
    jmethodID id = nullptr;
    if (error.empty()) {
        jclass cls = e->GetObjectClass(activity);
        // Looked up on the activity's own class, so methods its subclass adds are found. Only
        // instance methods match, with exactly this number of Strings and a void result.
        id = e->GetMethodID(cls, method.c_str(), signatureFor(args.size()).c_str());
        if (!id) error = "the activity has no method void " + printableForLog(method, 64) + signatureFor(args.size()) + " (" + takeException(e) + ")";
    }
    if (error.empty()) {
        std::vector<jvalue> values(args.size());
        // Stops at the first String that cannot be made; its exception is cleared by then, and the
        // activity is not called with a partial list.
        for (size_t i = 0; i < args.size() && error.empty(); ++i) {
            std::u16string text = toUtf16(args[i]);
            // NewString takes UTF-16 with a length, so embedded zeros and characters beyond 16
            // bits survive, which NewStringUTF with its modified UTF-8 would not ensure.
            values[i].l = e->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
            if (!values[i].l) error = "argument " + std::to_string(i + 1) + " could not be made (" + takeException(e) + ")";
        }
        if (error.empty()) {
            e->CallVoidMethodA(activity, id, values.data());
            std::string thrown = takeException(e);
            if (!thrown.empty()) error = "it threw " + thrown;
        }
    }
    // Frees the class, activity, Strings and exception objects made since the frame was pushed.
    // The error text is already a C++ string and outlives them.
    e->PopLocalFrame(nullptr);
    if (!error.empty()) Log::error(what + " failed: " + error);
}

}  // namespace eng

#endif
