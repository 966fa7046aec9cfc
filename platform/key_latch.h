// Short taps kept for the next keyboard read. A key pressed and let go between
// two reads (quicker than one step) would be seen by nobody; for the keys the
// shell and the screens act on, the press is remembered and the next read
// shows the key down once. The stage's steering keys stay pure held-key
// samples, so the steps of a stage (and every recorded demo) are the same.
#pragma once
#include <cstdint>

// The keys the player steers with (walk left and right, jump); the arrows until told.
void setSteeringKeys(const int *diks, int count);
// Whether a tap of this key (a DirectInput code) is kept until the next read.
bool keyLatchesTaps(int dik);
// A press seen between reads; any thread (SDL's event filter may run on another).
void latchKeyPress(int dik);
// The presses since the last read added to `keys` (0x80), and forgotten.
void applyLatchedPresses(uint8_t keys[256]);
// Forgets every press (a new window, a test's fresh machine).
void clearLatchedPresses();
