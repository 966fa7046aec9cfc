// KarvoSetup's real window under Xvfb, driven with xdotool as a player would.
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/key_codes.h"
#include "setup/layout_key_names.h"
#include "tests/setup/test_folders.h"

namespace fs = std::filesystem;
using namespace std::string_literals;
using namespace std::chrono_literals;

namespace {

// A started program, and what it printed when it was run to its end.
struct Program {
    pid_t pid = 0;
    int outputPipe = -1;
};

struct RunResult {
    int status = -1;
    std::string output;
};

// The environment of the X display, with home and XDG folders inside the test's own folder.
std::vector<std::string> displayEnvironment;

// Starts a program (looked up on PATH) in folder with the display environment;
// its standard error goes to errorFile when one is named.
Program startProgram(const std::vector<std::string> &args, const fs::path &folder, bool captureOutput,
                     const std::string &errorFile = "")
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (const std::string &e : displayEnvironment)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    int pipeEnds[2] = {-1, -1};
    if (captureOutput) {
        if (pipe(pipeEnds) != 0)
            throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        // xdotool complains when a window it looks at closes meanwhile; only its answer matters here.
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    if (!errorFile.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Program program;
    int error = posix_spawnp(&program.pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (captureOutput) {
        close(pipeEnds[1]);
        program.outputPipe = pipeEnds[0];
    }
    if (error != 0)
        throw std::runtime_error("could not start " + args[0]);
    return program;
}

// Waits up to a deadline for a program to end; its wait status, or nothing if it is still running.
std::optional<int> waitForEnd(pid_t pid, std::chrono::milliseconds limit)
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return status;
        if (std::chrono::steady_clock::now() > deadline)
            return std::nullopt;
        std::this_thread::sleep_for(20ms);
    }
}

// Runs a helper program such as xdotool to its end and collects what it printed.
RunResult run(const std::vector<std::string> &args)
{
    Program program = startProgram(args, fs::current_path(), true);
    RunResult result;
    char buffer[4096];
    ssize_t n;
    while ((n = read(program.outputPipe, buffer, sizeof buffer)) > 0)
        result.output.append(buffer, n);
    close(program.outputPipe);
    waitpid(program.pid, &result.status, 0);
    return result;
}

// The ids of the visible windows whose title matches exactly.
std::vector<std::string> windowsNamed(const std::string &title)
{
    RunResult found = run({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"});
    std::vector<std::string> ids;
    std::size_t start = 0;
    while (start < found.output.size()) {
        std::size_t end = found.output.find('\n', start);
        if (end == std::string::npos)
            end = found.output.size();
        if (end > start)
            ids.push_back(found.output.substr(start, end - start));
        start = end + 1;
    }
    return ids;
}

// Waits until count windows of that title show; the newest one's id, or "" when they never came.
std::string waitForWindows(const std::string &title, std::size_t count = 1)
{
    auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
        std::vector<std::string> ids = windowsNamed(title);
        if (ids.size() >= count)
            return ids.back();
        std::this_thread::sleep_for(100ms);
    }
    return "";
}

// Waits until no window of that title shows; false if one is still there after the deadline.
bool waitForWindowsGone(const std::string &title, std::chrono::milliseconds limit = 10s)
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!windowsNamed(title).empty()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

// The window that has the keyboard focus.
std::string focusedWindow()
{
    std::string id = run({"xdotool", "getwindowfocus"}).output;
    while (!id.empty() && id.back() == '\n')
        id.pop_back();
    return id;
}

// Gives the window the keyboard focus and waits until it has it.
void focus(const std::string &window)
{
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        run({"xdotool", "windowfocus", "--sync", window});
        if (focusedWindow() == window)
            return;
        std::this_thread::sleep_for(50ms);
    }
}

// Presses keys one after another, e.g. "Tab", "alt+s", "space", at a typist's pace.
void pressKeys(const std::vector<std::string> &keys)
{
    std::vector<std::string> args = {"xdotool", "key", "--delay", "120"};
    args.insert(args.end(), keys.begin(), keys.end());
    run(args);
}

// Presses the keys on the window until no window of its title shows; false if it stays.
bool pressUntilGone(const std::string &window, const std::string &title, const std::vector<std::string> &keys)
{
    for (int attempt = 0; attempt < 10; attempt++) {
        focus(window);
        pressKeys(keys);
        if (waitForWindowsGone(title, 1s))
            return true;
    }
    return false;
}

// Types text into the focused field.
void typeText(const std::string &text)
{
    run({"xdotool", "type", "--delay", "30", text});
}

// The display's keyboard layout for one test, "us" again afterwards.
struct KeyboardLayout {
    explicit KeyboardLayout(const std::string &layout) { run({"setxkbmap", "-layout", layout}); }
    ~KeyboardLayout() { run({"setxkbmap", "-layout", "us"}); }
};

// One Xvfb display for the whole suite, with its own home and XDG folders.
class SetupWindow : public ::testing::Test {
protected:
    static inline pid_t xvfb = 0;
    static inline TempFolder *home = nullptr;

