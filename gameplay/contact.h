// Where the player and a block, brick, ledge or gem touch: each contact is a
// span of one position measured from another (the object's screen x from the
// player's, the player's y from the object's top, ...), ends included.
#pragma once

struct Span {
    double from, to;
};

// base + from <= value <= base + to, computed as the game always has.
inline bool inSpan(double value, double base, Span span)
{
    return base + span.from <= value && value <= base + span.to;
}

// The player's x against a block's or brick's screen x, and the block's top
// against the player's y: standing on it.
inline constexpr Span STAND_ON_BLOCK_X = {-18, 18};
inline constexpr Span STAND_ON_LEDGE_X = {-18, 10};
inline constexpr Span TOP_UNDER_FEET_Y = {20, 24};
// The player's x against a block's x, and the player's y against the block's
// top: the head under the block.
inline constexpr Span HEAD_UNDER_BLOCK_X = {-17, 18};
inline constexpr Span HEAD_UNDER_BLOCK_Y = {0, 12};
// The player's x against the x of a brick or block on the right or the left,
// and the player's y against its top: the body beside it.
inline constexpr Span BRICK_ON_THE_RIGHT_X = {-20, 2};
inline constexpr Span BRICK_ON_THE_LEFT_X = {1, 19};
inline constexpr Span BESIDE_BRICK_Y = {-22, 11};
inline constexpr Span BLOCK_ON_THE_RIGHT_X = {-20, 2};
inline constexpr Span BLOCK_ON_THE_LEFT_X = {0, 19};
inline constexpr Span BESIDE_BLOCK_Y = {-23, 11};
// A gem's x and top against the player's x and y: picked up.
inline constexpr Span GEM_TOUCH_X = {-16, 18};
inline constexpr Span GEM_TOUCH_Y = {-10, 26};
// A bonus block's x and top against the player's x and y: hit from below.
inline constexpr Span BLOCK_HIT_X = {-24, 18};
inline constexpr Span BLOCK_HIT_Y = {-14, 12};
// A brick's x against the player's x, the player's y against the brick's top:
// smashed by a powered player's head.
inline constexpr Span BRICK_SMASH_X = {-16, 16};
inline constexpr Span BRICK_SMASH_Y = {8, 16};
