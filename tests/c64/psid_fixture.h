// Writing small PSID files for the tests.
#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

// A scratch folder of its own for each test, removed afterwards.
struct ScratchFolder {
    std::string path;
    ScratchFolder()
    {
        char name[] = "/tmp/karvo-c64-test-XXXXXX";
        path = mkdtemp(name);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path); }
};

// A PSID file: header with the given data offset and routine addresses, then the load address and program.
inline std::vector<uint8_t> makePsid(int dataOffset, uint16_t init, uint16_t play, uint16_t load,
                                     const std::vector<uint8_t> &program)
{
    std::vector<uint8_t> bytes(dataOffset, 0);
    const char magic[] = "PSID";
    for (int i = 0; i < 4 && i < dataOffset; i++)
        bytes[i] = (uint8_t)magic[i];
    bytes[5] = 2;
    bytes[7] = (uint8_t)dataOffset;
    bytes[10] = init >> 8;
    bytes[11] = init & 0xFF;
    bytes[12] = play >> 8;
    bytes[13] = play & 0xFF;
    bytes.push_back(load & 0xFF);
    bytes.push_back(load >> 8);
    bytes.insert(bytes.end(), program.begin(), program.end());
    return bytes;
}

inline void writeBytes(const std::string &path, const std::vector<uint8_t> &bytes)
{
    FILE *file = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}
