/*
 * Turns queued input events into the state that one frame sees: held keys and their edges,
 * touches, mouse movement and named axes. Events collect in queue_ until update runs in
 * Phase::Input, which clears the last frame's edges, applies waiting events before new ones, and
 * then moves the key-driven axes. An event that would hide an edge already shown this frame goes
 * into carry_ for the next one. Axes live in slots found by name or number; a definition adds
 * keys, feeds and mouse movement to a slot, and axis() combines them when read.
 */
#include "engine/input/input_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/phase_order.h"

namespace eng {

namespace detail {
// One slot for the whole process, shared by Input and InputFeed and independent of any runtime; -1
// means no finger mirrors the mouse.
int& mouseTouchIdSlot() {
    static int id = -1;
    return id;
}
}  // namespace detail

namespace {

// Picks the stronger deflection and keeps its sign: 0.3 against -0.5 gives -0.5. On a tie the
// first argument stays.
float largest(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

// Rescales what lies beyond the dead zone so output starts at 0 instead of jumping. With dead
// 0.19, 0.595 gives (0.595 - 0.19) / 0.81 = 0.5. Callers pass values clamped to -1..1, so a dead
// zone of 1 or more returns 0 before the division.
float deadZone(float v, float dead) {
    float m = std::fabs(v);
    if (m <= dead) return 0;
    if (dead <= 0) return std::clamp(v, -1.f, 1.f);
    float scaled = std::min(1.f, (m - dead) / (1.f - dead));
    return v < 0 ? -scaled : scaled;
}

AxisDefinition keyAxis(const char* name, std::vector<KeyCode> neg, std::vector<KeyCode> pos, float dead) {
    AxisDefinition d;
    d.name = name;
    d.negative = std::move(neg);
    d.positive = std::move(pos);
    d.dead = dead;
    return d;
}

// The high rates make the axis act as a switch: at 0.016 s per frame the step is 16, so it reaches
// 1 or 0 within a single frame.
AxisDefinition buttonAxis(const char* name, std::vector<KeyCode> pos) {
    AxisDefinition d;
    d.name = name;
    d.positive = std::move(pos);
    d.gravity = 1000;
    d.sensitivity = 1000;
    return d;
}

AxisDefinition analogueAxis(const char* name, std::vector<std::string> feeds) {
    AxisDefinition d;
    d.name = name;
    d.feeds = std::move(feeds);
    d.dead = 0.19f;
    return d;
}

// Sensitivity is a factor per pixel here, not a speed: a 15 pixel move reads 1.5. The result is
// not clamped and does not depend on frame time.
AxisDefinition mouseAxis(const char* name, const char* which) {
    AxisDefinition d;
    d.name = name;
    d.mouse = which;
    d.sensitivity = 0.1f;
    d.dead = 0;
    return d;
}

}  // namespace

// Combines the value fed by name with those of the on-screen controls. The strongest wins rather
// than the sum, so the result stays within -1..1.
float InputSystem::Slot::analogue() const {
    float v = fed;
    for (auto& [src, value] : virtuals) v = largest(v, value);
    return v;
}

InputSystem::InputSystem(Runtime& rt) : rt_(rt) {
    queue_.reserve(64);
    carry_.reserve(16);
    work_.reserve(64);
    touches_.reserve(10);
    // The built-in axes go in first so that input.json can replace them by name; those it does not
    // mention stay. A missing file is not an error.
    installDefaults();
    if (Assets::exists("input.json")) {
        std::string text, err;
        if (!Assets::readText("input.json", text, err)) {
            Log::error("input.json: " + err);
        } else {
            Json doc = Json::parse(text, nullptr, false);
            if (doc.is_discarded())
                Log::error("input.json: not valid JSON; the built-in axes stay");
            else
                loadDefinitions(doc, "input.json");
        }
    }
    handler_ = rt_.addPhaseHandler(Phase::Input, [this] { update(); }, phase_order::InputPolling);
}

// The phase handler captures this, so it must be gone before the object is.
InputSystem::~InputSystem() { rt_.removePhaseHandler(handler_); }

InputSystem* InputSystem::current() {
    Runtime* rt = Runtime::current();
    return rt ? &rt->service<InputSystem>() : nullptr;
}

void InputSystem::installDefaults() {
    define(keyAxis("Horizontal", {KeyCode::LeftArrow, KeyCode::A}, {KeyCode::RightArrow, KeyCode::D}, 0.19f));
    define(keyAxis("Vertical", {KeyCode::DownArrow, KeyCode::S}, {KeyCode::UpArrow, KeyCode::W}, 0.19f));
    // Reads the stick value fed as "Horizontal" as well as its own name. Feeding "Horizontal"
    // 0.595 therefore moves both axes to 0.5, but arrow keys move only the Horizontal axis.
    define(analogueAxis("Joypad Left-Right", {"Joypad Left-Right", "Horizontal"}));
    define(analogueAxis("Joypad Up-Down", {"Joypad Up-Down", "Vertical"}));
    define(buttonAxis("Fire1", {KeyCode::LeftControl, KeyCode::Mouse0}));
    define(buttonAxis("Fire2", {KeyCode::LeftAlt, KeyCode::Mouse1}));
    define(buttonAxis("Fire3", {KeyCode::LeftShift, KeyCode::Mouse2}));
    define(buttonAxis("Jump", {KeyCode::Space}));
    define(buttonAxis("Submit", {KeyCode::Return, KeyCode::KeypadEnter, KeyCode::JoystickButton0}));
    define(buttonAxis("Cancel", {KeyCode::Escape, KeyCode::JoystickButton1}));
    define(mouseAxis("Mouse X", "x"));
    define(mouseAxis("Mouse Y", "y"));
    define(mouseAxis("Mouse ScrollWheel", "wheel"));
}

// Finds or creates the slot. Ids are positions in slots_, which only grows, so an id stays good
// for the life of this system. Slots are allocated one by one, so names returned by reference
// survive that growth.
int InputSystem::axisId(const std::string& name) {
    auto it = slotIndex_.find(name);
    if (it != slotIndex_.end()) return it->second;
    int id = static_cast<int>(slots_.size());
    auto slot = std::make_unique<Slot>();
    slot->name = name;
    slots_.push_back(std::move(slot));
    slotIndex_.emplace(name, id);
    return id;
}

const std::string& InputSystem::axisName(int id) const {
    static const std::string none;
    if (id < 0 || id >= static_cast<int>(slots_.size())) return none;
    return slots_[static_cast<size_t>(id)]->name;
}

void InputSystem::define(const AxisDefinition& d) {
    if (d.name.empty()) {
        Log::error("Input: an axis definition without a name is ignored");
        return;
    }
    int slot = axisId(d.name);
    Def def;
    def.d = d;
    def.slot = slot;
    // Without explicit feeds an axis listens to its own name. A feed that has no slot yet gets one
    // here, so definitions may come in any order.
    if (d.feeds.empty()) def.feedSlots.push_back(slot);
    for (auto& f : d.feeds) def.feedSlots.push_back(axisId(f));
    if (!d.mouse.empty() && d.mouse != "x" && d.mouse != "y" && d.mouse != "wheel") {
        Log::error("Input: axis \"" + d.name + "\": mouse must be \"x\", \"y\" or \"wheel\", not \"" + d.mouse + "\"");
        def.d.mouse.clear();
    }
    Slot& s = *slots_[static_cast<size_t>(slot)];
    // Redefining a name replaces its entry in place, which keeps the slot's index into defs_ right
    // and leaves ids already handed out unchanged.
    if (s.def >= 0) {
        defs_[static_cast<size_t>(s.def)] = std::move(def);
    } else {
        s.def = static_cast<int>(defs_.size());
        defs_.push_back(std::move(def));
    }
}

const AxisDefinition* InputSystem::definition(const std::string& name) const {
    auto it = slotIndex_.find(name);
    if (it == slotIndex_.end()) return nullptr;
    int d = slots_[static_cast<size_t>(it->second)]->def;
    return d < 0 ? nullptr : &defs_[static_cast<size_t>(d)].d;
}

// A bad entry is logged and skipped while the others still load; the result is false if any
// failed. Only a document of the wrong shape is refused as a whole.
bool InputSystem::loadDefinitions(const Json& doc, const std::string& file) {
    if (!doc.is_object() || !doc.contains("axes") || !doc["axes"].is_array()) {
        Log::error(file + ": expected {\"axes\": [...]}; the built-in axes stay");
        return false;
    }
    ClassInfo<AxisDefinition> info("AxisDefinition");
    AxisDefinition::describe(info);
    bool ok = true;
    const Json& axes = doc["axes"];
    for (size_t i = 0; i < axes.size(); ++i) {
        // Each entry starts from the struct's defaults, not from the built-in axis of that name.
        // An entry for "Horizontal" that lists no keys therefore ends up without the arrow keys.
        AxisDefinition d;
        std::string err;
        if (!readRecordFields(info, &d, axes[i], err)) {
            Log::error(file + ": axes[" + std::to_string(i) + "]: " + err);
            ok = false;
            continue;
        }
        if (d.name.empty()) {
            Log::error(file + ": axes[" + std::to_string(i) + "]: an axis needs a name");
            ok = false;
            continue;
        }
        define(d);
    }
    return ok;
}

void InputSystem::push(const InputEvent& e) { queue_.push_back(e); }

void InputSystem::update() {
    down_.fill(0);
    up_.fill(0);
    deferred_.fill(0);
    anyDown_ = false;
    touchDeferred_.clear();
    scroll_ = {0, 0};
    mouseDelta_ = {0, 0};

    // Touches that ended last frame are gone; the others stand still until moved.
    for (size_t i = 0; i < touches_.size();) {
        // touchTime_ runs parallel to touches_, so both lose the same index. The index does not
        // advance after an erase, because the next touch has moved into its place.
        if (touches_[i].phase == TouchPhase::Ended || touches_[i].phase == TouchPhase::Canceled) {
            touches_.erase(touches_.begin() + static_cast<long>(i));
            touchTime_.erase(touchTime_.begin() + static_cast<long>(i));
            continue;
        }
        touches_[i].phase = TouchPhase::Stationary;
        touches_[i].deltaPosition = {0, 0};
        ++i;
    }

    // Waiting events go before new ones to keep the order in which they were fed. The loop runs
    // over a copy, so apply and defer can add to carry_, and a recorder can feed new events,
    // without disturbing it.
    work_.clear();
    work_.insert(work_.end(), carry_.begin(), carry_.end());
    work_.insert(work_.end(), queue_.begin(), queue_.end());
    carry_.clear();
    queue_.clear();
    deferredCount_.fill(0);
    // An event is recorded in the frame where it takes effect, not where it was fed, so one that
    // waits is recorded once, with the later frame number.
    for (const auto& e : work_) {
        if (!apply(e))
            defer(e);
        else if (recorder_ && e.type != InputEvent::Type::VirtualDown && e.type != InputEvent::Type::VirtualUp)
            recorder_(rt_.frameCount(), e);  // on-screen controls replay from the touches that drove them
    }
    // Runs after the events so that keys pressed this frame already count.
    updateAxes(rt_.unscaledDeltaTime());
}

namespace {
// Tells whether two events of one key undo each other. Virtual ones must come from the same
// control, since releasing one control does not lift another's hold.
bool opposite(const InputEvent& a, const InputEvent& b) {
    using T = InputEvent::Type;
    if (a.code != b.code) return false;
    if ((a.type == T::KeyDown && b.type == T::KeyUp) || (a.type == T::KeyUp && b.type == T::KeyDown)) return true;
    return a.source == b.source && ((a.type == T::VirtualDown && b.type == T::VirtualUp) ||
                                    (a.type == T::VirtualUp && b.type == T::VirtualDown));
}
}  // namespace

void InputSystem::defer(const InputEvent& e) {
    // A key gets one edge per frame, so a source pressing faster than the
    // frame rate builds a backlog. Past a few waiting edges per key, a press
    // and release that would follow each other cancel out instead of waiting.
    if (e.isKey() && valid(e.code)) {
        if (deferredCount_[e.code] >= 4) {
            // Only the newest waiting event of this key is examined. If Up, Down, Up, Down wait
            // and another Up arrives, the last Down is removed and the Up dropped, leaving three.
            // If the newest is not its opposite, the event waits as usual.
            for (size_t i = carry_.size(); i-- > 0;) {
                if (carry_[i].code != e.code || !carry_[i].isKey()) continue;
                if (opposite(carry_[i], e)) {
                    carry_.erase(carry_.begin() + static_cast<long>(i));
                    --deferredCount_[e.code];
                    return;
                }
                break;
            }
        }
        ++deferredCount_[e.code];
    }
    if (carry_.size() >= MaxBacklog) {
        if (!backlogReported_) {
            backlogReported_ = true;
            Log::error("Input: more than " + std::to_string(MaxBacklog) +
                       " events wait for a later frame; the oldest are dropped");
        }
        carry_.erase(carry_.begin());
    }
    carry_.push_back(e);
}

// Returns false when the event must wait for a later frame, in which case it has changed nothing
// but the mark that holds back its followers. True means it is done with, even if it was ignored.
bool InputSystem::apply(const InputEvent& e) {
    using T = InputEvent::Type;
    // InputFeed::mouseMove and the touch calls queue positions untested, so a non-finite one is
    // stopped here before it reaches the touch or mouse state.
    if (!e.hasFinitePosition()) return true;  // nothing to place it at
    switch (e.type) {
        case T::KeyDown:
        case T::KeyUp:
        case T::VirtualDown:
        case T::VirtualUp: {
            int c = e.code;
            if (!valid(c)) return true;  // reported when fed
            // An earlier event of this key is already waiting, so this one lines up behind it.
            // Applying it now would swap the order of press and release.
            if (deferred_[c]) return false;
            bool phys = physical_[c] != 0;
            if (e.type == T::KeyDown) phys = true;
            if (e.type == T::KeyUp) phys = false;
            auto hold = std::find(holds_.begin(), holds_.end(), std::make_pair(e.source, c));
            bool hasHold = hold != holds_.end();
            int virt = holders(c);
            if (e.type == T::VirtualDown && !hasHold) ++virt;
            if (e.type == T::VirtualUp && hasHold) --virt;
            // A key is held while the physical key or at least one on-screen control holds it.
            // Releasing one of two holders changes no level and so makes no edge.
            bool level = phys || virt > 0;
            if (level != (held_[c] != 0)) {
                // One edge per key per frame: a second one waits for the next
                // frame, and so does everything after it for this key.
                if (down_[c] || up_[c]) {
                    // For example, Down and Up fed before the same frame: Down sets held_ and
                    // down_, Up is put off, and the next frame shows the release.
                    deferred_[c] = 1;
                    return false;
                }
                held_[c] = level ? 1 : 0;
                if (level) {
                    down_[c] = 1;
                    anyDown_ = true;
                    ++heldCount_;
                } else {
                    up_[c] = 1;
                    --heldCount_;
                }
            }
            // Recorded only past the point where an event can be put off. Otherwise a waiting
            // event would count its hold now and find nothing to change when it is applied again.
            physical_[c] = phys ? 1 : 0;
            if (e.type == T::VirtualDown && !hasHold) holds_.emplace_back(e.source, c);
            if (e.type == T::VirtualUp && hasHold) holds_.erase(hold);
            return true;
        }
        case T::TouchBegin:
        case T::TouchMove:
        case T::TouchEnd:
        case T::TouchCancel: {
            // Once one event of a finger waits, or its touch has ended this frame, later events of
            // that finger wait too and stay in order.
            if (std::find(touchDeferred_.begin(), touchDeferred_.end(), e.code) != touchDeferred_.end()) return false;
            auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.code; });
            float now = rt_.unscaledTime();
            if (e.type == T::TouchBegin) {
                if (it == touches_.end()) {
                    Touch t;
                    t.fingerId = e.code;
                    t.position = t.rawPosition = e.position;
                    t.phase = TouchPhase::Began;
                    touches_.push_back(t);
                    touchTime_.push_back(now);
                    return true;
                }
                // A finger that is already down: the backend missed its end; treat as a move.
            }
            if (it == touches_.end()) return true;  // no such finger: nothing to do
            size_t idx = static_cast<size_t>(it - touches_.begin());
            Touch& t = *it;
            if (e.type == T::TouchBegin || e.type == T::TouchMove) {
                // A touch that began this frame keeps the phase Began even if it moves. Its
                // position follows, while rawPosition stays at the start and deltaPosition at 0.
                if (t.phase != TouchPhase::Began) {
                    t.phase = TouchPhase::Moved;
                    t.deltaPosition += e.position - t.position;
                }
                t.position = e.position;
            } else {
                // A tap that fits between two frames therefore shows Began in one frame, Ended in
                // the next, and is gone in the one after.
                if (t.phase == TouchPhase::Began) {
                    // Began stays visible for this frame; the end comes next frame.
                    touchDeferred_.push_back(e.code);
                    return false;
                }
                if (e.type == T::TouchEnd) {
                    t.deltaPosition += e.position - t.position;
                    t.position = e.position;
                    t.phase = TouchPhase::Ended;
                } else {
                    t.phase = TouchPhase::Canceled;
                }
                touchDeferred_.push_back(e.code);  // a new touch of this finger waits a frame
            }
            t.deltaTime = now - touchTime_[idx];
            touchTime_[idx] = now;
            return true;
        }
        case T::MouseMove:
            // The first position ever seen has nothing to be measured from, so it gives no
            // movement. Later moves within a frame add up.
            if (mouseSeen_) mouseDelta_ += e.position - mouse_;
            mouse_ = e.position;
            mouseSeen_ = true;
            return true;
        case T::MouseScroll:
            scroll_ += e.position;
            return true;
        case T::Axis:
            // The fed value persists across frames until another event replaces it, so a stick
            // held still need not be fed again.
            if (e.code >= 0 && e.code < static_cast<int>(slots_.size()) && std::isfinite(e.value))
                slots_[static_cast<size_t>(e.code)]->fed = std::clamp(e.value, -1.f, 1.f);
            return true;
        case T::FocusLost: {
            for (int c = 1; c < KeyCodeLimit; ++c) {
                if (!physical_[c]) continue;
                InputEvent up;
                up.type = T::KeyUp;
                up.code = c;
                // A key that already had an edge this frame cannot show its release yet, so the
                // release waits like any other.
                if (!apply(up)) defer(up);
            }
            for (auto& t : touches_) {
                InputEvent cancel;
                cancel.type = T::TouchCancel;
                cancel.code = t.fingerId;
                carry_.push_back(cancel);  // applied next frame, after this frame's phases
            }
            // Fed values hold until replaced, so a stick deflected when focus went would otherwise
            // keep steering.
            for (auto& s : slots_) s->fed = 0;
            return true;
        }
    }
    return true;
}

