// A test module for the sound kit's tests.
#pragma once
#include <gtest/gtest.h>
#include <filesystem>
#include <memory>
#include <string>
#include "tools/xm/xm_writer.h"

// One looped square note on one channel: the music never goes quiet while it plays.
inline void writeDroneModule(const std::filesystem::path &path)
{
    auto m = std::make_unique<XmModule>();
    clearXmModule(*m, 2);
    m->name = "Drone";
    m->speed = 6;
    m->bpm = 125;
    addXmPattern(*m, 16);
    m->orders[m->orderCount++] = 0;
    xmCell(*m, 0, 0, 0) = XmCell{XM_NOTE_C4, 1, 0x50, 0, 0};
    m->instrumentCount = 1;
    XmInstrument &square = m->instruments[0];
    square.name = "square";
    square.sample.name = "square";
    for (int i = 0; i < 100; i++)
        square.sample.data.push_back(int16_t(i < 50 ? 12000 : -12000));
    square.sample.loopStart = 0;
    square.sample.loopLength = 100;
    square.sample.volume = 64;
    square.sample.panning = 128;
    std::string error;
    ASSERT_TRUE(writeXmFile(*m, path.string(), error)) << error;
}
