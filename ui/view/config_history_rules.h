// What the configuration history's menus and commands decide without a window: the background colours
// offered (the fixed choices of the light or dark appearance, then every other colour in use, once),
// the colours handed to the colour dialog, which row-menu entries are enabled, what toggling a column
// does to the column set, how a rename splits a path and when its input is acceptable, and which row
// follows once entries are removed. Pure functions; nothing fails. Labels are translated.
//
//   entries coloured #102030, #102030, Red => the fixed choices, then "#102030" once
//   /jobs/Backup.mwr_gui                   => "/jobs/", "Backup", ".mwr_gui"
//   rows 3, 4 of 5 removed                 => row 3 of the 3 left: none; the last row, 2, follows
#pragma once

#include "base/config/config_history.h"
#include "kiv/path_string.h"
#include "kiv/window_layout.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mrq
{
struct BackColorChoice
{
    std::optional<RgbColor> color; // none: the default background
    std::wstring label;
};

// "(Default)", "Red", "Yellow", "Green", "Cyan", "Blue", "Purple", "Gray" of the appearance.
std::vector<BackColorChoice> getFixedBackColorChoices(bool darkAppearance);

// Red lowest, alpha highest; our colours are opaque.
uint32_t getColorKey(const RgbColor& color);

// "#RRGGBB" in upper-case hexadecimal digits.
std::wstring formatHtmlColor(const RgbColor& color);

// The fixed choices, then each further colour of the entries (in the order given: by last use) once,
// labelled with formatHtmlColor.
std::vector<BackColorChoice> getBackColorChoices(bool darkAppearance, const std::vector<std::optional<RgbColor>>& colorsByLastUse);

inline constexpr size_t colorDialogCustomSlots = 16;
// The colours of the choices, in menu order, at most colorDialogCustomSlots.
std::vector<RgbColor> getCustomColorsForDialog(const std::vector<BackColorChoice>& choices);

// The first selected entry's colour, else the appearance's first fixed colour.
RgbColor getColorDialogStart(bool darkAppearance, const std::optional<RgbColor>& firstSelectedColor);

struct SelectedHistoryEntry
{
    bool exists = false; // the row is below the number of entries
    bool isLastRunConfig = false;
};

struct HistoryRowMenuState
{
    bool anySelected = false; // colours, show in file manager, hide, delete
    bool renameEnabled = false;
};
// The selected rows in ascending order.
HistoryRowMenuState getHistoryRowMenuState(const std::vector<SelectedHistoryEntry>& selectedRows);

// The column becomes hidden or shown; the stretched first column takes over or gives back its width.
// An index out of range, or that of the stretched column, leaves the set as it is.
//   Name -107 stretched, Last sync 65, Log 42; toggle Log => Name -65, Log hidden
std::vector<kiv::ColumnAttribute> toggleHistoryColumn(std::vector<kiv::ColumnAttribute> columns, size_t index);

struct RenameParts
{
    kiv::PathString folderPrefix; // up to and with the last separator; empty without one
    kiv::PathString jobName;
    kiv::PathString extension; // from the last dot of the name on; empty without one
};
//   /jobs/a.b.mwr_gui => "/jobs/", "a.b", ".mwr_gui"      Backup => "", "Backup", ""
RenameParts splitForRename(const kiv::PathString& filePath);

// The entered name without white space at the ends; none when that is empty or the job name itself
// (compared with case): nothing to rename.
std::optional<kiv::PathString> getRenameTarget(const std::wstring& enteredName, const kiv::PathString& jobName);

// The dialog's OK button: getRenameTarget would give a name.
bool isRenameAcceptable(const std::wstring& enteredName, const kiv::PathString& jobName);

// The row to select after the selected entries went: the smaller of the first formerly selected row and
// the last row left; none when no row is left.
std::optional<size_t> getRowAfterRemoval(size_t firstRemovedRow, size_t rowCountLeft);

// The delete dialog's list: every path on a line of its own.
std::wstring formatDeleteItemList(const std::vector<kiv::PathString>& filePaths);
}
