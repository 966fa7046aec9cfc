#include "setup/sid_file_filter.h"

#include <cctype>

// Replaces every letter by a bracket of its two cases; other characters stay as they are.
std::string anyCasePattern(std::string_view pattern)
{
    std::string result;
    for (char c : pattern) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x80 && std::isalpha(u)) {
            result += '[';
            result += static_cast<char>(std::tolower(u));
            result += static_cast<char>(std::toupper(u));
            result += ']';
        } else {
            result += c;
        }
    }
    return result;
}

// One entry: "SID-Files (*.SID) " showing *.SID files.
std::string sidFileWildcard(bool anyCase)
{
    std::string pattern = anyCase ? anyCasePattern(sidFilterPattern) : std::string(sidFilterPattern);
    return std::string(sidFilterDescription) + "|" + pattern;
}
