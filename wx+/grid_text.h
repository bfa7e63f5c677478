// The arithmetic of drawing a cell: how a text too wide for its cell is cut (whole code points, then
// "…"), where aligned text goes, and which rectangles make a border on chosen sides. The text width
// comes from an injected measurer, so the cut is tested without a display. Nothing here fails.
//
//   "Mirrorwright" into a cell one character too narrow  => "Mirrorwrig…" (the longest prefix that fits)
//   one character wider than the cell                    => drawn uncut
//   nothing fits beside the ellipsis                     => "…"
//   centring a difference of -3 px                       => 2 px left (halves rounded down)
#pragma once

#include "kiv/function_ref.h"

#include <wx/gdicmn.h>

#include <string>
#include <vector>

namespace kiv
{
struct FittedText
{
    std::wstring text;
    wxSize extent;
};

// measure: the extent of a text in the DC's font. extent: of the whole text.
FittedText fitTextToWidth(const std::wstring& text, const wxSize& extent, int maxWidth, FunctionRef<wxSize(const std::wstring&)> measure);

// The top-left of a text of the extent inside the rectangle, by wxALIGN_* flags.
wxPoint getAlignedTextPos(const wxRect& rect, const wxSize& extent, int alignment);

// The rectangles filled for a border of the thickness on the sides (wxLEFT, wxRIGHT, wxTOP, wxBOTTOM);
// the whole rectangle when the borders would meet.
std::vector<wxRect> getBorderRects(const wxRect& rect, int thickness, int sides);
}
