// Playing a recorded stage attempt: the attract mode's three demos and RECORD.DMO.
#pragma once

extern int attractDemoCounter;

void playDemo(const char *name);   // empty name: the next attract demo
