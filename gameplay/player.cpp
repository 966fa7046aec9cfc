// Player movement: the four probes, the solid objects, speed, jumps, gravity,
// the camera and the sprite frame.
#include "gameplay/player.h"
#include "gameplay/contact.h"

// Strongest class of a group of cells: solid, then deadly, then exit.
static TileClass strongestClass(const Level &level, const int32_t *offsets, int count, bool exitCounts)
{
    bool deadly = false, exit = false;
    for (int i = 0; i < count; i++) {
        TileClass c = tileClassTable[mapByte(level, offsets[i])];
        if (c == TileClass::Solid)
            return TileClass::Solid;
        deadly |= c == TileClass::Deadly;
        exit |= c == TileClass::Exit;
    }
    if (deadly)
        return TileClass::Deadly;
    if (exit && exitCounts)
        return TileClass::Exit;
    return TileClass::Free;
}

// Row correction of the probes just above the map; adj is 0, 1 or 3.
static int32_t probeRowAdjust(double y)
{
    return (y < -16 ? 2 : 0) + (y < -8 ? 1 : 0);
}

// Three cells under the feet; exit tiles count as free here.
TileClass feetProbe(const StageState &s, double x, double y)
{
    if (y < -24)
        return TileClass::Free;
    int32_t q = (int32_t)(s.camera.scrollX / 8);
    int32_t c = (int32_t)((x + 4) / 8) + q;
    int32_t r = (int32_t)(y / 8) + 3 + probeRowAdjust(y);
    int32_t cells[3] = {25 * c + r, 25 * (c + 1) + r, 25 * (c + 2) + r};
    return strongestClass(s.level, cells, 3, false);
}

// Three cells at the head.
TileClass headProbe(const StageState &s, double x, double y)
{
    if (y < -24)
        return TileClass::Free;
    int32_t q = (int32_t)(s.camera.scrollX / 8);
    int32_t c = (int32_t)(x / 8) + q;
    int32_t r = (int32_t)((y - 20) / 8) + 3 + probeRowAdjust(y);
    int32_t cells[3] = {25 * c + r, 25 * (c + 1) + r, 25 * (c + 2) + r};
    return strongestClass(s.level, cells, 3, true);
}

// Two cells of one column beside the body.
TileClass wallProbe(const StageState &s, double x, double y)
{
    if (y < -24)
        return TileClass::Free;
    int32_t q = (int32_t)(s.camera.scrollX / 8);
    int32_t c = (int32_t)(x / 8) + q + 3;
    int32_t r = (int32_t)(y / 8) + probeRowAdjust(y);
    int32_t cells[2] = {25 * c + r + 1, 25 * c + r + 2};
    return strongestClass(s.level, cells, 2, true);
}

// Sub-tile offset of the camera, added to the player's x for the map probes.
static int32_t cameraTileOffset(const StageState &s)
{
    return (int32_t)s.camera.scrollX % 8;
}

// Bricks and bonus blocks share the ground and head tests.
static void probeBlockTopAndBottom(Player &player, const MapObject &o, double s)
{
    double X = player.playerX, Y = player.playerY;
    if (inSpan(X, s, STAND_ON_BLOCK_X) && inSpan(o.y, Y, TOP_UNDER_FEET_Y))
        player.belowClass = TileClass::Solid;
    if (inSpan(X, s, HEAD_UNDER_BLOCK_X) && inSpan(Y, o.y, HEAD_UNDER_BLOCK_Y))
        player.aboveClass = TileClass::Solid;
}

// A standing ledge under the feet, as the ground probe sees it.
static bool ledgeUnderfoot(const Player &player, const MapObject &o, double s)
{
    double X = player.playerX, Y = player.playerY;
    return o.state < 5 && inSpan(X, s, STAND_ON_LEDGE_X) && inSpan(o.y, Y, TOP_UNDER_FEET_Y);
}

