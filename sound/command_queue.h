// The game thread's play and stop calls on their way to the audio thread: a
// fixed ring with one writer (the game thread) and one reader (the thread
// that renders), no lock and no allocation on either side.
#pragma once
#include <atomic>
#include <cstdint>
#include "sound/sound.h"

struct openmpt_module;

enum SoundCommandKind { SOUND_COMMAND_PLAY_SAMPLE, SOUND_COMMAND_PLAY_MODULE, SOUND_COMMAND_STOP_MODULE,
                        SOUND_COMMAND_SET_STREAM, SOUND_COMMAND_SET_GAINS };

struct Voice {
    int sample;             // handle of the sample playing, 0 = silent
    const int32_t *points;  // the sample at the mixing rate, one 8.16 point a frame (kept until soundClose)
    int length;
    int position;           // the next point
    int volume;             // 0..64
    int panning;            // -64 left .. 0 centre .. 64 right
};

struct SoundCommand {
    int kind;
    int channel;                  // PLAY_SAMPLE: the channel and what goes on it
    Voice voice;
    openmpt_module *module;       // PLAY_MODULE, STOP_MODULE (stops it only if it is the one playing)
    bool loop;                    // PLAY_MODULE
    SoundStreamRender render;     // SET_STREAM
    void *user;
    int32_t gains[3];             // SET_GAINS: by SoundGroup, 16.16 fixed point
};

// Effects may not take the last SOUND_COMMAND_RESERVE places: a stalled audio
// thread must still be able to hear about modules being stopped and freed.
enum { SOUND_COMMAND_CAPACITY = 256, SOUND_COMMAND_RESERVE = 32 };

struct SoundCommandQueue {
    SoundCommand ring[SOUND_COMMAND_CAPACITY];
    std::atomic<uint64_t> queued{0};  // commands written so far (the writer's count)
    std::atomic<uint64_t> done{0};    // commands applied and mixed so far (the reader's count)
};

// Writer: appends a command; its ticket (done reaches it once the command has
// been applied and the render that applied it has finished), 0 when full.
uint64_t commandQueuePush(SoundCommandQueue &q, const SoundCommand &c, bool essential);
// Reader: the end of what is there to apply now; the commands before it stay
// in place until commandQueueFinish hands their places back.
uint64_t commandQueueAvailable(const SoundCommandQueue &q);
void commandQueueFinish(SoundCommandQueue &q, uint64_t through);

inline bool commandQueueDone(const SoundCommandQueue &q, uint64_t ticket)
{
    return q.done.load(std::memory_order_acquire) >= ticket;
}
