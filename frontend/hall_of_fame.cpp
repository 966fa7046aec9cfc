// The hall of fame: end music, the place in the table, the name entry frame
// loop, and saving KarvoWorlds.hi.
#include "frontend/hall_of_fame.h"
#include <cstdio>
#include <cstring>
#include <string>
#include "c64/sid_player.h"
#include "display/blit.h"
#include "display/display.h"
#include "display/font.h"
#include "display/picture.h"
#include "display/world.h"
#include "core/exit_paths.h"
#include "core/key_codes.h"
#include "core/key_names.h"
#include "core/settings.h"
#include "frontend/highscores.h"
#include "frontend/music.h"
#include "gameplay/input.h"
#include "platform/platform.h"
#include "sound/sound.h"

HallOfFameState hallOfFame;

struct NameKey {
    int dik;
    char character;   // 0: Backspace
};

// In the order they are tested; when several are held the last one wins.
static const NameKey nameKeys[] = {
    {DIK_A, 'A'}, {DIK_B, 'B'},     {DIK_C, 'C'},      {DIK_D, 'D'},     {DIK_E, 'E'},  {DIK_F, 'F'}, {DIK_G, 'G'},
    {DIK_H, 'H'}, {DIK_I, 'I'},     {DIK_J, 'J'},      {DIK_K, 'K'},     {DIK_L, 'L'},  {DIK_M, 'M'}, {DIK_N, 'N'},
    {DIK_O, 'O'}, {DIK_P, 'P'},     {DIK_Q, 'Q'},      {DIK_R, 'R'},     {DIK_S, 'S'},  {DIK_T, 'T'}, {DIK_U, 'U'},
    {DIK_V, 'V'}, {DIK_W, 'W'},     {DIK_X, 'X'},      {DIK_Y, 'Y'},     {DIK_Z, 'Z'},  {DIK_1, '1'}, {DIK_2, '2'},
    {DIK_3, '3'}, {DIK_4, '4'},     {DIK_5, '5'},      {DIK_6, '6'},     {DIK_7, '7'},  {DIK_8, '8'}, {DIK_9, '9'},
    {DIK_0, '0'}, {DIK_COMMA, ','}, {DIK_PERIOD, '.'}, {DIK_SPACE, ' '}, {DIK_BACK, 0},
};

// The end module (or the C64 tune's end subtune)
static void startEndMusic()
{
    if (!settings.hardSidEnabled) {
        stopAndFreeMusic();
        loadPicture("Data\\HallOfFame.tga", 320 * 240, hallOfFamePicture);
        startMusic(endMusic);
    } else {
        sidPlayer.restartSubtune(0);
    }
}

enum { NAME_KEY_COUNT = sizeof nameKeys / sizeof nameKeys[0], PAD_LETTERS = NAME_KEY_COUNT - 1 };

// A name is typed on the keyboard as it is: a key the player gave to an
// action is still its letter here.
static bool typedDown(int dik)
{
    return keyByteDown(typedKeys[dik]);
}

// A key of the table types into the name, whatever action it also has.
static bool typesInName(int dik)
{
    for (const NameKey &k : nameKeys)
        if (k.dik == dik)
            return true;
    return dik == DIK_RETURN;
}

// The last held key of the table, -1 for none
static int heldNameKey()
{
    int found = -1;
    for (int i = 0; i < NAME_KEY_COUNT; i++)
        if (typedDown(nameKeys[i].dik))
            found = i;
    return found;
}

// Spelling with the pad: up and down pick a letter, right or A adds it, left
// or B takes the last one away, Start ends the entry.
enum class PadEdit { None, Add, Delete, Done };
enum { PAD_REPEAT_DELAY = 30, PAD_REPEAT_EVERY = 6 };

struct PadSpelling {
    int letter;   // index into nameKeys, never the Backspace
    int heldFor;   // frames up or down has been held
    bool addWasDown, deleteWasDown, doneWasDown;
};
static PadSpelling spelling;

