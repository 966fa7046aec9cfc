#include "setup/controls_dialog.h"

#include <algorithm>
#include <functional>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "core/key_codes.h"
#include "core/key_names.h"
#include "setup/evdev_keys.h"
#include "setup/layout_key_names.h"

namespace {

// Long enough to reach for a key, short enough that a player who only has a keyboard
// (every key is taken while the slot waits) gets the dialog back soon.
constexpr int captureSeconds = 10;

wxString utf8(const std::string &text)
{
    return wxString::FromUTF8(text);
}

wxString keyText(KeyBinding key)
{
    return utf8(layoutKeyName(key));
}

// The game's code of the physical key of the event, 0 when it cannot be told.
int dikOfKeyEvent(const wxKeyEvent &event)
{
#ifdef __WXGTK__
    // GTK passes the X11 (and Wayland) hardware code: the kernel's key number + 8.
    return dikOfEvdevCode(static_cast<int>(event.GetRawKeyFlags()) - 8);
#else
    (void)event;
    return 0;
#endif
}

}   // namespace

ControlsDialog::ControlsDialog(wxWindow *parent, const Preferences &start)
    : wxDialog(parent, wxID_ANY, "Controls, volume and speed"), prefs(start), captureTimer(this)
{
    createControls();
    showBindings();
    Bind(wxEVT_CHAR_HOOK, &ControlsDialog::onKeyDown, this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent &) { onCaptureTick(); });
    Centre();
}

