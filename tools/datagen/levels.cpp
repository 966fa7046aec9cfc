// The "levels" kind: compiles assets/levels (stage01.txt .. stage19.txt and
// title.txt) into one C++ source holding the built-in blocks and stageTable.
#include <cstdio>
#include <fstream>
#include <sstream>
#include "tools/datagen/datagen.h"
#include "tools/datagen/levels_compile.h"

// Reads a whole file; false when it does not exist.
static bool readText(const std::string &path, std::string &text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

// One block as a constant byte array.
static void writeBlock(std::ostream &out, const std::string &name, const std::vector<uint8_t> &block)
{
    out << "static const uint8_t " << name << "[" << block.size() << "] = {";
    for (size_t i = 0; i < block.size(); i++)
        out << (i % 25 == 0 ? "\n    " : "") << (int)block[i] << ",";
    out << "\n};\n\n";
}

// Compiles one source; prints the compiler's message when it fails.
static bool compileFile(const std::string &path, const std::string &shownName, CompiledLevel &level)
{
    std::string text, error;
    if (!readText(path, text)) {
        fprintf(stderr, "%s: cannot read\n", shownName.c_str());
        return false;
    }
    if (!compileLevelSource(shownName, text, level, error)) {
        fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    return true;
}

int generateLevels(const std::string &assetsDir, const std::string &outDir)
{
    std::ostringstream out;
    out << "// Built by karvo-datagen from assets/levels; do not edit.\n"
           "#include \"gameplay/stage_table.h\"\n\n";
    std::string table = "const StageEntry stageTable[STAGE_COUNT + 1] = {\n    {nullptr, 0, 0},\n";
    for (int stage = 1; stage <= 19; stage++) {
        char name[32];
        snprintf(name, sizeof name, "stage%02d.txt", stage);
        std::string path = assetsDir + "/levels/" + name, text;
        if (!readText(path, text)) {
            fprintf(stderr, "%s: cannot read; every stage of the game needs its source\n", path.c_str());
            return 1;
        }
        CompiledLevel level;
        if (!compileFile(path, std::string("levels/") + name, level))
            return 1;
        std::string array = "stage" + std::to_string(stage) + "Block";
        writeBlock(out, array, level.block);
        table += "    {" + array + ", " + std::to_string(level.block.size()) + ", " +
                 std::to_string(level.theme) + "},\n";
    }
    out << table << "};\n\n";

    CompiledLevel title;
    if (!compileFile(assetsDir + "/levels/title.txt", "levels/title.txt", title))
        return 1;
    writeBlock(out, "titleMapBlock", title.block);
    out << "const uint8_t *const titleMap = titleMapBlock;\n"
        << "const int32_t titleMapLength = " << title.block.size() << ";\n";

    std::string outPath = outDir + "/built_in_levels.cpp";
    std::string temporary = outPath + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary);
        file << out.str();
        if (!file) {
            fprintf(stderr, "%s: cannot write\n", outPath.c_str());
            return 1;
        }
    }
    if (rename(temporary.c_str(), outPath.c_str()) != 0) {
        fprintf(stderr, "%s: cannot write\n", outPath.c_str());
        return 1;
    }
    return 0;
}
