// Changing one key slot or pad button of the player's controls (KarvoSetup's
// Controls dialog and the web page's panel): one key, one action (the model's
// rules), and every action keeps at least one key.
#pragma once

#include <string>

#include "core/preferences.h"

enum class SlotChange {
    bound,      // the slot holds the key now
    unchanged,  // it held it already (or the action's other slot does)
    taken,      // another action has it: refused, see otherAction
    unusable,   // the game has no name for this key: it cannot be stored
    needsKey,   // the action's only key cannot be removed
};

struct SlotResult {
    SlotChange change = SlotChange::unchanged;
    int otherAction = -1;   // who holds the key or button when taken
};

// Puts the key in slot 0 or 1 of the action. Alt+ counts only for the
// full-screen toggle; a second key with an empty first slot moves up.
SlotResult bindKey(Preferences &prefs, int action, int slot, KeyBinding key);
// Empties the slot; a first slot takes the second key in its place.
SlotResult clearKey(Preferences &prefs, int action, int slot);
// PAD_NONE frees the action's button.
SlotResult bindPadButton(Preferences &prefs, int action, int button);

// The pad's buttons as a player knows them ("Left shoulder"), numbered as PadButton.
const char *padButtonLabel(int button);

// What happened to a slot, in the words both settings screens show; `what`
// names the key or button ("Up", "Pad A"), empty when nothing was named.
std::string slotOutcomeText(const SlotResult &result, int action, const std::string &what);
