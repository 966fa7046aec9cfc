// Enemy movement by mode, their own map and object probes, and the player's
// contacts with them: stomps, power-ups and deaths.
#include "gameplay/enemies.h"
#include <cmath>

// Appends a record; a full table drops it.
bool appendEnemy(Level &level, const EnemyRecord &record)
{
    if (level.numEnemies >= MAX_ENEMIES)
        return false;
    level.enemies[level.numEnemies++] = record;
    return true;
}

// To an enemy, deadly tiles are ground and exits are air.
static bool cellBlocksEnemy(const Level &level, int32_t column, int32_t row)
{
    TileClass c = tileClassAt(level, column, row);
    return c == TileClass::Solid || c == TileClass::Deadly;
}

// The animated deadly surface (tiles 8-11) under its front turns an enemy back.
static bool deadlySurface(const Level &level, int32_t column, int32_t row)
{
    uint8_t t = tileAt(level, column, row);
    return t >= 8 && t <= 11;
}

// A side of the body: the surface under the front column, then three cells.
static bool sideBlocked(const Level &level, int32_t column, int32_t row)
{
    return deadlySurface(level, column, row + 3) || cellBlocksEnemy(level, column, row) ||
           cellBlocksEnemy(level, column, row + 1) || cellBlocksEnemy(level, column, row + 2);
}

struct EnemySenses {
    bool below, right, left;   // true = Solid
};

// Map probes, then the solid objects, around one record.
static EnemySenses senseEnemy(const Level &level, const EnemyRecord &e)
{
    EnemySenses s;
    int32_t col = (int32_t)(e.x / 8), row = (int32_t)(e.y / 8);
    s.below = cellBlocksEnemy(level, col, row + 3) || cellBlocksEnemy(level, col + 1, row + 3) ||
              cellBlocksEnemy(level, col + 2, row + 3);
    s.right = sideBlocked(level, (int32_t)((e.x + e.width) / 8), row);
    s.left = sideBlocked(level, col, row);

    double x = e.x, y = e.y;
    IndexRange near = bricksNear(level, x, 32);
    for (int i = near.first; i < near.end; i++) {
        const MapObject &o = level.bricks[i];
        if (o.state >= 5)
            continue;
        double b = o.x;
        if (x - 16 <= b && b <= x + 16 && o.y - 24 <= y && y <= o.y)
            s.below = true;
        if (std::fabs(x - b) < 24 && std::fabs(y - o.y) < e.height)
            s.right = s.left = true;
    }
    BonusRanges nearBlocks = bonusBlocksNear(level, x, 32);
    for (int r = 0; r < nearBlocks.count; r++) {
        for (int i = nearBlocks.runs[r].first; i < nearBlocks.runs[r].end; i++) {
            const MapObject &o = level.bonusBlocks[i];
            double b = o.x;
            if (std::fabs(x - b) < 12 && std::fabs(y + 18 - o.y) < 8)
                s.below = true;
            if (x + 20 <= b && b <= x + 24 && o.y - 6 <= y && y <= o.y)
                s.right = true;
            if (x - 24 <= b && b <= x - 20 && o.y - 6 <= y && y <= o.y + 16)
                s.left = true;
        }
    }
    for (int i = 0; i < level.numLedges; i++) {
        const MapObject &o = level.crumblingLedges[i];
        if (o.state >= 5)
            continue;
        double b = o.x;
        if (x - 14 <= b && b <= x + 8 && o.y - 24 <= y && y <= o.y)
            s.below = true;
    }
    return s;
}

// Walkers and items turn round with their facing.
static void turnWalker(EnemyRecord &e)
{
    e.dx = -e.dx;
    e.frame = e.frame >= 20 ? e.frame - 20 : e.frame + 20;
}

// Falls at up to 4 pixels per frame; gone once below the screen.
static void fall(EnemyRecord &e)
{
    if (e.dy < 4.0)
        e.dy += 0.25;
    if (e.y > 240) {
        e.frame = 0;
        e.alive = 0;
    }
}

