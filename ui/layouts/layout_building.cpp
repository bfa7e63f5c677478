#include "ui/layouts/layout_building.h"

#include "kiv/i18n.h"
#include "wx+/layout_helpers.h"

#include <wx/statline.h>

namespace mrq::layout
{
wxString tr(const wchar_t* text)
{
    return kiv::translate(text);
}

wxStaticText* makeText(wxWindow* parent, const wchar_t* label, long style)
{
    auto* text = new wxStaticText(parent, wxID_ANY, tr(label), wxDefaultPosition, wxDefaultSize, style);
    text->Wrap(-1);
    return text;
}

wxStaticText* makeBoldText(wxWindow* parent, const wchar_t* label, long style)
{
    wxStaticText* text = makeText(parent, label, style);
    kiv::setBoldFont(*text);
    return text;
}

wxStaticBitmap* makeBitmap(wxWindow* parent)
{
    return new wxStaticBitmap(parent, wxID_ANY, wxNullBitmap);
}

wxBitmapButton* makeBitmapButton(wxWindow* parent, wxWindowID id, long style)
{
    return new wxBitmapButton(parent, id, wxNullBitmap, wxDefaultPosition, wxDefaultSize, style);
}

wxFlexGridSizer* makeFlexGrid(int rows, int cols)
{
    auto* grid = new wxFlexGridSizer(rows, cols, 5, 5);
    grid->SetFlexibleDirection(wxBOTH);
    grid->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);
    return grid;
}

void initDialog(wxDialog& dialog)
{
    dialog.SetSizeHints(wxDefaultSize, wxDefaultSize);
    kiv::setSysBackground(dialog, wxSYS_COLOUR_BTNFACE);
}

wxBoxSizer* addStandardFoot(wxDialog& dialog, wxSizer& topSizer, int rowFlags)
{
    topSizer.Add(new wxStaticLine(&dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL), 0, wxEXPAND, 5);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    topSizer.Add(row, 0, rowFlags, 5);
    return row;
}

wxButton* makeDefaultButton(wxWindow* parent, wxWindowID id, const wchar_t* label)
{
    auto* button = new wxButton(parent, id, tr(label));
    kiv::setBoldFont(*button);
    button->SetDefault();
    return button;
}
}