// True on the frame a control goes down.
static bool pressedNow(bool down, bool *wasDown)
{
    bool pressed = down && !*wasDown;
    *wasDown = down;
    return pressed;
}

char padSpellingLetter()
{
    return nameKeys[spelling.letter].character;
}

static PadEdit readPadSpelling()
{
    PadSpelling &p = spelling;
    int step = joyState.lY < -500 ? -1 : joyState.lY > 500 ? 1 : 0;
    if (step == 0) {
        p.heldFor = 0;
    } else {
        // One letter per press, then a run while held.
        if (p.heldFor == 0 || (p.heldFor >= PAD_REPEAT_DELAY && (p.heldFor - PAD_REPEAT_DELAY) % PAD_REPEAT_EVERY == 0))
            p.letter = (p.letter + step + PAD_LETTERS) % PAD_LETTERS;
        p.heldFor++;
    }
    bool add = joyState.lX > 500 || padButtonDown(PAD_A);
    bool del = joyState.lX < -500 || padButtonDown(PAD_B);
    bool done = padButtonDown(PAD_START);
    if (pressedNow(done, &p.doneWasDown))
        return PadEdit::Done;
    if (pressedNow(add, &p.addWasDown))
        return PadEdit::Add;
    if (pressedNow(del, &p.deleteWasDown))
        return PadEdit::Delete;
    return PadEdit::None;
}

// A brighter bar under the new entry's row and arrows at its ends.
// The bright text colour alone sets the row apart too little; the bar and the
// arrows sit on the picture's dark panel, so the row keeps its contrast.
static void markOwnRow(int y)
{
    uint16_t bar = makeColour(10, 10, 30);
    for (int x = 32; x < 288; x += 8)
        fillBlock8(x, y, bar);
    drawText(">", 22, y, textColour);
    drawText("<", 290, y, textColour);
}

// The table with the new row in the bright colour, and the cursor
static void drawNameEntry()
{
    lockFrameBuffer();
    drawText("PLEASE ENTER YOUR NAME", -255, 205, textColour);
    drawText("PRESS \"S\" DURING TITLE FOR HIGHSCORE", -255, 215, textColour);
    drawText("LEVEL      NAME        SCORE", -255, 50, textColour);
    markOwnRow(60 + 9 * hallOfFame.place);
    for (int k = 0; k < HIGHSCORE_ENTRIES; k++) {
        char row[64];
        formatHighscoreRow(highscoreTable[k], row);
        drawText(row, -255, 60 + 9 * k, k == hallOfFame.place ? textColour : dimTextColour);
    }
    int cursorX = 73 + 8 * (int)strlen(hallOfFame.name);
    // With a pad the cursor blinks between the block and the letter its A would add.
    bool padSpelling = joyState.connected && strlen(hallOfFame.name) < HIGHSCORE_NAME_MAX;
    if (hallOfFame.cursorCounter > 50) {
        fillBlock8(cursorX, 60 + 9 * hallOfFame.place, textColour);
    } else if (padSpelling) {
        char letter[2] = {nameKeys[spelling.letter].character, 0};
        drawText(letter, cursorX, 60 + 9 * hallOfFame.place, textColour);
    }
    if (joyState.connected)
        drawText("PAD: UP/DOWN, A ADD, B DELETE, START OK", -255, 224, textColour);
    hallOfFame.cursorCounter += 1;
    if (hallOfFame.cursorCounter > 100)
        hallOfFame.cursorCounter = 0;
    unlockFrameBuffer();
}

// How long the lost-entry notice stays unless a key ends it: 5 s at 85 frames a second.
static const int SAVE_FAILURE_FRAMES = 5 * 85;

static bool returnOrSpaceDown()
{
    return typedDown(DIK_RETURN) || typedDown(DIK_SPACE) || padButtonDown(PAD_A) || padButtonDown(PAD_START);
}

