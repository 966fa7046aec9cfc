// Gems, bonus blocks, bricks and crumbling ledges: what the player collects
// and breaks, the objects' animation, the flying gems, scores and extra lives.
#include "gameplay/objects.h"
#include "gameplay/enemies.h"

// Every 100th gem or bonus block gives a life.
static void extraLifeForGem(Game &game)
{
    if (game.nextLifeAt != 0 && game.gemCount % game.nextLifeAt == 0) {
        game.lives += 1;
        game.nextLifeAt += 100;
    }
}

static void extraLifeForBonusBlock(Game &game)
{
    if (game.gemCount % 100 == 0) {
        game.lives += 1;
        game.nextLifeAt += 100;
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

// The power-up item stands on the block, 8 pixels in, and walks off to the right.
static void releasePowerUp(Level &level, const MapObject &block)
{
    EnemyRecord item{};
    item.x = block.x + 8;
    item.y = block.y - 18;
    item.dx = 0.6;
    item.dy = 0;
    item.frame = 0;
    item.width = 24;
    item.height = 18;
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
    Game &game = st.game;
    const double scrollX = st.camera.scrollX;
    double X = st.player.playerX, Y = st.player.playerY;
    for (int i = 0; i < level.numGems; i++) {
        MapObject &o = level.gems[i];
        double s = o.x - scrollX;
        if (o.state < 255 && X - 16 <= s && s <= X + 18 && Y - 10 <= o.y && o.y <= Y + 26) {
            game.score += 40;
            game.gemCount += 1;
            o.state = 255;
            extraLifeForGem(game);
            playEffect(st, EFFECT_STAR, 29, 12000);
        }
    }
    BonusRanges nearBlocks = bonusBlocksNear(level, X + scrollX, 32);
    for (int r = 0; r < nearBlocks.count; r++) {
        for (int i = nearBlocks.runs[r].first; i < nearBlocks.runs[r].end; i++) {
            MapObject &o = level.bonusBlocks[i];
            double s = o.x - scrollX;
            if (o.state < 10 && X - 24 <= s && s <= X + 18 && Y - 14 <= o.y && o.y <= Y + 12 && st.player.playerDy <= 0) {
                game.score += 90;
                game.gemCount += 1;
                o.state = 10;
                extraLifeForBonusBlock(game);
                playEffect(st, EFFECT_STAR, 29, 12000);
                launchFlyingGem(level, o);
                if (o.flag == 1)
                    releasePowerUp(level, o);
            }
        }
    }
    if (game.powerLevel <= 0)
        return;
    IndexRange near = bricksNear(level, X + scrollX, 32);
    for (int i = near.first; i < near.end; i++) {
        MapObject &o = level.bricks[i];
        double s = o.x - scrollX;
        if (o.state == 0 && X - 16 <= s && s <= X + 16 && o.y + 8 <= Y && Y <= o.y + 16 && st.player.playerDy <= 0) {
            o.state = 1;
            game.score += 40;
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
