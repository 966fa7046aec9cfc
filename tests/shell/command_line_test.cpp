// The game's options: what starts, what prints, and the status of a wrong one.
#include <gtest/gtest.h>
#include <filesystem>
#include <vector>
#include "shell/command_line.h"

// Runs short argument lists through parseCommandLine and checks the CommandLine that comes back.
// parse puts a program name in front, so the tests list only what follows argv[0]. The tests cover
// three outcomes: startGame true with the window choice and data folder filled in, startGame false
// with text in output and status 0, and startGame false with a single line in error and status 2.
static CommandLine parse(std::vector<const char *> args)
{
    args.insert(args.begin(), "KarvoWorlds");
    return parseCommandLine((int)args.size(), args.data());
}

TEST(CommandLine, OptionsThatStartTheGame)
{
    const std::string tmp = std::filesystem::temp_directory_path().string();
    // Kept in a named string because the cases store only c_str() pointers, which must stay valid
    // until the loop has parsed them.
    const std::string joined = "--data-dir=" + tmp;
    struct Case { std::vector<const char *> args; WindowChoice window; std::string dataDir; };
    const Case cases[] = {
        {{}, WINDOW_FROM_SETTINGS, ""},
        {{"--windowed"}, WINDOW_WINDOWED, ""},
        {{"-f"}, WINDOW_FULLSCREEN, ""},
        {{"--data-dir", tmp.c_str()}, WINDOW_FROM_SETTINGS, tmp},
        {{"-w", joined.c_str()}, WINDOW_WINDOWED, tmp},
    };
    for (const Case &c : cases) {
        CommandLine line = parse(c.args);
        EXPECT_TRUE(line.startGame) << line.error;
        EXPECT_EQ(line.window, c.window);
        EXPECT_EQ(line.dataDir, c.dataDir);
        EXPECT_EQ(line.output, "");
    }
}

TEST(CommandLine, HelpAndVersionPrintAndEndWithZero)
{
    for (const char *arg : {"--help", "-h"}) {
        CommandLine line = parse({arg});
        EXPECT_FALSE(line.startGame);
        EXPECT_EQ(line.exitStatus, 0);
        // rfind from position 0 can match only at index 0, so this demands that the output begins
        // with the usage line.
        EXPECT_EQ(line.output.rfind("Usage: KarvoWorlds", 0), 0u) << line.output;
        for (const char *option : {"--windowed", "--fullscreen", "--data-dir DIR", "--version"})
            EXPECT_NE(line.output.find(option), std::string::npos) << option;
    }
    CommandLine version = parse({"--version"});
    EXPECT_FALSE(version.startGame);
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.output.rfind("KarvoWorlds ", 0), 0u);
}

TEST(CommandLine, WrongOptionsAreOneLineAndStatusTwo)
{
    struct Case { std::vector<const char *> args; const char *says; };
    // In the last case the wrong option follows --help and still wins: nothing goes to output and
    // the status is 2, not 0.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"stage3"}, "unexpected argument 'stage3'"},
        {{"--windowed", "--fullscreen"}, "excludes"},
        {{"--data-dir"}, "--data-dir"},
        {{"--data-dir", "/no/such/folder"}, "/no/such/folder"},
        {{"--help", "--bogus"}, "unknown option '--bogus'"},
    };
    for (const Case &c : cases) {
        CommandLine line = parse(c.args);
        EXPECT_FALSE(line.startGame) << c.says;
        EXPECT_EQ(line.exitStatus, 2) << c.says;
        EXPECT_EQ(line.output, "");
        EXPECT_NE(line.error.find(c.says), std::string::npos) << line.error;
        EXPECT_EQ(line.error.find('\n'), std::string::npos) << line.error;
        EXPECT_EQ(line.error.rfind("KarvoWorlds: ", 0), 0u) << line.error;
    }
}
