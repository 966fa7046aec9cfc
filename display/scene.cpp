// Drawing one frame of a stage or of the title map, back to front.
#include "display/scene.h"
#include "display/blit.h"
#include "display/display.h"
#include "display/picture.h"
#include "display/world.h"
#include "gameplay/stage_state.h"

int32_t sceneFrameCounter;
const int cloudRows[2] = {0, 24};

// Which kind of scene is drawn; they differ in animation, clouds, tile 6 and actors.
enum SceneKind { LEVEL_SCENE, TITLE_SCENE };

// Water and lava worlds have moving backgrounds.
static bool animatedWorld(int theme)
{
    return theme == 0 || theme == 3 || theme == 7;
}

// The far background: water and lava worlds move on one frame every 5 scenes
// in a stage; the title shows the first ten water frames, one every 10 scenes.
static void drawBackground(const Camera &camera, SceneKind kind)
{
    copyField(backgroundFrames[backgroundFrame] + (int)camera.backgroundScroll, BACKGROUND_WIDTH);
    int n = sceneFrameCounter++;
    if (kind == LEVEL_SCENE) {
        if (n % 5 == 0 && animatedWorld(loadedWorldTheme))
            backgroundFrame = (backgroundFrame + 1) % 20;
    } else if (n % 10 == 0) {
        backgroundFrame = (backgroundFrame + 1) % 10;
    }
}

// Both cloud bands; each repeats every 320 columns of scroll.
static void drawClouds(const Camera &camera)
{
    for (int i = 0; i < 2; i++)
        drawBand(cloudPictures[i] + (int)camera.cloudScroll[i] % 320, cloudHeights[i], cloudRows[i]);
}

// 41 columns by 25 rows of tiles, shifted by the scroll's sub-tile offset.
static void drawTiles(const Level &level, double scrollX, SceneKind kind)
{
    int cx = (int)scrollX;
    int c0 = (int)(scrollX * 0.125);
    int xoff = cx % 8;
    for (int r = 0; r < MAP_ROWS; r++)
        for (int k = 0; k <= 40; k++) {
            int t = tileAt(level, c0 + k, r);
            int x = 8 * k - xoff, y = 8 * r;
            if (t == 6 && kind == LEVEL_SCENE)
                drawTileBlend(t, x, y);
            else if (t >= 8 && t <= 11)
                drawTileBlendKeyed(t, x, y);
            else
                drawTileKeyed(t, x, y);
        }
}

// One object list, culled to the screen and the object's width left of it.
// A state without a frame (a collected gem, a broken brick) draws nothing.
static void drawObjects(const MapObject *list, int count, const uint16_t *frames, int frameCount, int w, int h,
                        double scrollX)
{
    int cx = (int)scrollX;
    for (int i = 0; i < count; i++) {
        const MapObject &o = list[i];
        if (o.state < 0 || o.state >= frameCount)
            continue;
        if (scrollX - w < o.x && o.x < scrollX + 320)
            drawSprite(frames + o.state * w * h, o.x - cx, (int)(o.y + 30), w, h);
    }
}

// Gems, bonus blocks, bricks, ledges and flying gems, in that order.
static void drawMapObjects(const Level &level, double scrollX)
{
    drawObjects(level.gems, level.numGems, gemFrames[0], 10, 16, 16, scrollX);
    drawObjects(level.bonusBlocks, level.numBonusBlocks, bonusBlockFrames[0], 19, 24, 16, scrollX);
    drawObjects(level.bricks, level.numBricks, brickFrames[0], 5, 24, 16, scrollX);
    drawObjects(level.crumblingLedges, level.numLedges, ledgeFrames[0], 6, 16, 8, scrollX);
    int cx = (int)scrollX;
    for (const FlyingGem &g : level.flyingGems)
        if (g.y < 200 && scrollX - 8 < g.x && g.x < scrollX + 320)
            drawSprite(flyingGemFrame, g.x - cx, (int)(g.y + 30), 8, 8);
}

// Enemies inside the window, then the player, who does not move with the camera.
static void drawActors(const StageState &s, double scrollX)
{
    const Level &level = s.level;
    int cx = (int)scrollX;
    for (int i = 0; i < level.numEnemies; i++) {
        const EnemyRecord &e = level.enemies[i];
        int slot = 40 * e.type + e.frame;
        if (slot < 0 || slot >= 8 * 40)
            continue;   // an empty entry (frame 255) has no picture
        if (scrollX - e.width < e.x && e.x < scrollX + 320 && e.y < 240)
            drawSprite(enemyFrames[slot], (int)e.x - cx, (int)e.y + 30, e.width, e.height);
    }
    const Player &player = s.player;
    int frame = (s.game.powerLevel > 0 ? 10 : 0) + player.playerFrame;
    if (frame >= 0 && frame < 36)
        drawSprite(playerFrames[frame], (int)player.playerX, (int)player.playerY + 30, 24, 24);
}

// A frame of a stage: the level loop calls it once per frame.
void drawLevelScene(const StageState &s)
{
    double scrollX = s.camera.scrollX;
    lockFrameBuffer();
    drawnTilePhase = s.camera.tilePhase;
    drawBackground(s.camera, LEVEL_SCENE);
    if (loadedWorldTheme == 0 || loadedWorldTheme == 1)
        drawClouds(s.camera);
    drawTiles(s.level, scrollX, LEVEL_SCENE);
    drawMapObjects(s.level, scrollX);
    drawActors(s, scrollX);
    unlockFrameBuffer();
}

// A frame of the title map: always clouds, no enemies and no player.
void drawTitleScene(const StageState &s, double scrollX)
{
    lockFrameBuffer();
    drawnTilePhase = s.camera.tilePhase;
    drawBackground(s.camera, TITLE_SCENE);
    drawClouds(s.camera);
    drawTiles(s.level, scrollX, TITLE_SCENE);
    drawMapObjects(s.level, scrollX);
    unlockFrameBuffer();
}
