// Feeding the software SID into the sound kit with each routine's writes at its own place in the stream.
//
// Threads: the game thread attaches and detaches, the game and timer threads
// queue writes and stamp routines, and the thread that renders the sound (the
// audio thread, or a tool's) calls sidStreamRender. The sound kit holds no lock
// around that call, so everything the threads share sits behind queueLock; the
// chip itself is touched by the rendering thread alone, one render at a time.
#include "c64/sid_stream.h"
#include "sound/sound.h"

SidStream sidStream;

// Resets the clock and hands the stream to the sound kit; the chip is reset
// by the first render after this (a render may be under way right now).
void sidStreamAttach()
{
    {
        std::lock_guard<std::mutex> guard(sidStream.queueLock);
        sidStream.queueHead = sidStream.queueCount = 0;
        sidStream.renderedFrames = 0;
        sidStream.lastChunk = 0;
        sidStream.rate = soundOutputRate() > 0 ? soundOutputRate() : 44100;
        sidStream.cursor = sidStream.stamp = 0;
        sidStream.periodFraction = 0;
    }
    soundSetStreamSource(sidStreamRender, &sidStream);
}

// Takes the stream out of the sound output.
void sidStreamDetach()
{
    soundSetStreamSource(nullptr, nullptr);
}

// Queues one write (or level change) at the current stamp; a full queue drops
// its oldest entry (that only happens when nothing is pulling the sound).
static void queueEntry(SidStream &stream, uint8_t reg, uint8_t value, float gain)
{
    std::lock_guard<std::mutex> guard(stream.queueLock);
    if (stream.queueCount == SidStream::QUEUE_CAPACITY) {
        stream.queueHead = (stream.queueHead + 1) % SidStream::QUEUE_CAPACITY;
        stream.queueCount--;
    }
    int slot = (stream.queueHead + stream.queueCount) % SidStream::QUEUE_CAPACITY;
    stream.queue[slot] = {stream.stamp, reg, value, gain};
    stream.queueCount++;
}

static void queueSidWrite(void *user, int reg, uint8_t value)
{
    queueEntry(*(SidStream *)user, (uint8_t)(reg & 0x1F), value, 0);
}

// A subtune's level starts with its init's writes, at the same place in the stream.
void sidStreamSetGain(double gain)
{
    queueEntry(sidStream, SidStream::GAIN_CHANGE, 0, (float)gain);
}

SidOutput sidStreamOutput()
{
    return {queueSidWrite, &sidStream};
}

// Play calls land 20 ms apart in the stream, a little ahead of what the mixer
// has taken; when the timer and the sound device drift apart the cursor is
// pulled back into that window. An init lands with the latest play call.
void sidStreamBeginRoutine(bool play)
{
    SidStream &stream = sidStream;
    std::lock_guard<std::mutex> guard(stream.queueLock);
    uint64_t now = stream.renderedFrames;
    uint64_t period = 0;
    if (play) {
        stream.periodFraction += (uint32_t)stream.rate;
        period = stream.periodFraction / 50;
        stream.periodFraction -= (uint32_t)period * 50;
    }
    uint64_t lead = (uint64_t)stream.lastChunk + stream.rate / 50;
    uint64_t next = stream.cursor + period;
    if (next < now || next > now + 3 * lead)
        next = now + lead;
    stream.cursor = next;
    // Writes keep their order even when the cursor was pulled back.
    if (next > stream.stamp)
        stream.stamp = next;
}

// The sound kit's stream source: renders the chip, applying each write at its
// frame. A stream at frame 0 has just been attached and starts from a fresh chip.
void sidStreamRender(int32_t *stereo, int frames, int rate, void *user)
{
    SidStream &stream = *(SidStream *)user;
    static SidStream::StampedWrite due[SidStream::QUEUE_CAPACITY];  // audio thread only
    int dueCount = 0;
    uint64_t start;
    {
        std::lock_guard<std::mutex> guard(stream.queueLock);
        start = stream.renderedFrames;
        uint64_t end = start + (uint64_t)frames;
        while (stream.queueCount > 0 && stream.queue[stream.queueHead].frame < end) {
            due[dueCount++] = stream.queue[stream.queueHead];
            stream.queueHead = (stream.queueHead + 1) % SidStream::QUEUE_CAPACITY;
            stream.queueCount--;
        }
        stream.renderedFrames = end;
        stream.lastChunk = frames;
        stream.rate = rate;
    }
    if (start == 0)
        sidChipReset(stream.chip);
    int done = 0;
    for (int i = 0; i <= dueCount; i++) {
        int upTo = frames;
        if (i < dueCount)
            upTo = due[i].frame > start ? (int)(due[i].frame - start) : 0;
        if (upTo > done) {
            sidChipRender(stream.chip, stereo + 2 * done, upTo - done, rate);
            done = upTo;
        }
        if (i < dueCount && due[i].reg == SidStream::GAIN_CHANGE)
            stream.chip.outputGain = due[i].gain;
        else if (i < dueCount)
            sidChipWrite(stream.chip, due[i].reg, due[i].value);
    }
}
