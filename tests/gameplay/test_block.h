// Small hand-made stage blocks for the tests.
#pragma once
#include <cstdint>
#include <vector>
#include "gameplay/stage_step.h"

// A block of the stored format with a given number of columns.
struct TestBlock {
    std::vector<uint8_t> bytes;
    int entries = 0;

    // All cells start as 0; two bytes follow the last column.
    explicit TestBlock(int columns) : bytes(LEVEL_HEADER_SIZE + MAP_ROWS * columns + 2, 0) {}
    TestBlock &tile(int column, int row, int code)
    {
        // Cells lie column by column. Nothing checks the range, so column and row must lie inside
        // the block.
        bytes[LEVEL_HEADER_SIZE + MAP_ROWS * column + row] = (uint8_t)code;
        return *this;
    }
    TestBlock &row(int row, int firstColumn, int lastColumn, int code)
    {
        for (int c = firstColumn; c <= lastColumn; c++)
            tile(c, row, code);
        return *this;
    }
    TestBlock &enemy(int code, int column, int row)
    {
        // Entries are four bytes each from offset 1, in call order. The column is stored high byte
        // first: 300 becomes 1 and 44.
        uint8_t *e = bytes.data() + 1 + 4 * entries++;
        e[0] = (uint8_t)code;
        e[1] = (uint8_t)(column >> 8);
        e[2] = (uint8_t)(column & 0xFF);
        e[3] = (uint8_t)row;
        return *this;
    }
    void begin(StageState &s) { beginStage(s, bytes.data(), (int32_t)bytes.size()); }
};
