#include "ui/layouts/layout_building.h"

#include "kiv/dpi_scale.h"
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
    // Not Wrap(-1): that only sets the same label again, after measuring each line in a new drawing
    // context, and was a good part of the time a window took to build. At a stand-in size: a text is
    // measured at the first layout, with the label and font it has by then (many get both after this).
    auto* text = new wxStaticText(parent, wxID_ANY, tr(label), wxDefaultPosition, wxSize(1, 1), style);
    text->SetMinSize(wxDefaultSize);
    return text;
}

wxStaticText* makeBoldText(wxWindow* parent, const wchar_t* label, long style)
{
    wxStaticText* text = makeText(parent, label, style);
    kiv::setBoldFont(*text);
    return text;
}

wxStaticText* makeGreyText(wxWindow* parent, const wchar_t* label)
{
    wxStaticText* text = makeText(parent, label);
    kiv::setSysForeground(*text, wxSYS_COLOUR_GRAYTEXT);
    return text;
}

wxStaticBitmap* makeBitmap(wxWindow* parent)
{
    return new wxStaticBitmap(parent, wxID_ANY, wxNullBitmap);
}

wxBitmapButton* makeBitmapButton(wxWindow* parent, wxWindowID id, long style)
{
    // Made at a stand-in size: what the toolkit would measure for it without its image is never used,
    // since the image comes before the first layout, which measures the button again.
    auto* button = new wxBitmapButton(parent, id, wxNullBitmap, wxDefaultPosition, wxSize(1, 1), style);
    button->SetMinSize(wxDefaultSize);
    return button;
}

wxFlexGridSizer* makeFlexGrid(int rows, int cols, int vgap, int hgap)
{
    auto* grid = new wxFlexGridSizer(rows, cols, vgap, hgap);
    grid->SetFlexibleDirection(wxBOTH);
    grid->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);
    return grid;
}

wxSpinCtrl* makeSpin(wxWindow* parent, int min, int max, int initial)
{
    return new wxSpinCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, min, max, initial);
}

wxHyperlinkCtrl* makeWebLink(wxWindow* parent, const wchar_t* label, const std::wstring& url, long style)
{
    auto* link = new wxHyperlinkCtrl(parent, wxID_ANY, tr(label), url, wxDefaultPosition, wxDefaultSize, style);
    kiv::setLinkColours(*link);
    link->SetToolTip(kiv::translate(url));
    return link;
}

Header addHeader(wxWindow& dialog, wxSizer& topSizer, const wchar_t* text, int textFlags)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    Header header{makeBitmap(&dialog), nullptr};
    row->Add(header.bitmap, 0, wxTOP | wxBOTTOM | wxLEFT | wxALIGN_CENTER_VERTICAL, 10);
    header.text = makeText(&dialog, text);
    row->Add(header.text, 0, textFlags, 10);
    topSizer.Add(row, 0, 0, 5);
    return header;
}

wxTextCtrl* makeItemList(wxWindow* parent)
{
    auto* list = new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxBORDER_NONE);
    // Borderless, its paths would touch the line before them and the header above: a margin inside,
    // which scrolls with them.
    kiv::setTextMargin(*list, kiv::dipToPixels(5));
    return list;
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
