// The software SID as a stream in the game's sound output: register writes
// are stamped with the stream position of the routine that made them and
// applied when the mixer reaches that position.
#pragma once
#include <cstdint>
#include <mutex>
#include "c64/sid_chip.h"
#include "c64/sid_output.h"

struct SidStream {
    struct StampedWrite {
        uint64_t frame;
        uint8_t reg, value;
        float gain;                     // for GAIN_CHANGE: the chip's new output gain
    };
    enum { GAIN_CHANGE = 0xFF };        // the reg of a change of the player's level, not a chip write
    enum { QUEUE_CAPACITY = 4096 };

    SidChip chip;                       // audio thread only
    std::mutex queueLock;               // guards everything below
    StampedWrite queue[QUEUE_CAPACITY]; // a ring, oldest first
    int queueHead, queueCount;
    uint64_t renderedFrames;            // the stream clock: frames mixed since attaching
    int lastChunk;                      // frames in the mixer's last request
    int rate;                           // the mixer's rate
    uint64_t cursor;                    // stream position of the latest play call
    uint64_t stamp;                     // position given to writes now being made
    uint32_t periodFraction;            // keeps 20 ms exact at rates not divisible by 50
};

extern SidStream sidStream;

void sidStreamAttach();                 // fresh chip, into the sound output
void sidStreamDetach();
SidOutput sidStreamOutput();            // the output that queues writes for the stream
void sidStreamBeginRoutine(bool play);  // stamps the writes of the routine about to run
void sidStreamSetGain(double gain);     // the output's level from the current stamp on
void sidStreamRender(int32_t *stereo, int frames, int rate, void *user);
