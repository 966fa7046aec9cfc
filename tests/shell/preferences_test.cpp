// KarvoWorlds.cfg: the player's keys, pad buttons, volumes and speed, and what
// a damaged or hand-edited file keeps.
#include <gtest/gtest.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include "core/key_codes.h"
#include "core/key_names.h"
#include "core/preferences.h"

namespace {

// Checks that preferences survive being written and read, what a wrong line costs, and that key
// and button names lead back to their codes. parsePreferences lays the usable lines over the
// defaults and reports the others in problems; readPreferencesFile does the same from disk.
// sameBindings is the yardstick for the round trips: both key slots with their Alt flag, the pad
// button, the three volumes and the speed must agree.
bool sameBindings(const Preferences &a, const Preferences &b)
{
    for (int x = 0; x < ACTION_COUNT; x++) {
        for (int i = 0; i < KEYS_PER_ACTION; i++)
            if (a.bindings[x].keys[i].dik != b.bindings[x].keys[i].dik ||
                a.bindings[x].keys[i].alt != b.bindings[x].keys[i].alt)
                return false;
        if (a.bindings[x].padButton != b.bindings[x].padButton)
            return false;
    }
    return a.musicVolume == b.musicVolume && a.effectsVolume == b.effectsVolume && a.c64Volume == b.c64Volume &&
           a.speedPercent == b.speedPercent;
}

TEST(Preferences, WhatIsWrittenReadsBackTheSame)
{
    Preferences p = defaultPreferences();
    std::vector<std::string> problems;
    EXPECT_TRUE(sameBindings(parsePreferences(preferencesText(p), &problems), p));
    EXPECT_TRUE(problems.empty());

    p.bindings[ACTION_JUMP].keys[0] = KeyBinding{DIK_Z, false};
    // The comma also separates keys within a line, so this binding shows that the writer names the
    // key in a way the reader does not split.
    p.bindings[ACTION_JUMP].keys[1] = KeyBinding{DIK_COMMA, false};
    p.bindings[ACTION_JUMP].padButton = PAD_B;
    p.bindings[ACTION_FULLSCREEN].keys[1] = KeyBinding{DIK_F11, false};
    p.musicVolume = 0;
    p.effectsVolume = 35;
    p.c64Volume = 100;
    p.speedPercent = 60;
    EXPECT_TRUE(sameBindings(parsePreferences(preferencesText(p), &problems), p)) << preferencesText(p);
    EXPECT_TRUE(problems.empty());
}

// Each line alone over the defaults: the action it names, the keys it ends
// with, and whether the file's reader names the line as one it cannot use.
TEST(Preferences, EachLineIsTakenOrNamedAndTheDefaultKept)
{
    struct Case {
        const char *text;
        int action;
        int key0, key1;
        bool refused;
    };
    // A usable line sets both slots, so "jump = Z" leaves the second one 0. A refused line changes
    // nothing: "left = A, B, C" does not keep A, and "pause = Alt+P" leaves P and Pause. The last
    // two lines name no action, so jump is looked at only to see its default.
    const Case cases[] = {
        {"jump = Z", ACTION_JUMP, DIK_Z, 0, false},
        {"JUMP = z", ACTION_JUMP, DIK_Z, 0, false},
        {"jump = Space", ACTION_JUMP, DIK_SPACE, 0, false},           // continue may share it
        {"jump = Escape", ACTION_JUMP, DIK_UP, 0, true},              // leave has it
        {"left = Nosuchkey", ACTION_LEFT, DIK_LEFT, 0, true},
        {"left = none", ACTION_LEFT, DIK_LEFT, 0, true},               // walking needs a key
        {"left = A, B, C", ACTION_LEFT, DIK_LEFT, 0, true},
        {"left = A, Keypad 4", ACTION_LEFT, DIK_A, DIK_NUMPAD4, false},
        {"pause = Alt+P", ACTION_PAUSE, DIK_P, DIK_PAUSE, true},
        {"statistics = none", ACTION_STATISTICS, 0, 0, false},
        {"hello", ACTION_JUMP, DIK_UP, 0, true},
        {"colour = red", ACTION_JUMP, DIK_UP, 0, true},
    };
    for (const Case &c : cases) {
        std::vector<std::string> problems;
        Preferences p = parsePreferences(c.text, &problems);
        EXPECT_EQ(p.bindings[c.action].keys[0].dik, c.key0) << c.text;
        EXPECT_EQ(p.bindings[c.action].keys[1].dik, c.key1) << c.text;
        EXPECT_EQ(!problems.empty(), c.refused) << c.text;
        // EXPECT does not stop the test, so the second condition keeps problems[0] from being read
        // in an empty vector.
        if (c.refused && !problems.empty()) {
            EXPECT_EQ(problems[0].rfind("line 1: ", 0), 0u) << problems[0];
        }
    }
}

TEST(Preferences, OneKeyOneActionAcrossTheWholeFile)
{
    // A swap is whole only once both lines are read.
    std::vector<std::string> problems;
    // The first line alone is refused in the table above, because leave holds Escape; here leave
    // gives it up one line later, so both are accepted.
    Preferences p = parsePreferences("jump = Escape\nleave = Up\n", &problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(p.bindings[ACTION_JUMP].keys[0].dik, DIK_ESCAPE);
    EXPECT_EQ(p.bindings[ACTION_LEAVE].keys[0].dik, DIK_UP);

    // Of two lines that want one key the later is refused.
    problems.clear();
    p = parsePreferences("pause = Q\nstatistics = Q\n", &problems);
    EXPECT_EQ(p.bindings[ACTION_PAUSE].keys[0].dik, DIK_Q);
    // The refused action falls back to its default key and is not left without one.
    EXPECT_EQ(p.bindings[ACTION_STATISTICS].keys[0].dik, DIK_F1);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].rfind("line 2: ", 0), 0u);

