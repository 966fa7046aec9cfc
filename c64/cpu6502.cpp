// The processor's reset and its one report; the interpreter itself is a
// template on the bus, in the header.
#include "c64/cpu6502.h"
#include <cstdio>

// A, X, Y and P cleared, the stack pointer at the top.
void Cpu6502::reset()
{
    a = x = y = p = 0;
    s = 0xFF;
}

void reportRunawayRoutine(uint16_t address, long limit)
{
    fprintf(stderr, "C64 tune: the routine at $%04X did not return within %ld instructions; cut off\n", address,
            limit);
}
