#pragma once
// The Java VM of a test program that drives JniBridge against real Java
// classes: one VM per process, started on first use with the given class path
// and kept to the end (a VM cannot be started twice in one process).
#include <jni.h>

#include <string>

namespace test {

inline JavaVM* javaVm(const char* classPath) {
    static JavaVM* vm = [classPath] {
        std::string cp = std::string("-Djava.class.path=") + classPath;
        JavaVMOption options[] = {
            {const_cast<char*>(cp.c_str()), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            {const_cast<char*>("-Xrs"), nullptr},
            {const_cast<char*>("-Xmx64m"), nullptr},
            {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
            {const_cast<char*>("-XX:-UsePerfData"), nullptr},
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = sizeof(options) / sizeof(options[0]);
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* made = nullptr;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&made, reinterpret_cast<void**>(&env), &args) != JNI_OK) return static_cast<JavaVM*>(nullptr);
        return made;
    }();
    return vm;
}

// The calling thread's environment of that VM (the main thread's, in tests).
inline JNIEnv* javaEnv(JavaVM* vm) {
    void* env = nullptr;
    if (vm) vm->GetEnv(&env, JNI_VERSION_1_8);
    return static_cast<JNIEnv*>(env);
}

}  // namespace test
