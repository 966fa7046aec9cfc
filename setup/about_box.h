// The "Info über KarvoSetup" box.
#pragma once

#include <wx/window.h>

// Shows the about box modally over parent.
void showAboutBox(wxWindow *parent);
