#include "setup/layout_key_names.h"

#include "core/key_names.h"
#include "setup/evdev_keys.h"

#ifdef KARVO_SETUP_XKB
#include <X11/XKBlib.h>
#include <xkbcommon/xkbcommon.h>
#endif

namespace {

#ifdef KARVO_SETUP_XKB
// The X display whose keyboard map names the keys; null without one.
Display *keyboardDisplay()
{
    static Display *display = XOpenDisplay(nullptr);
    return display;
}

// A dead key prints nothing by itself; it is named by the accent it adds.
const char *deadKeyAccent(KeySym sym)
{
    switch (sym) {
    case XKB_KEY_dead_grave: return "`";
    case XKB_KEY_dead_acute: return "\u00b4";
    case XKB_KEY_dead_circumflex: return "^";
    case XKB_KEY_dead_tilde: return "~";
    case XKB_KEY_dead_diaeresis: return "\u00a8";
    case XKB_KEY_dead_abovering: return "\u00b0";
    case XKB_KEY_dead_cedilla: return "\u00b8";
    case XKB_KEY_dead_caron: return "\u02c7";
    default: return nullptr;
    }
}

// The character the current layout group puts on the key, upper case; "" when none.
std::string layoutCharacter(int dik)
{
    Display *display = keyboardDisplay();
    int code = evdevCodeOfDik(dik);
    if (!display || code < 0 || code + 8 > 255)
        return "";
    // The map is asked for anew each time: the player may switch layouts while the dialog is open.
    XkbDescPtr keyboard = XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
    if (!keyboard)
        return "";
    XkbStateRec state;
    int group = XkbGetState(display, XkbUseCoreKbd, &state) == Success ? state.group : 0;
    const int keycode = code + 8;
    KeySym sym = NoSymbol;
    if (keycode >= keyboard->min_key_code && keycode <= keyboard->max_key_code) {
        int groups = XkbKeyNumGroups(keyboard, keycode);
        if (group >= groups)
            group = 0;
        if (groups > 0 && XkbKeyGroupWidth(keyboard, keycode, group) > 0)
            sym = XkbKeySymEntry(keyboard, keycode, 0, group);
    }
    XkbFreeKeyboard(keyboard, 0, True);
    if (const char *accent = deadKeyAccent(sym))
        return accent;
    char text[8] = {};
    int length = xkb_keysym_to_utf8(xkb_keysym_to_upper(static_cast<xkb_keysym_t>(sym)), text, sizeof text);
    // Only a printing character names a key (not a space or control code).
    if (length <= 1 || static_cast<unsigned char>(text[0]) <= ' ' || text[0] == 0x7f)
        return "";
    return text;
}
#else
std::string layoutCharacter(int)
{
    return "";
}
#endif

}   // namespace

std::string layoutKeyName(KeyBinding key)
{
    if (key.dik == 0)
        return "";
    std::string name = keyShowsLayoutCharacter(key.dik) ? layoutCharacter(key.dik) : "";
    if (name.empty())
        name = keyName(key.dik);
    return (key.alt ? "Alt+" : "") + name;
}
