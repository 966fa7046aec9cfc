// The single-writer, single-reader command ring.
#include "sound/command_queue.h"

// Hands commands from one thread to another through two running counts: their difference is the
// number of places in use, and a count modulo 256 picks the place.
uint64_t commandQueuePush(SoundCommandQueue &q, const SoundCommand &c, bool essential)
{
    uint64_t tail = q.queued.load(std::memory_order_relaxed);
    uint64_t room = essential ? SOUND_COMMAND_CAPACITY : SOUND_COMMAND_CAPACITY - SOUND_COMMAND_RESERVE;
    if (tail - q.done.load(std::memory_order_acquire) >= room)
        return 0;
    q.ring[tail % SOUND_COMMAND_CAPACITY] = c;
    // Published after the copy, so a reader that acquires this count sees the whole command.
    q.queued.store(tail + 1, std::memory_order_release);
    return tail + 1;
}

uint64_t commandQueueAvailable(const SoundCommandQueue &q)
{
    return q.queued.load(std::memory_order_acquire);
}

void commandQueueFinish(SoundCommandQueue &q, uint64_t through)
{
    q.done.store(through, std::memory_order_release);
}
