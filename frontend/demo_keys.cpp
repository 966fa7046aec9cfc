// The demo keys of a stage attempt: four key bytes per frame recorded to the
// demo file, or read back from it in place of the player's.
#include <cstdio>
#include <string>
#include <vector>
#include "core/game_state.h"
#include "core/key_codes.h"
#include "core/paths.h"
#include "core/safe_write.h"
#include "frontend/level_loop.h"
#include "frontend/notice.h"
#include "gameplay/input.h"

static FILE *playbackFile;
static bool recording;
static std::string recordingPath;
static std::vector<uint8_t> recorded;   // written whole when the attempt ends

static const int demoKeys[4] = {DIK_LEFT, DIK_RIGHT, DIK_UP, DIK_ESCAPE};

// Recording starts anew with its header; playback skips the header.
void openDemoFile()
{
    closeDemoFile();
    if (game.demoMode == 1) {
        recording = true;
        recordingPath = resolveDataPath(game.demoPath);
        recorded.assign({(uint8_t)(game.worldTheme & 0xFF), (uint8_t)(game.stage & 0xFF)});
    } else if (game.demoMode == 2) {
        playbackFile = fopen(resolveDataPath(game.demoPath).c_str(), "rb");
        if (playbackFile) {
            fgetc(playbackFile);
            fgetc(playbackFile);
        }
    }
}

// Records the frame's steering keys, or replaces them from the file; past its
// end every byte reads as held, so the Escape byte ends the playback.
void demoHook()
{
    if (recording) {
        for (int key : demoKeys)
            recorded.push_back(keyState[key]);
    } else if (playbackFile) {
        for (int key : demoKeys) {
            int c = fgetc(playbackFile);
            keyState[key] = c == EOF ? 0xFF : (uint8_t)c;
        }
    }
}

// A finished recording takes its real name; a failed write keeps the old file.
void closeDemoFile()
{
    if (playbackFile) {
        fclose(playbackFile);
        playbackFile = nullptr;
    }
    if (!recording)
        return;
    recording = false;
    std::string error;
    if (!writeFileAtomically(recordingPath, recorded, &error)) {
        fprintf(stderr, "The demo could not be saved: %s\n", error.c_str());
        showNotice("THE DEMO COULD NOT BE SAVED");
    }
    recorded.clear();
}
