#include "platform/key_latch.h"
#include <atomic>
#include "core/key_codes.h"

static std::atomic<bool> latched[256];
// The stage samples these every step as held or not; a kept tap would change
// the steps. The arrows until the player's own steering keys are told.
static std::atomic<bool> steering[256];
static std::atomic<bool> steeringTold;

void setSteeringKeys(const int *diks, int count)
{
    for (std::atomic<bool> &key : steering)
        key.store(false, std::memory_order_relaxed);
    for (int i = 0; i < count; i++)
        if (diks[i] > 0 && diks[i] < 256)
            steering[diks[i]].store(true, std::memory_order_relaxed);
    steeringTold = true;
}

bool keyLatchesTaps(int dik)
{
    if (dik <= 0 || dik >= 256)
        return false;
    if (!steeringTold)
        return dik != DIK_LEFT && dik != DIK_RIGHT && dik != DIK_UP;
    return !steering[dik].load(std::memory_order_relaxed);
}

void latchKeyPress(int dik)
{
    if (keyLatchesTaps(dik))
        latched[dik].store(true, std::memory_order_relaxed);
}

void applyLatchedPresses(uint8_t keys[256])
{
    for (int dik = 0; dik < 256; dik++)
        if (latched[dik].exchange(false, std::memory_order_relaxed))
            keys[dik] = 0x80;
}

void clearLatchedPresses()
{
    for (std::atomic<bool> &key : latched)
        key.store(false, std::memory_order_relaxed);
}
