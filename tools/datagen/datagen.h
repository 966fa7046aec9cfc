// karvo-datagen: turns the sources in assets/ into the game's Data/ files
// and the built-in blocks. One generator per kind of data.
#pragma once
#include <string>

// Each generator reads assets from assetsDir and writes into outDir;
// it returns 0 on success and prints what went wrong otherwise.
typedef int (*DataGenerator)(const std::string &assetsDir, const std::string &outDir);

int generateSounds(const std::string &assetsDir, const std::string &outDir);
int generateMusic(const std::string &assetsDir, const std::string &outDir);
int generateLevels(const std::string &assetsDir, const std::string &outDir);
int generateSid(const std::string &assetsDir, const std::string &outDir);
int generatePictures(const std::string &assetsDir, const std::string &outDir);
int generateDemos(const std::string &assetsDir, const std::string &outDir);