// Counts the on-screen controls holding this key. Each control appears at most once per key, since
// apply ignores a repeated press from the same source.
int InputSystem::holders(int code) const {
    int n = 0;
    for (auto& [src, c] : holds_)
        if (c == code) ++n;
    return n;
}

// Sets or removes one control's share of an axis, keyed by source so that several controls can
// drive the same axis. It bypasses the queue and takes effect for the next read.
void InputSystem::virtualAxis(int id, uintptr_t source, float value, bool clear) {
    if (id < 0 || id >= static_cast<int>(slots_.size())) return;
    auto& v = slots_[static_cast<size_t>(id)]->virtuals;
    auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.first == source; });
    if (clear) {
        if (it != v.end()) v.erase(it);
        return;
    }
    value = std::clamp(value, -1.f, 1.f);
    if (it != v.end())
        it->second = value;
    else
        v.emplace_back(source, value);
}

// Lets go of what a control holds. Key releases are queued so that they produce a proper up edge
// at the next update, while axis values have no edges and are dropped at once.
void InputSystem::releaseSource(uintptr_t source) {
    for (auto& [src, c] : holds_) {
        if (src != source) continue;
        InputEvent up;
        up.type = InputEvent::Type::VirtualUp;
        up.code = c;
        up.source = source;
        queue_.push_back(up);
    }
    for (auto& s : slots_)
        std::erase_if(s->virtuals, [&](auto& p) { return p.first == source; });
}

