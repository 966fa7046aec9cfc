#include "platform/key_latch.h"
#include <atomic>
#include "core/key_codes.h"

static std::atomic<bool> latched[256];

bool keyLatchesTaps(int dik)
{
    // The stage samples these every step as held or not; a kept tap would change the steps.
    return dik > 0 && dik < 256 && dik != DIK_LEFT && dik != DIK_RIGHT && dik != DIK_UP;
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
