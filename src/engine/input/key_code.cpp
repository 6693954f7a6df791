/*
 * Maps key codes to names and back, and reads key codes from JSON. Two name tables indexed by code
 * are built on first use from a fixed list plus generated ranges, and later lookups read them. A
 * code whose name entry is empty counts as unassigned, so a number that lands on one is rejected
 * even when isValidKeyCode accepts it. The JSON reader checks integers itself and passes strings
 * to the text parser.
 */
#include "engine/input/key_code.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace eng {
namespace {

struct Named {
    int code;
    const char* name;     // enumerator name
    const char* classic;  // classic lower-case name, or nullptr
};

// Codes listed one by one because their names follow no pattern. Each code is used unchecked as an
// index into the tables, so it must stay below KeyCodeLimit.
constexpr Named Fixed[] = {
    {8, "Backspace", "backspace"},
    {9, "Tab", "tab"},
    {12, "Clear", "clear"},
    {13, "Return", "return"},
    {19, "Pause", "pause"},
    {27, "Escape", "escape"},
    {32, "Space", "space"},
    {33, "Exclaim", "!"},
    {34, "DoubleQuote", "\""},
    {35, "Hash", "#"},
    {36, "Dollar", "$"},
    {37, "Percent", "%"},
    {38, "Ampersand", "&"},
    {39, "Quote", "'"},
    {40, "LeftParen", "("},
    {41, "RightParen", ")"},
    {42, "Asterisk", "*"},
    {43, "Plus", "+"},
    {44, "Comma", ","},
    {45, "Minus", "-"},
    {46, "Period", "."},
    {47, "Slash", "/"},
    {58, "Colon", ":"},
    {59, "Semicolon", ";"},
    {60, "Less", "<"},
    {61, "Equals", "="},
    {62, "Greater", ">"},
    {63, "Question", "?"},
    {64, "At", "@"},
    {91, "LeftBracket", "["},
    {92, "Backslash", "\\"},
    {93, "RightBracket", "]"},
    {94, "Caret", "^"},
    {95, "Underscore", "_"},
    {96, "BackQuote", "`"},
    {123, "LeftCurlyBracket", "{"},
    {124, "Pipe", "|"},
    {125, "RightCurlyBracket", "}"},
    {126, "Tilde", "~"},
    {127, "Delete", "delete"},
    {266, "KeypadPeriod", "[.]"},
    {267, "KeypadDivide", "[/]"},
    {268, "KeypadMultiply", "[*]"},
    {269, "KeypadMinus", "[-]"},
    {270, "KeypadPlus", "[+]"},
    {271, "KeypadEnter", "enter"},
    {272, "KeypadEquals", "equals"},
    {273, "UpArrow", "up"},
    {274, "DownArrow", "down"},
    {275, "RightArrow", "right"},
    {276, "LeftArrow", "left"},
    {277, "Insert", "insert"},
    {278, "Home", "home"},
    {279, "End", "end"},
    {280, "PageUp", "page up"},
    {281, "PageDown", "page down"},
    {300, "Numlock", "numlock"},
    {301, "CapsLock", "caps lock"},
    {302, "ScrollLock", "scroll lock"},
    {303, "RightShift", "right shift"},
    {304, "LeftShift", "left shift"},
    {305, "RightControl", "right ctrl"},
    {306, "LeftControl", "left ctrl"},
    {307, "RightAlt", "right alt"},
    {308, "LeftAlt", "left alt"},
    {309, "RightCommand", "right cmd"},
    {310, "LeftCommand", "left cmd"},
    {311, "LeftWindows", "left windows"},
    {312, "RightWindows", "right windows"},
    {313, "AltGr", "alt gr"},
    {315, "Help", "help"},
    {316, "Print", "print screen"},
    {317, "SysReq", "sys req"},
    {318, "Break", "break"},
    {319, "Menu", "menu"},
};

// Every name of every code, built once: enumerator names for the ranges
// (letters, digits, keypad, F keys, mouse and joystick buttons) are generated.
struct Tables {
    // An empty entry marks a code without a key; both readers below rely on that.
    std::array<std::string, KeyCodeLimit> name;
    // Must be lower case, since keyCodeFromName lowers the text before comparing.
    std::array<std::string, KeyCodeLimit> classic;

