// The demo hook of the level loop: four key bytes per frame written to or
// read from the demo file.
#include <cstdio>
#include <string>
#include "gameplay/input.h"
#include "gameplay/level_loop.h"
#include "shell/game_state.h"
#include "shell/paths.h"

static FILE *demoFile;
static std::string recordingPath;   // where a finished recording is renamed to

static const int demoKeys[4] = {DIK_LEFT, DIK_RIGHT, DIK_UP, DIK_ESCAPE};

// Recording creates the file anew with its header; playback skips the header.
void openDemoFile()
{
    closeDemoFile();
    if (game.demoMode == 1) {
        // written under a temporary name, so a crash never leaves half a demo
        recordingPath = resolveDataPath(game.demoPath);
        demoFile = fopen((recordingPath + ".tmp").c_str(), "wb");
        if (demoFile) {
            fputc(game.worldTheme & 0xFF, demoFile);
            fputc(game.stage & 0xFF, demoFile);
        }
    } else if (game.demoMode == 2) {
        demoFile = fopen(resolveDataPath(game.demoPath).c_str(), "rb");
        if (demoFile) {
            fgetc(demoFile);
            fgetc(demoFile);
        }
    }
}

// Records the frame's steering keys, or replaces them from the file; past its
// end every byte reads as held, so the Escape byte ends the playback.
void demoHook()
{
    if (!demoFile)
        return;
    if (game.demoMode == 1) {
        for (int key : demoKeys)
            fputc(keyState[key], demoFile);
    } else if (game.demoMode == 2) {
        for (int key : demoKeys) {
            int c = fgetc(demoFile);
            keyState[key] = c == EOF ? 0xFF : (uint8_t)c;
        }
    }
}

// Closes the file; a finished recording takes its real name.
void closeDemoFile()
{
    if (!demoFile)
        return;
    bool recording = game.demoMode == 1;
    bool written = fclose(demoFile) == 0;
    demoFile = nullptr;
    if (recording) {
        std::string temporary = recordingPath + ".tmp";
        if (!written || rename(temporary.c_str(), recordingPath.c_str()) != 0)
            remove(temporary.c_str());
    }
}
