/*
 * Translates key codes and pad button numbers to names and back, using two constant tables. Both
 * directions for keys scan namedKeys from the top, so a name given by keyName reads back through
 * keyOfName as the same code. Pad buttons need no stored number, because a name's position in
 * padNames is the button. Lookups by name compare through sameName, and unknown input yields an
 * empty name, 0 or PAD_NONE rather than an error.
 */
#include "core/key_names.h"
#include <cctype>
#include "core/key_codes.h"

namespace {

struct NamedKey {
    // Must not be 0, the value keyOfName returns for an unknown name.
    int dik;
    // Must differ from the other names in more than letter case, or keyOfName finds only the
    // first. It must hold no comma, which separates keys in the preferences file; hence "Comma".
    const char *name;
};

// Every key the game's key array knows, named as SDL names its scan code.
const NamedKey namedKeys[] = {
    {DIK_ESCAPE, "Escape"},
    {DIK_1, "1"},
    {DIK_2, "2"},
    {DIK_3, "3"},
    {DIK_4, "4"},
    {DIK_5, "5"},
    {DIK_6, "6"},
    {DIK_7, "7"},
    {DIK_8, "8"},
    {DIK_9, "9"},
    {DIK_0, "0"},
    {DIK_MINUS, "-"},
    {DIK_EQUALS, "="},
    {DIK_BACK, "Backspace"},
    {DIK_TAB, "Tab"},
    {DIK_Q, "Q"},
    {DIK_W, "W"},
    {DIK_E, "E"},
    {DIK_R, "R"},
    {DIK_T, "T"},
    {DIK_Y, "Y"},
    {DIK_U, "U"},
    {DIK_I, "I"},
    {DIK_O, "O"},
    {DIK_P, "P"},
    {DIK_LBRACKET, "["},
    {DIK_RBRACKET, "]"},
    {DIK_RETURN, "Return"},
    {DIK_LCONTROL, "Left Ctrl"},
    {DIK_A, "A"},
    {DIK_S, "S"},
    {DIK_D, "D"},
    {DIK_F, "F"},
    {DIK_G, "G"},
    {DIK_H, "H"},
    {DIK_J, "J"},
    {DIK_K, "K"},
    {DIK_L, "L"},
    {DIK_SEMICOLON, ";"},
    {DIK_APOSTROPHE, "'"},
    {DIK_GRAVE, "`"},
    {DIK_LSHIFT, "Left Shift"},
    {DIK_BACKSLASH, "\\"},
    {DIK_Z, "Z"},
    {DIK_X, "X"},
    {DIK_C, "C"},
    {DIK_V, "V"},
    {DIK_B, "B"},
    {DIK_N, "N"},
    {DIK_M, "M"},
    {DIK_COMMA, "Comma"},
    {DIK_PERIOD, "."},
    {DIK_SLASH, "/"},
    {DIK_RSHIFT, "Right Shift"},
    {DIK_MULTIPLY, "Keypad *"},
    {DIK_LMENU, "Left Alt"},
    {DIK_SPACE, "Space"},
    {DIK_CAPITAL, "CapsLock"},
    {DIK_F1, "F1"},
    {DIK_F2, "F2"},
    {DIK_F3, "F3"},
    {DIK_F4, "F4"},
    {DIK_F5, "F5"},
    {DIK_F6, "F6"},
    {DIK_F7, "F7"},
    {DIK_F8, "F8"},
    {DIK_F9, "F9"},
    {DIK_F10, "F10"},
    {DIK_NUMLOCK, "Numlock"},
    {DIK_SCROLL, "ScrollLock"},
    {DIK_NUMPAD7, "Keypad 7"},
    {DIK_NUMPAD8, "Keypad 8"},
    {DIK_NUMPAD9, "Keypad 9"},
    {DIK_SUBTRACT, "Keypad -"},
    {DIK_NUMPAD4, "Keypad 4"},
    {DIK_NUMPAD5, "Keypad 5"},
    {DIK_NUMPAD6, "Keypad 6"},
    {DIK_ADD, "Keypad +"},
    {DIK_NUMPAD1, "Keypad 1"},
    {DIK_NUMPAD2, "Keypad 2"},
    {DIK_NUMPAD3, "Keypad 3"},
    {DIK_NUMPAD0, "Keypad 0"},
    {DIK_DECIMAL, "Keypad ."},
    {DIK_OEM_102, "Non-US \\"},
    {DIK_F11, "F11"},
    {DIK_F12, "F12"},
    {DIK_F13, "F13"},
    {DIK_F14, "F14"},
    {DIK_F15, "F15"},
    {DIK_NUMPADEQUALS, "Keypad ="},
    {DIK_NUMPADENTER, "Keypad Enter"},
    {DIK_RCONTROL, "Right Ctrl"},
    {DIK_DIVIDE, "Keypad /"},
    {DIK_SYSRQ, "PrintScreen"},
    {DIK_RMENU, "Right Alt"},
    {DIK_PAUSE, "Pause"},
    {DIK_HOME, "Home"},
    {DIK_UP, "Up"},
    {DIK_PRIOR, "PageUp"},
    {DIK_LEFT, "Left"},
    {DIK_RIGHT, "Right"},
    {DIK_END, "End"},
    {DIK_DOWN, "Down"},
    {DIK_NEXT, "PageDown"},
    {DIK_INSERT, "Insert"},
    {DIK_DELETE, "Delete"},
    {DIK_LWIN, "Left GUI"},
    {DIK_RWIN, "Right GUI"},
    {DIK_APPS, "Menu"},
};

// Indexed by PadButton, so the order must follow the enum. A name left out shifts the later ones
// and leaves a null pointer in the last slot, which padButtonOfName would read.
const char *const padNames[PAD_BUTTON_COUNT] = {
    "A",     "B",          "X",           "Y",           "Back",         "Guide",     "Start",     "LeftStick",
    "RightStick", "LeftShoulder", "RightShoulder", "DPadUp", "DPadDown", "DPadLeft", "DPadRight",
};

// Equal when the lengths match and each byte matches after tolower; the cast to unsigned char is
// needed because tolower is undefined for negative char values.
bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i]))
            return false;
    return true;
}

}   // namespace

std::string keyName(int dik)
{
    for (const NamedKey &k : namedKeys)
        if (k.dik == dik)
            return k.name;
    return "";
}

int keyOfName(std::string_view name)
{
    for (const NamedKey &k : namedKeys)
        if (sameName(name, k.name))
            return k.dik;
    return 0;
}

std::string padButtonName(int button)
{
    // The range test catches PAD_NONE (-1) as well as PAD_BUTTON_COUNT, either of which would
    // index outside the table.
    return button >= 0 && button < PAD_BUTTON_COUNT ? padNames[button] : "";
}

int padButtonOfName(std::string_view name)
{
    for (int b = 0; b < PAD_BUTTON_COUNT; b++)
        if (sameName(name, padNames[b]))
            return b;
    return PAD_NONE;
}
