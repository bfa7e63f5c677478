// Stand-ins for the drawing helpers and the colour lookup until they land in the widget library.
#pragma once

#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

#include <optional>

namespace kiv
{
inline wxColour getSysColor(wxSystemColour index)
{
    return wxSystemSettings::GetColour(index);
}

inline wxColour getSystemOwnColor(wxSystemColour index)
{
    return wxSystemSettings::GetColour(index);
}

inline bool isDarkAppearance()
{
    return wxSystemSettings::GetAppearance().IsDark();
}

inline void clearArea(wxDC& dc, const wxRect& rect, const wxColour& colour)
{
    if (rect.width < 1 || rect.height < 1)
        return;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(rect);
}

inline wxColour enhanceContrast(wxColour fg, const wxColour&, double)
{
    return fg;
}
}
