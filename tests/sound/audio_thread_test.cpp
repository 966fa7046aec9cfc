// The kit with a thread rendering beside the game thread: the game's calls
// never wait for a render, reach the output at the next one in their order,
// and a freed module outlives every render that used it. Without a device
// everything happens at once, and libopenmpt's complaints reach standard error.
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "platform/headless.h"
#include "sound/sound.h"
#include "sound/sound_state.h"
#include "tests/sound/drone_module.h"

namespace {

// Stands in for the audio device: renders continuously on its own thread and
// notes the loudest point of each render.
struct StandInDevice {
    enum { FRAMES = 256, HISTORY = 1 << 14 };
    std::thread thread;
    std::atomic<bool> quit{false};
    std::atomic<long> renders{0};
    std::atomic<int> peaks[HISTORY];  // by render number

    void start()
    {
        soundKit.deviceOpen = true;  // from here on the kit queues its calls as for a real device
        thread = std::thread([this] {
            int16_t stereo[2 * FRAMES];
            while (!quit.load()) {
                soundRender(stereo, FRAMES);
                int peak = 0;
                for (int16_t v : stereo)
                    peak = std::max(peak, std::abs((int)v));
                long n = renders.load();
                peaks[n % HISTORY].store(peak);
                renders.store(n + 1);
                // pairs with the fence in peakOfNextRender: a call made before the game
                // thread read this count is in the queue the next render takes
                std::atomic_thread_fence(std::memory_order_seq_cst);
            }
        });
    }
    void stop()
    {
        if (!thread.joinable())
            return;
        quit.store(true);
        thread.join();
    }
    // The peak of the first render that began after this call (the one under
    // way, if any, began before it).
    int peakOfNextRender()
    {
        // the calls just queued (release stores) must not pass the count read below
        std::atomic_thread_fence(std::memory_order_seq_cst);
        long first = renders.load() + 1;
        while (renders.load() <= first)
            std::this_thread::yield();
        if (renders.load() - first >= HISTORY)
            ADD_FAILURE() << "the render history ran over";
        return peaks[first % HISTORY].load();
    }
};

bool everythingQueuedIsDone()
{
    return commandQueueDone(soundKit.commands, soundKit.commands.queued.load());
}

// A stream source that holds the render inside it until let go (or, should a
// kit call wait for the render, until ten seconds have passed).
struct HeldSource {
    std::mutex lock;
    std::condition_variable wake;
    bool entered = false, letGo = false, gaveUp = false;

    static void render(int32_t *, int, int, void *user)
    {
        HeldSource &s = *(HeldSource *)user;
        std::unique_lock<std::mutex> guard(s.lock);
        s.entered = true;
        s.wake.notify_all();
        if (!s.wake.wait_for(guard, std::chrono::seconds(10), [&] { return s.letGo; }))
            s.gaveUp = true;
    }
    void waitUntilEntered()
    {
        std::unique_lock<std::mutex> guard(lock);
        wake.wait(guard, [&] { return entered; });
    }
    void release()
    {
        std::lock_guard<std::mutex> guard(lock);
        letGo = true;
        wake.notify_all();
    }
};

class AudioThreadTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    HeldSource held;      // declared before the device: outlives its thread
    StandInDevice device;
    SoundSample longEffect = 0;

    void SetUp() override
    {
        headlessReset();
        dir = std::filesystem::temp_directory_path() / ("karvo-audio-thread-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "Data");
        ASSERT_EQ(chdir(dir.c_str()), 0);
        writeDroneModule(dir / "Data" / "DRONE.XM");
        // 20 seconds at 3000 Hz: still sounding whenever a test looks.
        std::vector<int8_t> points(60000, 90);
        FILE *f = fopen((dir / "Data" / "long.raw").c_str(), "wb");
        fwrite(points.data(), 1, points.size(), f);
        fclose(f);
        soundStartup();
        soundInit();
        soundOpenChannels(32);
        longEffect = soundLoadRawSample("Data\\long.raw", 1, 0);
        ASSERT_NE(longEffect, 0);
    }
    void TearDown() override
    {
        held.release();
        device.stop();
        for (int m = 1; m < SOUND_MAX_MODULES; m++)
            soundFreeModule(m);
        soundSetStreamSource(nullptr, nullptr);
        soundClose();
        std::filesystem::remove_all(dir);
    }
};

}  // namespace

