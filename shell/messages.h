// Window messages: the queue the main loop and pumpMessages read, and the
// window procedure that acts on them.
#pragma once

enum MessageType {
    MSG_NONE,
    MSG_QUIT,   // ends the main loop
    MSG_CLOSE,   // close request: its default handling destroys the window
    MSG_DESTROY,   // the window is being destroyed
    MSG_ACTIVATEAPP,   // param non-zero when the game became the active application
    MSG_SETCURSOR,
    MSG_KEYDOWN,   // param: key code (DirectInput numbering)
};

struct Message {
    int type;
    int param;
};

struct Shell {
    int appActive;   // set while the game window is the active one
    bool windowExists;
    bool flowHasRun;
    int destroyCount;
    int shutdownCount;
    Message posted[16];   // posted messages wait ahead of the system's
    int postedCount;
    void (*gameFlow)();   // run once the game is active
};

extern Shell shell;

bool peekMessage();
bool getMessage(Message *m);   // false when the message is the quit message
void waitMessage();
void postMessage(int type, int param);
void dispatchMessage(const Message &m);
void windowProc(const Message &m);
void destroyWindow();
int runMainLoop();