void ControlsDialog::createControls()
{
    auto *top = new wxBoxSizer(wxVERTICAL);

    auto *keysBox = new wxStaticBoxSizer(wxVERTICAL, this, "Keys and pad buttons");
    wxWindow *box = keysBox->GetStaticBox();
    auto *grid = new wxFlexGridSizer(4, wxSize(8, 2));
    for (const char *heading : {"", "Key", "Second key", "Pad button"})
        grid->Add(new wxStaticText(box, wxID_ANY, heading));
    wxArrayString padNames;
    padNames.Add("None");
    for (int button = 0; button < PAD_BUTTON_COUNT; button++)
        padNames.Add(padButtonLabel(button));
    const wxSize slotSize(FromDIP(120), -1);
    for (int action = 0; action < ACTION_COUNT; action++) {
        grid->Add(new wxStaticText(box, wxID_ANY, actionLabel(action)), 0, wxALIGN_CENTRE_VERTICAL);
        for (int slot = 0; slot < KEYS_PER_ACTION; slot++) {
            wxButton *button = new wxButton(box, wxID_ANY, wxString(), wxDefaultPosition, slotSize);
            button->Bind(wxEVT_BUTTON, [this, action, slot](wxCommandEvent &) { startCapture(action, slot); });
            button->Bind(wxEVT_KEY_UP, &ControlsDialog::onKeyUp, this);
            slots[action][slot] = button;
            grid->Add(button);
        }
        padChoices[action] = new wxChoice(box, wxID_ANY, wxDefaultPosition, wxDefaultSize, padNames);
        padChoices[action]->Bind(wxEVT_CHOICE, [this, action](wxCommandEvent &) { onPadChosen(action); });
        grid->Add(padChoices[action], 0, wxEXPAND);
    }
    keysBox->Add(grid, 0, wxALL, 4);
    wxStaticText *hint = new wxStaticText(box, wxID_ANY,
                                          "Click a key to change it, then press the new one (Escape too). "
                                          "Delete or Backspace removes a key.");
    hint->Wrap(FromDIP(420));
    keysBox->Add(hint, 0, wxLEFT | wxRIGHT, 4);
    auto *statusRow = new wxBoxSizer(wxHORIZONTAL);
    // Two lines: the longest message, a refused key, wraps once.
    status = new wxStaticText(box, wxID_ANY, wxString(), wxDefaultPosition,
                              wxSize(FromDIP(300), 2 * GetCharHeight() + FromDIP(4)), wxST_NO_AUTORESIZE);
    keepButton = new wxButton(box, wxID_ANY, "&Keep the old key");
    keepButton->Disable();
    keepButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) {
        tell(wxString::Format("%s keeps its key.", actionLabel(captureAction)));
        stopCapture();
    });
    statusRow->Add(status, 1, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 8);
    statusRow->Add(keepButton);
    keysBox->Add(statusRow, 0, wxEXPAND | wxALL, 4);
    wxButton *resetButton = new wxButton(box, wxID_ANY, "&Reset to defaults");
    resetButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { onReset(); });
    keysBox->Add(resetButton, 0, wxALL, 4);
    // The keys on the left, volume and speed beside them: the whole fits a 1024 x 768 screen.
    auto *columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(keysBox, 0, wxEXPAND | wxRIGHT, 8);
    auto *side = new wxBoxSizer(wxVERTICAL);
    auto *volumeBox = new wxStaticBoxSizer(wxVERTICAL, this, "Volume");
    auto *volumeGrid = new wxFlexGridSizer(3, wxSize(8, 4));
    auto addVolume = [&](const char *label, int value) {
        wxWindow *parent = volumeBox->GetStaticBox();
        volumeGrid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTRE_VERTICAL);
        wxSlider *slider = new wxSlider(parent, wxID_ANY, value, 0, 100, wxDefaultPosition, wxSize(FromDIP(160), -1));
        slider->SetPageSize(10);
        wxStaticText *shown = new wxStaticText(parent, wxID_ANY, "100 %");
        shown->SetLabel(wxString::Format("%d %%", value));
        slider->Bind(wxEVT_SLIDER, [slider, shown](wxCommandEvent &) {
            shown->SetLabel(wxString::Format("%d %%", slider->GetValue()));
        });
        volumeGrid->Add(slider, 1, wxEXPAND);
        volumeGrid->Add(shown, 0, wxALIGN_CENTRE_VERTICAL);
        return slider;
    };
    musicSlider = addVolume("Music", prefs.musicVolume);
    effectsSlider = addVolume("Effects", prefs.effectsVolume);
    c64Slider = addVolume("C64 tune", prefs.c64Volume);
    volumeBox->Add(volumeGrid, 0, wxALL, 4);
    side->Add(volumeBox, 0, wxEXPAND | wxBOTTOM, 8);

    auto *speedBox = new wxStaticBoxSizer(wxVERTICAL, this, "Game speed");
    // The offered speeds, and a speed the file was given by hand, so that OK keeps it.
    speedValues.assign(std::begin(gameSpeeds), std::end(gameSpeeds));
    if (std::find(speedValues.begin(), speedValues.end(), prefs.speedPercent) == speedValues.end())
        speedValues.insert(std::upper_bound(speedValues.begin(), speedValues.end(), prefs.speedPercent,
                                            std::greater<int>()),
                           prefs.speedPercent);
    wxArrayString speeds;
    int chosen = 0;
    for (size_t i = 0; i < speedValues.size(); i++) {
        speeds.Add(wxString::Format(speedValues[i] == 100 ? "%d %% (normal)" : "%d %%", speedValues[i]));
        if (speedValues[i] == prefs.speedPercent)
            chosen = static_cast<int>(i);
    }
    speedChoice = new wxChoice(speedBox->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxDefaultSize, speeds);
    speedChoice->SetSelection(chosen);
    speedBox->Add(speedChoice, 0, wxALL, 4);
    wxStaticText *speedNote = new wxStaticText(speedBox->GetStaticBox(), wxID_ANY,
                                               "More time for every move: the same game, "
                                               "fewer steps a second. The music keeps its pace.");
    speedNote->Wrap(FromDIP(200));
    speedBox->Add(speedNote, 0, wxALL, 4);
    side->Add(speedBox, 0, wxEXPAND);
    columns->Add(side, 0, wxEXPAND);
    top->Add(columns, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);

    auto *buttons = new wxBoxSizer(wxHORIZONTAL);
    wxButton *okButton = new wxButton(this, wxID_OK, "&OK");
    okButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { onOk(); });
    buttons->Add(okButton, 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, "&Cancel"));
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);

    SetSizerAndFit(top);
    slots[0][0]->SetFocus();
}

// Every slot and pad list as the preferences have them.
void ControlsDialog::showBindings()
{
    for (int action = 0; action < ACTION_COUNT; action++) {
        for (int slot = 0; slot < KEYS_PER_ACTION; slot++)
            slots[action][slot]->SetLabel(keyText(prefs.bindings[action].keys[slot]));
        padChoices[action]->SetSelection(prefs.bindings[action].padButton + 1);
    }
}

void ControlsDialog::tell(const wxString &message)
{
    status->SetLabel(message);
    status->Wrap(status->GetSize().GetWidth());
}

