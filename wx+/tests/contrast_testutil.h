// What the theme's colours do not guard: the texts and pictures a window's grids draw themselves, held
// to 4.5:1 (text) and 3:1 (pictures, by their outline) against what lies behind them in the rows in
// view, from the colours and pictures the grids report. One line per fault, naming the grid by its
// column labels, the row, the picture and the colours; nothing for a window that reads.
#pragma once

#include <wx/colour.h>
#include <wx/window.h>

#include <string>
#include <vector>

namespace kiv::test
{
std::vector<std::string> findFaintGridContent(wxWindow& window);

// The colour GTK draws a native control's text in (a link button's label's), whatever wxWidgets reports.
wxColour getDrawnTextColour(wxWindow& control);
}
