/*
 * Turns the text of the preferences file into bindings, volumes and speed, and writes them back as
 * text. readPreferencesFile loads the bytes and hands them to parsePreferences, which starts from
 * the defaults, applies one line at a time and settles clashes between actions only after the last
 * line. The clash tests go through actionHoldingKey and actionHoldingPadButton, which let actions
 * share input where actionsMayShare allows it. Bindings and actionInfo are both indexed by Action,
 * so their order must agree. The functions return their results and leave the global preferences
 * alone.
 */
#include "core/preferences.h"
#include <sys/stat.h>
#include <cctype>
#include <cstdio>
#include <fstream>
#include "core/key_codes.h"
#include "core/key_names.h"
#include "core/safe_write.h"

// Holds the defaults from program start, so it is usable before a file has been read.
Preferences preferences = defaultPreferences();

namespace {

struct ActionInfo {
    const char *id;
    const char *label;
    bool essential;   // a player cannot do without it: never left without a key
};

// Indexed by Action, so a new action needs its row at the same place as in the enum. Ids must be
// lower case, because parsePreferences lowers the name before actionOfId compares it exactly.
const ActionInfo actionInfo[ACTION_COUNT] = {
    {"left", "Walk left", true},
    {"right", "Walk right", true},
    {"jump", "Jump", true},
    {"continue", "Continue after the tally", true},
    {"leave", "Leave the stage", true},
    {"pause", "Pause", false},
    {"statistics", "Statistics", false},
    {"screenshot", "Screenshot", false},
    {"fullscreen", "Full screen", false},
    {"quit", "Quit the game", false},
    {"mute", "Mute", false},
};

// The longest file worth reading: a whole file of bindings is well under 2 KB.
constexpr size_t maxFileBytes = 64 * 1024;

std::string trimmed(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && std::isspace((unsigned char)s[b]))
        b++;
    while (e > b && std::isspace((unsigned char)s[e - 1]))
        e--;
    return std::string(s.substr(b, e - b));
}

std::string lowered(std::string s)
{
    for (char &c : s)
        c = (char)std::tolower((unsigned char)c);
    return s;
}

bool sameKey(KeyBinding a, KeyBinding b)
{
    // Two empty slots do not count as the same key. The Alt flag counts, so Return and Alt+Return
    // can belong to different actions.
    return a.dik != 0 && a.dik == b.dik && a.alt == b.alt;
}

// "Left", "Alt+Return"; false for a name the game does not know.
bool parseKey(const std::string &name, KeyBinding *key)
{
    std::string rest = name;
    key->alt = false;
    // "Alt+Return" sets alt and looks up "Return". A bare "Alt+" has nothing after it and is
    // looked up whole, which finds no key.
    if (lowered(rest.substr(0, 4)) == "alt+" && rest.size() > 4) {
        key->alt = true;
        rest = trimmed(rest.substr(4));
    }
    key->dik = keyOfName(rest);
    return key->dik != 0;
}

