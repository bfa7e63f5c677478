/*
 * Compares strictly, so a pane exactly on its limit, such as a 200 x 200 view filter pane, becomes
 * a column.
 */
#include "ui/view/pane_orientation.h"

namespace mrq
{
bool isTopPanelHorizontal(int width, int height) { return width * 0.3 > height; }
bool isConfigPanelHorizontal(int width, int height) { return width * 0.75 > height; }
bool isViewFilterPanelHorizontal(int width, int height) { return height < width; }
}