// The solid objects override the map probes.
static void probeObjects(StageState &st)
{
    Player &player = st.player;
    const Level &level = st.level;
    const double scrollX = st.camera.scrollX;
    double X = player.playerX, Y = player.playerY;
    IndexRange near = bricksNear(level, X + scrollX, 32);
    for (int i = near.first; i < near.end; i++) {
        const MapObject &o = level.bricks[i];
        if (o.state >= 5)
            continue;
        double s = o.x - scrollX;
        probeBlockTopAndBottom(player, o, s);
        if (inSpan(X, s, BRICK_ON_THE_RIGHT_X) && inSpan(Y, o.y, BESIDE_BRICK_Y))
            player.rightClass = TileClass::Solid;
        if (inSpan(X, s, BRICK_ON_THE_LEFT_X) && inSpan(Y, o.y, BESIDE_BRICK_Y))
            player.leftClass = TileClass::Solid;
    }
    BonusRanges nearBlocks = bonusBlocksNear(level, X + scrollX, 32);
    for (int r = 0; r < nearBlocks.count; r++) {
        for (int i = nearBlocks.runs[r].first; i < nearBlocks.runs[r].end; i++) {
            const MapObject &o = level.bonusBlocks[i];
            double s = o.x - scrollX;
            probeBlockTopAndBottom(player, o, s);
            if (inSpan(X, s, BLOCK_ON_THE_RIGHT_X) && inSpan(Y, o.y, BESIDE_BLOCK_Y))
                player.rightClass = TileClass::Solid;
            if (inSpan(X, s, BLOCK_ON_THE_LEFT_X) && inSpan(Y, o.y, BESIDE_BLOCK_Y))
                player.leftClass = TileClass::Solid;
        }
    }
    for (int i = 0; i < level.numLedges; i++)
        if (ledgeUnderfoot(player, level.crumblingLedges[i], level.crumblingLedges[i].x - scrollX))
            player.belowClass = TileClass::Solid;
}

void crumbleLedgesUnderfoot(StageState &st)
{
    Level &level = st.level;
    for (int i = 0; i < level.numLedges; i++) {
        MapObject &o = level.crumblingLedges[i];
        if (o.state == 0 && ledgeUnderfoot(st.player, o, o.x - st.camera.scrollX))
            o.state = 1;
    }
}

// Classifies the player's surroundings: feet, head, right and left.
void probePlayer(StageState &s)
{
    Player &player = s.player;
    double x0 = player.playerX + cameraTileOffset(s);
    double y = player.playerY;
    player.belowClass = feetProbe(s, x0, y);
    player.aboveClass = headProbe(s, x0, y);
    // Ground only where the map is solid under both shifted probes.
    if (player.belowClass == TileClass::Solid &&
        (feetProbe(s, x0 + 2, y) == TileClass::Free || feetProbe(s, x0 - 2, y) == TileClass::Free))
        player.belowClass = TileClass::Free;
    player.rightClass = wallProbe(s, x0, y);
    player.leftClass = wallProbe(s, x0 - 26, y);
    probeObjects(s);
}

// Horizontal speed in quarter steps and the jump, every 8th input tick.
void playerInputStep(StageState &s)
{
    Player &player = s.player;
    StageTicks &ticks = s.ticks;
    if (ticks.dying || ticks.inputTick % 8 != 0)
        return;
    bool left = s.keys.left, right = s.keys.right, up = s.keys.up;
    ticks.directionHeld = left || right;
    if (right && player.playerDx < 1.25)
        player.playerDx += 0.25;
    else if (left && player.playerDx > -1.25)
        player.playerDx -= 0.25;
    if (!left && !right) {
        if (player.playerDx < 0)
            player.playerDx += 0.25;
        else if (player.playerDx > 0)
            player.playerDx -= 0.25;
    }
    ticks.upHeldBefore = up;
    if (up && player.belowClass == TileClass::Solid && ticks.jumpArmed) {
        ticks.jumpArmed = 0;
        player.playerDy = -3.0;
        ticks.gravityTick = 0;
        player.playerFrame = PLAYER_AIR_RIGHT;
        playEffect(s, EFFECT_JUMP, 28, 6000);
    }
}

// Gravity, landing, walls and ceiling.
static void applyContacts(StageState &s)
{
    Player &player = s.player;
    const StageTicks &ticks = s.ticks;
    if (ticks.gravityTick % 7 == 0 && player.belowClass == TileClass::Free && player.playerDy < 4.0)
        player.playerDy += 0.5;
    if (player.belowClass == TileClass::Solid) {
        if (player.playerDy > 0)
            player.playerDy = 0;
        player.playerY = 8 * (int32_t)(player.playerY / 8);
        probePlayer(s);
        crumbleLedgesUnderfoot(s);
    }
    if (player.rightClass == TileClass::Solid && player.playerDx > 0)
        player.playerDx = 0;
    if (player.leftClass == TileClass::Solid && player.playerDx < 0)
        player.playerDx = 0;
    if (player.aboveClass == TileClass::Solid && player.playerDy < 0)
        player.playerDy = 1.0;
}

