// Flashes in a run of shown frames, measured as the common rule for flashing
// content (WCAG 2.3.1) counts them: at most three general flashes and three
// red flashes in any one second.
//
// A pixel flashes when its relative luminance makes a pair of opposing
// changes of 0.1 or more, the darker side below 0.8 (red: its saturated red
// value changes by 20 or more). A change may build up over several frames.
// A flash counts for an area when, inside one window, the pixels that change
// one way in a frame cover at least the given share of it more than those
// changing the other way (a picture that moves brightens as much as it
// darkens); the window slides over the whole play field. One second is 85
// frames.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "display/display.h"

// Where flashes are looked for: a window of w x h pixels moved by `step`
// (w x h the whole field: no sliding), and the least flashing area in it.
struct FlashArea {
    std::string name;
    int w, h, step;
    int minPixels;
};

// The play field as the visual field, a flash counting from a quarter of it.
FlashArea quarterFieldArea();
// A third of the field across and down as the ten-degree field of a screen
// viewed from the usual distance, a flash counting from a quarter of that.
FlashArea tenDegreeArea();

// The worst second of one kind of flash in one area.
struct FlashWorst {
    int transitions = 0;   // opposing changes within 85 frames; a flash is two
    long frame = -1;       // the frame that ended that second
    int x = 0, y = 0;      // the window's top left
    double flashesPerSecond() const { return transitions / 2.0; }
};

struct FlashMeter;

// A meter for frames of FIELD_WIDTH x FIELD_HEIGHT pixels in the given layout.
FlashMeter *newFlashMeter(const PixelLayout &layout, const std::vector<FlashArea> &areas);
void deleteFlashMeter(FlashMeter *meter);
// Counts one shown frame; rows are pitchBytes apart.
void meterFrame(FlashMeter &meter, const uint16_t *field, int pitchBytes);
// Forgets the picture's history (a screen begins); the worst seconds stay.
void restartFlashHistory(FlashMeter &meter);
// The worst second so far of general (red = false) or red flashes in area k.
FlashWorst worstFlashes(const FlashMeter &meter, size_t area, bool red);
// The second that ends with the latest frame, in its worst window.
FlashWorst flashesNow(const FlashMeter &meter, size_t area, bool red);

// Three flashes in a second are the most the rule allows.
constexpr int MAX_FLASH_TRANSITIONS = 6;