// "Left, Keypad 4": a comma between keys (the comma key is called "Comma").
bool parseKeyList(const std::string &value, ActionBinding *binding, std::string *why)
{
    std::vector<std::string> names;
    // An empty value and "none" leave the list empty, which clears both keys; whether the action
    // can do without one is for the caller to judge.
    if (!value.empty() && lowered(value) != "none") {
        size_t start = 0;
        for (;;) {
            size_t comma = value.find(',', start);
            // For "Left, Keypad 4" the comma is at 4: the first turn takes "Left", the next starts
            // at 5 and takes " Keypad 4", trimmed. A trailing comma gives an empty name, which
            // parseKey refuses.
            names.push_back(trimmed(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
    }
    if (names.size() > KEYS_PER_ACTION) {
        *why = "at most two keys";
        return false;
    }
    // Work on a copy, so a bad second name leaves the caller's binding as it was. The copy also
    // carries the pad button over.
    ActionBinding parsed = *binding;
    for (int i = 0; i < KEYS_PER_ACTION; i++)
        parsed.keys[i] = KeyBinding{};
    for (size_t i = 0; i < names.size(); i++) {
        if (!parseKey(names[i], &parsed.keys[i])) {
            *why = "no key is called '" + names[i] + "'";
            return false;
        }
    }
    // The same key twice, as in "Left, left", is no error; the second slot is just emptied.
    if (names.size() == 2 && sameKey(parsed.keys[0], parsed.keys[1]))
        parsed.keys[1] = KeyBinding{};
    *binding = parsed;
    return true;
}

bool parsePercent(const std::string &value, int low, int *out)
{
    // Three digits at most keep v at 999 or below, so it cannot overflow. "075" gives 75, while
    // "+5" and "7.5" are refused at the first character that is not a digit; out is written only
    // on success.
    if (value.empty() || value.size() > 3)
        return false;
    int v = 0;
    for (char c : value) {
        if (!std::isdigit((unsigned char)c))
            return false;
        v = v * 10 + (c - '0');
    }
    if (v < low || v > 100)
        return false;
    *out = v;
    return true;
}

int actionOfId(const std::string &id)
{
    for (int a = 0; a < ACTION_COUNT; a++)
        if (id == actionInfo[a].id)
            return a;
    return -1;
}

bool hasAnyKey(const ActionBinding &b)
{
    return b.keys[0].dik != 0 || b.keys[1].dik != 0;
}

// Another action's key or button that this action's binding takes: the action that has it, or -1.
int clashOf(const Preferences &p, int action)
{
    const ActionBinding &b = p.bindings[action];
    for (const KeyBinding &k : b.keys) {
        int other = actionHoldingKey(p, k, action);
        if (other >= 0)
            return other;
    }
    return actionHoldingPadButton(p, b.padButton, action);
}

}   // namespace

Preferences defaultPreferences()
{
    Preferences p;
    auto set = [&](int action, int key1, int key2, int pad) {
        p.bindings[action].keys[0] = KeyBinding{key1, false};
        p.bindings[action].keys[1] = KeyBinding{key2, false};
        p.bindings[action].padButton = pad;
    };
    set(ACTION_LEFT, DIK_LEFT, 0, PAD_NONE);
    set(ACTION_RIGHT, DIK_RIGHT, 0, PAD_NONE);
    set(ACTION_JUMP, DIK_UP, 0, PAD_A);
    set(ACTION_CONTINUE, DIK_SPACE, DIK_RCONTROL, PAD_A);
    set(ACTION_LEAVE, DIK_ESCAPE, 0, PAD_BACK);
    set(ACTION_PAUSE, DIK_P, DIK_PAUSE, PAD_START);
    set(ACTION_STATISTICS, DIK_F1, 0, PAD_NONE);
    set(ACTION_SCREENSHOT, DIK_MULTIPLY, 0, PAD_NONE);
    set(ACTION_FULLSCREEN, DIK_RETURN, 0, PAD_NONE);
    p.bindings[ACTION_FULLSCREEN].keys[0].alt = true;
    set(ACTION_QUIT, DIK_F12, 0, PAD_NONE);
    set(ACTION_MUTE, DIK_M, 0, PAD_NONE);
    return p;
}

const char *actionId(int action)
{
    return action >= 0 && action < ACTION_COUNT ? actionInfo[action].id : "";
}

const char *actionLabel(int action)
{
    return action >= 0 && action < ACTION_COUNT ? actionInfo[action].label : "";
}

bool actionsMayShare(int a, int b)
{
    auto movement = [](int x) { return x == ACTION_LEFT || x == ACTION_RIGHT || x == ACTION_JUMP; };
    // Tested in both orders, so the arguments can be swapped. The defaults depend on this: jump
    // and continue both have pad button A, and if that counted as a clash, parsePreferences would
    // keep restoring the same defaults without end.
    return (a == ACTION_CONTINUE && movement(b)) || (b == ACTION_CONTINUE && movement(a));
}

int actionHoldingKey(const Preferences &prefs, KeyBinding key, int action)
{
    if (key.dik == 0)
        return -1;
    for (int a = 0; a < ACTION_COUNT; a++) {
        if (a == action || actionsMayShare(a, action))
            continue;
        for (const KeyBinding &k : prefs.bindings[a].keys)
            if (sameKey(k, key))
                return a;
    }
    return -1;
}

int actionHoldingPadButton(const Preferences &prefs, int button, int action)
{
    // Without this, two actions with no pad button would seem to hold the same one, PAD_NONE.
    if (button < 0)
        return -1;
    for (int a = 0; a < ACTION_COUNT; a++)
        if (a != action && !actionsMayShare(a, action) && prefs.bindings[a].padButton == button)
            return a;
    return -1;
}

std::string keyBindingName(KeyBinding key)
{
    if (key.dik == 0)
        return "";
    return (key.alt ? "Alt+" : "") + keyName(key.dik);
}

Preferences parsePreferences(std::string_view text, std::vector<std::string> *problems)
{
    const Preferences defaults = defaultPreferences();
    Preferences p = defaults;
    int lineOfAction[ACTION_COUNT] = {};   // the line that set the keys, 0 for the default
    int lineOfPad[ACTION_COUNT] = {};
    auto complain = [&](int line, const std::string &what) {
        if (problems)
            problems->push_back("line " + std::to_string(line) + ": " + what);
    };
    int lineNumber = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // Trimming also drops the CR of a CR LF line end; a last line without a line feed runs to
        // the end of the text.
        std::string line = trimmed(text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
        pos = end == std::string_view::npos ? text.size() : end + 1;
        lineNumber++;
        if (line.empty() || line[0] == '#')
            continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            complain(lineNumber, "not a \"name = value\" line");
            continue;
        }
        std::string name = lowered(trimmed(line.substr(0, eq)));
        std::string value = trimmed(line.substr(eq + 1));
        int *percent = name == "music-volume"     ? &p.musicVolume
                       : name == "effects-volume" ? &p.effectsVolume
                       : name == "c64-volume"     ? &p.c64Volume
                                                  : nullptr;
        if (percent) {
            if (!parsePercent(value, 0, percent))
                complain(lineNumber, name + " takes a whole percent from 0 to 100");
            continue;
        }
        if (name == "speed") {
            if (!parsePercent(value, minGameSpeed, &p.speedPercent))
                complain(lineNumber, "speed takes a whole percent from 50 to 100");
            continue;
        }
        // Searching back from position 0 matches only at the start, so this is a prefix test:
        // "pad.jump" becomes the id "jump".
        bool pad = name.rfind("pad.", 0) == 0;
        int action = actionOfId(pad ? name.substr(4) : name);
        if (action < 0) {
            complain(lineNumber, "no setting is called '" + name + "'");
            continue;
        }
        if (pad) {
            int button = lowered(value) == "none" || value.empty() ? PAD_NONE : padButtonOfName(value);
            // PAD_NONE is also what an unknown name gives, so the value is checked again to tell
            // it from an intended none.
            if (button == PAD_NONE && !(lowered(value) == "none" || value.empty())) {
                complain(lineNumber, "no pad button is called '" + value + "'");
                continue;
            }
            p.bindings[action].padButton = button;
            lineOfPad[action] = lineNumber;
            continue;
        }
        ActionBinding parsed = p.bindings[action];
        std::string why;
        if (!parseKeyList(value, &parsed, &why)) {
            complain(lineNumber, why);
            continue;
        }
        if (actionInfo[action].essential && !hasAnyKey(parsed)) {
            complain(lineNumber, std::string(actionId(action)) + " needs a key");
            continue;
        }
        for (const KeyBinding &k : parsed.keys)
            if (k.alt && action != ACTION_FULLSCREEN) {
                why = "Alt+ is for the full-screen toggle only";
                break;
            }
        if (!why.empty()) {
            complain(lineNumber, why);
            continue;
        }
        // Only the keys are copied; the pad button has its own line, which may come before or
        // after this one.
        p.bindings[action].keys[0] = parsed.keys[0];
        p.bindings[action].keys[1] = parsed.keys[1];
        lineOfAction[action] = lineNumber;
    }
    // One key, one action: of two lines that want the same key the later one
    // is refused, and a line wins over a default only where the default's
    // action is set by a line too. Each refusal puts a default back, and
    // defaults never clash with each other, so this ends.
    for (bool again = true; again;) {
        // Clashes wait until every line is read, so that swaps work: "left = Right" and "right =
        // Left" together leave no clash. Each repair restarts the scan from action 0, because a
        // restored default can take a key that another line has claimed.
        again = false;
        for (int a = 0; a < ACTION_COUNT && !again; a++) {
            int other = clashOf(p, a);
            if (other < 0)
                continue;
            // The loser: the later line, or the line against a default.
            int keysLine = std::max(lineOfAction[a], lineOfPad[a]);
            int otherLine = std::max(lineOfAction[other], lineOfPad[other]);
            int loser = keysLine >= otherLine ? a : other;
            int line = std::max(keysLine, otherLine);
            complain(line, std::string(actionId(loser)) + " would take a key or button of " +
                               actionId(loser == a ? other : a) + "; the default is kept");
            // The whole binding goes back, keys and pad button, even when just one of them
            // clashed; zeroing both line numbers makes the action count as a default from here on.
            p.bindings[loser] = defaults.bindings[loser];
            lineOfAction[loser] = lineOfPad[loser] = 0;
            again = true;
        }
    }
    return p;
}

std::string preferencesText(const Preferences &p)
{
    std::string t;
    t += "# Karvo Worlds: your controls, volumes and game speed.\n"
         "# KarvoSetup writes this file; it may be edited by hand (see the README).\n"
         "# An action takes up to two keys, named by their place on a US keyboard,\n"
         "# and one pad button (pad.ACTION = A, B, X, Y, Back, Start, LeftShoulder, ...).\n";
    for (int a = 0; a < ACTION_COUNT; a++) {
        const ActionBinding &b = p.bindings[a];
        std::string keys;
        for (const KeyBinding &k : b.keys)
            if (k.dik) {
                if (!keys.empty())
                    keys += ", ";
                keys += keyBindingName(k);
            }
        t += std::string(actionId(a)) + " = " + (keys.empty() ? "none" : keys) + "\n";
    }
    for (int a = 0; a < ACTION_COUNT; a++) {
        std::string pad = padButtonName(p.bindings[a].padButton);
        t += "pad." + std::string(actionId(a)) + " = " + (pad.empty() ? "none" : pad) + "\n";
    }
    t += "# Volumes in percent, 0 to 100.\n";
    t += "music-volume = " + std::to_string(p.musicVolume) + "\n";
    t += "effects-volume = " + std::to_string(p.effectsVolume) + "\n";
    t += "c64-volume = " + std::to_string(p.c64Volume) + "\n";
    t += "# Game speed in percent, 50 to 100: fewer of the same steps a second.\n";
    t += "speed = " + std::to_string(p.speedPercent) + "\n";
    return t;
}

Preferences readPreferencesFile(const std::string &path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return defaultPreferences();
    // Tested before opening, because opening a FIFO would wait for a writer.
    if (!S_ISREG(st.st_mode)) {
        fprintf(stderr, "%s is not a regular file; the default controls and volumes are used.\n", path.c_str());
        return defaultPreferences();
    }
    std::ifstream in(path, std::ios::binary);
    // One byte more than the limit is asked for: a buffer filled to the last byte shows the file
    // is too long, without reading the rest.
    std::string bytes(maxFileBytes + 1, '\0');
    in.read(bytes.data(), (std::streamsize)bytes.size());
    bytes.resize((size_t)in.gcount());
    if (!in.eof() && bytes.size() > maxFileBytes) {
        fprintf(stderr, "%s is too long to be the game's; the default controls and volumes are used.\n",
                path.c_str());
        return defaultPreferences();
    }
    std::vector<std::string> problems;
    Preferences p = parsePreferences(bytes, &problems);
    for (const std::string &problem : problems)
        fprintf(stderr, "%s, %s\n", path.c_str(), problem.c_str());
    return p;
}

bool writePreferencesFile(const std::string &path, const Preferences &prefs, std::string *error)
{
    return writeFileAtomically(path, preferencesText(prefs), error);
}
