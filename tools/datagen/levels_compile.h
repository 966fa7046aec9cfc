// The level compiler: a stage written as text (legend, map grid, enemy list)
// into the stored block of a header and 25-row columns.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct CompiledLevel {
    std::vector<uint8_t> block;
    int32_t theme = 0;
    int32_t columns = 0;
    int32_t enemies = 0;
};

// Compiles one source; on failure returns false and sets error to
// "FILE:LINE:COLUMN: message".
bool compileLevelSource(const std::string &fileName, const std::string &text,
                        CompiledLevel &out, std::string &error);
