// karvo-replay: plays one stage headless with a key script or a demo file
// and prints the outcome as JSON; --info prints the stage table.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>
#include <nlohmann/json.hpp>
#include "display/display.h"
#include "tools/flash/flash_meter.h"
#include "core/file_read.h"
#include "tools/karvo-replay/flow_replay.h"
#include "tools/karvo-replay/replay.h"

namespace fs = std::filesystem;

// Files named on the command line stay valid after the move into the game folder.
static std::string absolute(const std::string &path)
{
    // An empty path means that the option was not given and must stay empty, because later code
    // tests for that. fs::absolute would turn it into a folder name.
    return path.empty() ? path : fs::absolute(path).string();
}

// "FRAME:FILE.png" or "last:FILE.png".
static bool parseDump(const std::string &request, std::pair<long, std::string> &dump)
{
    // The first colon splits the request, so the file name may contain more of them: "12:a:b.png"
    // is frame 12 and file "a:b.png". Nothing after the colon is an error.
    size_t colon = request.find(':');
    if (colon == std::string::npos || colon + 1 == request.size())
        return false;
    std::string frame = request.substr(0, colon);
    dump.second = absolute(request.substr(colon + 1));
    if (frame == "last") {
        // The value -1 stands for the picture after the last step; runReplay writes every dump
        // with a negative frame once its loop has ended.
        dump.first = -1;
        return true;
    }
    char *end = nullptr;
    dump.first = strtol(frame.c_str(), &end, 10);
    // The whole word must be a number, so "12x" is refused. An empty word would pass the test of
    // *end and needs its own check, and a typed negative number must not be mistaken for "last".
    return !frame.empty() && *end == 0 && dump.first >= 0;
}

// A wrong command line: status 2.
static int fail(const std::string &message)
{
    fprintf(stderr, "karvo-replay: %s\n", message.c_str());
    return 2;
}

// A run that could not be done or whose results could not be written: status 1.
static int failRun(const std::string &message)
{
    fprintf(stderr, "karvo-replay: %s\n", message.c_str());
    return 1;
}

// A key script longer than this is no script a person wrote.
static const size_t maxKeyScriptBytes = 16 << 20;

