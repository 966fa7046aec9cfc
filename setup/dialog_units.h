// Places controls in dialog units, so the layout follows the dialog's font as it should.
#pragma once

#include <wx/window.h>

// The pixel rectangle of a control placed at (x, y) with size (w, h) in dialog units of parent.
wxRect dialogUnitRect(wxWindow *parent, int x, int y, int w, int h);
