/*
 * Builds a small modal dialog on the stack, fills it with fixed-position controls and returns once
 * the user closes it.
 */
#include "setup/about_box.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "setup/dialog_units.h"
#include "setup/program_icon.h"

// Icon, name and version, credit and contact lines, and an OK button, placed in dialog units.
void showAboutBox(wxWindow *parent)
{
    wxDialog box(parent, wxID_ANY, wxString::FromUTF8("Info über KarvoSetup"));
    // Dialog units follow the dialog's font, so the box grows along with the text placed in it.
    box.SetClientSize(box.ConvertDialogToPixels(wxSize(235, 55)));

    wxButton *ok = new wxButton(&box, wxID_OK, "OK");
    ok->SetSize(dialogUnitRect(&box, 178, 7, 50, 14));
    ok->SetDefault();

    wxRect iconAt = dialogUnitRect(&box, 11, 17, 0, 0);
    // Only the position of the rectangle is used; the bitmap sets the size. The dialog deletes its
    // child controls itself.
    new wxStaticBitmap(&box, wxID_ANY, programIconBitmap(), iconAt.GetPosition());

    wxStaticText *name = new wxStaticText(&box, wxID_ANY, "Karvo Worlds Setup v1.0");
    name->SetSize(dialogUnitRect(&box, 40, 10, 119, 8));
    wxStaticText *credit =
        new wxStaticText(&box, wxID_ANY, "Made by the Karvo Worlds team.\nContact: the project's issue tracker.");
    credit->SetSize(dialogUnitRect(&box, 40, 25, 135, 24));

    ok->SetFocus();
    box.CentreOnParent();
    box.ShowModal();
}
