/*
 * Opens the options screen from a button and runs its pages. The opener pauses the key navigation
 * under its canvas, instantiates the template there and links itself to the new screen; when the
 * screen is destroyed, it calls the opener's Closed, which wakes the navigation again. Button
 * operations go to GameOptions setters, whose onChange event leads back to Refresh, so the labels
 * show what the readers return and not what was pressed. Rebinding runs across frames:
 * beginCapture starts the wait, Update polls for a press or the timeout, and endCapture binds and
 * reports.
 */
#include "game/options/options_screen.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/data/resources.h"
#include "engine/data/template.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "game/core/game_settings.h"
#include "game/fx/global_audio_player.h"
#include "game/options/touch_layout.h"
#include "game/ui/language.h"

namespace game {

namespace {
// Raised in Awake and lowered in OnDestroy, so it covers screens of every opener, not just one
// button's own.
int g_open = 0;
[[maybe_unused]] const bool g_reset = [] {
    eng::Runtime::addResetHook([] { g_open = 0; });
    return true;
}();

// Takes only navigation that is running now: inactive branches and disabled components are passed
// over. Closed can then enable the whole list without waking something that was off before.
void collectNavs(eng::SceneObject* o, const eng::SceneObject* skip, std::vector<eng::Ref<FocusNav>>& out) {
    if (!o || o == skip || !o->activeInHierarchy()) return;
    for (const auto& c : o->components())
        if (auto* nav = dynamic_cast<FocusNav*>(c.get()); nav && nav->enabled()) out.emplace_back(nav);
    for (eng::SceneObject* ch : o->children()) collectNavs(ch, skip, out);
}
}  // namespace

// ---------------------------------------------------------------- opener

void OptionsOpener::describe(eng::ClassInfo<OptionsOpener>& c) {
    c.field("templateName", &OptionsOpener::templateName).operation("Open", &OptionsOpener::Open);
}
REGISTER_COMPONENT(OptionsOpener)

OptionsScreen* OptionsOpener::screen() const {
    eng::SceneObject* o = instance_.get();
    return o ? o->getComponent<OptionsScreen>() : nullptr;
}

void OptionsOpener::Open() {
    if (instance_ || OptionsScreen::IsOpen()) return;
    std::string err;
    // Loaded before anything is paused, so a missing template leaves the current navigation
    // working.
    auto tpl = eng::Resources::loadTemplate(templateName, err);
    if (!tpl) {
        eng::Log::error("OptionsOpener on \"" + gameObject()->name() + "\": " + err);
        return;
    }
    // Over everything else of the canvas this button belongs to.
    eng::SceneObject* host = gameObject();
    // There is no break on purpose of the result: the walk goes on to the root, so with nested
    // canvases the outermost one wins. Without a canvas the button's own object stays the host.
    for (eng::SceneObject* p = host; p; p = p->parent())
        if (p->getComponent<eng::Canvas>()) host = p;
    paused_.clear();
    // Must run before the template is instantiated under the same host, or the screen's own
    // navigation would be collected and switched off too.
    collectNavs(host, nullptr, paused_);
    for (auto& nav : paused_) nav->setEnabled(false);
    eng::SceneObject* o = tpl->instantiate(host);
    if (!o) {
        // Undoes the pause made above, since no screen exists that could do it later.
        Closed();
        return;
    }
    instance_ = o;
    if (OptionsScreen* s = o->getComponent<OptionsScreen>()) s->opener = this;
    else eng::Log::error("OptionsOpener: template \"" + templateName + "\" has no OptionsScreen");
    GlobalAudioPlayer::PlaySFX("ButtonClick");
}

// Called when a screen is destroyed and when Open fails to create one. A paused component may have
// been destroyed in the meantime, so each reference is checked.
void OptionsOpener::Closed() {
    instance_ = nullptr;
    for (auto& nav : paused_)
        if (FocusNav* n = nav.get()) n->setEnabled(true);
    paused_.clear();
}

void OptionsOpener::OnDestroy() {
    // The button can go before its screen does; without this the screen would later call Closed on
    // a destroyed opener.
    if (OptionsScreen* s = screen()) s->opener = nullptr;
}

// ---------------------------------------------------------------- screen

void OptionsScreen::describe(eng::ClassInfo<OptionsScreen>& c) {
    c.field("pages", &OptionsScreen::pages)
        .field("panel", &OptionsScreen::panel)
        .field("dim", &OptionsScreen::dim)
        .field("musicValue", &OptionsScreen::musicValue)
        .field("effectsValue", &OptionsScreen::effectsValue)
        .field("antiAliasingValue", &OptionsScreen::antiAliasingValue)
        .field("shadowsValue", &OptionsScreen::shadowsValue)
        .field("fpsValue", &OptionsScreen::fpsValue)
        .field("languageValue", &OptionsScreen::languageValue)
        .field("keyValues", &OptionsScreen::keyValues)
        .field("padValues", &OptionsScreen::padValues)
        .field("keyStatus", &OptionsScreen::keyStatus)
        .field("padStatus", &OptionsScreen::padStatus)
        .field("touchButton", &OptionsScreen::touchButton)
        .field("touchNote", &OptionsScreen::touchNote)
        .field("actionNamesZh", &OptionsScreen::actionNamesZh)
        .field("actionNamesEn", &OptionsScreen::actionNamesEn)
        .field("captureTime", &OptionsScreen::captureTime)
        .field("volumeStep", &OptionsScreen::volumeStep)
        .operation("ShowPage", &OptionsScreen::ShowPage)
        .operation("MusicStep", &OptionsScreen::MusicStep)
        .operation("SfxStep", &OptionsScreen::SfxStep)
        .operation("RebindKey", &OptionsScreen::RebindKey)
        .operation("RebindPad", &OptionsScreen::RebindPad)
        .operation("ResetKeys", &OptionsScreen::ResetKeys)
        .operation("ResetPad", &OptionsScreen::ResetPad)
        .operation("CycleAntiAliasing", &OptionsScreen::CycleAntiAliasing)
        .operation("CycleShadows", &OptionsScreen::CycleShadows)
        .operation("ToggleFps", &OptionsScreen::ToggleFps)
        .operation("ToggleLanguage", &OptionsScreen::ToggleLanguage)
        .operation("ConfirmResetProgress", &OptionsScreen::ConfirmResetProgress)
        .operation("Back", &OptionsScreen::Back)
        .operation("Close", &OptionsScreen::Close);
}
REGISTER_COMPONENT(OptionsScreen)

bool OptionsScreen::IsOpen() { return g_open > 0; }

std::string OptionsScreen::tr(const std::string& zh, const std::string& en) const {
    return Language::isEnglish() ? en : zh;
}

// The name lists come from data and may be shorter than the actions. An action past the end of its
// list shows the plain name from GameOptions, such as "punch".
std::string OptionsScreen::actionName(BindAction a) const {
    const auto i = static_cast<size_t>(a);
    const auto& names = Language::isEnglish() ? actionNamesEn : actionNamesZh;
    return i < names.size() ? names[i] : GameOptions::ActionName(a);
}

std::string OptionsScreen::KeyLabel(eng::KeyCode k) {
    using eng::KeyCode;
    switch (k) {
    case KeyCode::None: return "-";
    case KeyCode::LeftArrow: return "Left";
    case KeyCode::RightArrow: return "Right";
    case KeyCode::UpArrow: return "Up";
    case KeyCode::DownArrow: return "Down";
    default: break;
    }
    const int v = static_cast<int>(k);
    const int pad = v - static_cast<int>(KeyCode::JoystickButton0);
    // The first ten buttons have names: JoystickButton4 gives pad = 4 and "LB", while
    // JoystickButton12 gives "Button 12". The bound of 10 below must match the table's length.
    if (pad >= 0 && pad < 20) {
        static constexpr const char* names[] = {"A", "B", "X", "Y", "LB", "RB", "Back", "Start", "LS", "RS"};
        return pad < 10 ? names[pad] : "Button " + std::to_string(pad);
    }
    const char* n = eng::keyCodeName(k);
    return n && *n ? n : std::to_string(v);
}

void OptionsScreen::Awake() {
    ++g_open;
    // The callbacks hold a bare this, so both handles are kept for OnDestroy to unsubscribe.
    subscription_ = GameOptions::onChange.subscribe([this] { Refresh(); });
    languageSubscription_ = Language::onChange.subscribe([this] { Refresh(); });
}

// ShowPage refreshes as well, but not when there are no pages or page_ is not among them; the call
// after it covers those cases.
void OptionsScreen::OnEnable() {
    if (!pages.empty()) ShowPage(page_);
    Refresh();
}

void OptionsScreen::OnDisable() {
    capturing_ = false;
}

// Cleanup sits here rather than in Close, so it also happens when the screen is destroyed in
// another way, for example together with its canvas.
void OptionsScreen::OnDestroy() {
    --g_open;
    if (subscription_) GameOptions::onChange.unsubscribe(subscription_);
    if (languageSubscription_) Language::onChange.unsubscribe(languageSubscription_);
    subscription_ = languageSubscription_ = 0;
    if (opener) opener->Closed();
    opener = nullptr;
}

FocusNav* OptionsScreen::navOfPage() const {
    for (const auto& p : pages)
        if (eng::SceneObject* o = p.get(); o && o->name() == page_) return o->getComponent<FocusNav>();
    return nullptr;
}

void OptionsScreen::ShowPage(const std::string& name) {
    // Looked up before anything changes, so an unknown name leaves the current page showing.
    bool found = false;
    for (const auto& p : pages)
        if (eng::SceneObject* o = p.get(); o && o->name() == name) found = true;
    if (!found) {
        eng::Log::error("OptionsScreen: no page \"" + name + "\"");
        return;
    }
    capturing_ = false;
    page_ = name;
    // Hide first, then show: the page shown takes the keys at once.
    for (const auto& p : pages)
        if (eng::SceneObject* o = p.get(); o && o->name() != name) o->setActive(false);
    for (const auto& p : pages)
        if (eng::SceneObject* o = p.get(); o && o->name() == name) o->setActive(true);
    // The Touch page is used over the level itself, so the panel and the dimming must not cover
    // it.
    const bool overLevel = name == "Touch";
    if (eng::SceneObject* o = panel.get()) o->setActive(!overLevel);
    if (eng::SceneObject* o = dim.get()) o->setActive(!overLevel);
    // Otherwise the message of an earlier rebinding would still stand there on the next visit.
    if (eng::Text* t = keyStatus.get()) t->setText("");
    if (eng::Text* t = padStatus.get()) t->setText("");
    Refresh();
}

// No range check is needed, because the setter clamps: with a volumeStep of 10, one step up from
// 95 asks for 105 and stores 100. The label follows through onChange.
void OptionsScreen::MusicStep(int delta) { GameOptions::SetMusicVolume(GameOptions::MusicVolume() + delta * volumeStep); }

void OptionsScreen::SfxStep(int delta) {
    GameOptions::SetSfxVolume(GameOptions::SfxVolume() + delta * volumeStep);
    // Has to come after the setter, which has already given the mixer the new volume.
    GlobalAudioPlayer::PlaySFX("ButtonClick");  // a sample of the new loudness
}

eng::Text* OptionsScreen::statusOf(BindDevice d) const {
    return d == BindDevice::Keyboard ? keyStatus.get() : padStatus.get();
}

void OptionsScreen::beginCapture(BindDevice d, int action) {
    if (action < 0 || action >= BindActionCount) {
        eng::Log::error("OptionsScreen: no action " + std::to_string(action));
        return;
    }
    capturing_ = true;
    captureDevice_ = d;
    captureAction_ = static_cast<BindAction>(action);
    // Each wait starts with the full time; Update counts it down.
    captureLeft_ = captureTime;
    // The page's keys would move the focus or press again: they rest meanwhile.
    if (FocusNav* nav = navOfPage()) nav->setEnabled(false);
    if (eng::Text* t = statusOf(d))
        t->setText(d == BindDevice::Keyboard
                       ? tr("请按下「" + actionName(captureAction_) + "」的新按键…",
                            "Press the new key for " + actionName(captureAction_) + "...")
                       : tr("请按下「" + actionName(captureAction_) + "」的新手柄按钮…",
                            "Press the new pad button for " + actionName(captureAction_) + "..."));
}

void OptionsScreen::RebindKey(int action) { beginCapture(BindDevice::Keyboard, action); }
void OptionsScreen::RebindPad(int action) { beginCapture(BindDevice::Gamepad, action); }

// None stands for a cancelled or timed-out wait, so a capture cannot be used to unbind an action.
// Any other code goes to SetBinding, which may still refuse it, find it already bound, or swap it.
void OptionsScreen::endCapture(eng::KeyCode code) {
    capturing_ = false;
    if (FocusNav* nav = navOfPage()) nav->setEnabled(true);
    eng::Text* status = statusOf(captureDevice_);
    if (code == eng::KeyCode::None) {
        if (status) status->setText(tr("未更改", "Unchanged"));
        return;
    }
    const GameOptions::BindResult r = GameOptions::SetBinding(captureDevice_, captureAction_, code);
    Refresh();
    if (!status) return;
    if (!r.bound) status->setText(tr(KeyLabel(code) + " 不能使用", KeyLabel(code) + " cannot be used"));
    else if (r.swappedWith)
        status->setText(tr(KeyLabel(code) + " 已被「" + actionName(*r.swappedWith) + "」占用：两者已互换",
                           KeyLabel(code) + " was taken by " + actionName(*r.swappedWith) + ": the two swapped"));
    else status->setText(tr("「" + actionName(captureAction_) + "」= " + KeyLabel(code),
                            actionName(captureAction_) + " = " + KeyLabel(code)));
}

void OptionsScreen::Update() {
    if (!capturing_) return;
    using eng::Input;
    using eng::KeyCode;
    // The scan goes upward and stops at the first press it accepts, so of two fitting keys pressed
    // in the same frame the one with the lower code is taken.
    for (int v = 1; v < eng::KeyCodeLimit; ++v) {
        const auto k = static_cast<KeyCode>(v);
        if (!Input::getKeyDown(k)) continue;
        // The mouse only clicks (it cancels a keyboard wait); the other device's presses are ignored.
        const bool pad = v >= static_cast<int>(KeyCode::JoystickButton0);
        const bool mouse = v >= static_cast<int>(KeyCode::Mouse0) && v <= static_cast<int>(KeyCode::Mouse6);
        // Ends the wait for either device, leaving the binding as it was.
        if (mouse) return endCapture(KeyCode::None);
        // While waiting for the pad, a keyboard key gives pad = false against true and is skipped;
        // the wait goes on.
        if (pad != (captureDevice_ == BindDevice::Gamepad)) continue;
        return endCapture(k);
    }
    // Unscaled time keeps the timeout running even when the game's time scale is zero.
    captureLeft_ -= eng::Time::unscaledDeltaTime();
    if (captureLeft_ <= 0) endCapture(KeyCode::None);
}

void OptionsScreen::ResetKeys() {
    GameOptions::ResetBindings(BindDevice::Keyboard);
    if (eng::Text* t = keyStatus.get()) t->setText(tr("已恢复默认按键", "Default keys restored"));
}

void OptionsScreen::ResetPad() {
    GameOptions::ResetBindings(BindDevice::Gamepad);
    if (eng::Text* t = padStatus.get()) t->setText(tr("已恢复默认按钮", "Default buttons restored"));
}

void OptionsScreen::CycleAntiAliasing() {
    // Off, multisampling, edge filter, off, ...
    GameOptions::SetAntiAliasing((GameOptions::AntiAliasing() + 1) % 3);
}

void OptionsScreen::CycleShadows() {
    // Adding 2 modulo 3 steps backwards: Full (2) gives 4 % 3 = 1, Blob; then 3 % 3 = 0, Off; then
    // 2, Full again.
    GameOptions::SetShadows(static_cast<ShadowOption>((static_cast<int>(GameOptions::Shadows()) + 2) % 3));
}

void OptionsScreen::ToggleFps() {
    auto settings = GameSettings::Load();
    // The stored switch wins, then the settings record, then off if no record loads. Refresh uses
    // the same expression, so a press flips exactly what the label shows.
    const bool on = GameOptions::FpsCounter().value_or(settings && settings->showFPSCounter);
    GameOptions::SetFpsCounter(!on);
}

void OptionsScreen::ToggleLanguage() { Language::toggle(); }

void OptionsScreen::ConfirmResetProgress() {
    GameOptions::ResetProgress();
    ShowPage("Main");
}

// Goes back one stage per call: a running capture is cancelled first, then a subpage returns to
// Main, and only Main closes the screen.
void OptionsScreen::Back() {
    if (capturing_) return endCapture(eng::KeyCode::None);
    if (page_ == "Main") Close();
    else ShowPage("Main");
}

void OptionsScreen::Close() {
    GlobalAudioPlayer::PlaySFX("ButtonBack");
    eng::SceneObject::destroy(gameObject());
}

// Only reads options and writes none, which matters because onChange calls it: a setter used here
// would call Refresh again without end. Labels that are not assigned are skipped.
void OptionsScreen::Refresh() {
    auto set = [](const eng::Ref<eng::Text>& t, const std::string& s) {
        if (eng::Text* x = t.get()) x->setText(s);
    };
    set(musicValue, std::to_string(GameOptions::MusicVolume()) + "%");
    set(effectsValue, std::to_string(GameOptions::SfxVolume()) + "%");
    switch (GameOptions::AntiAliasing()) {
    case 0: set(antiAliasingValue, tr("关", "Off")); break;
    case 2: set(antiAliasingValue, tr("边缘滤镜", "Edge filter")); break;
    default: set(antiAliasingValue, tr("多重采样", "Multisampling")); break;
    }
    switch (GameOptions::Shadows()) {
    case ShadowOption::Off: set(shadowsValue, tr("关", "Off")); break;
    case ShadowOption::Blob: set(shadowsValue, tr("仅圆形阴影", "Blob only")); break;
    default: set(shadowsValue, tr("全部", "Full")); break;
    }
    auto settings = GameSettings::Load();
    const bool fps = GameOptions::FpsCounter().value_or(settings && settings->showFPSCounter);
    set(fpsValue, fps ? tr("开", "On") : tr("关", "Off"));
    set(languageValue, Language::isEnglish() ? "English" : "中文");
    for (int i = 0; i < BindActionCount; ++i) {
        const auto a = static_cast<BindAction>(i);
        // The position in the list is the action's number, so the labels must be in BindAction
        // order; a shorter list just leaves the later actions unshown.
        if (static_cast<size_t>(i) < keyValues.size()) set(keyValues[i], KeyLabel(GameOptions::Binding(BindDevice::Keyboard, a)));
        if (static_cast<size_t>(i) < padValues.size()) set(padValues[i], KeyLabel(GameOptions::Binding(BindDevice::Gamepad, a)));
    }
    // The on-screen controls can be laid out only where they exist: in a level.
    const bool controls = TouchLayoutAvailable();
    if (eng::Button* b = touchButton.get()) b->setInteractable(controls);
    if (eng::Text* t = touchNote.get()) t->setEnabled(!controls);
}

}  // namespace game
