#include "setup/main_dialog.h"

#include <cstdio>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/numdlg.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "setup/about_box.h"
#include "setup/controls_dialog.h"
#include "setup/dialog_units.h"
#include "setup/program_icon.h"
#include "setup/sid_file_filter.h"

namespace {

// Size of the dialog in dialog units: the classic layout plus two rows at the bottom for the
// controls, practice and info buttons (desktops here have no system menu to hold the last).
constexpr int dialogWidth = 209;
constexpr int dialogHeight = 160;

constexpr int lastStage = 19;

// Shows stored path bytes: UTF-8 as written here, otherwise the 8-bit text an older file may hold.
wxString pathBytesAsText(const std::string &bytes)
{
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    if (text.empty() && !bytes.empty())
        text = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    return text;
}

// Creates a control of type T with its label at a place given in dialog units.
template <typename T>
T *placed(wxWindow *parent, int x, int y, int w, int h, wxWindowID id, const wxString &label, long style = 0)
{
    wxRect rect = dialogUnitRect(parent, x, y, w, h);
    return new T(parent, id, label, rect.GetPosition(), rect.GetSize(), style);
}

// Check boxes and radio buttons draw bigger marks than the classic ones: they keep their place
// but grow to show their whole label, centred on the row they were given.
template <typename T> T *placedMark(wxWindow *parent, int x, int y, int w, int h, const wxString &label, long style = 0)
{
    T *mark = placed<T>(parent, x, y, w, h, wxID_ANY, label, style);
    wxRect rect = mark->GetRect();
    wxSize best = mark->GetBestSize();
    if (best.x > rect.width)
        rect.width = best.x;
    if (best.y > rect.height) {
        rect.y -= (best.y - rect.height) / 2;
        rect.height = best.y;
    }
    mark->SetSize(rect);
    return mark;
}

}   // namespace

// Builds the dialog and fills it from KarvoWorlds.ini, or with the defaults when there is none.
MainDialog::MainDialog() : wxDialog(nullptr, wxID_ANY, "Karvo Worlds")
{
    SetIcons(programIcons());
    SetClientSize(ConvertDialogToPixels(wxSize(dialogWidth, dialogHeight)));
    createControls();
    std::string problem;
    settings = loadSettingsOrDefaults(settingsFileName, &problem);
    loadedPreferences = readPreferencesFile(preferencesFileName);
    playerPreferences = loadedPreferences;
    showSettings();
    Centre();
    if (!problem.empty()) {
        std::fprintf(stderr, "KarvoSetup: %s; the dialog starts from the default settings.\n", problem.c_str());
        CallAfter([this, problem] {
            wxMessageBox(wxString::Format("The settings could not be read:\n\n%s\n\n"
                                          "The dialog starts from the default settings.",
                                          wxString::FromUTF8(problem)),
                         "Karvo Worlds", wxOK | wxICON_WARNING, this);
        });
    }
}

// Lays out every control where the classic dialog had it; creation order is the tab order.
void MainDialog::createControls()
{
    wxButton *saveButton = placed<wxButton>(this, 140, 20, 50, 14, wxID_OK, "&Save && Run");
    saveButton->SetDefault();
    placed<wxButton>(this, 140, 40, 50, 14, wxID_CANCEL, "&Exit");

    placed<wxStaticBox>(this, 5, 0, 110, 25, wxID_ANY, "Graphics");
    overrideBox = placedMark<wxCheckBox>(this, 10, 10, 95, 10, "Override to 640x480x16bpp");

    placed<wxStaticBox>(this, 5, 25, 110, 45, wxID_ANY, "Sound");
    rateButtons[rate44100] = placedMark<wxRadioButton>(this, 10, 35, 55, 10, "44100 Hz", wxRB_GROUP);
    rateButtons[rate22050] = placedMark<wxRadioButton>(this, 10, 45, 45, 10, "22050 Hz");
    rateButtons[rate11025] = placedMark<wxRadioButton>(this, 10, 55, 50, 10, "11025 Hz");

    placed<wxStaticBox>(this, 5, 70, 200, 50, wxID_ANY, "HardSID Support");
    hardSidBox = placedMark<wxCheckBox>(this, 10, 80, 90, 10, "Enable &HardSID Support");
    placed<wxStaticBox>(this, 10, 90, 190, 25, wxID_ANY, "Location of the in-game SID file");
    wxButton *changeButton = placed<wxButton>(this, 15, 100, 35, 12, wxID_ANY, "&Change");
    tunePathField = placed<wxTextCtrl>(this, 55, 100, 140, 12, wxID_ANY, wxString());
    tunePathField->SetMaxLength(maxTunePathBytes);

    placed<wxStaticText>(this, 125, 5, 75, 10, wxID_ANY, "Karvo Worlds Setup",
                         wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    placed<wxStaticText>(this, 120, 60, 85, 10, wxID_ANY, "Made by the Karvo team",
                         wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);

    wxButton *controlsButton = placed<wxButton>(this, 5, 124, 105, 14, wxID_ANY, "Co&ntrols, volume, speed...");
    wxButton *practiseButton = placed<wxButton>(this, 115, 124, 90, 14, wxID_ANY, "&Practise a stage...");
    wxButton *aboutButton =
        placed<wxButton>(this, 115, 142, 90, 14, wxID_ANY, wxString::FromUTF8("Inf&o über KarvoSetup..."));

    for (int choice = 0; choice < 3; ++choice)
        rateButtons[choice]->Bind(wxEVT_RADIOBUTTON, [this, choice](wxCommandEvent &) { onRateChosen(choice); });
    changeButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { onChangeTuneFile(); });
    aboutButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { showAboutBox(this); });
    controlsButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { onControls(); });
    practiseButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { onPractise(); });
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent &) { onSaveAndRun(); }, wxID_OK);

    // As in the classic dialog, the first control has the focus.
    saveButton->SetFocus();
}

