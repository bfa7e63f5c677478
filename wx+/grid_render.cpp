/*
 * Draws the grid's default look: borders, fitted text, row backgrounds, cells and column labels,
 * with clipping that nests and undoes itself. The GridData defaults at the end are built from the
 * helpers above them, and a data source that overrides one can call the same helpers to match.
 * Text colours are put back after drawing, while pen and brush are left as last set. The clip
 * registry is the state shared between calls.
 */
#include "wx+/grid_render.h"

#include "wx+/color_theme.h"
#include "wx+/drawing.h"
#include "wx+/grid_data.h"
#include "wx+/grid_text.h"

#include "kiv/dpi_scale.h"

#include <unordered_map>

namespace kiv
{
namespace
{
// The clip each DC currently has from restorers: nested restorers intersect with it instead of
// replacing it, and a lookup is cheaper than asking the DC for its clipping box.
std::unordered_map<const wxDC*, wxRect>& clipRegistry()
{
    // Nothing locks this map, so restorers belong on one thread.
    static std::unordered_map<const wxDC*, wxRect> registry;
    return registry;
}

void fillRect(wxDC& dc, const wxRect& rect, const wxColour& colour)
{
    clearArea(dc, rect, colour);
}

void verticalGradient(wxDC& dc, const wxRect& rect, const wxColour& top, const wxColour& bottom)
{
    dc.GradientFillLinear(rect, top, bottom, wxSOUTH);
}
}

// Narrows the DC's clip to the part of rect inside the current one, for the lifetime of the
// object. Restorers on one DC must end in reverse order, and before the DC does, since each puts
// back the clip it found.
DcClipRestorer::DcClipRestorer(wxDC& dc, const wxRect& rect) : dc_(dc)
{
    const wxSize size = dc.GetSize();
    const wxRect whole(0, 0, size.x, size.y);
    auto& registry = clipRegistry();

    if (const auto it = registry.find(&dc); it != registry.end())
        previous_ = it->second;
    else if (wxRect box; dc.GetClippingBox(box))
    {
        // A clip that covers the whole DC counts as none, so previous_ stays empty and the
        // destructor only has to remove its own.
        box.Intersect(whole);
        if (box != whole)
            previous_ = box;
    }

    const wxRect outer = previous_.value_or(whole);
    const wxRect clip = rect.Intersect(outer);
    if (clip == outer)
        return;

    dc.SetClippingRegion(clip);
    // Only the outermost restorer that changes the clip inserts the entry, and it alone erases it
    // later. With an outer clip of x 0 to 49, an inner rect of x 40 to 99 registers 40 to 49.
    const auto [it, inserted] = registry.insert_or_assign(&dc, clip);
    registered_ = inserted;
    changed_ = true;
}

DcClipRestorer::~DcClipRestorer()
{
    if (!changed_)
        return;
    // Setting a region intersects with the one in force, so the narrower clip must be destroyed
    // before the wider one can return.
    dc_.DestroyClippingRegion();
    if (previous_)
        dc_.SetClippingRegion(*previous_);
    if (registered_)
        clipRegistry().erase(&dc_);
    else if (previous_)
        clipRegistry()[&dc_] = *previous_;
}

size_t getClipRegistrySize()
{
    // Counts DCs, not restorers: two nested on the same DC are one entry.
    return clipRegistry().size();
}

void drawRectangleBorder(wxDC& dc, const wxRect& rect, const wxColour& colour, int thickness, int sides)
{
    const std::vector<wxRect> rects = getBorderRects(rect, thickness, sides);
    if (rects.empty())
        return;
    // Without the transparent pen, DrawRectangle would outline each strip in whatever pen the DC
    // had.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    for (const wxRect& r : rects)
        dc.DrawRectangle(r);
}

void drawCellText(wxDC& dc, const wxRect& rect, const std::wstring& text, int alignment, const std::optional<wxSize>& textExtent)
{
    if (rect.width <= 0 || rect.height <= 0 || text.empty())
        return;
    const auto measure = [&](const std::wstring& t) { return dc.GetTextExtent(t); };
    // A given textExtent must belong to the full text in the DC's current font; it saves a
    // measurement. The position uses the fitted extent, so shortened text is aligned by what is
    // really drawn.
    const FittedText fitted = fitTextToWidth(text, textExtent ? *textExtent : measure(text), rect.width, measure);
    dc.DrawText(fitted.text, getAlignedTextPos(rect, fitted.extent, alignment));
}

int getCellGap()
{
    return dipToPixels(4);
}

wxColour lightLabelColour()
{
    if (isDarkAppearance())
    {
        const wxColour face = getSysColor(wxSYS_COLOUR_BTNFACE);
        // The sum is an int, so 240 becomes 255; in an unsigned char, 265 would wrap to 9.
        const auto raise = [](unsigned char c) { return static_cast<unsigned char>(std::min(c + 25, 255)); };
        return {raise(face.Red()), raise(face.Green()), raise(face.Blue())};
    }
    return getSysColor(wxSYS_COLOUR_WINDOW);
}

wxColour getGridLineColour()
{
    // The toolkit's own button face, also in the dark theme: thin lines that do not stand out.
    static const std::shared_ptr<ColorThemePlatform> toolkit = getToolkitThemePlatform();
    return toolkit->systemColour(wxSYS_COLOUR_BTNFACE);
}

SelectionColours getSelectionColours(bool dark)
{
    if (dark)
        return {{38, 80, 160}, {30, 52, 100}, {255, 255, 255}};
    return {{137, 172, 255}, {225, 234, 255}, {0, 0, 0}};
}

SelectionColours getSelectionColours()
{
    return getSelectionColours(isDarkAppearance());
}

wxRect drawColumnLabelBackground(wxDC& dc, const wxRect& rect, bool highlighted)
{
    const int line = dipToPixels(1);
    if (highlighted && isDarkAppearance())
        verticalGradient(dc, rect, getSysColor(wxSYS_COLOUR_BTNHIGHLIGHT), getSysColor(wxSYS_COLOUR_BTNFACE));
    else
        verticalGradient(dc, rect, lightLabelColour(), highlighted ? getSelectionColours(false).start : getSysColor(wxSYS_COLOUR_BTNFACE));

    drawRectangleBorder(dc, rect, getSysColor(wxSYS_COLOUR_WINDOW), line, wxLEFT);
    verticalGradient(dc, wxRect(rect.GetRight() + 1 - line, rect.y, line, rect.height), lightLabelColour(),
                     getSysColor(wxSYS_COLOUR_BTNSHADOW));
    drawRectangleBorder(dc, rect, getSysColor(wxSYS_COLOUR_BTNSHADOW), line, wxBOTTOM);
    wxRect inner = rect;
    return inner.Deflate(line);
}

void drawColumnLabelText(wxDC& dc, const wxRect& rect, const std::wstring& text, bool enabled)
{
    const wxColour before = dc.GetTextForeground();
    dc.SetTextForeground(getSysColor(enabled ? wxSYS_COLOUR_BTNTEXT : wxSYS_COLOUR_GRAYTEXT));
    drawCellText(dc, rect, text, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    dc.SetTextForeground(before);
}

void GridData::renderRowBackground(wxDC& dc, const wxRect& rect, size_t, bool enabled, bool selected, HoverArea)
{
    // Disabled wins over selected. An enabled, unselected row paints nothing, so the background
    // already there stays.
    if (!enabled)
        fillRect(dc, rect, getSysColor(wxSYS_COLOUR_BTNFACE));
    else if (selected)
    {
        const SelectionColours selection = getSelectionColours();
        dc.GradientFillLinear(rect, selection.start, selection.end, wxEAST);
    }
}

void GridData::renderCell(wxDC& dc, const wxRect& rect, size_t row, ColumnType colType, bool enabled, bool selected, HoverArea)
{
    const wxColour before = dc.GetTextForeground();
    if (enabled && selected)
        dc.SetTextForeground(getSelectionColours().text);

    const int line = dipToPixels(1);
    drawRectangleBorder(dc, rect, getGridLineColour(), line, wxRIGHT | wxBOTTOM);
    const int gap = getCellGap();
    // The right and bottom lines are taken off the text area so that text does not run over them.
    drawCellText(dc, wxRect(rect.x + gap, rect.y, rect.width - gap - line, rect.height - line), getValue(row, colType),
                 wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    dc.SetTextForeground(before);
}

int GridData::getBestSize(wxDC& dc, size_t row, ColumnType colType)
{
    // Must match renderCell's spacing. At one pixel per DIP, a text of 50 asks for 59; renderCell
    // takes off 5 and leaves 54, so the text fits with a gap on its right too.
    return dc.GetTextExtent(getValue(row, colType)).x + 2 * getCellGap() + dipToPixels(1);
}

void GridData::renderColumnLabel(wxDC& dc, const wxRect& rect, ColumnType colType, bool enabled, bool highlighted)
{
    wxRect inner = drawColumnLabelBackground(dc, rect, highlighted);
    // The width shrinks by the same gap as x moves, or the text area would reach over the right
    // border.
    inner.x += getCellGap();
    inner.width -= getCellGap();
    drawColumnLabelText(dc, inner, getColumnLabel(colType), enabled);
}
}
