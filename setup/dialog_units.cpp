#include "setup/dialog_units.h"

// Converts position and size separately so each rounds the way the dialog's font asks.
wxRect dialogUnitRect(wxWindow *parent, int x, int y, int w, int h)
{
    wxPoint at = parent->ConvertDialogToPixels(wxPoint(x, y));
    wxSize size = parent->ConvertDialogToPixels(wxSize(w, h));
    return wxRect(at, size);
}
