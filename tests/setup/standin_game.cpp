// Stands in for KarvoWorlds in the launcher tests: notes each start, its arguments and its folder.
#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    std::FILE* record = std::fopen("KarvoWorlds.started", "a");
    if (!record) return 1;
    std::fprintf(record, "argc=%d argv0=%s cwd=%s\n", argc, argv[0],
                 std::filesystem::current_path().string().c_str());
    std::fclose(record);
    return 0;
}
