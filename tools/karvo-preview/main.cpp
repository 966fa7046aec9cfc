// karvo-preview DIR [--sheets]: run in the game folder; draws every world's
// sample level, a sprite parade and the title scene with the real renderer
// and writes them into DIR as PNG files. --sheets also writes every raw picture.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include "display/blit.h"
#include "display/display.h"
#include "display/font.h"
#include "display/picture.h"
#include "display/scene.h"
#include "display/world.h"
#include "gameplay/enemies.h"
#include "gameplay/stage_state.h"
#include "gameplay/stage_table.h"
#include "core/game_state.h"
#include "tools/karvo-preview/preview.h"
#include "tools/png/png_out.h"
#include "display/startup_graphics.h"

// The scene the sheets are drawn from.
static StageState previewStage;
// This and the two names below refer into previewStage, so an assignment such as camera = Camera{}
// changes the very stage that is handed to drawLevelScene.
static Level &level = previewStage.level;
static Player &player = previewStage.player;
static Camera &camera = previewStage.camera;

static std::string outDir;
// Counts the pictures that could not be written. A failed write does not stop the run; main turns
// the count into exit status 1 at the end.
static int failures;

// The play field as the player sees it, doubled.
static void savePlayField(const std::string &name)
{
    // The pitch is in bytes and writePng wants the row length in 16-bit pixels, hence the division
    // by 2. The last argument doubles the picture.
    if (!writePng(outDir + "/" + name, fieldPixel(0, 0), FIELD_WIDTH, FIELD_HEIGHT, frameBuffer.pitch / 2, 2)) {
        fprintf(stderr, "karvo-preview: cannot write %s/%s\n", outDir.c_str(), name.c_str());
        failures++;
    }
}

// A world's graphics set, as the game flow loads it.
static void loadWorld(int theme)
{
    loadWorldGraphics(theme);
}

// Objects and enemies in several of their states, the player in front.
static void setUpSampleActors()
{
    // One state for each of the first three gems; the rest keep what loadLevel gave them.
    int states[3] = {0, 3, 6};
    for (int i = 0; i < level.numGems && i < 3; i++)
        level.gems[i].state = states[i];
    // A changed copy of block 0 joins the list, 12 map columns (96 pixels) to the right and 24
    // pixels up, so the original stays in view as loaded. The third block is left alone too.
    if (level.numBonusBlocks >= 3) {
        level.bonusBlocks[1].state = 4;
        MapObject hit = level.bonusBlocks[0];
        hit.x += 12 * 8;
        hit.y -= 24;
        hit.state = 13;
        level.bonusBlocks[level.numBonusBlocks++] = hit;
    }
    if (level.numBricks >= 2)
        level.bricks[1].state = 2;
    if (level.numLedges >= 2)
        level.crumblingLedges[1].state = 2;
    level.flyingGems[0] = FlyingGem{9 * 8 + 8, 70.0, -1.0};
    level.flyingGems[1] = FlyingGem{9 * 8 + 14, 80.0, -1.0};
    // Dealt out in turn: enemy 0 gets frame 21, enemy 7 frame 3, and a ninth would start again at
    // 21.
    static const int frames[] = {21, 2, 24, 0, 22, 23, 1, 3};
    for (int i = 0; i < level.numEnemies; i++)
        level.enemies[i].frame = frames[i % 8];
    // Copied after the loop so that every field not set below holds a loaded enemy's value. It
    // lands at column 27, x 216.
    EnemyRecord item = level.enemies[0];
    item.x = 27 * 8;
    item.y = 100;
    item.type = 7;
    item.mode = 3;
    item.frame = 1;
    appendEnemy(level, item);
    player.playerX = 100;
    // The sample's ground has its top at row 21, which is y 168; a sprite 24 high stands on it at
    // y 144.
    player.playerY = 168 - 24;
    player.playerFrame = 1;
    previewStage.game.powerLevel = 0;
}

