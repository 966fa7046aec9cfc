// The recording SID output: keeps the pairs a routine wrote, in order.
#include "c64/sid_output.h"

// Appends one pair to the recorder; a full recorder keeps the first pairs.
static void recordSidWrite(void *user, int reg, uint8_t value)
{
    SidWriteRecorder *recorder = (SidWriteRecorder *)user;
    if (recorder->count < SidWriteRecorder::CAPACITY)
        recorder->pairs[recorder->count++] = {(uint8_t)reg, value};
}

// An output that records into the given recorder.
SidOutput sidRecorderOutput(SidWriteRecorder *recorder)
{
    return {recordSidWrite, recorder};
}