    Tables() {
        for (const auto& n : Fixed) {
            name[n.code] = n.name;
            if (n.classic) classic[n.code] = n.classic;
        }
        // For i = 7 this fills code 55 with "Alpha7" and "7", and code 263 with "Keypad7" and
        // "[7]". The keypad run ends at 265, just before KeypadPeriod in the list.
        for (int i = 0; i < 10; ++i) {
            name[48 + i] = "Alpha" + std::to_string(i);
            classic[48 + i] = std::to_string(i);
            name[256 + i] = "Keypad" + std::to_string(i);
            classic[256 + i] = "[" + std::to_string(i) + "]";
        }
        // Letters use codes 97 to 122 only; 65 to 90 stay empty and are therefore not accepted as
        // keys.
        for (int i = 0; i < 26; ++i) {
            name[97 + i] = std::string(1, static_cast<char>('A' + i));
            classic[97 + i] = std::string(1, static_cast<char>('a' + i));
        }
        for (int i = 0; i < 15; ++i) {
            name[282 + i] = "F" + std::to_string(i + 1);
            classic[282 + i] = "f" + std::to_string(i + 1);
        }
        // Numbering starts at 0 here, unlike the F keys: 323 is "Mouse0" and 329 "Mouse6".
        // Joystick buttons follow directly, from 330 to 349.
        for (int i = 0; i < 7; ++i) {
            name[323 + i] = "Mouse" + std::to_string(i);
            classic[323 + i] = "mouse " + std::to_string(i);
        }
        for (int i = 0; i < 20; ++i) {
            name[330 + i] = "JoystickButton" + std::to_string(i);
            classic[330 + i] = "joystick button " + std::to_string(i);
        }
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

}  // namespace

// The pointer refers to the static table, so the caller neither frees nor copies it. A valid code
// without a key gives an empty string, as an invalid one does.
const char* keyCodeName(KeyCode k) {
    int c = static_cast<int>(k);
    if (c == 0) return "None";
    if (!isValidKeyCode(c)) return "";
    return tables().name[c].c_str();
}

// Tries "None", a single digit, a whole number, the enumerator names and then the classic names,
// in that order. On failure out is left as it was.
bool keyCodeFromName(const std::string& text, KeyCode& out) {
    if (text.empty()) return false;
    if (text == "None") {
        out = KeyCode::None;
        return true;
    }
    // A single digit is the digit key ("7"); longer numbers are codes ("276").
    if (text.size() == 1 && std::isdigit(static_cast<unsigned char>(text[0]))) {
        out = static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (text[0] - '0'));
        return true;
    }
    int number = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The number must use up the whole text. A lone "-" has no digits, so it falls through to the
    // classic names and gives Minus.
    if (ec == std::errc() && ptr == text.data() + text.size()) {
        // The range check comes first because number is the table index on the next line. "0"
        // skips both checks and gives None.
        if (number != 0 && !isValidKeyCode(number)) return false;
        if (number != 0 && tables().name[number].empty()) return false;
        out = static_cast<KeyCode>(number);
        return true;
    }
    const auto& t = tables();
    for (int c = 1; c < KeyCodeLimit; ++c) {
        if (!t.name[c].empty() && t.name[c] == text) {
            out = static_cast<KeyCode>(c);
            return true;
        }
    }
    // Classic names are lower case; accept them in any case ("Left", "SPACE").
    std::string lower(text);
    // Taking unsigned char keeps bytes above 127 from reaching tolower as negative values, which
    // is undefined.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
    // "Enter" ends up here as "enter" and gives KeypadEnter (271), while the main key answers to
    // "return".
    for (int c = 1; c < KeyCodeLimit; ++c) {
        if (!t.classic[c].empty() && t.classic[c] == lower) {
            out = static_cast<KeyCode>(c);
            return true;
        }
    }
    return false;
}

// Numbers and strings differ for single digits: a JSON 7 is looked up as code 7, which has no name
// and fails, while the string "7" gives Alpha7. On failure o is unchanged and err says why.
bool readKeyCode(KeyCode& o, const Json& j, std::string& err) {
    if (j.is_number_integer()) {
        int v = j.get<int>();
        if (v != 0 && (!isValidKeyCode(v) || tables().name[v].empty())) {
            err = "no key code " + std::to_string(v);
            return false;
        }
        o = static_cast<KeyCode>(v);
        return true;
    }
    if (j.is_string()) {
        if (keyCodeFromName(j.get<std::string>(), o)) return true;
        err = "unknown key \"" + j.get<std::string>() + "\"";
        return false;
    }
    err = std::string("expected a key code or key name, got ") + jsonTypeName(j);
    return false;
}

bool FieldCodec<KeyCode>::read(KeyCode& o, const Json& j, LoadContext&, std::string& err) {
    return readKeyCode(o, j, err);
}

}  // namespace eng