// Every frame of the player, the enemies and the objects on the world's background.
static void drawSpriteParade()
{
    lockFrameBuffer();
    copyField(backgroundFrames[0] + 200, BACKGROUND_WIDTH);
    // Two rows of ten, 26 pixels apart so that the 24-pixel sprites do not touch: frame 13 goes to
    // x 82, y 30.
    for (int f = 0; f < 20; f++)
        drawSprite(playerFrames[f], 4 + (f % 10) * 26, 4 + (f / 10) * 26, 24, 24);
    drawSprite(playerFrames[25], 272, 4, 24, 24);
    drawSprite(playerFrames[35], 272, 30, 24, 24);
    for (int k = 0; k < 8; k++)
        for (int f = 0; f < 10; f++) {
            // Each kind has 40 frames in enemyFrames. Columns 0 to 4 show its frames 0 to 4,
            // columns 5 to 9 its frames 20 to 24.
            int frame = f < 5 ? f : 15 + f;
            drawSprite(enemyFrames[40 * k + frame], 4 + f * 26, 60 + k * 20, 24, 18);
        }
    for (int f = 0; f < 10; f++)
        drawSprite(gemFrames[f], 4 + f * 18, 222, 16, 16);
    drawSprite(flyingGemFrame, 190, 226, 8, 8);
    for (int f = 0; f < 19; f++)
        drawSprite(bonusBlockFrames[f], 268 + (f % 2) * 26, 60 + (f / 2) * 17, 24, 16);
    // These rows grow upwards from y 222, so frame 4 stands at y 188.
    for (int f = 0; f < 5; f++)
        drawSprite(brickFrames[f], 204 + (f % 2) * 26, 222 - (f / 2) * 17 - 0, 24, 16);
    for (int f = 0; f < 6; f++)
        drawSprite(ledgeFrames[f], 268 + (f % 3) * 17, 224 + (f / 3) * 9 - 9, 16, 8);
    unlockFrameBuffer();
}

// Pictures as stored, for a close look at the sheets.
static void writeSheets()
{
    struct Sheet { const char *file; int w, h; int scale; };
    // Width and height must match the stored picture, since loadPicture is told only their
    // product. The last number is how much the PNG is enlarged.
    static const Sheet sheets[] = {
        {"Pexel1", 320, 80, 3}, {"Snow1", 320, 80, 3}, {"CavePex1", 320, 80, 3}, {"TitlePex1", 320, 80, 3},
        {"LavaPex1", 320, 80, 3}, {"Sprites1", 320, 200, 3}, {"objects", 320, 80, 3}, {"SnowObj", 320, 80, 3},
        {"CaveObj", 320, 80, 3}, {"TitleObj", 320, 80, 3}, {"LavaObj", 320, 80, 3},
        {"MountainsWater1", 960, 185, 1}, {"MountainsWater2", 960, 185, 1}, {"MountainsLava", 960, 185, 1},
        {"MountainsSnow", 960, 230, 1}, {"Cave2", 960, 230, 1}, {"Cave3", 960, 230, 1}, {"Water1_0", 960, 45, 1},
        {"Water2_0", 960, 45, 1}, {"Lava00", 960, 45, 1}, {"Wolken1", 640, 23, 2}, {"Wolken2", 640, 42, 2},
        {"HallOfFame", 320, 240, 2}, {"GameOver", 320, 240, 2}, {"LevelCompleted", 320, 240, 2},
    };
    // One buffer for all sheets, each overwriting the last. The largest entry, 960 x 230, fits; a
    // bigger one needs a bigger buffer.
    static std::vector<uint16_t> pixels(960 * 240);
    for (const Sheet &s : sheets) {
        loadPicture(("Data\\" + std::string(s.file) + ".tga").c_str(), s.w * s.h, pixels.data());
        if (!writePng(outDir + "/sheet-" + s.file + ".png", pixels.data(), s.w, s.h, s.w, s.scale))
            failures++;
    }
}

