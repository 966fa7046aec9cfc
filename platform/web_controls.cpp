// The page's controls panel: the player's keys, pad buttons, volumes and speed
// of KarvoWorlds.cfg, edited with the rules and words of KarvoSetup's Controls
// dialog and written in the game's own format. The page calls these between
// the game's steps; each answer is JSON text that stays valid until the next call.
#include <emscripten.h>
#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <nlohmann/json.hpp>
#include "core/binding_edit.h"
#include "core/key_codes.h"
#include "core/key_names.h"
#include "core/preferences.h"
#include "platform/web_keys.h"

namespace {

Preferences edited = defaultPreferences();
std::string answer;

const char *answerWith(const std::string &message)
{
    answer = nlohmann::json{{"message", message}}.dump();
    return answer.c_str();
}

bool validSlot(int action, int slot)
{
    return action >= 0 && action < ACTION_COUNT && slot >= 0 && slot < KEYS_PER_ACTION;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char *webControlsState();

// Reads the file afresh (what the panel shows when the game starts) and gives its state.
extern "C" EMSCRIPTEN_KEEPALIVE const char *webControlsLoad()
{
    edited = readPreferencesFile(preferencesFileName);
    return webControlsState();
}

// Every action with its keys' names and pad button, the pad's buttons, the
// volumes, the speed and the speeds to offer (a speed given by hand too).
extern "C" EMSCRIPTEN_KEEPALIVE const char *webControlsState()
{
    nlohmann::json actions = nlohmann::json::array();
    for (int a = 0; a < ACTION_COUNT; a++) {
        nlohmann::json keys = nlohmann::json::array();
        for (const KeyBinding &key : edited.bindings[a].keys)
            keys.push_back(keyBindingName(key));
        actions.push_back({{"label", actionLabel(a)}, {"keys", keys}, {"pad", edited.bindings[a].padButton}});
    }
    nlohmann::json pad = nlohmann::json::array();
    for (int b = 0; b < PAD_BUTTON_COUNT; b++)
        pad.push_back(padButtonLabel(b));
    std::vector<int> speeds(std::begin(gameSpeeds), std::end(gameSpeeds));
    if (std::find(speeds.begin(), speeds.end(), edited.speedPercent) == speeds.end())
        speeds.insert(std::upper_bound(speeds.begin(), speeds.end(), edited.speedPercent, std::greater<int>()),
                      edited.speedPercent);
    answer = nlohmann::json{{"actions", actions},
                            {"padButtons", pad},
                            {"musicVolume", edited.musicVolume},
                            {"effectsVolume", edited.effectsVolume},
                            {"c64Volume", edited.c64Volume},
                            {"speed", edited.speedPercent},
                            {"speeds", speeds}}
                 .dump();
    return answer.c_str();
}

// The key the browser calls `code` (its place on the keyboard) for one slot;
// Alt+ counts for the full-screen toggle only, as in KarvoSetup.
extern "C" EMSCRIPTEN_KEEPALIVE const char *webControlsBindKey(int action, int slot, const char *code, int alt)
{
    if (!validSlot(action, slot))
        return answerWith("");
    KeyBinding key{webCodeToDik(code), alt != 0};
    SlotResult result = bindKey(edited, action, slot, key);
    if (action != ACTION_FULLSCREEN)
        key.alt = false;
    std::string name = key.dik != 0 && !keyName(key.dik).empty() ? keyBindingName(key) : "This key";
    return answerWith(slotOutcomeText(result, action, name));
}

extern "C" EMSCRIPTEN_KEEPALIVE const char *webControlsClearKey(int action, int slot)
{
    if (!validSlot(action, slot))
        return answerWith("");
    return answerWith(slotOutcomeText(clearKey(edited, action, slot), action, ""));
}

// PAD_NONE (-1) frees the action's button.
extern "C" EMSCRIPTEN_KEEPALIVE const char *webControlsBindPad(int action, int button)
{
    if (action < 0 || action >= ACTION_COUNT)
        return answerWith("");
    SlotResult result = bindPadButton(edited, action, button);
    std::string what = button == PAD_NONE ? "" : std::string("Pad ") + padButtonLabel(button);
    return answerWith(slotOutcomeText(result, action, what));
}

// Today's keys and buttons; the volumes and speed keep what the panel shows.
extern "C" EMSCRIPTEN_KEEPALIVE const char *webControlsReset()
{
    Preferences defaults = defaultPreferences();
    for (int a = 0; a < ACTION_COUNT; a++)
        edited.bindings[a] = defaults.bindings[a];
    return answerWith("Every action has its usual keys and pad button again.");
}

// The whole file with the panel's volumes and speed, for the page to write: a
// file written from here would sync the page's storage, which only the game's
// own steps may wait for.
extern "C" EMSCRIPTEN_KEEPALIVE const char *webControlsFileText(int music, int effects, int c64, int speed)
{
    edited.musicVolume = std::clamp(music, 0, 100);
    edited.effectsVolume = std::clamp(effects, 0, 100);
    edited.c64Volume = std::clamp(c64, 0, 100);
    edited.speedPercent = std::clamp(speed, minGameSpeed, 100);
    answer = nlohmann::json{{"text", preferencesText(edited)}}.dump();
    return answer.c_str();
}
