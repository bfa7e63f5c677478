// The construction steps that every window layout shares: translated texts created unwrapped, empty
// images, the flex grids of the outlines, the dialog's own frame (no size limits, the button face
// through the system-colour lookup) and the standard foot of a line over the button row. Bold fonts,
// backgrounds and the finish of a panel or window are wx+/layout_helpers.h. GUI thread only; nothing
// fails.
//
//   makeText(panel, L"dummy")        => a static text reading the translation of "dummy", wrap -1
//   makeFlexGrid(2, 0)               => 2 rows, gaps 5 by 5, flexible both ways, no growable cells
//   addStandardFoot(dlg, top, wxALIGN_RIGHT) => the row to put the buttons in (m_sizerStdButtons)
#pragma once

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>

namespace mrq::layout
{
// The translation of a label, tooltip, title or placeholder, taken once while the window is built.
wxString tr(const wchar_t* text);

wxStaticText* makeText(wxWindow* parent, const wchar_t* label, long style = 0);
wxStaticText* makeBoldText(wxWindow* parent, const wchar_t* label, long style = 0);
// Foreground: the grey text colour through the system-colour lookup.
wxStaticText* makeGreyText(wxWindow* parent, const wchar_t* label);
wxStaticBitmap* makeBitmap(wxWindow* parent);
// Without an image yet: its size is measured at the first layout, which comes after the image.
wxBitmapButton* makeBitmapButton(wxWindow* parent, wxWindowID id = wxID_ANY, long style = wxBU_AUTODRAW);

// Gaps 5 by 5 unless given; flexible both ways, no growable cells.
wxFlexGridSizer* makeFlexGrid(int rows, int cols, int vgap = 5, int hgap = 5);

// Empty text, arrow keys, the given range, starting at its given value.
wxSpinCtrl* makeSpin(wxWindow* parent, int min, int max, int initial);

// A link to an address of the project's site, which is also its tooltip (that copy translated, as
// every tooltip, the target not).
wxHyperlinkCtrl* makeWebLink(wxWindow* parent, const wchar_t* label, const std::wstring& url,
                             long style = wxHL_ALIGN_LEFT | wxHL_CONTEXTMENU | wxNO_BORDER);

// The header row of a dialog: the image and beside it the text, 10 pixels around, added to the top
// sizer.
struct Header
{
    wxStaticBitmap* bitmap;
    wxStaticText* text;
};
Header addHeader(wxWindow& dialog, wxSizer& topSizer, const wchar_t* text, int textFlags = wxALL | wxALIGN_CENTER_VERTICAL);

// The read-only list of the items an operation will touch, one per line.
wxTextCtrl* makeItemList(wxWindow* parent);

// Steps 2 and 3 of every dialog: size hints without limits, the button face behind it.
void initDialog(wxDialog& dialog);

// A horizontal line across the dialog, then the button row added to the top sizer with the flags.
wxBoxSizer* addStandardFoot(wxDialog& dialog, wxSizer& topSizer, int rowFlags);

// The affirmative button of a foot: bold and the dialog's default.
wxButton* makeDefaultButton(wxWindow* parent, wxWindowID id, const wchar_t* label);
}
