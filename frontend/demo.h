// Playing a recorded stage attempt: the attract mode's three demos and RECORD.DMO.
#pragma once
#include "frontend/demo_file.h"

extern int attractDemoCounter;

// The recording that U on the title plays.
constexpr const char *RECORDED_DEMO_NAME = "record.dmo";

void playDemo(const char *name);   // empty name: the next attract demo
// Whether the demo at `path` can be played: Ok, Missing or Damaged.
DemoRead checkDemoFile(const char *path);