    static void SetUpTestSuite()
    {
        home = new TempFolder("home");
        for (const char *sub : {"config", "data", "cache", "runtime"})
            fs::create_directory(home->path / sub);
        fs::permissions(home->path / "runtime", fs::perms::owner_all, fs::perm_options::replace);

        // Xvfb picks a free display number itself and tells it through a pipe, so parallel runs never clash.
        int numberPipe[2];
        ASSERT_EQ(pipe(numberPipe), 0);
        displayEnvironment = {"PATH=" + std::string(getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin")};
        xvfb = startProgram({"Xvfb", "-displayfd", std::to_string(numberPipe[1]), "-noreset", "-nolisten", "tcp",
                             "-screen", "0", "1024x768x24"},
                            home->path, false)
                   .pid;
        close(numberPipe[1]);
        std::string number;
        char c;
        while (read(numberPipe[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(numberPipe[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";

        displayEnvironment = {"DISPLAY=:" + number,
                              "HOME=" + home->path.string(),
                              "XDG_CONFIG_HOME=" + (home->path / "config").string(),
                              "XDG_DATA_HOME=" + (home->path / "data").string(),
                              "XDG_CACHE_HOME=" + (home->path / "cache").string(),
                              "XDG_RUNTIME_DIR=" + (home->path / "runtime").string(),
                              displayEnvironment[0],
                              "NO_AT_BRIDGE=1",
                              "GDK_BACKEND=x11",
                              "GSETTINGS_BACKEND=memory",
                              "LANG=C.UTF-8"};
        // A sanitized build's child needs the same checker options as the test itself.
        for (const char *name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"})
            if (const char *value = getenv(name))
                displayEnvironment.push_back(std::string(name) + "=" + value);
    }

    static void TearDownTestSuite()
    {
        if (xvfb > 0) {
            kill(xvfb, SIGTERM);
            waitpid(xvfb, nullptr, 0);
        }
        delete home;
        home = nullptr;
    }

    TempFolder gameFolder{"game"};
    pid_t setup = 0;

    void SetUp() override
    {
        ASSERT_EQ(waitpid(xvfb, nullptr, WNOHANG), 0) << "Xvfb is not running";
        installStandinGame(gameFolder.path);
    }

    void TearDown() override
    {
        if (setup > 0 && !waitForEnd(setup, 0ms)) {
            kill(setup, SIGTERM);
            waitpid(setup, nullptr, 0);
        }
    }

    // Starts KarvoSetup in the game folder and gives its dialog the focus.
    std::string openSetup()
    {
        setup = startProgram({KARVO_SETUP_PROGRAM}, gameFolder.path, false, setupErrors()).pid;
        std::string window = waitForWindows("Karvo Worlds");
        if (!window.empty())
            focus(window);
        return window;
    }

    // Waits for KarvoSetup to end; true when it ended by itself with status 0.
    bool setupEndedCleanly()
    {
        std::optional<int> status = waitForEnd(setup, 20s);
        if (!status)
            return false;
        setup = 0;
        return WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
    }

    // Waits for the stand-in game to note its start.
    std::string gameStartRecord()
    {
        auto deadline = std::chrono::steady_clock::now() + 10s;
        while (standinRecord(gameFolder.path).empty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(50ms);
        return standinRecord(gameFolder.path);
    }

    fs::path settingsFile() const { return gameFolder.path / "KarvoWorlds.ini"; }
    fs::path preferencesFile() const { return gameFolder.path / "KarvoWorlds.cfg"; }

    // Opens the Controls dialog from the main one and gives it the focus; its id, or "".
    std::string openControls()
    {
        pressKeys({"alt+n"});
        std::string controls = waitForWindows(controlsTitle);
        if (!controls.empty())
            focus(controls);
        return controls;
    }
    static inline const std::string controlsTitle = "Controls, volume and speed";
    // KarvoSetup's standard error, kept outside the game folder (which may be read-only).
    std::string setupErrors() const { return (home->path / "setup.err").string(); }
};

const std::string gameStarted = "argc=1 argv0=KarvoWorlds cwd=";

TEST_F(SetupWindow, SaveAndRunWritesTheChosenSettingsAndStartsTheGame)
{
    ASSERT_NE(openSetup(), "");
    // Focus starts on "Save & Run": over "Exit" to the override box, then into the rate buttons,
    // on to the HardSID box, the "Change" button and the path field.
    pressKeys({"Tab", "Tab", "space", "Tab", "Down", "Tab", "Tab", "Tab"});
    typeText("/home/ann/C64 tunes/karvo.sid");
    pressKeys({"alt+s"});
    ASSERT_TRUE(setupEndedCleanly());
    EXPECT_EQ(readBytes(settingsFile()), "\x01\x01\x00"s
                                         "/home/ann/C64 tunes/karvo.sid");
    EXPECT_EQ(gameStartRecord(), gameStarted + gameFolder.path.string() + "\n");
}

TEST_F(SetupWindow, UnchangedSettingsAreWrittenBackAsTheyWere)
{
    const std::string stored = "\x02\x01\x00"s
                               "/music/karvo.sid";
    writeBytes(settingsFile(), stored);
    ASSERT_NE(openSetup(), "");
    pressKeys({"Return"});
    ASSERT_TRUE(setupEndedCleanly());
    EXPECT_EQ(readBytes(settingsFile()), stored);
    EXPECT_EQ(gameStartRecord(), gameStarted + gameFolder.path.string() + "\n");
}

TEST_F(SetupWindow, OpensWithTheStoredSettingsShown)
{
    // Each control is changed once from what the file says; the result shows what was displayed.
    writeBytes(settingsFile(), "\x02\x01\x00"s
                               "/music/karvo.sid");
    ASSERT_NE(openSetup(), "");
    // Override checked -> clear; from "11025 Hz" one up is "22050 Hz"; HardSID clear -> checked.
    pressKeys({"Tab", "Tab", "space", "Tab", "Up", "Tab", "space", "alt+s"});
    ASSERT_TRUE(setupEndedCleanly());
    EXPECT_EQ(readBytes(settingsFile()), "\x01\x00\x01"s
                                         "/music/karvo.sid");
}

TEST_F(SetupWindow, ExitAndEscapeWriteNothingAndStartNothing)
{
    const std::string stored = "\x02\x01\x00"s
                               "/music/karvo.sid";
    writeBytes(settingsFile(), stored);
    for (const char *key : {"alt+e", "Escape"}) {
        ASSERT_NE(openSetup(), "");
        pressKeys({"Tab", "Tab", "space", key});   // a change that must not be saved
        ASSERT_TRUE(setupEndedCleanly()) << key;
        EXPECT_EQ(readBytes(settingsFile()), stored) << key;
    }
    // A game started by either would have noted itself long before the one
    // Save & Run starts now: the record holds that one start alone.
    ASSERT_NE(openSetup(), "");
    pressKeys({"Return"});
    ASSERT_TRUE(setupEndedCleanly());
    EXPECT_EQ(gameStartRecord(), gameStarted + gameFolder.path.string() + "\n");
}

TEST_F(SetupWindow, ChosenTuneFileBecomesThePathAndACancelledChoiceChangesNothing)
{
    const fs::path tunes = gameFolder.path / "C64 tunes";
    fs::create_directory(tunes);
    writeBytes(tunes / "Karvo.Sid", "PSID");
    writeBytes(settingsFile(), "\x00\x00\x01"s
                               "old.sid");

    // Cancelled: the path stays as it was.
    ASSERT_NE(openSetup(), "");
    pressKeys({"alt+c"});
    std::string chooser = waitForWindows("Select Karvo SID-File");
    ASSERT_NE(chooser, "");
    // The chooser may take keys only once it has filled its list: pressed until it goes.
    ASSERT_TRUE(pressUntilGone(chooser, "Select Karvo SID-File", {"Escape"}));
    focus(waitForWindows("Karvo Worlds"));
    pressKeys({"alt+s"});
    ASSERT_TRUE(setupEndedCleanly());
    EXPECT_EQ(readBytes(settingsFile()), "\x00\x00\x01"s
                                         "old.sid");

    // Confirmed in another folder: its full path is stored, and the settings still land in the game folder.
    ASSERT_NE(openSetup(), "");
    pressKeys({"alt+c"});
    chooser = waitForWindows("Select Karvo SID-File");
    ASSERT_NE(chooser, "");
    bool chosen = false;
    for (int attempt = 0; attempt < 5 && !chosen; attempt++) {
        focus(chooser);
        pressKeys({"ctrl+l", "ctrl+a"});
        typeText((tunes / "Karvo.Sid").string());
        pressKeys({"Return"});
        chosen = waitForWindowsGone("Select Karvo SID-File", 3s);
    }
    ASSERT_TRUE(chosen);
    focus(waitForWindows("Karvo Worlds"));
    pressKeys({"alt+s"});
    ASSERT_TRUE(setupEndedCleanly());
    EXPECT_EQ(readBytes(settingsFile()), "\x00\x00\x01"s + (tunes / "Karvo.Sid").string());
    EXPECT_FALSE(fs::exists(tunes / "KarvoWorlds.ini"));
}

TEST_F(SetupWindow, InfoButtonOpensTheAboutBox)
{
    ASSERT_NE(openSetup(), "");
    pressKeys({"alt+o"});
    std::string about = waitForWindows("Info über KarvoSetup");
    ASSERT_NE(about, "");
    focus(about);
    pressKeys({"Return"});
    EXPECT_TRUE(waitForWindowsGone("Info über KarvoSetup"));
    focus(windowsNamed("Karvo Worlds").back());
    pressKeys({"Escape"});
    ASSERT_TRUE(setupEndedCleanly());
    EXPECT_FALSE(fs::exists(settingsFile()));
}

TEST_F(SetupWindow, AFailedSaveIsShownAndTheDialogStaysOpen)
{
    // A folder in the settings file's place cannot be replaced by a file. It
    // cannot be read either: a box says so first, and the dialog starts from
    // the defaults.
    fs::create_directory(settingsFile());
    ASSERT_NE(openSetup(), "");
    std::string unreadable = waitForWindows("Karvo Worlds", 2);
    ASSERT_NE(unreadable, "");
    focus(unreadable);
    pressKeys({"Return"});
    auto deadline = std::chrono::steady_clock::now() + 20s;
    while (windowsNamed("Karvo Worlds").size() > 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(100ms);
    ASSERT_EQ(windowsNamed("Karvo Worlds").size(), 1u) << "the box about the unreadable file stays";
    focus(windowsNamed("Karvo Worlds").back());
    pressKeys({"Return"});
    // The message box has the dialog's caption: a second window of that name.
    std::string message = waitForWindows("Karvo Worlds", 2);
    ASSERT_NE(message, "");
    EXPECT_FALSE(waitForEnd(setup, 300ms).has_value()) << "the dialog must stay open";
    focus(message);
    pressKeys({"Return"});
    focus(waitForWindows("Karvo Worlds"));
    pressKeys({"Escape"});
    ASSERT_TRUE(setupEndedCleanly());
    EXPECT_TRUE(fs::is_directory(settingsFile()));
    EXPECT_EQ(standinRecord(gameFolder.path), "");
}

TEST_F(SetupWindow, AReadOnlyGameFolderIsToldOnScreenAndOnStderrAndTheOldFileStays)
{
    const std::string stored = "\x02\x01\x00"s
                               "/music/karvo.sid";
    writeBytes(settingsFile(), stored);
    std::string why;
    FolderFaultUndo undo{gameFolder.path};
    if (!makeFolderReadOnly(gameFolder.path, why))
        GTEST_SKIP() << why;
    ASSERT_NE(openSetup(), "");
    pressKeys({"Tab", "Tab", "space", "alt+s"});   // a change, then Save & Run
    std::string message = waitForWindows("Karvo Worlds", 2);
    ASSERT_NE(message, "");
    EXPECT_FALSE(waitForEnd(setup, 300ms).has_value()) << "the dialog must stay open";
    EXPECT_NE(readBytes(setupErrors()).find("KarvoSetup: the settings could not be saved to KarvoWorlds.ini: "),
              std::string::npos)
        << readBytes(setupErrors());
    focus(message);
    pressKeys({"Return"});
    focus(waitForWindows("Karvo Worlds"));
    pressKeys({"Escape"});
    ASSERT_TRUE(setupEndedCleanly());
    EXPECT_EQ(readBytes(settingsFile()), stored);
    EXPECT_EQ(standinRecord(gameFolder.path), "");
}

TEST_F(SetupWindow, KeysAreNamedAsTheKeyboardLayoutPrintsThem)
{
    // This process asks the suite's display, as KarvoSetup asks its own.
    setenv("DISPLAY", displayEnvironment[0].substr(std::string("DISPLAY=").size()).c_str(), 1);
    struct Case {
        KeyBinding key;
        const char *us, *german;
    };
    const Case cases[] = {
        {{DIK_Y, false}, "Y", "Z"},        {{DIK_Z, false}, "Z", "Y"},
        {{DIK_SEMICOLON, false}, ";", "\u00d6"}, {{DIK_LBRACKET, false}, "[", "\u00dc"},
        {{DIK_GRAVE, false}, "`", "^"},    {{DIK_COMMA, false}, ",", ","},
        {{DIK_LEFT, false}, "Left", "Left"}, {{DIK_MULTIPLY, false}, "Keypad *", "Keypad *"},
        {{DIK_SPACE, false}, "Space", "Space"}, {{DIK_RETURN, true}, "Alt+Return", "Alt+Return"},
        {{0, false}, "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(layoutKeyName(c.key), c.us) << c.us;
    KeyboardLayout german("de");
    for (const Case &c : cases)
        EXPECT_EQ(layoutKeyName(c.key), c.german) << c.us;
}

TEST_F(SetupWindow, ControlsPageBindsByPositionRefusesAKeyInUseAndKeepsTheBindingsSaved)
{
    // On a German keyboard the key that prints "Z" sits where a US keyboard has its Y.
    KeyboardLayout german("de");
    ASSERT_NE(openSetup(), "");
    ASSERT_NE(openControls(), "");
    // The focus starts on Walk left's key; each action has two key slots and a pad list.
    // Jump's key becomes the German Z; Jump's second key may not be Walk left's Left.
    pressKeys({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "space", "z", "Tab", "space", "Left", "alt+o"});
    ASSERT_TRUE(waitForWindowsGone(controlsTitle));
    focus(waitForWindows("Karvo Worlds"));
    pressKeys({"alt+s"});
    ASSERT_TRUE(setupEndedCleanly());
    std::string saved = readBytes(preferencesFile());
    EXPECT_NE(saved.find("\njump = Y\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\nleft = Left\n"), std::string::npos) << saved;
    EXPECT_EQ(readBytes(settingsFile()), "\x00\x00\x00"s);

    // Opened again, the dialog knows Jump's key: Walk left may not take it, but another.
    // Then a waiting slot takes any key: Leave the stage gets Backspace and Escape.
    // Delete on a slot removes its key: Continue loses Right Ctrl.
    ASSERT_NE(openSetup(), "");
    ASSERT_NE(openControls(), "");
    pressKeys({"Tab", "space", "z", "space", "y"});
    pressKeys(std::vector<std::string>(11, "Tab"));   // from Walk left's second key to Leave's first
    pressKeys({"space", "BackSpace", "Tab", "space", "Escape", "shift+Tab", "shift+Tab", "shift+Tab", "Delete",
               "alt+o"});
    ASSERT_TRUE(waitForWindowsGone(controlsTitle));
    focus(waitForWindows("Karvo Worlds"));
    pressKeys({"alt+s"});
    ASSERT_TRUE(setupEndedCleanly());
    saved = readBytes(preferencesFile());
    EXPECT_NE(saved.find("\njump = Y\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\nleft = Left, Z\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\nleave = Backspace, Escape\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\ncontinue = Space\n"), std::string::npos) << saved;
}

TEST_F(SetupWindow, VolumesAndGameSpeedAreSavedWithTheControls)
{
    ASSERT_NE(openSetup(), "");
    ASSERT_NE(openControls(), "");
    // Past the 11 actions' three controls each and "Reset to defaults" to the music slider:
    // music to 0 %, the C64 tune one step down, the slowest game speed.
    pressKeys(std::vector<std::string>(34, "Tab"));
    pressKeys({"Home", "Tab", "Tab", "Left", "Tab", "End", "alt+o"});
    ASSERT_TRUE(waitForWindowsGone(controlsTitle));
    focus(waitForWindows("Karvo Worlds"));
    pressKeys({"alt+s"});
    ASSERT_TRUE(setupEndedCleanly());
    const std::string saved = readBytes(preferencesFile());
    EXPECT_NE(saved.find("\nmusic-volume = 0\neffects-volume = 100\nc64-volume = 99\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\nspeed = 50\n"), std::string::npos) << saved;
}

TEST_F(SetupWindow, ControlsThatCannotBeSavedAreToldAndTheGameIsNotStarted)
{
    // A folder in the file's place cannot be replaced by a file.
    fs::create_directory(preferencesFile());
    ASSERT_NE(openSetup(), "");
    ASSERT_NE(openControls(), "");
    pressKeys({"space", "x", "alt+o"});
    ASSERT_TRUE(waitForWindowsGone(controlsTitle));
    focus(waitForWindows("Karvo Worlds"));
    pressKeys({"alt+s"});
    std::string message = waitForWindows("Karvo Worlds", 2);
    ASSERT_NE(message, "");
    EXPECT_FALSE(waitForEnd(setup, 300ms).has_value()) << "the dialog must stay open";
    EXPECT_NE(readBytes(setupErrors()).find("KarvoSetup: the controls could not be saved to KarvoWorlds.cfg: "),
              std::string::npos)
        << readBytes(setupErrors());
    focus(message);
    pressKeys({"Return"});
    focus(waitForWindows("Karvo Worlds"));
    pressKeys({"Escape"});
    ASSERT_TRUE(setupEndedCleanly());
    EXPECT_TRUE(fs::is_directory(preferencesFile()));
    EXPECT_EQ(standinRecord(gameFolder.path), "");
}

TEST_F(SetupWindow, UnchangedControlsWriteNoFileAndCancelDropsChanges)
{
    ASSERT_NE(openSetup(), "");
    ASSERT_NE(openControls(), "");
    pressKeys({"space", "x", "alt+c"});   // a new key for Walk left, cancelled
    ASSERT_TRUE(waitForWindowsGone(controlsTitle));
    focus(waitForWindows("Karvo Worlds"));
    pressKeys({"alt+s"});
    ASSERT_TRUE(setupEndedCleanly());
    EXPECT_TRUE(fs::exists(settingsFile()));
    EXPECT_FALSE(fs::exists(preferencesFile()));
}

TEST_F(SetupWindow, PractisingAStageSavesAndStartsTheGameAtIt)
{
    ASSERT_NE(openSetup(), "");
    pressKeys({"alt+p"});
    std::string ask = waitForWindows("Practise a stage");
    ASSERT_NE(ask, "");
    focus(ask);
    pressKeys({"ctrl+a"});
    typeText("12");
    pressKeys({"Return"});
    ASSERT_TRUE(setupEndedCleanly());
    EXPECT_EQ(readBytes(settingsFile()), "\x00\x00\x00"s);
    EXPECT_EQ(gameStartRecord(),
              "argc=3 argv0=KarvoWorlds argv1=--practice argv2=12 cwd=" + gameFolder.path.string() + "\n");
}

}   // namespace
