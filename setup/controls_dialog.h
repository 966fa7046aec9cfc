// The Controls dialog: each action's two keys and pad button, the three
// volumes and the game speed, edited on a copy of the preferences.
#pragma once

#include <vector>

#include <wx/dialog.h>
#include <wx/timer.h>

#include "core/preferences.h"
#include "core/binding_edit.h"

class wxButton;
class wxChoice;
class wxKeyEvent;
class wxSlider;
class wxStaticText;

class ControlsDialog : public wxDialog {
public:
    ControlsDialog(wxWindow *parent, const Preferences &prefs);
    // What the player left, once the dialog ended with OK.
    const Preferences &chosenPreferences() const { return prefs; }

private:
    void createControls();
    void showBindings();
    void startCapture(int action, int slot);
    void stopCapture();
    void onCaptureTick();
    void onKeyDown(wxKeyEvent &event);
    void onKeyUp(wxKeyEvent &event);
    void takeKey(KeyBinding key);
    void clearFocusedSlot();
    void onPadChosen(int action);
    void onReset();
    void onOk();
    void tell(const wxString &message);
    wxString outcomeText(const SlotResult &result, int action, const wxString &what) const;

    Preferences prefs;
    wxButton *slots[ACTION_COUNT][KEYS_PER_ACTION] = {};
    wxChoice *padChoices[ACTION_COUNT] = {};
    wxStaticText *status = nullptr;
    wxButton *keepButton = nullptr;
    wxSlider *musicSlider = nullptr;
    wxSlider *effectsSlider = nullptr;
    wxSlider *c64Slider = nullptr;
    wxChoice *speedChoice = nullptr;
    std::vector<int> speedValues;   // the speed list's percentages, fastest first

    // The slot waiting for a key, while one does.
    wxTimer captureTimer;
    int captureAction = -1;
    int captureSlot = 0;
    int captureSecondsLeft = 0;
    int heldAlt = 0;   // an Alt key held while the full-screen toggle waits: Alt+key, or Alt alone when let go
};
