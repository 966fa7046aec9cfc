// World colour ramps, read from assets/pictures/worlds.txt.
#include "tools/datagen/pictures.h"
#include <cstdio>
#include <fstream>
#include <sstream>

// Parses world colour ramps from a text file into a map of looks, then answers colour lookups by
// index or by position from 0 to 1. Both lookups go through ramp(), so an unknown name prints a
// message and yields magenta.
const std::vector<Rgb> &WorldLook::ramp(const std::string &rampName) const
{
    static const std::vector<Rgb> missing = {{255, 0, 255}};
    auto it = ramps.find(rampName);
    if (it == ramps.end()) {
        fprintf(stderr, "karvo-datagen: world %s has no ramp '%s'\n", name.c_str(), rampName.c_str());
        return missing;
    }
    return it->second;
}

Rgb WorldLook::c(const std::string &rampName, int i) const
{
    const std::vector<Rgb> &r = ramp(rampName);
    if (i < 0)
        i = 0;
    return r[i < (int)r.size() ? i : r.size() - 1];
}

Rgb WorldLook::shade(const std::string &rampName, double t) const
{
    const std::vector<Rgb> &r = ramp(rampName);
    if (r.size() == 1)
        return r[0];
    // With four colours, t = 0.5 gives p = 1.5, an even mix of colours 1 and 2.
    double p = (t < 0 ? 0 : t > 1 ? 1 : t) * (r.size() - 1);
    int i = (int)p;
    // At t = 1 there is no next colour, and r[i + 1] would run past the end.
    if (i >= (int)r.size() - 1)
        return r.back();
    return mixRgb(r[i], r[i + 1], p - i);
}

// Reads the "world" blocks of worlds.txt.
bool readWorldLooks(const std::string &path, std::map<std::string, WorldLook> &looks)
{
    std::ifstream in(path);
    if (!in) {
        fprintf(stderr, "karvo-datagen: cannot read %s\n", path.c_str());
        return false;
    }
    std::string line;
    WorldLook *current = nullptr;
    while (std::getline(in, line)) {
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.resize(hash);
        std::istringstream ls(line);
        std::string word;
        if (!(ls >> word))
            continue;
        if (word == "world") {
            std::string name;
            ls >> name;
            // Map insertions don't move existing entries, so this pointer stays valid; a repeated
            // world name resumes its look.
            current = &looks[name];
            current->name = name;
        } else if (current) {
            std::string hex;
            // Colours are appended, so repeating a ramp name within a world lengthens that ramp.
            while (ls >> hex)
                current->ramps[word].push_back(hexRgb(hex));
        }
    }
    return true;
}
