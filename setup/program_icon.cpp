#include "setup/program_icon.h"

#include <wx/icon.h>

#include "assets/setup/karvo_setup_16.xpm"
#include "assets/setup/karvo_setup_32.xpm"

// Both sizes of the gem icon, so the title bar and the task switcher each get a sharp one.
wxIconBundle programIcons()
{
    wxIconBundle icons;
    icons.AddIcon(wxIcon(karvoSetupIcon16));
    icons.AddIcon(wxIcon(karvoSetupIcon32));
    return icons;
}

// The large gem, drawn in the about box.
wxBitmap programIconBitmap()
{
    return wxBitmap(karvoSetupIcon32);
}
