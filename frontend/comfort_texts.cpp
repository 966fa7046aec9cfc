/*
 * Builds the upper-case text naming an action's keys and pad button, and dims the field's pixels
 * in place.
 */
#include "frontend/comfort_texts.h"
#include <cctype>
#include "core/key_names.h"
#include "core/preferences.h"
#include "display/display.h"
#include "platform/platform.h"

std::string controlNames(int action)
{
    std::string names;
    for (const KeyBinding &k : preferences.bindings[action].keys) {
        // A zero code is an empty slot; skipping it first leaves no stray OR.
        if (!k.dik)
            continue;
        if (!names.empty())
            names += " OR ";
        names += k.alt ? "ALT+" : "";
        names += platKeyDisplayName(k.dik);
    }
    std::string pad = padButtonName(preferences.bindings[action].padButton);
    if (!pad.empty())
        names += (names.empty() ? "PAD " : " OR PAD ") + pad;
    // The font has capitals only.
    for (char &c : names)
        c = (char)std::toupper((unsigned char)c);
    return names.empty() ? "-" : names;
}

void darkenPlayField()
{
    for (int y = 0; y < FIELD_HEIGHT; y++) {
        uint16_t *p = fieldPixel(0, y);
        // Each shift halves the channels; the mask drops the bit that would spill into the
        // neighbouring channel.
        for (int x = 0; x < FIELD_WIDTH; x++)
            p[x] = (uint16_t)((((p[x] >> 1) & halfMask) >> 1) & halfMask);
    }
}
