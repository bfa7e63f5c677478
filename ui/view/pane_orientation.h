// When the main window's panes turn between a row and a column as the user resizes them. Pure
// functions; nothing fails.
//
//   top pane 1000 x 299 => a row;  1000 x 300 => a column (on the ratio)
#pragma once

namespace mrq
{
// The top pane's buttons in a row while width x 0.3 > height; the configuration pane while width x
// 0.75 > height (its labels show only in a column); the view-settings pane while height < width.
bool isTopPanelHorizontal(int width, int height);
bool isConfigPanelHorizontal(int width, int height);
bool isViewFilterPanelHorizontal(int width, int height);
}