// Draws and writes every review sheet.
int main(int argc, char **argv)
{
    const char *usage = "usage: karvo-preview DIR [--sheets]   (run in the game folder)\n";
    if (argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
        fputs(usage, stdout);
        return 0;
    }
    // An option where the folder goes is a mistake, not a folder to make.
    if (argc < 2 || argc > 3 || argv[1][0] == '-' || (argc == 3 && strcmp(argv[2], "--sheets") != 0)) {
        fputs(usage, stderr);
        return 2;
    }
    outDir = argv[1];
    std::error_code failed;
    // An existing folder is no error here, so repeated runs into the same place work. Only the
    // error code and the directory test decide, not the return value.
    std::filesystem::create_directories(outDir, failed);
    if (failed || !std::filesystem::is_directory(outDir)) {
        fprintf(stderr, "karvo-preview: cannot make the folder %s: %s\n", argv[1],
                failed ? failed.message().c_str() : "a file of that name is in the way");
        return 1;
    }
    if (!setupDisplay(false)) {
        fprintf(stderr, "karvo-preview: no display\n");
        return 1;
    }
    loadStartupGraphics();

    std::vector<uint8_t> block = sampleLevelBlock();
    // World 4 is not drawn. The numbers are also used in the file names.
    static const int worlds[] = {0, 1, 2, 3, 5, 6, 7};
    for (int theme : worlds) {
        loadWorld(theme);
        loadLevel(level, previewStage.random, block.data(), (int32_t)block.size());
        // Has to follow loadLevel, because it edits the records and counts that the load has just
        // filled.
        setUpSampleActors();
        camera = Camera{};
        camera.backgroundScroll = 120;
        camera.cloudScroll[0] = 40;
        camera.cloudScroll[1] = 170;
        // The loop leaves tilePhase at 1, and the later drawings of this world keep it.
        for (int phase = 0; phase < 2; phase++) {
            camera.tilePhase = phase;
            drawLevelScene(previewStage);
        }
        // The powered form beside the small one, drawn by the same blitter.
        previewStage.game.powerLevel = 1;
        // The small sprite drawn below covers x 100 to 123, so the powered player is moved clear
        // of it to 130.
        player.playerX = 130;
        player.playerFrame = 5;
        drawLevelScene(previewStage);
        // The tile picture is drawn from the same stage, so the small player is put back first.
        previewStage.game.powerLevel = 0;
        player.playerX = 100;
        player.playerFrame = 1;
        // Sprite and text go straight into the frame buffer, so they have to come after the scene,
        // which would paint over them.
        lockFrameBuffer();
        drawSprite(playerFrames[1], 100, 168 - 24 + 30, 24, 24);
        drawText("TIME    BONUS   SCORE", -255, 4, textColour);
        drawText("  69      00    00000", -255, 14, dimTextColour);
        unlockFrameBuffer();
        savePlayField("world" + std::to_string(theme) + "-scene.png");
        // Column 48 at 8 pixels a column scrolls to x 384, where the catalogue begins.
        camera.scrollX = 8.0 * CATALOGUE_COLUMN;
        drawLevelScene(previewStage);
        savePlayField("world" + std::to_string(theme) + "-tiles.png");
        drawSpriteParade();
        savePlayField("world" + std::to_string(theme) + "-sprites.png");
    }

    // The title scene on the real title map when it exists, else on the sample.
    loadWorld(3);
    if (titleMap && titleMapLength > 0)
        loadLevel(level, previewStage.random, titleMap, titleMapLength);
    else
        loadLevel(level, previewStage.random, block.data(), (int32_t)block.size());
    camera = Camera{};
    // Only the state after the thirtieth drawing is saved.
    for (int i = 0; i < 30; i++)
        drawTitleScene(previewStage, 0.0);
    savePlayField("title-scene.png");
    lockFrameBuffer();
    // Blended onto the title scene still in the buffer, which is why that scene is saved before
    // this.
    blendField(hallOfFamePicture, 320);
    unlockFrameBuffer();
    savePlayField("title-halloffame.png");
    // Blending changes the buffer itself, so each overlay gets a newly drawn scene; otherwise the
    // second would lie on top of the first.
    for (const uint16_t *overlay : {gameOverPicture, levelCompletedPicture}) {
        loadWorld(0);
        loadLevel(level, previewStage.random, block.data(), (int32_t)block.size());
        drawLevelScene(previewStage);
        lockFrameBuffer();
        blendField(overlay, 320);
        unlockFrameBuffer();
        savePlayField(overlay == gameOverPicture ? "overlay-gameover.png" : "overlay-levelcompleted.png");
    }

    // The opening screen of every stage built so far, in its own world.
    for (int stage = 1; stage <= STAGE_COUNT; stage++) {
        const StageEntry &e = stageTable[stage];
        // A stage without a block has nothing to load and gets no picture.
        if (!e.block)
            continue;
        loadWorld(e.theme);
        loadLevel(level, previewStage.random, e.block, e.length);
        // Camera and player start anew for each stage, so no picture depends on the one before it.
        camera = Camera{};
        player = Player{};
        player.playerX = 40;
        player.playerY = 150;
        drawLevelScene(previewStage);
        char name[32];
        snprintf(name, sizeof name, "stage%02d.png", stage);
        savePlayField(name);
    }

    // The argument check has let through no third argument other than --sheets, so the count is
    // enough.
    if (argc == 3)
        writeSheets();
    return failures ? 1 : 0;
}
