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
#include "core/game_state.h"
#include "core/key_codes.h"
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

// The last held key of the table, -1 for none
static int heldNameKey()
{
    int found = -1;
    for (int i = 0; i < (int)(sizeof nameKeys / sizeof nameKeys[0]); i++)
        if (keyDown(nameKeys[i].dik))
            found = i;
    return found;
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
    if (hallOfFame.cursorCounter > 50)
        fillBlock8(73 + 8 * (int)strlen(hallOfFame.name), 60 + 9 * hallOfFame.place, textColour);
    hallOfFame.cursorCounter += 1;
    if (hallOfFame.cursorCounter > 100)
        hallOfFame.cursorCounter = 0;
    unlockFrameBuffer();
}

// How long the lost-entry notice stays unless a key ends it: 5 s at 85 frames a second.
static const int SAVE_FAILURE_FRAMES = 5 * 85;

static bool returnOrSpaceDown()
{
    return keyDown(DIK_RETURN) || keyDown(DIK_SPACE);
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
void runHallOfFame()
{
    hallOfFame = HallOfFameState{{0}, -1, 0};
    startEndMusic();
    hallOfFame.place = highscorePlace(game.score);
    if (hallOfFame.place < 0)
        return;
    HighscoreEntry fresh = {};
    fresh.score = game.score;
    fresh.level = game.stage;
    insertHighscore(hallOfFame.place, fresh);
    HighscoreEntry &entry = highscoreTable[hallOfFame.place];

    for (;;) {
        copyField(backgroundFrames[0] + 50, BACKGROUND_WIDTH);
        blendField(hallOfFamePicture, 320);
        readInput();
        int key = heldNameKey();
        size_t length = strlen(hallOfFame.name);
        if (key >= 0 && nameKeys[key].dik == DIK_BACK) {
            if (length > 0)
                hallOfFame.name[length - 1] = 0;
        } else if (key >= 0 && length < HIGHSCORE_NAME_MAX) {
            hallOfFame.name[length] = nameKeys[key].character;
            hallOfFame.name[length + 1] = 0;
        }
        memcpy(entry.name, hallOfFame.name, sizeof hallOfFame.name);
        drawNameEntry();
        copyFieldToBackBuffer();
        soundPoll();
        flip();
        if (key >= 0) {
            // One press, one character: wait for the key to come up.
            while (keyDown(nameKeys[key].dik)) {
                platPaceFrame();
                readInput();
                soundPoll();
            }
            hallOfFame.cursorCounter = 50;
        }
        if (keyDown(DIK_RETURN))
            break;
    }
    std::string error;
    int saved = saveHighscoreEntry("KarvoWorlds.hi", hallOfFame.place, &error);
    if (saved != SAVE_FAILED)
        hallOfFame.place = saved;
    if (saved == SAVE_FAILED) {
        fprintf(stderr, "Highscore not saved: %s\n", error.c_str());
        showSaveFailure();
    }
}
