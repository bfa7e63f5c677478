// The configuration history grid: a kiv::Grid over a ConfigView with the name (colour, type icon,
// notes mark), the days since the last synchronisation (red when overdue) and the last run's result,
// whose icon links to the run's log when it is a local file: a click opens it with the desktop's
// default application and leaves the selection alone. GUI thread only. Every function but init throws
// std::runtime_error on a grid that init has not set up (a programming error); a log that cannot be
// opened is shown in an error popup.
#pragma once

#include "ui/view/config_view.h"
#include "wx+/grid.h"

namespace mrq
{
enum class HoverAreaCfg : int32_t
{
    noLink = 0,
    link = 1, // the log cell of an item whose log is a local file
};

// The text colour on a user's highlight colour: white or black, whichever has the higher contrast
// ratio; black on a tie.
//   (200, 30, 30) => white      (250, 250, 120) => black
wxColour getContrastingTextColour(const wxColour& background);

// The colours of a name cell with a user's colour, which shades into the window background with the
// text over both. In a light theme the colour as chosen with white or black text; in a dark theme the
// theme's text on the colour darkened until that text reads at 4.5:1, so the shading stays dark and
// the text reads on both of its ends.
//   light, (221,221,221) => (221,221,221), black    dark, (183,183,183) => (95,95,95), (218,218,218)
struct NameCellColours
{
    wxColour back;
    wxColour text;
    bool operator==(const NameCellColours&) const = default;
};
NameCellColours getNameCellColours(const wxColour& chosen, const wxColour& windowText, bool dark);

// The red of an overdue last sync, moved towards black or white until it reads at 4.5:1 on the
// grid's background (pure red reaches 4:1 on white and on GTK's dark window).
wxColour getOverdueTextColour(const wxColour& background);

// Name stretched, Last sync 65 DIP, Log 42 DIP, all visible.
std::vector<kiv::ColumnAttribute> getCfgGridDefaultColumns();
}

namespace mrq::cfggrid
{
void init(kiv::Grid& grid);
ConfigView& getDataView(kiv::Grid& grid);
// Adds what is missing, sorts and selects exactly the rows of the paths, without a selection event.
void addAndSelect(kiv::Grid& grid, const std::vector<PathString>& filePaths, bool scrollToSelection);
int getSyncOverdueDays(kiv::Grid& grid);
void setSyncOverdueDays(kiv::Grid& grid, int syncOverdueDays);
}
