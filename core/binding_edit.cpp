/*
 * Edits one key slot or pad button in the caller's Preferences and words the outcome for display.
 * Each edit makes its checks first and writes only once they pass, so a refused change leaves the
 * preferences as they were. The SlotResult it returns can then go to slotOutcomeText.
 */
#include "core/binding_edit.h"

#include "core/key_names.h"

namespace {

const char *const padButtonLabels[PAD_BUTTON_COUNT] = {
    "A", "B", "X", "Y", "Back", "Guide", "Start", "Left stick (press)", "Right stick (press)",
    "Left shoulder", "Right shoulder", "D-pad up", "D-pad down", "D-pad left", "D-pad right",
};

bool sameKey(KeyBinding a, KeyBinding b)
{
    return a.dik == b.dik && a.alt == b.alt;
}

}   // namespace

SlotResult bindKey(Preferences &prefs, int action, int slot, KeyBinding key)
{
    // Must come before the comparisons below: sameKey also compares alt, so a leftover Alt would
    // make a key the action already holds look new.
    if (action != ACTION_FULLSCREEN)
        key.alt = false;
    if (key.dik == 0 || keyName(key.dik).empty())
        return {SlotChange::unusable};
    KeyBinding *keys = prefs.bindings[action].keys;
    if (sameKey(keys[0], key) || sameKey(keys[1], key))
        return {SlotChange::unchanged};
    int other = actionHoldingKey(prefs, key, action);
    if (other >= 0)
        return {SlotChange::taken, other};
    // Keeps a lone key in slot 0; clearKey relies on this when it takes an empty slot 1 to mean
    // the last key.
    if (slot == 1 && keys[0].dik == 0)
        slot = 0;
    keys[slot] = key;
    return {SlotChange::bound};
}

SlotResult clearKey(Preferences &prefs, int action, int slot)
{
    KeyBinding *keys = prefs.bindings[action].keys;
    if (keys[slot].dik == 0)
        return {SlotChange::unchanged};
    if (slot == 0) {
        if (keys[1].dik == 0)
            return {SlotChange::needsKey};
        keys[0] = keys[1];
    }
    // Runs for either slot. Clearing slot 0 of {Up, W} first gives {W, W}, and this leaves {W,
    // empty}.
    keys[1] = KeyBinding{};
    return {SlotChange::bound};
}

SlotResult bindPadButton(Preferences &prefs, int action, int button)
{
    // A reference into prefs, so the assignment at the end is what stores the button.
    int &held = prefs.bindings[action].padButton;
    if (held == button)
        return {SlotChange::unchanged};
    if (button != PAD_NONE && padButtonName(button).empty())
        return {SlotChange::unusable};
    int other = actionHoldingPadButton(prefs, button, action);
    if (other >= 0)
        return {SlotChange::taken, other};
    held = button;
    return {SlotChange::bound};
}

const char *padButtonLabel(int button)
{
    // An out-of-range button gives an empty string, never null.
    return button >= 0 && button < PAD_BUTTON_COUNT ? padButtonLabels[button] : "";
}

std::string slotOutcomeText(const SlotResult &result, int action, const std::string &what)
{
    const std::string label = actionLabel(action);
    switch (result.change) {
    case SlotChange::bound:
        return what.empty() ? label + " changed." : label + ": " + what + ".";
    case SlotChange::unchanged:
        return what.empty() ? std::string() : label + " has " + what + " already.";
    case SlotChange::taken: {
        const std::string other = actionLabel(result.otherAction);
        return what + " is already used by " + other + ": pick another, or change " + other + " first.";
    }
    case SlotChange::unusable:
        return what + " cannot be used by the game: pick another.";
    case SlotChange::needsKey:
        return label + " needs a key: give it a second key before removing this one.";
    }
    return std::string();
}
