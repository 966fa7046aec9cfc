// The browser's key names (KeyboardEvent.code: the key's place, not its
// letter) to the game's key codes, so that every layout plays the same.
#include "platform/web_keys.h"
#include <cstring>
#include "core/key_codes.h"

// One row of the table: the browser's name for a key and the code returned for it.
struct WebKeyPair {
    const char *code;
    // Codes must fit 0 to 255: a larger constant would be a narrowing conversion in the braces
    // below and would not compile. No row may use 0, since webCodeToDik returns that for an
    // unknown name.
    unsigned char dik;
};

// Each name stands once, spelled exactly as the browser reports it. The search stops at the first
// match, so a second row with the same name would never be reached; otherwise the order of rows
// has no effect. Keys that come in pairs have a row each, as with Enter and NumpadEnter.
static const WebKeyPair webKeyPairs[] = {
    {"Escape", DIK_ESCAPE}, {"Digit1", DIK_1}, {"Digit2", DIK_2}, {"Digit3", DIK_3}, {"Digit4", DIK_4},
    {"Digit5", DIK_5}, {"Digit6", DIK_6}, {"Digit7", DIK_7}, {"Digit8", DIK_8}, {"Digit9", DIK_9},
    {"Digit0", DIK_0}, {"Minus", DIK_MINUS}, {"Equal", DIK_EQUALS}, {"Backspace", DIK_BACK}, {"Tab", DIK_TAB},
    {"KeyQ", DIK_Q}, {"KeyW", DIK_W}, {"KeyE", DIK_E}, {"KeyR", DIK_R}, {"KeyT", DIK_T}, {"KeyY", DIK_Y},
    {"KeyU", DIK_U}, {"KeyI", DIK_I}, {"KeyO", DIK_O}, {"KeyP", DIK_P}, {"BracketLeft", DIK_LBRACKET},
    {"BracketRight", DIK_RBRACKET}, {"Enter", DIK_RETURN}, {"ControlLeft", DIK_LCONTROL}, {"KeyA", DIK_A},
    {"KeyS", DIK_S}, {"KeyD", DIK_D}, {"KeyF", DIK_F}, {"KeyG", DIK_G}, {"KeyH", DIK_H}, {"KeyJ", DIK_J},
    {"KeyK", DIK_K}, {"KeyL", DIK_L}, {"Semicolon", DIK_SEMICOLON}, {"Quote", DIK_APOSTROPHE},
    {"Backquote", DIK_GRAVE}, {"ShiftLeft", DIK_LSHIFT}, {"Backslash", DIK_BACKSLASH}, {"KeyZ", DIK_Z},
    {"KeyX", DIK_X}, {"KeyC", DIK_C}, {"KeyV", DIK_V}, {"KeyB", DIK_B}, {"KeyN", DIK_N}, {"KeyM", DIK_M},
    {"Comma", DIK_COMMA}, {"Period", DIK_PERIOD}, {"Slash", DIK_SLASH}, {"ShiftRight", DIK_RSHIFT},
    {"NumpadMultiply", DIK_MULTIPLY}, {"AltLeft", DIK_LMENU}, {"Space", DIK_SPACE}, {"CapsLock", DIK_CAPITAL},
    {"F1", DIK_F1}, {"F2", DIK_F2}, {"F3", DIK_F3}, {"F4", DIK_F4}, {"F5", DIK_F5}, {"F6", DIK_F6},
    {"F7", DIK_F7}, {"F8", DIK_F8}, {"F9", DIK_F9}, {"F10", DIK_F10}, {"NumLock", DIK_NUMLOCK},
    {"ScrollLock", DIK_SCROLL}, {"Numpad7", DIK_NUMPAD7}, {"Numpad8", DIK_NUMPAD8}, {"Numpad9", DIK_NUMPAD9},
    {"NumpadSubtract", DIK_SUBTRACT}, {"Numpad4", DIK_NUMPAD4}, {"Numpad5", DIK_NUMPAD5},
    {"Numpad6", DIK_NUMPAD6}, {"NumpadAdd", DIK_ADD}, {"Numpad1", DIK_NUMPAD1}, {"Numpad2", DIK_NUMPAD2},
    {"Numpad3", DIK_NUMPAD3}, {"Numpad0", DIK_NUMPAD0}, {"NumpadDecimal", DIK_DECIMAL},
    {"IntlBackslash", DIK_OEM_102}, {"F11", DIK_F11}, {"F12", DIK_F12}, {"F13", DIK_F13}, {"F14", DIK_F14},
    {"F15", DIK_F15}, {"KanaMode", DIK_KANA}, {"IntlRo", DIK_ABNT_C1}, {"Convert", DIK_CONVERT},
    {"NonConvert", DIK_NOCONVERT}, {"IntlYen", DIK_YEN}, {"NumpadEqual", DIK_NUMPADEQUALS},
    {"MediaTrackPrevious", DIK_PREVTRACK}, {"MediaTrackNext", DIK_NEXTTRACK}, {"NumpadEnter", DIK_NUMPADENTER},
    {"ControlRight", DIK_RCONTROL}, {"AudioVolumeMute", DIK_MUTE}, {"MediaPlayPause", DIK_PLAYPAUSE},
    {"MediaStop", DIK_MEDIASTOP}, {"AudioVolumeDown", DIK_VOLUMEDOWN}, {"AudioVolumeUp", DIK_VOLUMEUP},
    {"NumpadComma", DIK_NUMPADCOMMA}, {"NumpadDivide", DIK_DIVIDE}, {"PrintScreen", DIK_SYSRQ},
    {"AltRight", DIK_RMENU}, {"Pause", DIK_PAUSE}, {"Home", DIK_HOME}, {"ArrowUp", DIK_UP}, {"PageUp", DIK_PRIOR},
    {"ArrowLeft", DIK_LEFT}, {"ArrowRight", DIK_RIGHT}, {"End", DIK_END}, {"ArrowDown", DIK_DOWN},
    {"PageDown", DIK_NEXT}, {"Insert", DIK_INSERT}, {"Delete", DIK_DELETE}, {"MetaLeft", DIK_LWIN},
    {"MetaRight", DIK_RWIN}, {"ContextMenu", DIK_APPS}, {"Power", DIK_POWER}, {"Sleep", DIK_SLEEP},
};

// The name must not be a null pointer, because strcmp reads it at once. On a French layout the key
// that types A sits at the place called KeyQ, so it gives DIK_Q here.
int webCodeToDik(const char *code)
{
    // The loop takes its length from the array, so a new row needs no end marker or count.
    for (const WebKeyPair &k : webKeyPairs)
        if (strcmp(k.code, code) == 0)
            return k.dik;
    // Names without a row end here, such as F16, and so does a different case, such as keya.
    return 0;
}
