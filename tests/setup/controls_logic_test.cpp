// The Controls dialog's logic: keys by position, and what a slot may take.
#include <gtest/gtest.h>

#include "core/key_codes.h"
#include "core/key_names.h"
#include "core/binding_edit.h"
#include "setup/evdev_keys.h"

namespace {

// The lookup answers 0 for a gap inside the table as well as for numbers off either end. The row
// with -8 is what an X11 code of 0 turns into once 8 is taken off, so a negative index has to be
// caught too.
TEST(EvdevKeys, KernelKeyNumbersBecomeTheGamesCodes)
{
    struct Case {
        int evdev;   // the X11 hardware code less 8
        int dik;
        const char *key;
    };
    // Keys are matched by where they sit, not by what they print: 21 must give DIK_Y even on a
    // layout that prints Z there. The labels only name the row in a failure message.
    const Case cases[] = {
        {1, DIK_ESCAPE, "Escape"},        {44, DIK_Z, "Z, beside left Shift"}, {21, DIK_Y, "Y"},
        {39, DIK_SEMICOLON, "; (Ö)"},     {41, DIK_GRAVE, "` (^)"},            {86, DIK_OEM_102, "< beside left Shift"},
        {55, DIK_MULTIPLY, "Keypad *"},   {96, DIK_NUMPADENTER, "Keypad Enter"}, {97, DIK_RCONTROL, "Right Ctrl"},
        {100, DIK_RMENU, "Right Alt"},    {99, DIK_SYSRQ, "Print"},            {119, DIK_PAUSE, "Pause"},
        {103, DIK_UP, "Up"},              {105, DIK_LEFT, "Left"},             {111, DIK_DELETE, "Delete"},
        {125, DIK_LWIN, "Left Super"},    {127, DIK_APPS, "Menu"},             {183, DIK_F13, "F13"},
        {0, 0, "no key"},                 {84, 0, "a number no key has"},      {112, 0, "Macro"},
        {-8, 0, "below the table"},       {1000, 0, "past it"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dikOfEvdevCode(c.evdev), c.dik) << c.key;
}

// Takes every game code to its kernel number and back. Code 0 means no key, so the walk starts at
// 1; a negative number means the code has no kernel key.
TEST(EvdevKeys, EveryKeyTheFileCanNameCanBePressedAndEachCodeHasOneKey)
{
    for (int dik = 1; dik < KEY_STATE_SIZE; dik++) {
        int evdev = evdevCodeOfDik(dik);
        if (!keyName(dik).empty()) {
            EXPECT_GE(evdev, 0) << keyName(dik);
        }
        if (evdev >= 0) {
            // Two codes sharing one kernel number would fail here, since the way back can give
            // only one of them.
            EXPECT_EQ(dikOfEvdevCode(evdev), dik) << dik;
        }
    }
}

TEST(EvdevKeys, OnlyTheMainBlockIsNamedByTheLayout)
{
    for (int dik : {DIK_A, DIK_Z, DIK_1, DIK_EQUALS, DIK_LBRACKET, DIK_SEMICOLON, DIK_GRAVE, DIK_BACKSLASH,
                    DIK_COMMA, DIK_SLASH, DIK_OEM_102})
        EXPECT_TRUE(keyShowsLayoutCharacter(dik)) << keyName(dik);
    // Space and the keypad keys type characters as well, yet they must answer false: typing
    // something is not enough to be named by the layout.
    for (int dik : {DIK_ESCAPE, DIK_BACK, DIK_TAB, DIK_RETURN, DIK_LCONTROL, DIK_LSHIFT, DIK_RSHIFT, DIK_SPACE,
                    DIK_MULTIPLY, DIK_NUMPAD7, DIK_F1, DIK_LEFT, DIK_DIVIDE})
        EXPECT_FALSE(keyShowsLayoutCharacter(dik)) << keyName(dik);
}

KeyBinding key(int dik, bool alt = false)
{
    return KeyBinding{dik, alt};
}

TEST(BindingEdit, AKeyGoesToOneActionOnlyExceptWhereNoScreenReadsBoth)
{
    struct Case {
        int action, slot;
        KeyBinding key;
        SlotChange change;
        int holder;   // the action that keeps the key when it is refused
        const char *what;
    };
    // Alt+Return and plain Return count as different keys. Mute asked for Alt+Return loses the
    // Alt, and the plain Return left over does not clash with full screen's Alt+Return, so the row
    // ends as bound.
    const Case cases[] = {
        {ACTION_JUMP, 0, key(DIK_Z), SlotChange::bound, -1, "a free key"},
        {ACTION_JUMP, 1, key(DIK_LEFT), SlotChange::taken, ACTION_LEFT, "walking's key"},
        {ACTION_JUMP, 1, key(DIK_SPACE), SlotChange::bound, -1, "continue's key: read only after a stage"},
        {ACTION_CONTINUE, 1, key(DIK_RIGHT), SlotChange::bound, -1, "walking's key, for continue"},
        {ACTION_PAUSE, 0, key(DIK_SPACE), SlotChange::taken, ACTION_CONTINUE, "continue's key, for pause"},
        {ACTION_QUIT, 1, key(DIK_ESCAPE), SlotChange::taken, ACTION_LEAVE, "Escape"},
        {ACTION_JUMP, 1, key(DIK_UP), SlotChange::unchanged, -1, "its own other key"},
        {ACTION_STATISTICS, 1, key(DIK_RETURN), SlotChange::bound, -1, "Return, while full screen has Alt+Return"},
        {ACTION_MUTE, 0, key(DIK_RETURN, true), SlotChange::bound, -1, "Alt+ only for full screen: plain Return"},
        {ACTION_FULLSCREEN, 1, key(DIK_F11), SlotChange::bound, -1, "a second toggle key"},
        {ACTION_JUMP, 0, key(DIK_MUTE), SlotChange::unusable, -1, "a key the file has no name for"},
        {ACTION_JUMP, 0, key(0), SlotChange::unusable, -1, "no key"},
    };
    for (const Case &c : cases) {
        // Fresh defaults for each row, so no row depends on what an earlier one bound.
        Preferences prefs = defaultPreferences();
        prefs.bindings[ACTION_JUMP].keys[1] = key(DIK_UP);   // Up twice makes "its own other key" a case
        prefs.bindings[ACTION_JUMP].keys[0] = key(DIK_NUMPAD8);
        const Preferences before = prefs;
        SlotResult result = bindKey(prefs, c.action, c.slot, c.key);
        EXPECT_EQ(result.change, c.change) << c.what;
        EXPECT_EQ(result.otherAction, c.holder) << c.what;
        if (c.change != SlotChange::bound) {
            // Comparing the whole saved text shows that a refused key changed no action at all,
            // not just that its own slot kept its key.
            EXPECT_EQ(preferencesText(prefs), preferencesText(before)) << c.what;
            continue;
        }
        // A key asked for slot 1 stays there only while slot 0 is filled, so a new row for slot 1
        // needs an action that already has a first key.
        KeyBinding stored = prefs.bindings[c.action].keys[c.slot];
        EXPECT_EQ(stored.dik, c.key.dik) << c.what;
        EXPECT_EQ(stored.alt, c.key.alt && c.action == ACTION_FULLSCREEN) << c.what;
    }
}

TEST(BindingEdit, RemovingKeysLeavesEveryActionAKey)
{
    Preferences prefs = defaultPreferences();
    // Left starts with one key, in slot 0: clearing the empty slot 1 changes nothing, and clearing
    // slot 0 is refused because it holds the last key.
    EXPECT_EQ(clearKey(prefs, ACTION_LEFT, 1).change, SlotChange::unchanged);
    EXPECT_EQ(clearKey(prefs, ACTION_LEFT, 0).change, SlotChange::needsKey);
    EXPECT_EQ(prefs.bindings[ACTION_LEFT].keys[0].dik, DIK_LEFT);
    // The first of two keys goes: the second moves up.
    EXPECT_EQ(clearKey(prefs, ACTION_CONTINUE, 0).change, SlotChange::bound);
    EXPECT_EQ(prefs.bindings[ACTION_CONTINUE].keys[0].dik, DIK_RCONTROL);
    EXPECT_EQ(prefs.bindings[ACTION_CONTINUE].keys[1].dik, 0);
    EXPECT_EQ(clearKey(prefs, ACTION_PAUSE, 1).change, SlotChange::bound);
    EXPECT_EQ(prefs.bindings[ACTION_PAUSE].keys[0].dik, DIK_P);
    EXPECT_EQ(prefs.bindings[ACTION_PAUSE].keys[1].dik, 0);
    // A second key given while the first slot is empty goes first.
    prefs.bindings[ACTION_MUTE].keys[0] = KeyBinding{};
    // The empty first slot was written straight into the table, because clearKey refuses to take a
    // last key. N is asked for slot 1 and lands in slot 0.
    EXPECT_EQ(bindKey(prefs, ACTION_MUTE, 1, key(DIK_N)).change, SlotChange::bound);
    EXPECT_EQ(prefs.bindings[ACTION_MUTE].keys[0].dik, DIK_N);
    EXPECT_EQ(prefs.bindings[ACTION_MUTE].keys[1].dik, 0);
}

TEST(BindingEdit, APadButtonGoesToOneActionExceptJumpAndContinue)
{
    // One set of preferences runs through the whole test, so the order of the calls matters.
    Preferences prefs = defaultPreferences();
    EXPECT_EQ(bindPadButton(prefs, ACTION_LEFT, PAD_A).change, SlotChange::taken);
    EXPECT_EQ(bindPadButton(prefs, ACTION_LEFT, PAD_A).otherAction, ACTION_JUMP);
    EXPECT_EQ(bindPadButton(prefs, ACTION_LEAVE, PAD_START).otherAction, ACTION_PAUSE);
    EXPECT_EQ(prefs.bindings[ACTION_LEAVE].padButton, PAD_BACK);
    EXPECT_EQ(bindPadButton(prefs, ACTION_JUMP, PAD_B).change, SlotChange::bound);
    EXPECT_EQ(bindPadButton(prefs, ACTION_CONTINUE, PAD_B).change, SlotChange::bound);
    // Unlike keys, a pad button may be given up entirely. This frees Start, which is why Leave
    // gets it on the next call after being refused it above.
    EXPECT_EQ(bindPadButton(prefs, ACTION_PAUSE, PAD_NONE).change, SlotChange::bound);
    EXPECT_EQ(bindPadButton(prefs, ACTION_LEAVE, PAD_START).change, SlotChange::bound);
    // The count is one past the last button, so it is refused and Leave keeps Start.
    EXPECT_EQ(bindPadButton(prefs, ACTION_LEAVE, PAD_BUTTON_COUNT).change, SlotChange::unusable);
    EXPECT_EQ(prefs.bindings[ACTION_LEAVE].padButton, PAD_START);
}

// Whatever a player does in the dialog, at every moment the file it would save
// is one the game takes whole, and every action has a key.
TEST(BindingEdit, AnyRunOfEditsKeepsAFileTheGameReadsWithoutAComplaint)
{
    Preferences prefs = defaultPreferences();
    // The fixed seed lets the same build repeat the same edits, so the edit number in a failure
    // message leads back to it.
    unsigned seed = 12345;
    // Draws from 0 to below - 1, so below must not be 0. The low 16 bits are dropped because they
    // repeat after short cycles in this kind of generator.
    auto next = [&seed](int below) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(below));
    };
    for (int edit = 0; edit < 3000; edit++) {
        int action = next(ACTION_COUNT);
        switch (next(3)) {
        // Codes are drawn from the full range, 0 and unnamed keys included, so refusals are mixed
        // in with real changes.
        case 0: bindKey(prefs, action, next(2), key(next(KEY_STATE_SIZE), next(2) == 0)); break;
        case 1: clearKey(prefs, action, next(2)); break;
        default: bindPadButton(prefs, action, next(PAD_BUTTON_COUNT + 1) - 1); break;
        }
        const std::string text = preferencesText(prefs);
        std::vector<std::string> problems;
        Preferences read = parsePreferences(text, &problems);
        // ASSERT stops at the first bad edit, since later ones build on it. The message is built
        // only on failure, so front() is never called on an empty list.
        ASSERT_TRUE(problems.empty()) << "edit " << edit << ": " << problems.front() << "\n" << text;
        // An empty problem list alone would not reveal a binding dropped in silence; writing the
        // parsed preferences out again does.
        ASSERT_EQ(preferencesText(read), text) << "edit " << edit;
        // Checking slot 0 is enough, because a lone key must sit in the first slot.
        for (int a = 0; a < ACTION_COUNT; a++)
            ASSERT_NE(prefs.bindings[a].keys[0].dik, 0) << "edit " << edit << ": " << actionId(a);
    }
    // Had every edit been refused, the checks above would have passed on untouched defaults.
    EXPECT_NE(preferencesText(prefs), preferencesText(defaultPreferences()));
}

}   // namespace