// Puts the loaded settings into the radio buttons, check boxes and path field.
void MainDialog::showSettings()
{
    rateButtons[settings.rateChoice]->SetValue(true);
    overrideBox->SetValue(settings.displayOverride);
    hardSidBox->SetValue(settings.hardSidEnabled);
    loadedTunePathText = pathBytesAsText(settings.tunePath);
    tunePathField->ChangeValue(loadedTunePathText);
}

// A radio button picks the mixing rate.
void MainDialog::onRateChosen(int choice)
{
    settings.rateChoice = choice;
}

// Lets the user pick the tune file; the working directory is put back whatever the outcome,
// because the settings file and the game are found through it.
void MainDialog::onChangeTuneFile()
{
    const wxString workingDirectory = wxGetCwd();
    wxString startFolder = workingDirectory;
    wxFileName current(tunePathField->GetValue());
    if (current.IsAbsolute() && current.DirExists())
        startFolder = current.GetPath();

#ifdef __WXGTK__
    const bool anyCase = true;   // GTK compares names case-sensitively; .sid files must show too
#else
    const bool anyCase = false;
#endif
    wxFileDialog chooser(this, "Select Karvo SID-File", startFolder, wxString(),
                         wxString::FromUTF8(sidFileWildcard(anyCase)), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    const int answer = chooser.ShowModal();
    const wxString chosen = chooser.GetPath();
    wxSetWorkingDirectory(workingDirectory);
    if (answer != wxID_OK)
        return;

    if (std::string(chosen.utf8_str()).size() > maxTunePathBytes) {
        wxMessageBox(wxString::Format("The path of this file is too long for the game "
                                      "(at most %zu characters):\n\n%s",
                                      maxTunePathBytes, chosen),
                     "Karvo Worlds", wxOK | wxICON_WARNING, this);
        return;
    }
    tunePathField->ChangeValue(chosen);
}

// The path to store: untouched bytes if the field still shows what was loaded, else UTF-8.
std::string MainDialog::tunePathBytes() const
{
    const wxString text = tunePathField->GetValue();
    if (text == loadedTunePathText)
        return settings.tunePath;
    return std::string(text.utf8_str());
}

// Saves the settings and closes for the game to start; a failed save keeps the dialog open.
void MainDialog::onSaveAndRun()
{
    if (saveSettings())
        EndModal(wxID_OK);
}

// Keys, pad buttons, volumes and speed are changed on a copy: Cancel there drops them,
// and only "Save & Run" here stores them.
void MainDialog::onControls()
{
    ControlsDialog controls(this, playerPreferences);
    if (controls.ShowModal() == wxID_OK)
        playerPreferences = controls.chosenPreferences();
}

// Saves like "Save & Run" and starts the game at the chosen stage.
void MainDialog::onPractise()
{
    wxNumberEntryDialog ask(this,
                            "Play one stage as often as you like, with its world's music and its usual rules.\n"
                            "Practice scores stay out of the hall of fame.\n"
                            "The settings are saved and the game starts at the stage.",
                            wxString::Format("Stage (1-%d):", lastStage), "Practise a stage", 1, 1, lastStage);
    if (ask.ShowModal() != wxID_OK)
        return;
    practiceStage = static_cast<int>(ask.GetValue());
    if (saveSettings())
        EndModal(wxID_OK);
    else
        practiceStage = 0;
}

std::vector<std::string> MainDialog::gameArguments() const
{
    if (practiceStage == 0)
        return {};
    return {"--practice", std::to_string(practiceStage)};
}

// Writes KarvoWorlds.ini and, when the player changed any of them, KarvoWorlds.cfg (a file
// edited by hand keeps its lines while nothing changed); a failure is told and nothing starts.
bool MainDialog::saveSettings()
{
    settings.displayOverride = overrideBox->GetValue();
    settings.hardSidEnabled = hardSidBox->GetValue();
    settings.tunePath = cutTunePath(tunePathBytes());

    SaveResult result = writeSettingsFile(settingsFileName, settings);
    if (!result.saved) {
        std::fprintf(stderr, "KarvoSetup: the settings could not be saved to %s: %s\n", settingsFileName,
                     result.reason.c_str());
        wxMessageBox(wxString::Format("The settings could not be saved to %s in\n%s\n\n%s\n\n"
                                      "Nothing was saved and the game was not started.",
                                      settingsFileName, wxGetCwd(), wxString::FromUTF8(result.reason)),
                     "Karvo Worlds", wxOK | wxICON_ERROR, this);
        return false;
    }
    if (preferencesText(playerPreferences) == preferencesText(loadedPreferences))
        return true;
    std::string error;
    if (!writePreferencesFile(preferencesFileName, playerPreferences, &error)) {
        std::fprintf(stderr, "KarvoSetup: the controls could not be saved to %s: %s\n", preferencesFileName,
                     error.c_str());
        wxMessageBox(wxString::Format("The controls, volumes and speed could not be saved to %s in\n%s\n\n%s\n\n"
                                      "The game was not started.",
                                      preferencesFileName, wxGetCwd(), wxString::FromUTF8(error)),
                     "Karvo Worlds", wxOK | wxICON_ERROR, this);
        return false;
    }
    loadedPreferences = playerPreferences;
    return true;
}