int main(int argc, char **argv)
{
    CLI::App app{"Plays a stage of Karvo Worlds headless and reports the outcome as JSON."};
    ReplayOptions options;
    std::string gameDir = ".", keysFile;
    std::vector<std::string> dumpRequests;
    bool info = false, noDraw = false, flow = false, flashes = false;
    app.add_option("--game-dir", gameDir, "Game folder holding Data/ (default: the current folder)");
    auto *stageOpt = app.add_option("--stage", options.stage, "Stage of the stage table (1-19)")->check(CLI::Range(1, 19));
    auto *levelOpt = app.add_option("--level", options.levelFile, "Raw level block file (up to 20000 bytes)");
    auto *themeOpt = app.add_option("--theme", options.theme, "World theme for the stage (default: the stage's own, 0 for --level)")->check(CLI::Range(0, 7));
    auto *demoOpt = app.add_option("--demo", options.demoFile, "Demo file to play back")->check(CLI::ExistingFile);
    auto *keysOpt = app.add_option("--keys", keysFile, "Key script: lines of COUNT KEYS");
    auto *livesOpt = app.add_option("--lives", options.lives, "Lives at the start (default 4)");
    auto *scoreOpt = app.add_option("--score", options.score, "Score at the start (default 0)")->check(CLI::Range(0, 1000000000));
    auto *powerOpt = app.add_option("--power", options.power, "Power level at the start (default 0)")->check(CLI::NonNegativeNumber);
    auto *rngOpt = app.add_option("--rng-skip", options.rngSkip, "Numbers drawn from the level generator before the stage loads")
        ->check(CLI::Range(0L, 4294967295L));   // the generator repeats itself within 2^32 draws
    app.add_option("--max-frames", options.maxFrames, "Stop after this many frames (result \"cut\")")->check(CLI::NonNegativeNumber);
    auto *recordOpt = app.add_option("--record", options.recordFile, "Write the keys played as a demo file");
    auto *traceOpt = app.add_option("--trace", options.traceFile, "Write one JSON object per frame");
    auto *dumpOpt = app.add_option("--dump", dumpRequests, "FRAME:FILE.png - the play field of a frame (a number or last)");
    auto *noDrawOpt = app.add_flag("--no-draw", noDraw, "Skip drawing the scene (no Data/ needed)");
    app.add_flag("--info", info, "Print the stage table as JSON");
    app.add_flag("--flashes", flashes, "Report the worst second of flashes in the frames drawn (at most 3 are allowed)");
    auto *flowOpt = app.add_flag("--flow", flow, "Run the whole game from start-up (title, games, hall of fame) with --keys; "
                                 "--max-frames cuts it (default 100000)");
    stageOpt->excludes(levelOpt);
    // The flash meter reads the drawn frames, so it cannot work without drawing. Naming the option
    // as text requires that it has been added to the app before this line.
    noDrawOpt->excludes("--flashes");
    demoOpt->excludes(keysOpt);
    // The whole game chooses its own stages and keys: a stage's options would be ignored.
    for (CLI::Option *stageOnly : {stageOpt, levelOpt, themeOpt, demoOpt, livesOpt, scoreOpt, powerOpt, rngOpt,
                                   recordOpt, traceOpt, dumpOpt})
        flowOpt->excludes(stageOnly);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &e) {
        // app.exit prints the help or the error message. Its code is 0 for help, and every other
        // code becomes 2, the status for a wrong command line.
        int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }

    // The table is answered before the game folder is entered, so --info needs neither a stage nor
    // a Data folder.
    if (info) {
        printf("%s\n", stageTableJson().c_str());
        return 0;
    }
    // The range check on --stage refuses 0, so a 0 here did not come from the command line.
    if (options.stage == 0 && options.levelFile.empty() && !flow)
        return fail("give --stage N or --level FILE (or --info, or --flow)");

    // The script is read before the move into the game folder, which is why its name needs no call
    // of absolute().
    if (!keysFile.empty()) {
        std::string text, error;
        if (readRegularFile(keysFile, maxKeyScriptBytes, text, &error) != FileRead::Ok)
            return fail("key script: " + error);
        if (!parseKeyScript(text, options.keys, error))
            return fail(keysFile + ": " + error);
    }
    for (const std::string &request : dumpRequests) {
        std::pair<long, std::string> dump;
        if (!parseDump(request, dump))
            return fail("--dump wants FRAME:FILE.png, got '" + request + "'");
        options.dumps.push_back(dump);
    }
    // A dump request overrides --no-draw: setupReplay turns drawing on when there are dumps, and
    // the folder check below asks for Data in that case too.
    options.draw = !noDraw;
    options.levelFile = absolute(options.levelFile);
    options.demoFile = absolute(options.demoFile);
    options.recordFile = absolute(options.recordFile);
    options.traceFile = absolute(options.traceFile);

    if (chdir(gameDir.c_str()) != 0)
        return fail("cannot enter game folder " + gameDir);
    // Both spellings are accepted because file systems may tell upper and lower case apart.
    if ((options.draw || !options.dumps.empty()) && !fs::is_directory("Data") && !fs::is_directory("data"))
        return fail("no Data folder in " + gameDir + " (give --game-dir, or --no-draw)");

    if (flow) {
        FlowReplayOptions flowOptions;
        flowOptions.keys = options.keys;
        // A negative maxFrames means no limit was given, and the flow then keeps its own default.
        // Zero is a real limit.
        if (options.maxFrames >= 0)
            flowOptions.maxFrames = options.maxFrames;
        return runFlowReplay(flowOptions);
    }
    setupReplay(options);
    // The order of this list matters: the report further down asks the meter for its results by
    // the index in it.
    std::vector<FlashArea> areas = {quarterFieldArea(), tenDegreeArea()};
    // The meter is made after setupReplay, which sets up the display whose pixel layout it reads.
    // Without --flashes the pointer is null and the deleter is not called.
    std::unique_ptr<FlashMeter, void (*)(FlashMeter *)> meter(flashes ? newFlashMeter(readPixelLayout(), areas) : nullptr,
                                                              deleteFlashMeter);
    // The callback holds a reference to the meter, which lives until main returns. runReplay calls
    // it after each frame drawn inside its loop, but not for the closing picture.
    if (meter)
        options.frameDrawn = [&meter] { meterFrame(*meter, fieldPixel(0, 0), frameBuffer.pitch); };
    ReplayResult result;
    std::string error;
    // writeFailed separates the two kinds of failure: outputs that could not be written end with
    // status 1, a request that could not be played with status 2.
    if (!runReplay(options, result, error))
        return result.writeFailed ? failRun(error) : fail(error);
    // The finished text is parsed back into an object so that the flash figures can join the same
    // report.
    nlohmann::json report = nlohmann::json::parse(replayResultJson(result));
    if (meter) {
        for (size_t k = 0; k < areas.size(); k++)
            for (bool red : {false, true}) {
                // Every area gets two entries, "general" and "red", each with its rate, the frame
                // and the place of the worst second.
                FlashWorst w = worstFlashes(*meter, k, red);
                report["flashes"][areas[k].name][red ? "red" : "general"] = {
                    {"perSecond", w.flashesPerSecond()}, {"frame", w.frame}, {"window", {w.x, w.y}}};
            }
    }
    printf("%s\n", report.dump().c_str());
    return 0;
}
