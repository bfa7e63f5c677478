// What the main window takes from the global settings and gives back to them that needs no window:
// the layout record of a display scale and the configuration history as it is saved. Pure functions;
// nothing fails.
//
//   layouts {100, 150}, scale 125 => a default record (default columns, no size, empty pane text)
//   history {B, A, LastRun}, max 2 => {LastRun, B}       history {B}, max 1 => {new LastRun item}
#pragma once

#include "base/config/config_history.h"
#include "base/config/dpi_layout.h"

#include <vector>

namespace mrq
{
// A scale without a record of its own gets the defaults, never another scale's record.
DpiLayout getLayoutForScale(const DpiLayouts& layouts, int scalePercent);

// The history in last-use order with the last-session file always first: a grid item of that file
// (same path) replaces the fresh item made for it (never synchronised, no log, stopped, grey), and
// the list is cut to maxSize, the last-session item included.
std::vector<ConfigFileItem> getCfgHistoryToSave(const std::vector<ConfigFileItem>& itemsByLastUse, const PathString& lastRunCfgPath,
                                                size_t maxSize, bool darkAppearance);

// A stored pane layout the pane manager can take: its own format naming the pane that is always there.
// Anything else would hide every pane it does not name, so it is left unused.
//   "layout2|name=CenterPanel;caption=;..." => true      "", "layout2|name=Other;..." => false
bool isUsablePaneLayout(const std::wstring& panelLayout, const std::wstring& alwaysPresentPane);
}
