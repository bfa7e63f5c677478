// The drawing pieces that the grid and the views' data sources share: nested clipping that narrows
// instead of replacing, borders on chosen sides, one line of text cut with "…", the column label
// look, and the default drawing of GridData. Colours come from the program's one colour lookup, so
// the dark theme reaches every label and row. GUI thread only; nothing here fails.
//
//   clip A, then nested clip B on the same DC  => A ∩ B; after B ends A again; after A none
//   border of thickness 3 on a 5 px wide rectangle => the whole rectangle filled
#pragma once

#include <wx/dc.h>

#include <optional>
#include <string>

namespace kiv
{
// Clips the DC to the rectangle within the clip already set by enclosing restorers; restores the
// outer clip on destruction. Restorers on one DC end in reverse order of their creation.
class DcClipRestorer
{
public:
    DcClipRestorer(wxDC& dc, const wxRect& rect);
    ~DcClipRestorer();
    DcClipRestorer(const DcClipRestorer&) = delete;
    DcClipRestorer& operator=(const DcClipRestorer&) = delete;

private:
    wxDC& dc_;
    std::optional<wxRect> previous_;
    bool registered_ = false;
    bool changed_ = false;
};

// Clips currently registered: 0 once every restorer has ended.
size_t getClipRegistrySize();

// sides: any of wxLEFT, wxRIGHT, wxTOP, wxBOTTOM.
void drawRectangleBorder(wxDC& dc, const wxRect& rect, const wxColour& colour, int thickness, int sides);
void drawCellText(wxDC& dc, const wxRect& rect, const std::wstring& text, int alignment = wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL,
                  const std::optional<wxSize>& textExtent = std::nullopt);
int getCellGap();

// Returns the inner rectangle.
wxRect drawColumnLabelBackground(wxDC& dc, const wxRect& rect, bool highlighted);
void drawColumnLabelText(wxDC& dc, const wxRect& rect, const std::wstring& text, bool enabled);
wxColour lightLabelColour();
wxColour getGridLineColour();

// The selected rows' gradient, from start at the left to end at the right, and the text on it: a
// blue fading to a pale one under black text in the light theme, a deep blue fading toward the dark
// window under white text in the dark theme; the text keeps 4.5:1 on both ends. The file grids mark
// the rows of the overview's selection with the same gradient.
struct SelectionColours
{
    wxColour start;
    wxColour end;
    wxColour text;
};
SelectionColours getSelectionColours(bool dark);
// For the theme shown.
SelectionColours getSelectionColours();
}
