// The message queue of the game window and what the window does with each message.
#include "shell/messages.h"
#include "core/exit_paths.h"
#include "core/key_codes.h"
#include "core/preferences.h"
#include "platform/platform.h"
#include "shell/shell.h"

Shell shell;

// A message to the back of the queue
void postMessage(int type, int param)
{
    if (shell.postedCount < 16)
        shell.posted[shell.postedCount++] = Message{type, param};
}

// The queue, posted messages first
bool peekMessage()
{
    return shell.postedCount > 0 || platPeekEvent();
}

static void takePosted(Message *m)
{
    *m = shell.posted[0];
    for (int i = 1; i < shell.postedCount; i++)
        shell.posted[i - 1] = shell.posted[i];
    shell.postedCount--;
}

bool getMessage(Message *m)
{
    for (;;) {
        if (shell.postedCount > 0) {
            takePosted(m);
            return m->type != MSG_QUIT;
        }
        PlatEvent ev;
        if (!platGetEvent(&ev)) {
            platWaitEvent();
            continue;
        }
        switch (ev.type) {
        case PLAT_EV_CLOSE: *m = Message{MSG_CLOSE, 0}; return true;
        case PLAT_EV_ACTIVATE: *m = Message{MSG_ACTIVATEAPP, ev.param}; return true;
        case PLAT_EV_KEYDOWN: *m = Message{MSG_KEYDOWN, ev.param}; return true;
        default: *m = Message{MSG_NONE, 0}; return true;
        }
    }
}

void waitMessage()
{
    if (shell.postedCount == 0)
        platWaitEvent();
}

// The window goes; its procedure hears of it at once
void destroyWindow()
{
    if (!shell.windowExists)
        return;
    shell.windowExists = false;
    windowProc(Message{MSG_DESTROY, 0});
}

// F12, or the key the player chose to end the game with
static bool isQuitKey(int dik)
{
    for (const KeyBinding &k : preferences.bindings[ACTION_QUIT].keys)
        if (k.dik != 0 && k.dik == dik)
            return true;
    return false;
}

// The game window's answer to each message
void windowProc(const Message &m)
{
    switch (m.type) {
    case MSG_DESTROY:
        shell.destroyCount++;
        markWindowClosed(true);
        shutdown();
        postMessage(MSG_QUIT, 0);
        break;
    case MSG_ACTIVATEAPP: shell.appActive = m.param; break;
    case MSG_SETCURSOR: platShowCursor(false); return;
    case MSG_KEYDOWN:
        if (isQuitKey(m.param))
            postMessage(MSG_CLOSE, 0);
        break;
    default: break;
    }
}

// The window procedure, then the default handling
void dispatchMessage(const Message &m)
{
    windowProc(m);
    if (m.type == MSG_CLOSE)
        destroyWindow();
}

// Let waiting messages through between stage attempts
bool pumpMessages()
{
    // Every look counts, waiting or not, so the pump always returns promptly.
    for (int looks = 0; looks < 255; looks++) {
        if (!peekMessage())
            continue;
        Message m;
        if (!getMessage(&m))
            break;
        dispatchMessage(m);
    }
    return !windowClosed();
}

// Messages until quit; the game flow once the game is active
int runMainLoop()
{
    for (;;) {
        if (peekMessage()) {
            Message m;
            if (!getMessage(&m))
                return 0;
            dispatchMessage(m);
            continue;
        }
        if (shell.appActive && shell.gameFlow && !shell.flowHasRun) {
            shell.flowHasRun = true;
            shell.gameFlow();
            // The game is over however the flow ended: nothing left in the
            // queue may keep the process alive without its window.
            shutdown();
            destroyWindow();
            return 0;
        }
        waitMessage();
    }
}
