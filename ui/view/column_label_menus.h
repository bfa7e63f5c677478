// The menus on the column labels of the file grids as data: on the middle grid the choice of the
// difference or action view; on a side grid the columns to show, the form of the item path, the
// file icons and their size, a reset to defaults and the selection by time span. And the rule by
// which a hidden column gives its width to the item path column and takes it back. Pure functions;
// nothing fails.
//
//   action view current  => "Difference\tF11", "Action" checked
//   hide size (offset 70), path offset 10 => path 80; show it again => path 10
#pragma once

#include "base/column_types.h"
#include "base/settings_enums.h"
#include "kiv/window_layout.h"

#include <functional>
#include <string>
#include <vector>

namespace mrq
{
enum class LabelMenuCommand
{
    none,
    setViewType,     // value: 1 action view, 0 difference view
    toggleColumn,    // value: the column type
    setItemPathFormat, // value: ItemPathFormat
    toggleIcons,
    setIconSize,     // value: GridIconSize; icons shown
    resetToDefaults,
    selectTimeSpan,
};

struct LabelMenuEntry
{
    enum class Kind
    {
        item,
        check,
        radio,
        separator,
    };
    Kind kind = Kind::item;
    std::wstring label; // translated, any shortcut after '\t'
    const char* imageName = nullptr;
    bool checked = false; // check and radio entries
    bool enabled = true;
    LabelMenuCommand command = LabelMenuCommand::none;
    int32_t value = 0;

    bool operator==(const LabelMenuEntry&) const = default;
};

std::vector<LabelMenuEntry> getCenterLabelMenu(bool actionView);

struct SideLabelMenuState
{
    // The grid's columns; empty when the grid has no data (no column entries then).
    std::vector<kiv::ColumnAttribute> columns;
    std::function<std::wstring(kiv::ColumnType)> columnLabel;
    ItemPathFormat itemPathFormat = ItemPathFormat::relativePath;
    bool showIcons = true;
    GridIconSize iconSize = GridIconSize::small;
};
std::vector<LabelMenuEntry> getSideLabelMenu(const SideLabelMenuState& state);
}