TEST_F(AudioThreadTest, CallsReachTheNextRenderInTheirOrder)
{
    device.start();
    SoundModule drone = soundLoadModule("Data\\DRONE.XM");
    ASSERT_NE(drone, 0);
    EXPECT_EQ(device.peakOfNextRender(), 0);
    SoundPlayback playback = soundPlayModule(drone, 1);
    EXPECT_GT(device.peakOfNextRender(), 1000);
    soundStopModule(playback);
    EXPECT_EQ(device.peakOfNextRender(), 0);
    // Play and stop between two renders: the render applies both, in order, and stays quiet.
    soundPlayModule(drone, 1);
    soundStopModule(playback);
    EXPECT_EQ(device.peakOfNextRender(), 0);
    soundPlaySample(longEffect, 28, 255, 3000, 64, 0);
    // At its level, give or take the ring of its sudden start (the effect is band-limited to 1.5 kHz).
    EXPECT_NEAR(device.peakOfNextRender(), 90 * SOUND_EFFECT_GAIN, 90 * SOUND_EFFECT_GAIN / 5);
    soundFreeModule(drone);
    while (!soundKit.freedModules.empty())
        soundPoll();
    EXPECT_EQ(soundLoadModule("Data\\DRONE.XM"), drone);  // its place is free again
}

TEST_F(AudioThreadTest, KitCallsReturnWhileARenderIsUnderWay)
{
    SoundModule drone = soundLoadModule("Data\\DRONE.XM");
    SoundPlayback playback = soundPlayModule(drone, 1);
    device.start();
    soundSetStreamSource(HeldSource::render, &held);
    held.waitUntilEntered();
    // The render is stuck in the stream source, in the middle of the module it plays.
    soundPlaySample(longEffect, 23, 255, 3000, 64, 0);
    soundPlayModule(drone, 0);
    soundStopModule(playback);
    soundFreeModule(drone);
    SoundModule another = soundLoadModule("Data\\DRONE.XM");
    soundPlayModule(another, 1);
    soundPoll();
    soundFramesMixed();
    {
        std::lock_guard<std::mutex> guard(held.lock);
        EXPECT_FALSE(held.gaveUp) << "a kit call waited for the render";
    }
    // The module the stuck render is using still exists.
    EXPECT_EQ(soundKit.freedModules.size(), 1u);
    EXPECT_FALSE(everythingQueuedIsDone());
    soundSetStreamSource(nullptr, nullptr);
    held.release();
    while (!soundKit.freedModules.empty())
        soundPoll();
    EXPECT_TRUE(everythingQueuedIsDone());
    device.stop();
    EXPECT_EQ(soundKit.mixModule, soundKit.modules[another].mod);
    EXPECT_EQ(soundKit.voices[23].sample, longEffect);
}

TEST_F(AudioThreadTest, AStalledRenderStillTakesAStopAndAFreeAfterAFullQueueOfEffects)
{
    SoundModule drone = soundLoadModule("Data\\DRONE.XM");
    SoundPlayback playback = soundPlayModule(drone, 1);
    device.start();
    soundSetStreamSource(HeldSource::render, &held);
    held.waitUntilEntered();
    testing::internal::CaptureStderr();
    for (int i = 0; i < 2 * SOUND_COMMAND_CAPACITY; i++)
        soundPlaySample(longEffect, 23 + i % 6, 255, 3000, 64, 0);
    soundStopModule(playback);
    soundFreeModule(drone);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "sound: the audio device has stopped taking sound; effects are dropped\n");
    ASSERT_EQ(soundKit.freedModules.size(), 1u);
    EXPECT_NE(soundKit.freedModules[0].ticket, UINT64_MAX) << "the free found no room";
    soundSetStreamSource(nullptr, nullptr);
    held.release();
    while (!everythingQueuedIsDone())
        std::this_thread::yield();
    soundPoll();
    EXPECT_TRUE(soundKit.freedModules.empty());
    device.stop();
    EXPECT_EQ(soundKit.mixModule, nullptr) << "the stop found no room";
}

