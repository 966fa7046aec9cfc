// A record of every call the game makes to the sound kit, for tests and tools.
#pragma once

enum SoundCallKind {
    SOUND_CALL_STARTUP, SOUND_CALL_SET_OPTION, SOUND_CALL_INIT, SOUND_CALL_OPEN_CHANNELS,
    SOUND_CALL_LOAD_RAW_SAMPLE, SOUND_CALL_LOAD_MODULE, SOUND_CALL_PLAY_MODULE, SOUND_CALL_STOP_MODULE,
    SOUND_CALL_FREE_MODULE, SOUND_CALL_PLAY_SAMPLE, SOUND_CALL_POLL, SOUND_CALL_CLOSE,
};

struct SoundCall {
    int kind;
    long args[6];       // the call's numbers in order; the result last where there is one
    char path[96];      // file name of a load
};

enum { SOUND_LOG_CAPACITY = 8192 };

struct SoundCallLog {
    bool enabled;
    bool countPolls;    // polls come every frame; recorded only when asked for
    int count;          // calls recorded (at most the capacity)
    int dropped;        // calls that found the log full
    SoundCall calls[SOUND_LOG_CAPACITY];
};

extern SoundCallLog soundCallLog;

void soundLogClear(bool enabled);
