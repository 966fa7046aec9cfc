// Gems, bonus blocks, bricks and crumbling ledges: what the player collects
// and breaks, the objects' animation, the flying gems, scores and extra lives.
#include "gameplay/objects.h"
#include "gameplay/contact.h"
#include "gameplay/enemies.h"

// Every 100th gem or bonus block gives a life.
static void extraLifeForGem(Game &figures)
{
    if (figures.nextLifeAt != 0 && figures.gemCount % figures.nextLifeAt == 0) {
        figures.lives += 1;
        figures.nextLifeAt += 100;
    }
}

static void extraLifeForBonusBlock(Game &figures)
{
    if (figures.gemCount % 100 == 0) {
        figures.lives += 1;
        figures.nextLifeAt += 100;
    }
}

// A hit block throws a gem from the first free slot, if any; returns the slot or -1.
static int launchFlyingGem(Level &level, const MapObject &block)
{
    for (int i = 0; i < FLYING_GEM_SLOTS; i++) {
        FlyingGem &g = level.flyingGems[i];
        if (g.y > 200) {
            g.x = block.x + 8;
            g.y = block.y;
            g.dy = -3.0;
            return i;
        }
    }
    return -1;
}

constexpr int32_t POWER_UP_WIDTH = 24, POWER_UP_HEIGHT = 18;

// The power-up item stands on the block, 8 pixels in, and walks off to the right.
static void releasePowerUp(Level &level, const MapObject &block)
{
    EnemyRecord item{};
    item.x = block.x + 8;
    item.y = block.y - POWER_UP_HEIGHT;
    item.dx = 0.6;
    item.dy = 0;
    item.frame = 0;
    item.width = POWER_UP_WIDTH;
    item.height = POWER_UP_HEIGHT;
    item.stompable = 0;
    item.mode = MODE_POWER_UP;
    item.type = 7;
    item.airTime = 0;
    item.alive = 1;
    appendEnemy(level, item);
}

// Gems touched, bonus blocks hit from below, bricks smashed when powered.
void collectAndHit(StageState &st)
{
    Level &level = st.level;
    Game &figures = st.game;
    const double scrollX = st.camera.scrollX;
    double X = st.player.playerX, Y = st.player.playerY;
    for (int i = 0; i < level.numGems; i++) {
        MapObject &o = level.gems[i];
        double s = o.x - scrollX;
        if (o.state < 255 && inSpan(s, X, GEM_TOUCH_X) && inSpan(o.y, Y, GEM_TOUCH_Y)) {
            figures.score += 40;
            figures.gemCount += 1;
            o.state = 255;
            extraLifeForGem(figures);
            playEffect(st, EFFECT_STAR, 29, 12000);
        }
    }
    BonusRanges nearBlocks = bonusBlocksNear(level, X + scrollX, 32);
    for (int r = 0; r < nearBlocks.count; r++) {
        for (int i = nearBlocks.runs[r].first; i < nearBlocks.runs[r].end; i++) {
            MapObject &o = level.bonusBlocks[i];
            double s = o.x - scrollX;
            if (o.state < 10 && inSpan(s, X, BLOCK_HIT_X) && inSpan(o.y, Y, BLOCK_HIT_Y) && st.player.playerDy <= 0) {
                figures.score += 90;
                figures.gemCount += 1;
                o.state = 10;
                extraLifeForBonusBlock(figures);
                playEffect(st, EFFECT_STAR, 29, 12000);
                launchFlyingGem(level, o);
                if (o.flag == 1)
                    releasePowerUp(level, o);
            }
        }
    }
    if (figures.powerLevel <= 0)
        return;
    IndexRange near = bricksNear(level, X + scrollX, 32);
    for (int i = near.first; i < near.end; i++) {
        MapObject &o = level.bricks[i];
        double s = o.x - scrollX;
        if (o.state == 0 && inSpan(s, X, BRICK_SMASH_X) && inSpan(Y, o.y, BRICK_SMASH_Y) && st.player.playerDy <= 0) {
            o.state = 1;
            figures.score += 40;
            playEffect(st, EFFECT_CRUMBLE, 28, 3000);
        }
    }
}

// Idle cycles, breaking and crumbling every 8 frames; the hit blocks every 3.
void animateObjects(Level &level, Camera &camera, int32_t frameTick)
{
    if (frameTick % 8 == 0) {
        for (int i = 0; i < level.numGems; i++) {
            MapObject &o = level.gems[i];
            if (o.state < 255)
                o.state = (o.state + 1) % 10;
        }
        for (int i = 0; i < level.numBricks; i++) {
            MapObject &o = level.bricks[i];
            if (o.state > 0 && o.state < 5)
                o.state += 1;
        }
        for (int i = 0; i < level.numBonusBlocks; i++) {
            MapObject &o = level.bonusBlocks[i];
            if (o.state < 8)
                o.state = (o.state + 1) % 8;
            else if (o.state < 18)
                o.state += 1;
        }
        camera.tilePhase = (camera.tilePhase + 1) % 4;
        for (int i = 0; i < level.numLedges; i++) {
            MapObject &o = level.crumblingLedges[i];
            if (o.state > 0 && o.state < 5)
                o.state += 1;
        }
    }
    if (frameTick % 3 == 0) {
        for (int i = 0; i < level.numBonusBlocks; i++) {
            MapObject &o = level.bonusBlocks[i];
            if (o.state >= 10 && o.state < 18)
                o.state += 1;
        }
    }
}

// Flying gems rise, slow, and fall out of sight.
void moveFlyingGems(Level &level)
{
    for (FlyingGem &g : level.flyingGems) {
        if (g.y < 200) {
            if (g.dy < 8)
                g.dy += 0.2;
            g.y += g.dy;
        }
    }
}