TEST_F(AudioThreadTest, ManyCallsFromTheGameThreadWhileAnotherThreadRenders)
{
    static std::atomic<long> streamCalls{0};
    auto countingSource = [](int32_t *stereo, int, int, void *) {
        stereo[0] += 1;
        streamCalls.fetch_add(1);
    };
    uint64_t framesBefore = soundFramesMixed();
    device.start();
    SoundModule module = 0;
    SoundPlayback playback = 0;
    const int channels[] = {23, 24, 25, 28, 29, 30};
    const int rates[] = {3000, 5000, 6000, 8000, 12000};
    for (int i = 0; i < 600; i++) {
        if (i % 25 == 0) {
            if (module) {
                soundStopModule(playback);
                soundFreeModule(module);
            }
            module = soundLoadModule("Data\\DRONE.XM");
            ASSERT_NE(module, 0) << i;
        }
        if (i % 3 == 0)
            playback = soundPlayModule(module, i % 2);
        if (i % 7 == 0)
            soundStopModule(playback);
        if (i % 10 == 5)
            soundSetStreamSource(i % 20 == 5 ? +countingSource : nullptr, nullptr);
        for (int c = 0; c < 6; c++)
            soundPlaySample(longEffect, channels[c], 255, rates[(i + c) % 5], 64, 0);
        soundPoll();
        // A frame's worth of calls at a time, like the game: the queue never overflows.
        while (soundKit.commands.queued.load() - soundKit.commands.done.load() > SOUND_COMMAND_CAPACITY / 2)
            std::this_thread::yield();
    }
    soundStopModule(playback);
    soundFreeModule(module);
    while (!soundKit.freedModules.empty())
        soundPoll();
    EXPECT_TRUE(everythingQueuedIsDone());
    for (int m = 1; m < SOUND_MAX_MODULES; m++)
        EXPECT_FALSE(soundKit.modules[m].used) << m;
    // The stream source is called from the render after it is set, and not after it is taken out.
    soundSetStreamSource(countingSource, nullptr);
    device.peakOfNextRender();
    EXPECT_GT(streamCalls.load(), 0);
    soundSetStreamSource(nullptr, nullptr);
    device.peakOfNextRender();
    long calls = streamCalls.load();
    device.peakOfNextRender();
    EXPECT_EQ(streamCalls.load(), calls);
    device.stop();
    EXPECT_EQ(soundKit.mixModule, nullptr);
    EXPECT_EQ(soundFramesMixed() - framesBefore, (uint64_t)device.renders.load() * StandInDevice::FRAMES);
}

TEST_F(AudioThreadTest, WithoutADeviceEveryCallTakesEffectAtOnce)
{
    ASSERT_FALSE(soundKit.deviceOpen);
    SoundModule drone = soundLoadModule("Data\\DRONE.XM");
    SoundPlayback playback = soundPlayModule(drone, 1);
    EXPECT_EQ(soundKit.mixModule, soundKit.modules[drone].mod);
    soundPlaySample(longEffect, 29, 255, 3000, 64, 0);
    EXPECT_EQ(soundKit.voices[29].sample, longEffect);
    soundStopModule(playback);
    EXPECT_EQ(soundKit.mixModule, nullptr);
    soundFreeModule(drone);
    EXPECT_TRUE(soundKit.freedModules.empty());
    soundSetStreamSource([](int32_t *, int, int, void *) {}, nullptr);
    EXPECT_NE(soundKit.streamRender, nullptr);
}

TEST_F(AudioThreadTest, LibopenmptErrorsAreSaidOnce)
{
    FILE *f = fopen((dir / "Data" / "BROKEN.XM").c_str(), "wb");
    fputs("Extended Module: but nothing after it", f);
    fclose(f);
    testing::internal::CaptureStderr();
    EXPECT_EQ(soundLoadModule("Data\\broken.xm"), 0);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("\"Data\\broken.xm\" could not be loaded: "), std::string::npos) << said;

    const char *expected = openmpt_error_string(OPENMPT_ERROR_OUT_OF_MEMORY);
    std::string reason = expected;
    openmpt_free_string(expected);
    SoundModule drone = soundLoadModule("Data\\DRONE.XM");
    openmpt_module *mod = soundKit.modules[drone].mod;
    int16_t stereo[2 * 64];
    auto failingRenders = [&](int count) {
        testing::internal::CaptureStderr();
        for (int i = 0; i < count; i++) {
            openmpt_module_error_set_last(mod, OPENMPT_ERROR_OUT_OF_MEMORY);
            soundRender(stereo, 64);
            soundPoll();
        }
        return testing::internal::GetCapturedStderr();
    };
    soundPlayModule(drone, 1);
    said = failingRenders(3);
    EXPECT_NE(said.find(reason), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "said more than once: " << said;
    soundPlayModule(drone, 1);  // a new playback gets its own report
    EXPECT_NE(failingRenders(1).find(reason), std::string::npos);
}
