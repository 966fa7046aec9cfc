// The scan-code table: game keys, letters, digits, keypad and function keys.
#include <gtest/gtest.h>
#include <SDL_keyboard.h>
#include <SDL_scancode.h>
#include <set>
#include "platform/sdl_keys.h"

// Checks sdlScancodeToDik from three sides: fixed pairs of SDL scancode and expected code,
// uniqueness over whole key ranges, and inputs that have no key. Zero is the answer for "no code",
// so the range test treats it as a gap in the table.
TEST(KeyTable, GameKeysHaveTheirCodes)
{
    struct Case { SDL_Scancode sc; int dik; };
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_KP_MULTIPLY, 0x37},
        {SDL_SCANCODE_SPACE, 0x39}, {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_RCTRL, 0x9D},
        {SDL_SCANCODE_UP, 0xC8}, {SDL_SCANCODE_LEFT, 0xCB}, {SDL_SCANCODE_RIGHT, 0xCD},
        {SDL_SCANCODE_END, 0xCF}, {SDL_SCANCODE_F12, 0x58}, {SDL_SCANCODE_RETURN, 0x1C},
        {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_DOWN, 0xD0}, {SDL_SCANCODE_KP_ENTER, 0x9C},
        {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_M, 0x32},
        {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_F11, 0x57},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sdlScancodeToDik(c.sc), c.dik) << SDL_GetScancodeName(c.sc);
}

TEST(KeyTable, EveryLetterDigitAndFunctionKeyHasItsOwnCode)
{
    std::set<int> seen;
    // SDL numbers A to Z, 1 to 9 and then 0 without a gap, so one loop covers 36 keys.
    for (int sc = SDL_SCANCODE_A; sc <= SDL_SCANCODE_0; sc++)
        seen.insert(sdlScancodeToDik(sc));
    for (int sc = SDL_SCANCODE_F1; sc <= SDL_SCANCODE_F12; sc++)
        seen.insert(sdlScancodeToDik(sc));
    for (int sc = SDL_SCANCODE_KP_1; sc <= SDL_SCANCODE_KP_PERIOD; sc++)
        seen.insert(sdlScancodeToDik(sc));
    EXPECT_EQ(seen.count(0), 0u);
    // A set drops duplicates, so two keys sharing a code would leave fewer than 59.
    EXPECT_EQ(seen.size(), 26u + 10u + 12u + 11u);
}

TEST(KeyTable, UnknownAndOutOfRangeCodesGiveZero)
{
    EXPECT_EQ(sdlScancodeToDik(SDL_SCANCODE_UNKNOWN), 0);
    EXPECT_EQ(sdlScancodeToDik(-1), 0);
    // One past the last valid scancode, the first index too high.
    EXPECT_EQ(sdlScancodeToDik(SDL_NUM_SCANCODES), 0);
}
