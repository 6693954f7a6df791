#pragma once
// The bridge to the phone's native side. Calls go out as void Java methods
// with text arguments on the current activity; the native side's answers
// come back as (scene object name, message, one text) and are delivered on
// the main thread, between frames, as a named message to the scene object of
// that name.
//
// JniBridge is the real implementation (Android, or a desktop JVM in tests);
// SimulatedSdk is the desktop default.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class NativeBridge {
public:
    virtual ~NativeBridge() = default;

    // Calls the void method `method` with the given text arguments on the
    // current activity. Failures are logged, never thrown.
    virtual void call(const std::string& method, const std::vector<std::string>& args = {}) = 0;

    // The bridge of this run: the installed one, else a SimulatedSdk for the
    // channel NONE (installed on first use).
    static std::shared_ptr<NativeBridge> current();
    // Installs the bridge for this run (each new runtime starts with none).
    static void install(std::shared_ptr<NativeBridge> bridge);

    // Queues a message from the native side; safe from any thread. It is
    // delivered at the start of a frame by the runtime of the main thread.
    // Messages whose texts are over the limits, and messages beyond the queue
    // limit, are dropped and reported at delivery.
    static void post(const std::string& objectName, const std::string& message, const std::string& text);
    static constexpr size_t MaxTextBytes = 4096;
    static constexpr size_t MaxNameBytes = 256;
    static constexpr size_t MaxQueued = 256;

    // Delivers what is queued now (the runtime does this each frame; tests may
    // call it directly). Messages posted while delivering wait for the next call.
    static void deliverQueued();
    // Makes sure the runtime that runs now delivers queued messages each frame.
    static void attachToRuntime();

    // The strip along the bottom edge of the screen that the native side
    // covers now (its banner), in screen pixels; 0 while it covers nothing.
    // The native side reports it as its banner shows and goes (the desktop
    // stand-in does so itself); the game's layout keeps clear of it. A value
    // below 0 or above MaxCoveredBottom is refused with a log line and reads
    // as 0. Main thread only; each new runtime starts at 0.
    static int coveredBottom();
    static void setCoveredBottom(int pixels);
    static constexpr int MaxCoveredBottom = 4096;
};

// A safe rendering of outside text for log lines: control characters escaped
// (so a text cannot forge lines of its own) and long texts cut.
std::string printableForLog(const std::string& text, size_t maxBytes = 200);

}  // namespace eng
