// The "Karvo Worlds" settings dialog.
#pragma once

#include <string>
#include <vector>

#include <wx/dialog.h>

#include "core/preferences.h"
#include "setup/settings_file.h"

class wxCheckBox;
class wxRadioButton;
class wxTextCtrl;

class MainDialog : public wxDialog {
public:
    MainDialog();
    // What the game is started with once the dialog ended with OK: a stage to practise, or nothing.
    std::vector<std::string> gameArguments() const;

private:
    void createControls();
    void showSettings();
    void onRateChosen(int choice);
    void onChangeTuneFile();
    void onSaveAndRun();
    void onControls();
    void onPractise();
    bool saveSettings();
    std::string tunePathBytes() const;

    SetupSettings settings;   // as loaded, then as the user leaves it
    wxString loadedTunePathText;   // the path as first shown, to write back its bytes untouched
    wxCheckBox *overrideBox = nullptr;
    wxRadioButton *rateButtons[3] = {};
    wxCheckBox *hardSidBox = nullptr;
    wxTextCtrl *tunePathField = nullptr;
    Preferences loadedPreferences;   // KarvoWorlds.cfg as read (the defaults when there is none)
    Preferences playerPreferences;   // as the Controls dialog leaves them
    int practiceStage = 0;           // the stage to start at, 0 for a whole game
};
