// The C64 music driver: loads the tune, runs its init for the subtune the
// game asks for and its play routine every 20 ms on a timer thread.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include "c64/c64_memory.h"
#include "c64/cpu6502.h"
#include "c64/sid_levels.h"

struct SidPlayer {
    bool enabled;             // HardSID support on and the tune loaded; otherwise nothing happens
    uint16_t initAddress;
    uint16_t playAddress;
    int currentSubtune;       // the subtune whose init ran last; 0 when stopped
    std::atomic<long> playCalls;  // play routines run since start
    bool streamAttached;      // the software chip was put into the sound output by start
    SidTuneLevels levels;     // each subtune's gain in the software chip, measured by the build

    // The C64 the tune runs on: the timer thread's play calls and the game
    // thread's subtune changes take `lock` for every use of either.
    C64Memory memory;
    Cpu6502 cpu;
    std::mutex lock;          // around every routine run and every direct SID write
    std::thread timer;
    std::mutex timerMutex;
    std::condition_variable timerWake;
    bool timerRunning;
    bool timerQuit;

    ~SidPlayer();             // a program that ends without stop must not end with a running timer

    // Loads the tune at `path` and starts it when `on`; with `on` clear it stays silent.
    void start(bool on, const std::string &path);
    void stop();
    void selectSubtune(int n);
    void restartSubtune(int n);
    void timerTick();
};

extern SidPlayer sidPlayer;

enum { SID_PLAY_PERIOD_MS = 20 };
