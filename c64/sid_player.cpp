// Start, subtune changes, the 20 ms play timer and stop of the C64 music.
#include "c64/sid_player.h"
#include <chrono>
#include <cstdio>
#include <string>
#include "c64/psid.h"
#include "c64/sid_stream.h"
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

SidPlayer sidPlayer;

#ifdef __EMSCRIPTEN__
// In a web page there are no threads: the page's interval timer runs the play
// routine between game steps, and catches up the beats a long step held back.
static long pageTimer;
static double nextBeatMs;

static void pageTimerBeat(void *user)
{
    SidPlayer *player = (SidPlayer *)user;
    double now = emscripten_get_now();
    const double period = SID_PLAY_PERIOD_MS;
    if (now - nextBeatMs > 5 * period)
        nextBeatMs = now;
    while (nextBeatMs <= now) {
        player->timerTick();
        nextBeatMs += period;
    }
}
#endif

#ifndef __EMSCRIPTEN__
// The timer thread: one play call every 20 ms until stop asks it to end.
static void timerLoop(SidPlayer *player)
{
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::milliseconds(SID_PLAY_PERIOD_MS);
    auto next = Clock::now() + period;
    std::unique_lock<std::mutex> guard(player->timerMutex);
    while (!player->timerQuit) {
        if (player->timerWake.wait_until(guard, next, [player] { return player->timerQuit; }))
            break;
        guard.unlock();
        player->timerTick();
        guard.lock();
        next += period;
        // After a long stall (a debugger, a suspended machine) start the beat afresh.
        if (Clock::now() - next > 5 * period)
            next = Clock::now() + period;
    }
}
#endif

// Loads the tune, runs init with subtune 4 and starts the play timer. A tune
// that cannot be loaded leaves the player off.
void SidPlayer::start(bool on, const std::string &path)
{
    if (timerRunning)
        return;
    enabled = false;
    if (!on)
        return;
    memory.clearRam();
    cpu.reset();
    PsidTune tune;
    if (!loadPsid(path.c_str(), tune, memory)) {
        fprintf(stderr, "C64 tune \"%s\" could not be loaded; the C64 music stays off\n", path.c_str());
        return;
    }
    initAddress = tune.initAddress;
    playAddress = tune.playAddress;
    levels = loadSidLevels(path);
    enabled = true;
    playCalls = 0;
    if (!memory.sidOutput.write) {
        memory.sidOutput = sidStreamOutput();
        sidStreamAttach();
        streamAttached = true;
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        sidStreamBeginRoutine(false);
        if (streamAttached)
            sidStreamSetGain(sidSubtuneGain(levels, 4));
        cpu.runRoutine(memory, initAddress, 4, 0, 0);
        currentSubtune = 4;
    }
    timerQuit = false;
#ifdef __EMSCRIPTEN__
    nextBeatMs = emscripten_get_now() + (double)SID_PLAY_PERIOD_MS;
    pageTimer = emscripten_set_interval(pageTimerBeat, SID_PLAY_PERIOD_MS, this);
#else
    timer = std::thread(timerLoop, this);
#endif
    timerRunning = true;
}

// One tick of the timer: the play routine.
void SidPlayer::timerTick()
{
    if (!enabled)
        return;
    std::lock_guard<std::mutex> guard(lock);
    sidStreamBeginRoutine(true);
    cpu.runRoutine(memory, playAddress, 0, 0, 0);
    playCalls++;
}

// Switches to subtune n unless it is already playing.
void SidPlayer::selectSubtune(int n)
{
    if (!enabled || currentSubtune == n)
        return;
    restartSubtune(n);
}

// Runs subtune n's init, even when it is the current one.
void SidPlayer::restartSubtune(int n)
{
    if (!enabled)
        return;
    std::lock_guard<std::mutex> guard(lock);
    sidStreamBeginRoutine(false);
    if (streamAttached)
        sidStreamSetGain(sidSubtuneGain(levels, n));
    cpu.runRoutine(memory, initAddress, (uint8_t)n, 0, 0);
    currentSubtune = n;
}

// Joins the timer thread of a player that was never stopped, so that the end
// of the program cannot meet a running thread; nothing else is let go here.
SidPlayer::~SidPlayer()
{
    if (timer.joinable()) {
        {
            std::lock_guard<std::mutex> guard(timerMutex);
            timerQuit = true;
        }
        timerWake.notify_all();
        timer.join();
    }
}

// Ends the timer (no play call starts afterwards), silences the chip and
// takes it out of the sound output. Safe to call again.
void SidPlayer::stop()
{
    if (timerRunning) {
#ifdef __EMSCRIPTEN__
        emscripten_clear_interval(pageTimer);
#else
        {
            std::lock_guard<std::mutex> guard(timerMutex);
            timerQuit = true;
        }
        timerWake.notify_all();
        timer.join();
#endif
        timerRunning = false;
        reportSidPeeks();
    }
    if (enabled) {
        std::lock_guard<std::mutex> guard(lock);
        memory.writeSidRegister(24, 0);
    }
    if (streamAttached) {
        sidStreamDetach();
        memory.sidOutput = {nullptr, nullptr};
        streamAttached = false;
    }
    currentSubtune = 0;
}