    // Pad buttons too: A is jump's (and continue's), not pause's.
    problems.clear();
    // The next line moves jump from A to B, yet pause is still refused, since continue keeps A.
    p = parsePreferences("pad.pause = A\npad.jump = B\n", &problems);
    EXPECT_EQ(p.bindings[ACTION_PAUSE].padButton, PAD_START);
    EXPECT_EQ(p.bindings[ACTION_JUMP].padButton, PAD_B);
    EXPECT_EQ(problems.size(), 1u);
}

TEST(Preferences, VolumesAndSpeedWithinTheirRanges)
{
    struct Case {
        const char *text;
        int music, effects, c64, speed;
        size_t problems;
    };
    // Values out of range are refused, not clamped: -5 leaves effects at 100, not 0. A refused
    // line does not block a later one, so speed 49 is reported and 70 then taken. "7O" ends in a
    // letter and is refused as a whole. The carriage return of a Windows line end does no harm.
    const Case cases[] = {
        {"music-volume = 0\neffects-volume = 55\nc64-volume = 100\nspeed = 50", 0, 55, 100, 50, 0},
        {"music-volume = 101", 100, 100, 100, 100, 1},
        {"effects-volume = -5", 100, 100, 100, 100, 1},
        {"speed = 49\nspeed = 70", 100, 100, 100, 70, 1},
        {"speed = 7O", 100, 100, 100, 100, 1},
        {"c64-volume = 30\r\n", 100, 100, 30, 100, 0},
    };
    for (const Case &c : cases) {
        std::vector<std::string> problems;
        Preferences p = parsePreferences(c.text, &problems);
        EXPECT_EQ(p.musicVolume, c.music) << c.text;
        EXPECT_EQ(p.effectsVolume, c.effects) << c.text;
        EXPECT_EQ(p.c64Volume, c.c64) << c.text;
        EXPECT_EQ(p.speedPercent, c.speed) << c.text;
        EXPECT_EQ(problems.size(), c.problems) << c.text;
    }
}

TEST(Preferences, AFileThatIsNotAFileGivesTheDefaults)
{
    std::string dir = testing::TempDir() + "karvo-prefs-" + std::to_string(getpid());
    // A folder takes the file's name, so the path exists but has no text to read.
    std::filesystem::create_directories(dir + "/KarvoWorlds.cfg");
    Preferences defaults = defaultPreferences();
    EXPECT_TRUE(sameBindings(readPreferencesFile(dir + "/KarvoWorlds.cfg"), defaults));
    EXPECT_TRUE(sameBindings(readPreferencesFile(dir + "/missing.cfg"), defaults));
    {
        // The unnamed stream is destroyed at the end of this statement, which closes the file and
        // puts its bytes in place before it is read.
        std::ofstream(dir + "/good.cfg") << "jump = X\nnonsense\nspeed = 80\n";
    }
    // The unusable middle line must not stop the reading: the speed after it still counts.
    Preferences p = readPreferencesFile(dir + "/good.cfg");
    EXPECT_EQ(p.bindings[ACTION_JUMP].keys[0].dik, DIK_X);
    EXPECT_EQ(p.speedPercent, 80);
    std::filesystem::remove_all(dir);
}

TEST(KeyNames, EveryNameLeadsBackToItsKey)
{
    // Code 0 is left out because it stands for no key, which is also what an empty name gives.
    // Codes without a name are skipped. Two codes sharing one name would fail here, as the name
    // can lead back to only one of them.
    for (int dik = 1; dik < 256; dik++) {
        std::string name = keyName(dik);
        if (!name.empty()) {
            EXPECT_EQ(keyOfName(name), dik) << name;
        }
    }
    for (int b = 0; b < PAD_BUTTON_COUNT; b++)
        EXPECT_EQ(padButtonOfName(padButtonName(b)), b);
    EXPECT_EQ(keyOfName("keypad *"), DIK_MULTIPLY);
    EXPECT_EQ(keyOfName(""), 0);
}

}   // namespace
