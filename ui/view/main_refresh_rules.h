// The choices the main window's refresh makes from the configuration and the comparison result: the
// faces of the Compare and Synchronize buttons, the view type after the result is dropped, the view
// type button's tooltip, how much a direction change refreshes, and the arrangement of the panes that
// turn between a row and a column as they are resized. Pure functions; texts are translated; nothing
// fails.
//
//   pairs time and size / content          => Compare "Multiple...", no small image
//   one pair by change detection (database) => Synchronize's second small image "database"
//   directions only, difference view       => no view filter: the rows and their counts stay
//   top pane 400 x 100 => a row of buttons;  400 x 150 => a column
#pragma once

#include "base/config/config_history.h"
#include "base/settings_enums.h"
#include "base/structures.h"
#include "ui/view/selection_operations.h"

#include <optional>
#include <string>

namespace mrq
{
struct ButtonFace
{
    std::wstring subtitle;  // the variant's name
    std::string smallImage; // empty: none
    std::string secondSmallImage;
    std::optional<RgbColor> highlight; // none: the default background
};

// Each pair's local comparison variant where it has local comparison settings, else the main one;
// none when the pairs differ.
std::optional<CompareVariant> getUnifiedCompareVariant(const MainConfiguration& mainCfg);

// Highlighted while there is no comparison result.
ButtonFace getCompareButtonFace(const MainConfiguration& mainCfg, bool haveResult, bool darkAppearance);
// Highlighted while the result plans a create, update or delete (conflicts do not count).
ButtonFace getSyncButtonFace(const MainConfiguration& mainCfg, bool haveWorkToDo, bool darkAppearance);

// After the result is dropped: the action view for time and size and for size, the difference view for
// content; none leaves the view as it is.
std::optional<GridViewType> getViewTypeForVariant(CompareVariant variant);
// What the window redoes after directions were set through a selection.
enum class DirectionRefresh
{
    none,
    operations, // what shows operations: the statistics, the Synchronize button, the grids drawn again
    full,       // the whole refresh with the view filter
};
// The difference view shows and counts rows by category and included state, which a direction
// leaves alone; the action view shows them by operation.
DirectionRefresh getDirectionRefresh(DirectionChange change, bool actionView);

// "Action (F11)" / "Difference (F11)"
std::wstring getViewTypeTooltip(GridViewType viewType);

// True: the pane's controls in a row, else in a column.
bool isTopButtonPanelHorizontal(int width, int height);  // width x 0.3 > height
bool isConfigPanelHorizontal(int width, int height);     // width x 0.75 > height
bool isViewFilterPanelHorizontal(int width, int height); // height < width
}
