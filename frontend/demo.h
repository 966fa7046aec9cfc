// Playing a recorded stage attempt: the attract mode's three demos and RECORD.DMO.
#pragma once

extern int attractDemoCounter;

// The recording that U on the title plays.
constexpr const char *RECORDED_DEMO_NAME = "record.dmo";

void playDemo(const char *name);   // empty name: the next attract demo
// A demo file with a header of a world and a stage.
bool demoFileUsable(const char *path);
