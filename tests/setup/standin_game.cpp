// Stands in for KarvoWorlds in the launcher tests: notes each start, its arguments and its folder.
#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    std::FILE* record = std::fopen("KarvoWorlds.started", "a");
    if (!record) return 1;
    std::fprintf(record, "argc=%d argv0=%s", argc, argv[0]);
    for (int i = 1; i < argc; i++) std::fprintf(record, " argv%d=%s", i, argv[i]);
    std::fprintf(record, " cwd=%s\n", std::filesystem::current_path().string().c_str());
    std::fclose(record);
    return 0;
}
