// The "Karvo Worlds" settings dialog.
#pragma once

#include <string>

#include <wx/dialog.h>

#include "setup/settings_file.h"

class wxCheckBox;
class wxRadioButton;
class wxTextCtrl;

class MainDialog : public wxDialog {
public:
    MainDialog();

private:
    void createControls();
    void showSettings();
    void onRateChosen(int choice);
    void onChangeTuneFile();
    void onSaveAndRun();
    std::string tunePathBytes() const;

    SetupSettings settings;   // as loaded, then as the user leaves it
    wxString loadedTunePathText;   // the path as first shown, to write back its bytes untouched
    wxCheckBox *overrideBox = nullptr;
    wxRadioButton *rateButtons[3] = {};
    wxCheckBox *hardSidBox = nullptr;
    wxTextCtrl *tunePathField = nullptr;
};