// Walkers and power-up items: turn at walls, walk back at edges, drop after 5 frames in the air.
static void moveWalker(EnemyRecord &e, const EnemySenses &s)
{
    if ((s.left || s.right) && e.airTime <= 5)
        turnWalker(e);
    if (s.below) {
        e.airTime = 0;
        return;
    }
    e.airTime++;
    if (e.airTime > 5)
        fall(e);
    else
        turnWalker(e);
}

// Flyers keep their height and turn at walls; a stomped one drops.
static void moveFlyer(EnemyRecord &e, const EnemySenses &s)
{
    if (s.left || s.right) {
        e.dx = -e.dx;
        e.frame = e.frame < 20 ? 20 : 0;
    }
    if (e.airTime > 5) {
        if (e.dy < 4.0)
            e.dy += 0.25;
        if (e.y > 240) {
            e.frame = 0;
            e.alive = 0;
            e.dy = 0;
        }
    }
}

// Steps the walking frames of the living, then moves every record.
void updateEnemies(StageState &st)
{
    Level &level = st.level;
    if (st.enemyAnimTick % 10 == 0) {
        for (int i = 0; i < level.numEnemies; i++) {
            EnemyRecord &e = level.enemies[i];
            if (!e.alive)
                continue;
            e.frame = e.frame < 20 ? (e.frame + 1) % 4 : 20 + (e.frame - 19) % 4;
        }
    }
    for (int i = 0; i < level.numEnemies; i++) {
        EnemyRecord &e = level.enemies[i];
        EnemySenses s = senseEnemy(level, e);
        switch (e.mode) {
        case MODE_WALKER:
        case MODE_POWER_UP: moveWalker(e, s); break;
        case MODE_BOUNCER:
            e.y = e.baseY - bounceTable[e.phase];
            e.phase = (e.phase + 1) % 320;
            break;
        case MODE_FLYER: moveFlyer(e, s); break;
        }
        e.x += e.dx;
        e.y += e.dy;
    }
    st.enemyAnimTick++;
}

// The power-up item is taken: points, the powered form, the upgrade sound.
static void pickUpPowerUp(StageState &s, EnemyRecord &e)
{
    s.game.score += 200;
    s.game.powerLevel += 1;
    e.alive = 0;
    e.frame = 4;
    e.dx = 0;
    playEffect(s, EFFECT_UPGRADE, 28, 8000);
    playEffect(s, EFFECT_UPGRADE, 30, 8000);
}

// Stomps from above, pick-ups and deadly touches, in table order.
void touchEnemies(StageState &s)
{
    Player &player = s.player;
    Level &level = s.level;
    double P = player.playerX + s.camera.scrollX, Y = player.playerY;
    for (int i = 0; i < level.numEnemies; i++) {
        EnemyRecord &e = level.enemies[i];
        if (std::fabs(Y + 16 - e.y) < 8 && player.playerDy > 0 && std::fabs(e.x - P) < 20 && e.alive &&
            e.stompable == 0) {
            if (e.mode == MODE_POWER_UP) {
                pickUpPowerUp(s, e);
                continue;
            }
            e.dx = 0;
            e.alive = 0;
            e.frame = e.frame < 20 ? 4 : 24;
            if (e.mode == MODE_FLYER)
                e.airTime = 6;
            player.playerDy = s.keys.up ? -3.0 : -2.0;
            s.game.score += 100;
            playEffect(s, EFFECT_SMASH, 28, 5000);
            playEffect(s, EFFECT_SMASH, 30, 5000);
            continue;
        }
        if (std::fabs(e.x - P) < 20 && std::fabs(e.y - Y) < 16 && e.alive) {
            if (e.mode == MODE_POWER_UP)
                pickUpPowerUp(s, e);
            else
                s.ticks.dying = 1;
        }
    }
}