// Horizontal move; the camera follows right of 160 and left of 32.
static void moveAndScroll(StageState &s)
{
    Camera &camera = s.camera;
    double &x = s.player.playerX, &dx = s.player.playerDx;
    if (x > 295 && dx > 0)
        dx = 0;
    else
        x += dx;

    int32_t edgeColumn = (int32_t)camera.scrollX / 8 + 40;
    if (x > 160 && tileAt(s.level, edgeColumn, 0) != END_MARKER_TILE) {
        x -= dx;
        camera.scrollX += dx;
        camera.cloudScroll[0] += 0.5;
        camera.cloudScroll[1] += 0.25;
        camera.backgroundScroll += dx / 6;
    }

    if (x < 32) {
        if (dx < 0) {
            if (camera.scrollX > 0) {
                x -= dx;
                camera.scrollX += dx;
            }
            if (camera.scrollX <= 0) {
                // at the left end of the stage the player moves on alone
                camera.scrollX = 0;
                if (x <= 0) {
                    dx = 0;
                    x = 0;
                } else {
                    x += dx;
                }
                return;
            }
        }
        if (camera.scrollX > 16)
            camera.backgroundScroll += dx * 0.25;
    }
}

// Walk cycle ping-pong over first..first+2: 2, 3, 2, 1, 2, 3 ...
static void stepWalkCycle(StageState &s, int32_t first)
{
    StageTicks &ticks = s.ticks;
    int32_t &f = s.player.playerFrame;
    if (f < first || f > first + 2) {
        f = first;
        ticks.walkStep = 1;
    } else if (f == first) {
        ticks.walkStep = 1;
    } else if (f == first + 2) {
        ticks.walkStep = -1;
    }
    f += ticks.walkStep;
}

// Sprite frame from speed, keys and ground.
static void chooseFrame(StageState &s)
{
    const Player &player = s.player;
    const StageTicks &ticks = s.ticks;
    bool left = s.keys.left, right = s.keys.right;
    bool airborne = player.belowClass == TileClass::Free;
    int32_t &f = s.player.playerFrame;
    if (player.playerDx == 0 && player.playerDy == 0 && !ticks.dying)
        f = f < 5 ? PLAYER_STAND_RIGHT : PLAYER_STAND_LEFT;
    if (player.playerDx > 0 && ticks.walkTick % 14 == 0 && !airborne)
        stepWalkCycle(s, 1);
    if (player.playerDx < 0 && ticks.walkTick % 14 == 0 && !airborne)
        stepWalkCycle(s, 6);
    if (ticks.dying)
        return;
    if (left && !right && player.playerDx > 0)
        f = 8;
    if (right && player.playerDx < 0)
        f = 3;
    if (airborne)
        f = f < 5 ? PLAYER_AIR_RIGHT : PLAYER_AIR_LEFT;
    if (left && airborne)
        f = PLAYER_AIR_LEFT;
    if (right && airborne)
        f = PLAYER_AIR_RIGHT;
}

// After the input step and the clock: a short hop when Up is let go early,
// then contacts, the move and the frame.
void playerMoveStep(StageState &s)
{
    Player &player = s.player;
    StageTicks &ticks = s.ticks;
    Camera &camera = s.camera;
    if (!s.keys.up) {
        if (player.playerDy < -1.0 && !ticks.dying)
            player.playerDy = -1.0;
        ticks.jumpArmed = 1;
    }
    if (!ticks.dying)
        applyContacts(s);
    moveAndScroll(s);
    // The far background follows right at 1/6 and left at 1/4 of the camera's
    // moves; it must stay inside its 960-pixel picture however the player roams.
    if (camera.backgroundScroll < 0)
        camera.backgroundScroll = 0;
    if (camera.backgroundScroll > BACKGROUND_SCROLL_MAX)
        camera.backgroundScroll = BACKGROUND_SCROLL_MAX;
    player.playerY += player.playerDy;
    chooseFrame(s);
}

// Deadly tile under the feet or at the middle of the body (below the top rows only).
bool playerTouchesHazard(const StageState &s)
{
    const Player &player = s.player;
    if (player.playerY <= 24)
        return false;
    double x = player.playerX + cameraTileOffset(s);
    return player.belowClass == TileClass::Deadly || wallProbe(s, x - 8, player.playerY) == TileClass::Deadly ||
           wallProbe(s, x - 16, player.playerY) == TileClass::Deadly;
}