void ControlsDialog::startCapture(int action, int slot)
{
    stopCapture();
    captureAction = action;
    captureSlot = slot;
    captureSecondsLeft = captureSeconds;
    heldAlt = 0;
    slots[action][slot]->SetLabel("Press a key...");
    keepButton->Enable();
    onCaptureTick();
    captureTimer.Start(1000);
}

void ControlsDialog::stopCapture()
{
    captureTimer.Stop();
    keepButton->Disable();
    captureAction = -1;
    heldAlt = 0;
    showBindings();
}

// Counts the seconds down on screen; at the end the old key stays.
void ControlsDialog::onCaptureTick()
{
    if (captureAction < 0)
        return;
    if (captureSecondsLeft == 0) {
        tell(wxString::Format("No key was pressed: %s keeps its key.", actionLabel(captureAction)));
        stopCapture();
        return;
    }
    tell(wxString::Format("Press the new key for %s (%d s).", actionLabel(captureAction), captureSecondsLeft));
    captureSecondsLeft--;
}

// Sees every key before the dialog does: while a slot waits the key is its new
// one, whatever it is (Tab, Return, Escape). Otherwise Delete and Backspace
// remove the key of the slot that has the focus.
void ControlsDialog::onKeyDown(wxKeyEvent &event)
{
    if (captureAction < 0) {
        int code = event.GetKeyCode();
        if (code == WXK_DELETE || code == WXK_BACK || code == WXK_NUMPAD_DELETE) {
            for (int action = 0; action < ACTION_COUNT; action++)
                for (int slot = 0; slot < KEYS_PER_ACTION; slot++)
                    if (FindFocus() == slots[action][slot]) {
                        tell(outcomeText(clearKey(prefs, action, slot), action, wxString()));
                        showBindings();
                        return;
                    }
        }
        event.Skip();
        return;
    }
    int dik = dikOfKeyEvent(event);
    // The full-screen toggle may be Alt+key: an Alt waits for the key that comes with it.
    if (captureAction == ACTION_FULLSCREEN && (dik == DIK_LMENU || dik == DIK_RMENU)) {
        heldAlt = dik;
        return;
    }
    takeKey(KeyBinding{dik, heldAlt != 0});
}

// An Alt let go with no key pressed beside it is the toggle's key by itself.
void ControlsDialog::onKeyUp(wxKeyEvent &event)
{
    if (captureAction >= 0 && heldAlt != 0 && dikOfKeyEvent(event) == heldAlt) {
        takeKey(KeyBinding{heldAlt, false});
        return;
    }
    event.Skip();
}

void ControlsDialog::takeKey(KeyBinding key)
{
    int action = captureAction;
    SlotResult result = bindKey(prefs, action, captureSlot, key);
    wxString name = key.dik != 0 && !keyName(key.dik).empty() ? keyText(key) : wxString("This key");
    stopCapture();
    tell(outcomeText(result, action, name));
}

// A pad button already in use puts the list back as it was.
void ControlsDialog::onPadChosen(int action)
{
    int button = padChoices[action]->GetSelection() - 1;
    SlotResult result = bindPadButton(prefs, action, button);
    showBindings();
    tell(outcomeText(result, action, button == PAD_NONE ? wxString() : wxString("Pad ") + padButtonLabel(button)));
}

// Today's keys and buttons; the volumes and speed have their own controls.
void ControlsDialog::onReset()
{
    stopCapture();
    Preferences defaults = defaultPreferences();
    for (int action = 0; action < ACTION_COUNT; action++)
        prefs.bindings[action] = defaults.bindings[action];
    showBindings();
    tell("Every action has its usual keys and pad button again.");
}

void ControlsDialog::onOk()
{
    stopCapture();
    prefs.musicVolume = musicSlider->GetValue();
    prefs.effectsVolume = effectsSlider->GetValue();
    prefs.c64Volume = c64Slider->GetValue();
    prefs.speedPercent = speedValues[static_cast<size_t>(speedChoice->GetSelection())];
    EndModal(wxID_OK);
}

// What happened to a slot, for the status line; `what` names the key or button.
wxString ControlsDialog::outcomeText(const SlotResult &result, int action, const wxString &what) const
{
    return utf8(slotOutcomeText(result, action, what.utf8_string()));
}
