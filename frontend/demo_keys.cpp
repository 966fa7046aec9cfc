// The demo keys of a stage attempt: four key bytes per frame recorded to the
// demo file, or read back from it in place of the player's.
#include <cstdio>
#include <string>
#include <vector>
#include "core/game_state.h"
#include "core/key_codes.h"
#include "core/paths.h"
#include "core/safe_write.h"
#include "frontend/demo_file.h"
#include "frontend/level_loop.h"
#include "display/notice.h"

static DemoFile playback;   // keys of the demo being played
static size_t playbackAt;
static bool playing;
static bool recording;
static std::string recordingPath;
static std::vector<uint8_t> recorded;   // written whole when the attempt ends

static const int demoKeys[4] = {DIK_LEFT, DIK_RIGHT, DIK_UP, DIK_ESCAPE};

// Recording starts anew with its header; playback skips the header.
void openDemoFile(const Game &game)
{
    closeDemoFile();
    if (game.demoMode == 1) {
        recording = true;
        recordingPath = resolveDataPath(game.demoPath);
        recorded.assign({(uint8_t)(game.worldTheme & 0xFF), (uint8_t)(game.stage & 0xFF)});
    } else if (game.demoMode == 2) {
        // A file that cannot be played is passed over as a missing one is: the keys stay the player's.
        playbackAt = 0;
        playing = readDemoFile(game.demoPath, playback) == DemoRead::Ok;
    }
}

// Records the frame's steering keys, or replaces them from the file; past its
// last whole frame every byte reads as held, so the Escape byte ends the playback.
void demoHook(uint8_t keys[KEY_STATE_SIZE])
{
    if (recording) {
        for (int key : demoKeys)
            recorded.push_back(keys[key]);
    } else if (playing) {
        for (int key : demoKeys) {
            keys[key] = playbackAt < playback.keys.size() ? playback.keys[playbackAt] : 0xFF;
            playbackAt++;
        }
    }
}

// A finished recording takes its real name; a failed write keeps the old file.
void closeDemoFile()
{
    playing = false;
    playback = DemoFile{};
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
