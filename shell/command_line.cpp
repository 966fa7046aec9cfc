// Reading the game's options.
#include "shell/command_line.h"
#include <CLI/CLI.hpp>
#include "core/preferences.h"

#ifndef KARVO_VERSION
// Has to be a string literal, because parseCommandLine joins it to its neighbours at compile time.
#define KARVO_VERSION "unknown"
#endif

// The ranges named here are plain text: a change to the checks in parseCommandLine needs one here
// as well.
static const char helpText[] = "Usage: KarvoWorlds [OPTION]...\n"
                               "Karvo Worlds, a side-scrolling jump-and-run: nineteen stages in five worlds.\n"
                               "\n"
                               "  -h, --help          show this help and end\n"
                               "  -V, --version       show the version and end\n"
                               "  -w, --windowed      play in a 640 x 480 window this time\n"
                               "  -f, --fullscreen    play full screen this time\n"
                               "      --data-dir DIR  read the pictures, music and sounds from the folder DIR\n"
                               "      --speed PERCENT play at 50 to 100 % of the game's speed this time: fewer\n"
                               "                      of the same steps a second, every jump the same jump\n"
                               "      --practice STAGE  play stage 1 to 19 again and again, then the title;\n"
                               "                      practice scores never enter the hall of fame\n"
                               "\n"
                               "The screen mode options leave KarvoWorlds.ini as it is; KarvoSetup changes it.\n"
                               "The game keeps KarvoWorlds.ini, KarvoWorlds.hi, RECORD.DMO and DUMP.TGA in the\n"
                               "current folder, and reads Data/ from there, from beside the program, or from\n"
                               "the installed share/games/karvo-worlds. Started as karvo-worlds, it runs in\n"
                               "$XDG_DATA_HOME/karvo-worlds (~/.local/share/karvo-worlds).\n"
                               "\n"
                               "Keys: arrows walk and jump, P pauses, Escape leaves a stage, F1 shows the\n"
                               "statistics, M mutes, keypad * saves a screenshot, Alt+Enter switches full\n"
                               "screen, F12 ends the game. KarvoSetup sets your own keys, pad buttons,\n"
                               "volumes and speed in KarvoWorlds.cfg.\n";

// Works on its own copy of line, so options read before the error stay in the result; startGame is
// what tells the caller to stop. "unknown option '-x'" becomes "KarvoWorlds: unknown option '-x'
// (see KarvoWorlds --help)".
static CommandLine usageError(CommandLine line, const std::string &message)
{
    line.startGame = false;
    line.exitStatus = 2;
    line.error = "KarvoWorlds: " + message + " (see KarvoWorlds --help)";
    return line;
}

// ============================================================================
// parseCommandLine: the options, or what to print and the status to end with
// ============================================================================
CommandLine parseCommandLine(int argc, const char *const *argv)
{
    // The values go by position and so must follow the order of the fields in CommandLine.
    // Practice stage 0 means the option was not given, as the check below accepts only 1 to 19.
    CommandLine line{true, 0, "", "", WINDOW_FROM_SETTINGS, "", 0, 0};
    bool help = false, version = false, windowed = false, fullscreen = false;
    CLI::App app{"KarvoWorlds"};
    // Without a name this removes CLI11's built-in help flag, which would clash with the -h,--help
    // added next.
    app.set_help_flag();
    // Leaves unmatched words in remaining() instead of throwing, so the loop after the parse can
    // word the message.
    app.allow_extras();
    app.add_flag("-h,--help", help);
    app.add_flag("-V,--version", version);
    CLI::Option *windowOption = app.add_flag("-w,--windowed", windowed);
    // Giving both -w and -f fails the parse, so the two flags are never both true further down.
    app.add_flag("-f,--fullscreen", fullscreen)->excludes(windowOption);
    app.add_option("--data-dir", line.dataDir)->check(CLI::ExistingDirectory);
    app.add_option("--speed", line.speedPercent)->check(CLI::Range(minGameSpeed, 100));
    app.add_option("--practice", line.practiceStage)->check(CLI::Range(1, 19));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &e) {
        // Failed checks, missing values and clashing options all arrive here: --practice 20 ends
        // with status 2 and CLI11's own text.
        return usageError(line, e.what());
    }
    // Everything CLI11 did not take: an unknown option, or a word the game has no use for.
    for (const std::string &extra : app.remaining()) {
        // The first leftover word decides the message. A lone "-" is too short to count as an
        // option and is reported as an argument.
        if (extra.size() > 1 && extra[0] == '-')
            return usageError(line, "unknown option '" + extra + "'");
        return usageError(line, "unexpected argument '" + extra + "'");
    }
    // Tested only after the errors, so --help beside an unknown option still gives the error. With
    // both flags set help wins, and the exit status stays 0.
    if (help || version) {
        line.startGame = false;
        line.output = help ? helpText : "KarvoWorlds " KARVO_VERSION "\n";
        return line;
    }
    line.window = windowed ? WINDOW_WINDOWED : fullscreen ? WINDOW_FULLSCREEN : WINDOW_FROM_SETTINGS;
    return line;
}
