// The setup program's icon, in the sizes window managers ask for.
#pragma once

#include <wx/bitmap.h>
#include <wx/iconbndl.h>

// The icon as window icon: 16 and 32 pixels.
wxIconBundle programIcons();

// The 32-pixel icon as a picture, for the about box.
wxBitmap programIconBitmap();