// The table once more with the news that it is not on the disk, until Return
// or Space is pressed anew or the notice has stood long enough.
static void showSaveFailure()
{
    bool released = false;
    for (int frame = 0; frame < SAVE_FAILURE_FRAMES; frame++) {
        copyField(backgroundFrames[0] + 50, BACKGROUND_WIDTH);
        blendField(hallOfFamePicture, 320);
        readInput();
        if (!returnOrSpaceDown())
            released = true;
        else if (released)
            break;
        lockFrameBuffer();
        drawText("LEVEL      NAME        SCORE", -255, 50, textColour);
        for (int k = 0; k < HIGHSCORE_ENTRIES; k++) {
            char row[64];
            formatHighscoreRow(highscoreTable[k], row);
            drawText(row, -255, 60 + 9 * k, k == hallOfFame.place ? textColour : dimTextColour);
        }
        drawText("YOUR ENTRY COULD NOT BE SAVED!", -255, 205, textColour);
        drawText("KARVOWORLDS.HI CANNOT BE WRITTEN", -255, 215, textColour);
        unlockFrameBuffer();
        copyFieldToBackBuffer();
        soundPoll();
        flip();
    }
}

// End music; a qualifying score is named and saved
void runHallOfFame(const Game &game)
{
    hallOfFame = HallOfFameState{{0}, -1, 0, false};
    startEndMusic();
    hallOfFame.place = highscorePlace(game.score);
    if (hallOfFame.place < 0)
        return;
    HighscoreEntry fresh = {};
    fresh.score = game.score;
    fresh.level = game.stage;
    insertHighscore(hallOfFame.place, fresh);
    HighscoreEntry &entry = highscoreTable[hallOfFame.place];

    spelling = PadSpelling{};
    setTypingName(typesInName);
    readInput();
    // A button held from the stage's end adds nothing: it must come up first.
    spelling.addWasDown = spelling.deleteWasDown = spelling.doneWasDown = true;
    readPadSpelling();
    for (;;) {
        // The window is gone: nothing more can be typed or shown.
        if (windowClosed()) {
            setTypingName(nullptr);
            return;
        }
        copyField(backgroundFrames[0] + 50, BACKGROUND_WIDTH);
        blendField(hallOfFamePicture, 320);
        readInput();
        int key = heldNameKey();
        PadEdit edit = readPadSpelling();
        size_t length = strlen(hallOfFame.name);
        if ((key >= 0 && nameKeys[key].dik == DIK_BACK) || (key < 0 && edit == PadEdit::Delete)) {
            if (length > 0)
                hallOfFame.name[length - 1] = 0;
        } else if (key >= 0 && length < HIGHSCORE_NAME_MAX) {
            hallOfFame.name[length] = nameKeys[key].character;
            hallOfFame.name[length + 1] = 0;
        } else if (key < 0 && edit == PadEdit::Add && length < HIGHSCORE_NAME_MAX) {
            hallOfFame.name[length] = nameKeys[spelling.letter].character;
            hallOfFame.name[length + 1] = 0;
        }
        memcpy(entry.name, hallOfFame.name, sizeof hallOfFame.name);
        drawNameEntry();
        copyFieldToBackBuffer();
        soundPoll();
        flip();
        if (key >= 0) {
            // One press, one character: wait for the key to come up.
            while (typedDown(nameKeys[key].dik) && !windowClosed()) {
                platPaceFrame();
                readInput();
                soundPoll();
            }
            hallOfFame.cursorCounter = 50;
        }
        if (typedDown(DIK_RETURN) || edit == PadEdit::Done)
            break;
    }
    hallOfFame.named = true;
    // Start also starts a game on the title: it must come up here first.
    while (padButtonDown(PAD_START) && !windowClosed()) {
        platPaceFrame();
        readInput();
        soundPoll();
    }
    setTypingName(nullptr);
    std::string error;
    int saved = saveHighscoreEntry("KarvoWorlds.hi", hallOfFame.place, &error);
    if (saved != SAVE_FAILED)
        hallOfFame.place = saved;
    if (saved == SAVE_FAILED) {
        fprintf(stderr, "Highscore not saved: %s\n", error.c_str());
        showSaveFailure();
    }
}
