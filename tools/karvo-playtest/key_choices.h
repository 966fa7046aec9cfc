// The ways of holding Left, Right and Up that the key searches choose from
// for each step, in the order they are tried.
#pragma once
#include <cstdint>
#include "tools/karvo-playtest/search.h"

struct KeyChoice {
    bool left, right, up;
};

inline constexpr KeyChoice keyChoices[] = {
    {false, true, false}, {false, true, true},  {false, false, false},
    {false, false, true}, {true, false, false}, {true, false, true},
};
enum { KEY_CHOICE_COUNT = sizeof keyChoices / sizeof keyChoices[0] };

// One frame of a plan with the choice held.
inline FrameKeys frameKeysOf(const KeyChoice &c)
{
    return FrameKeys{(uint8_t)(c.left ? 0x80 : 0), (uint8_t)(c.right ? 0x80 : 0), (uint8_t)(c.up ? 0x80 : 0)};
}
