// The picture generator's parts: world colour ramps and the painters of
// tiles, objects, sprites, backdrops and the full-screen pictures.
#pragma once
#include <map>
#include <string>
#include <vector>
#include "tools/datagen/pictures_canvas.h"

// The colour ramps of one world, darkest colour first.
struct WorldLook {
    std::string name;
    std::map<std::string, std::vector<Rgb>> ramps;
    // Colour i of a ramp; i beyond the ramp takes its last colour.
    Rgb c(const std::string &ramp, int i) const;
    const std::vector<Rgb> &ramp(const std::string &name) const;
    // A colour between the ramp's ends for t in 0..1.
    Rgb shade(const std::string &ramp, double t) const;
};

bool readWorldLooks(const std::string &path, std::map<std::string, WorldLook> &looks);

// Objects of one world (each frame drawn on a transparent background).
Canvas gemFrame(const WorldLook &w, int frame);          // 16 x 16, frames 0-9
Canvas bonusBlockFrame(const WorldLook &w, int frame);   // 24 x 16, frames 0-7, 10-18 (8, 9 empty)
Canvas brickFrame(const WorldLook &w, int frame);        // 24 x 16, frames 0-4
Canvas ledgeFrame(const WorldLook &w, int frame);        // 16 x 8, frames 0-5 (5 empty)
Canvas objectSheet(const WorldLook &w);                  // 320 x 200

// One of the four animation phases of a world's tile sheet, 320 x 80.
Canvas tileSheet(const WorldLook &w, int phase);

// Player, enemies and the flying gem from the art book, 320 x 200.
Canvas spriteSheet(const ArtBook &book);

// Far backgrounds.
Canvas mountains(const WorldLook &w);                    // 960 x 185 above the water or lava
Canvas waterStrip(const WorldLook &w, int frame);        // 960 x 45, frames 0-19 loop
Canvas stillBackground(const WorldLook &w, int kind);    // 960 x 230: 0 snow hills, 1 rock cave, 2 ice cave
Canvas cloudBand(int band);                              // 640 x 23 or 640 x 42, repeats every 320

// The full-screen pictures: 0 hall of fame, 1 game over, 2 level completed.
Canvas screenPicture(int which);
