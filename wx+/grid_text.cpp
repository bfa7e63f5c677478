/*
 * Works out what to draw in a cell and where, without touching a DC. fitTextToWidth finds the cut
 * by binary search over the injected measurer and returns the extent along with the text, ready
 * for getAlignedTextPos, so the result need not be measured again. getBorderRects turns a border
 * into plain rectangles to fill.
 */
#include "wx+/grid_text.h"

#include <wx/defs.h>

namespace kiv
{
namespace
{
// wchar_t holds a whole code point: a character outside the Basic Multilingual Plane is one unit.
wchar_t validCodePoint(wchar_t c)
{
    // Surrogate values and anything above 0x10FFFF are not characters on their own, so the
    // replacement character takes their place.
    const auto u = static_cast<uint32_t>(c);
    if ((u >= 0xD800 && u <= 0xDFFF) || u > 0x10FFFF)
        return L'\uFFFD';
    return c;
}

int floorHalf(int diff)
{
    // Plain division rounds toward zero and would make -3 into -1; this gives -2, so a centred
    // text does not shift unevenly once it is wider than its cell.
    return diff >= 0 ? diff / 2 : -((-diff + 1) / 2);
}
}

FittedText fitTextToWidth(const std::wstring& text, const wxSize& extent, int maxWidth, FunctionRef<wxSize(const std::wstring&)> measure)
{
    if (extent.x <= maxWidth || text.size() <= 1)
        return {text, extent};

    const auto prefixWithEllipsis = [&](size_t len) {
        std::wstring candidate;
        candidate.reserve(len + 1);
        for (size_t i = 0; i < len; ++i)
            candidate += validCodePoint(text[i]);
        candidate += L'\u2026';
        return candidate;
    };

    // The search keeps two bounds: fits is the longest prefix known to fit, tooWide the shortest
    // taken as too wide. It relies on width growing with length. With 12 characters and room for
    // 10 it tries 6, 9, 10 and 11, then stops at 10.
    size_t fits = 0;
    size_t tooWide = text.size();
    FittedText best;
    while (tooWide - fits > 1)
    {
        const size_t middle = fits + (tooWide - fits) / 2;
        std::wstring candidate = prefixWithEllipsis(middle);
        const wxSize candidateExtent = measure(candidate);
        if (candidateExtent.x <= maxWidth)
        {
            fits = middle;
            best = {std::move(candidate), candidateExtent};
        }
        else
            tooWide = middle;
    }
    // No prefix fitted; the bare ellipsis is returned even if it is itself wider than the cell.
    if (fits == 0)
    {
        const std::wstring ellipsis(1, L'\u2026');
        return {ellipsis, measure(ellipsis)};
    }
    return best;
}

wxPoint getAlignedTextPos(const wxRect& rect, const wxSize& extent, int alignment)
{
    // Right and bottom are tested before centre and win if both flags are set. A text larger than
    // the rectangle gets a negative offset and starts outside it.
    wxPoint pos = rect.GetTopLeft();
    if (alignment & wxALIGN_RIGHT)
        pos.x += rect.width - extent.x;
    else if (alignment & wxALIGN_CENTER_HORIZONTAL)
        pos.x += floorHalf(rect.width - extent.x);

    if (alignment & wxALIGN_BOTTOM)
        pos.y += rect.height - extent.y;
    else if (alignment & wxALIGN_CENTER_VERTICAL)
        pos.y += floorHalf(rect.height - extent.y);
    return pos;
}

std::vector<wxRect> getBorderRects(const wxRect& rect, int thickness, int sides)
{
    if (rect.width < 1 || rect.height < 1 || thickness < 1)
        return {};
    const auto on = [&](int side) { return (sides & side) ? thickness : 0; };
    // Borders that just touch count as meeting: left and right of 3 on a width of 6 already give
    // the whole rectangle.
    if (on(wxLEFT) + on(wxRIGHT) >= rect.width || on(wxTOP) + on(wxBOTTOM) >= rect.height)
        return {rect};

    // The strips run the full length of their sides, so two adjacent ones both cover the corner.
    std::vector<wxRect> rects;
    if (sides & wxLEFT)
        rects.emplace_back(rect.x, rect.y, thickness, rect.height);
    if (sides & wxRIGHT)
        rects.emplace_back(rect.x + rect.width - thickness, rect.y, thickness, rect.height);
    if (sides & wxTOP)
        rects.emplace_back(rect.x, rect.y, rect.width, thickness);
    if (sides & wxBOTTOM)
        rects.emplace_back(rect.x, rect.y + rect.height - thickness, rect.width, thickness);
    return rects;
}
}