// Moves each key-driven value towards its target at a limited speed. With sensitivity 3 and dt
// 0.02 the step is 0.06, so full deflection takes a third of a second. Opposite keys held together
// cancel to target 0, and gravity then brings the value back.
void InputSystem::updateAxes(float dt) {
    for (auto& def : defs_) {
        const AxisDefinition& d = def.d;
        Slot& s = *slots_[static_cast<size_t>(def.slot)];
        bool pos = false, neg = false;
        for (KeyCode k : d.positive) pos = pos || key(static_cast<int>(k));
        for (KeyCode k : d.negative) neg = neg || key(static_cast<int>(k));
        float target = (pos ? 1.f : 0.f) - (neg ? 1.f : 0.f);
        s.keyRaw = target;
        if (target != 0) {
            // Differing signs mean the direction was reversed. From 0.6 with target -1, snap
            // restarts at 0 and this frame ends at -0.06 instead of 0.54.
            if (d.snap && s.value * target < 0) s.value = 0;
            s.value = d.sensitivity > 0 ? math::moveTowards(s.value, target, d.sensitivity * dt) : target;
        } else {
            s.value = d.gravity > 0 ? math::moveTowards(s.value, 0.f, d.gravity * dt) : 0.f;
        }
    }
}

float InputSystem::axis(const std::string& name, bool raw) {
    auto it = slotIndex_.find(name);
    if (it == slotIndex_.end()) {
        // Reported once: remember the name in a slot of its own.
        int id = axisId(name);
        Slot& s = *slots_[static_cast<size_t>(id)];
        s.reported = true;
        Log::error("Input axis \"" + name + "\" is not set up");
        return 0;
    }
    Slot& s = *slots_[static_cast<size_t>(it->second)];
    // A slot without a definition exists because its name was fed, listed as a feed or asked for.
    // It returns the analogue value with no dead zone, and is reported only if nothing drives it
    // at the time of reading.
    if (s.def < 0) {
        if (s.fed == 0 && s.virtuals.empty() && !s.reported) {
            s.reported = true;
            Log::error("Input axis \"" + name + "\" is not set up");
        }
        return s.analogue();
    }
    const Def& def = defs_[static_cast<size_t>(s.def)];
    const AxisDefinition& d = def.d;
    // Raw skips only the smoothing of the keys; analogue and mouse input are treated the same
    // either way. The strongest source wins, and inversion comes last so that it applies to
    // whichever won.
    float v = raw ? s.keyRaw : s.value;
    for (int f : def.feedSlots) v = largest(v, deadZone(slots_[static_cast<size_t>(f)]->analogue(), d.dead));
    if (d.mouse == "x")
        v = largest(v, mouseDelta_.x * d.sensitivity);
    else if (d.mouse == "y")
        v = largest(v, mouseDelta_.y * d.sensitivity);
    else if (d.mouse == "wheel")
        v = largest(v, scroll_.y * d.sensitivity);
    return d.invert ? -v : v;
}

}  // namespace eng
