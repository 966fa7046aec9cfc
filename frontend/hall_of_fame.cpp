// The hall of fame: end music, the place in the table, the name entry frame
// loop, and saving KarvoWorlds.hi.
#include "frontend/hall_of_fame.h"
#include <cstring>
#include "c64/sid_player.h"
#include "display/blit.h"
#include "display/display.h"
#include "display/font.h"
#include "display/picture.h"
#include "display/world.h"
#include "frontend/highscores.h"
#include "frontend/settings.h"
#include "gameplay/input.h"
#include "platform/platform.h"
#include "shell/game_state.h"
#include "shell/music.h"
#include "sound/sound.h"

HallOfFameState hallOfFame;

enum { KEY_BACKSPACE = 0x0E, KEY_RETURN = 0x1C };

struct NameKey {
    uint8_t dik;
    char character;   // 0: Backspace
};

// In the order they are tested; when several are held the last one wins.
static const NameKey nameKeys[] = {
    {0x1E, 'A'}, {0x30, 'B'}, {0x2E, 'C'}, {0x20, 'D'}, {0x12, 'E'}, {0x21, 'F'}, {0x22, 'G'}, {0x23, 'H'},
    {0x17, 'I'}, {0x24, 'J'}, {0x25, 'K'}, {0x26, 'L'}, {0x32, 'M'}, {0x31, 'N'}, {0x18, 'O'}, {0x19, 'P'},
    {0x10, 'Q'}, {0x13, 'R'}, {0x1F, 'S'}, {0x14, 'T'}, {0x16, 'U'}, {0x2F, 'V'}, {0x11, 'W'}, {0x2D, 'X'},
    {0x15, 'Y'}, {0x2C, 'Z'}, {0x02, '1'}, {0x03, '2'}, {0x04, '3'}, {0x05, '4'}, {0x06, '5'}, {0x07, '6'},
    {0x08, '7'}, {0x09, '8'}, {0x0A, '9'}, {0x0B, '0'}, {0x33, ','}, {0x34, '.'}, {0x39, ' '},
    {KEY_BACKSPACE, 0},
};

// ============================================================================
// highscorePlace: where a score goes; equal scores rank below
// ============================================================================
int highscorePlace(int score)
{
    for (int i = 0; i < HIGHSCORE_ENTRIES; i++)
        if (highscoreTable[i].score < score)
            return i;
    return -1;
}

// ============================================================================
// startEndMusic: the end module (or the C64 tune's end subtune)
// ============================================================================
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

// ============================================================================
// insertEntry: the entries below the place move down one, the last drops out
// ============================================================================
static void insertEntry(int place)
{
    for (int i = HIGHSCORE_ENTRIES - 1; i > place; i--)
        highscoreTable[i] = highscoreTable[i - 1];
    HighscoreEntry &e = highscoreTable[place];
    memset(&e, 0, sizeof e);
    e.score = game.score;
    e.level = game.stage;
}

// ============================================================================
// heldNameKey: the last held key of the table, -1 for none
// ============================================================================
static int heldNameKey()
{
    int found = -1;
    for (int i = 0; i < (int)(sizeof nameKeys / sizeof nameKeys[0]); i++)
        if (keyState[nameKeys[i].dik] & 0x80)
            found = i;
    return found;
}

// ============================================================================
// markOwnRow: a brighter bar under the new entry's row and arrows at its ends
// ============================================================================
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

// ============================================================================
// drawNameEntry: the table with the new row in the bright colour, and the cursor
// ============================================================================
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

// ============================================================================
// runHallOfFame: end music; a qualifying score is named and saved
// ============================================================================
void runHallOfFame()
{
    hallOfFame = HallOfFameState{{0}, -1, 0};
    startEndMusic();
    hallOfFame.place = highscorePlace(game.score);
    if (hallOfFame.place < 0)
        return;
    insertEntry(hallOfFame.place);
    HighscoreEntry &entry = highscoreTable[hallOfFame.place];

    for (;;) {
        copyField(backgroundFrames[0] + 50, BACKGROUND_WIDTH);
        blendField(hallOfFamePicture, 320);
        readInput();
        int key = heldNameKey();
        size_t length = strlen(hallOfFame.name);
        if (key >= 0 && nameKeys[key].dik == KEY_BACKSPACE) {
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
            while (keyState[nameKeys[key].dik] & 0x80) {
                platPaceFrame();
                readInput();
                soundPoll();
            }
            hallOfFame.cursorCounter = 50;
        }
        if (keyState[KEY_RETURN] & 0x80)
            break;
    }
    saveHighscores("KarvoWorlds.hi");
}
