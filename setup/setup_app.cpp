// KarvoSetup: edits KarvoWorlds.ini in the current directory and starts the game there.
#include <cstdio>

#include <wx/app.h>

#include "setup/game_launcher.h"
#include "setup/main_dialog.h"

class SetupApp : public wxApp {
public:
    // Runs the dialog once; "Save & Run" (or practising a stage) starts the game, anything else just ends.
    int OnRun() override
    {
        int answer = wxID_CANCEL;
        std::vector<std::string> arguments;
        {
            MainDialog dialog;
            answer = dialog.ShowModal();
            arguments = dialog.gameArguments();
        }
        if (answer != wxID_OK)
            return 0;
        GameStart start = startGame(setupProgramFolder(), arguments);
        if (!start.started) {
            std::fprintf(stderr, "KarvoSetup: could not start %s: %s\n", gameProgramName, start.reason.c_str());
            return 1;
        }
        return 0;
    }
};

wxIMPLEMENT_APP(SetupApp);
