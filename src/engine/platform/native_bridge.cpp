/*
 * Queues messages from the native side and delivers them to scene objects during the runtime's
 * input phase. post() may run on any thread: it checks sizes and appends under the queue's mutex.
 * NativeMessageDelivery, created as a runtime service through attachToRuntime, calls
 * deliverQueued, which takes the whole batch and sends each message to the object it names,
 * logging those it cannot deliver. The installed bridge and the covered strip height sit beside
 * the queue without a lock, and the reset hook clears all three.
 */
#include "engine/platform/native_bridge.h"

#include <deque>
#include <mutex>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/platform/simulated_sdk.h"

namespace eng {
namespace {

// A refused message travels through the queue too, with its reason in dropped, so its error line
// is logged on delivery and in its turn.
struct Message {
    std::string object, message, text;
    std::string dropped;  // why it is not delivered ("" when it is)
};

// The mutex guards both the messages and the overflow count.
struct Queue {
    std::mutex mutex;
    std::deque<Message> messages;
    size_t overflow = 0;  // dropped because the queue was full
};

Queue& queue() {
    static Queue q;
    return q;
}

std::shared_ptr<NativeBridge>& installed() {
    static std::shared_ptr<NativeBridge> b;
    return b;
}

int g_coveredBottom = 0;

// Delivers the queue at the start of each frame of its runtime.
class NativeMessageDelivery : public Service {
public:
    explicit NativeMessageDelivery(Runtime& rt) : rt_(rt) {
        handler_ = rt_.addPhaseHandler(Phase::Input, [] { NativeBridge::deliverQueued(); }, 0);
    }
    // The handler must go when the service does, or the runtime would keep calling one that
    // belongs to a destroyed service.
    ~NativeMessageDelivery() override { rt_.removePhaseHandler(handler_); }

private:
    Runtime& rt_;
    int handler_ = 0;
};

[[maybe_unused]] const bool g_reset = (Runtime::addResetHook([] {
                                           installed().reset();
                                           g_coveredBottom = 0;
                                           auto& q = queue();
                                           // Locked because a native thread may be posting while
                                           // the runtime resets.
                                           std::lock_guard lock(q.mutex);
                                           q.messages.clear();
                                           q.overflow = 0;
                                       }),
                                       true);

}  // namespace

// Makes foreign text fit for one log line: control bytes are escaped, a newline becoming \x0a.
// maxBytes limits the input bytes, so escapes and the closing size note can make the result
// longer. With a limit of 1, the two-byte "é" is left out whole instead of being split.
std::string printableForLog(const std::string& text, size_t maxBytes) {
    std::string out;
    size_t n = text.size() < maxBytes ? text.size() : maxBytes;
    // Do not cut inside a UTF-8 sequence.
    while (n < text.size() && n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (n < text.size()) out += "… (" + std::to_string(text.size()) + " bytes)";
    return out;
}

// Creates the simulated bridge on first use when none is installed, so the result is not null;
// install(nullptr) brings that default back.
std::shared_ptr<NativeBridge> NativeBridge::current() {
    attachToRuntime();
    auto& b = installed();
    if (!b) b = std::make_shared<SimulatedSdk>();
    return b;
}

void NativeBridge::install(std::shared_ptr<NativeBridge> bridge) {
    attachToRuntime();
    installed() = std::move(bridge);
}

void NativeBridge::attachToRuntime() {
    // With no runtime this does nothing; posted messages wait until a later current() or install()
    // finds one.
    if (Runtime* rt = Runtime::current()) rt->service<NativeMessageDelivery>();
}

void NativeBridge::post(const std::string& objectName, const std::string& message, const std::string& text) {
    Message m;
    // Oversized names are cut to 64 bytes and an oversized text is not stored, so a refused
    // message costs little memory while it waits.
    if (objectName.size() > MaxNameBytes || message.size() > MaxNameBytes) {
        m.dropped = "its object or message name is longer than " + std::to_string(MaxNameBytes) + " bytes";
        m.object = objectName.substr(0, 64);
        m.message = message.substr(0, 64);
    } else if (text.size() > MaxTextBytes) {
        m.dropped = "its text is " + std::to_string(text.size()) + " bytes, more than " +
                    std::to_string(MaxTextBytes);
        m.object = objectName;
        m.message = message;
    } else {
        m.object = objectName;
        m.message = message;
        m.text = text;
    }
    auto& q = queue();
    std::lock_guard lock(q.mutex);
    // When full, the newest message is the one lost and only counted; those already waiting keep
    // their place.
    if (q.messages.size() >= MaxQueued) {
        ++q.overflow;
        return;
    }
    q.messages.push_back(std::move(m));
}

void NativeBridge::deliverQueued() {
    auto& q = queue();
    {
        // Most frames nothing came: then not even the (allocating) empty batch is made.
        std::lock_guard lock(q.mutex);
        if (q.messages.empty() && q.overflow == 0) return;
    }
    std::deque<Message> batch;
    size_t overflow;
    {
        std::lock_guard lock(q.mutex);
        // The swap empties the queue under a short lock. Delivery then runs unlocked, so a
        // receiver may call post() without deadlocking; what it posts waits for the next delivery.
        batch.swap(q.messages);
        overflow = q.overflow;
        q.overflow = 0;
    }
    if (overflow > 0)
        Log::error("native side: " + std::to_string(overflow) + " messages dropped, more than " +
                   std::to_string(MaxQueued) + " were waiting");
    Runtime* rt = Runtime::current();
    for (auto& m : batch) {
        std::string what = "native message " + printableForLog(m.message, 64) + " for \"" +
                           printableForLog(m.object, 64) + "\"";
        if (!m.dropped.empty()) {
            Log::error(what + " dropped: " + m.dropped);
            continue;
        }
        SceneObject* target = nullptr;
        // A name that is empty or contains '/' is not looked up and ends as "no such scene
        // object", as does each message when there is no runtime.
        if (rt && !m.object.empty() && m.object.find('/') == std::string::npos) target = rt->find(m.object);
        if (!target) {
            Log::error(what + " dropped: no such scene object");
            continue;
        }
        // A result of 0 is taken to mean that no receiver handled the message.
        if (target->sendMessage(m.message, Arg(m.text)) == 0)
            Log::error(what + " dropped: nothing there receives it");
    }
}

int NativeBridge::coveredBottom() { return g_coveredBottom; }

void NativeBridge::setCoveredBottom(int pixels) {
    // An out-of-range height is not clamped to the nearest limit: -5 and MaxCoveredBottom + 1 both
    // end as 0, replacing the previous value.
    if (pixels < 0 || pixels > MaxCoveredBottom) {
        Log::error("native side: a covered bottom strip of " + std::to_string(pixels) +
                   " pixels refused (0.." + std::to_string(MaxCoveredBottom) + "), read as 0");
        pixels = 0;
    }
    g_coveredBottom = pixels;
}

}  // namespace eng
