// The "pictures" kind: every TGA the game loads, painted from the colour
// ramps and text art in assets/pictures/.
#include "tools/datagen/pictures.h"
#include <cstdio>
#include "tools/datagen/datagen.h"

// One tile world: its look, the file stems of its tiles and objects, and its background.
struct TileWorld {
    const char *look;
    const char *tiles;     // stem of the four tile sheets
    const char *objects;
};

static const TileWorld tileWorlds[] = {
    {"green", "Pexel", "objects.tga"},
    {"snow", "Snow", "SnowObj.tga"},
    {"cave", "CavePex", "CaveObj.tga"},
    {"title", "TitlePex", "TitleObj.tga"},
    {"lava", "LavaPex", "LavaObj.tga"},
};

// A mountains picture with its 20 strips below it.
struct WaterWorld {
    const char *look;
    const char *mountains;
    const char *stripPattern;
};

static const WaterWorld waterWorlds[] = {
    {"green", "MountainsWater1.tga", "Water1_%d.tga"},
    {"title", "MountainsWater2.tga", "Water2_%d.tga"},
    {"lava", "MountainsLava.tga", "Lava%02d.tga"},
};

// Writes every picture of the game into outDir.
int generatePictures(const std::string &assetsDir, const std::string &outDir)
{
    std::map<std::string, WorldLook> looks;
    ArtBook book;
    if (!readWorldLooks(assetsDir + "/pictures/worlds.txt", looks) ||
        !readArtBook(assetsDir + "/pictures/sprites.art", book))
        return 1;
    bool ok = true;
    auto out = [&](const std::string &name) { return outDir + "/" + name; };

    for (const TileWorld &t : tileWorlds) {
        const WorldLook &w = looks[t.look];
        for (int phase = 0; phase < 4; phase++)
            ok = writeTga(out(std::string(t.tiles) + std::to_string(phase + 1) + ".tga"), tileSheet(w, phase), TILE_KEY) && ok;
        ok = writeTga(out(t.objects), objectSheet(w), SPRITE_CLEAR) && ok;
    }
    for (const WaterWorld &ww : waterWorlds) {
        const WorldLook &w = looks[ww.look];
        ok = writeTga(out(ww.mountains), mountains(w), SPRITE_CLEAR) && ok;
        for (int f = 0; f < 20; f++) {
            char name[32];
            snprintf(name, sizeof name, ww.stripPattern, f);
            ok = writeTga(out(name), waterStrip(w, f), SPRITE_CLEAR) && ok;
        }
    }
    ok = writeTga(out("MountainsSnow.tga"), stillBackground(looks["snow"], 0), SPRITE_CLEAR) && ok;
    ok = writeTga(out("Cave2.tga"), stillBackground(looks["cave"], 1), SPRITE_CLEAR) && ok;
    ok = writeTga(out("Cave3.tga"), stillBackground(looks["snow"], 2), SPRITE_CLEAR) && ok;

    ok = writeTga(out("Sprites1.tga"), spriteSheet(book), SPRITE_CLEAR) && ok;
    ok = writeTga(out("Wolken1.tga"), cloudBand(0), SPRITE_CLEAR) && ok;
    ok = writeTga(out("Wolken2.tga"), cloudBand(1), SPRITE_CLEAR) && ok;
    ok = writeTga(out("HallOfFame.tga"), screenPicture(0), SPRITE_CLEAR) && ok;
    ok = writeTga(out("GameOver.tga"), screenPicture(1), SPRITE_CLEAR) && ok;
    ok = writeTga(out("LevelCompleted.tga"), screenPicture(2), SPRITE_CLEAR) && ok;
    return ok ? 0 : 1;
}
