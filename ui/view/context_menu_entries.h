// The context menus of the overview tree and the side file grids as data: each entry's label (with
// the shortcut shown after a tab), its image, whether it is enabled and what it does. The window
// builds a kiv::ContextMenu from the list and runs the command of the chosen entry with the lists it
// built the menu from. Pure functions; nothing fails.
//
//   nothing selected          => direction, filter, exclude, rename, delete and copy entries disabled
//   a.TXT in sub, left grid   => include submenu "*.TXT", "*/a.TXT", "/sub/a.TXT"
//   two items                 => one include entry "&Include via filter: <multiple selection>"
#pragma once

#include "base/config/external_apps.h"
#include "base/file_hierarchy.h"
#include "ui/view/filter_phrases.h"
#include "ui/view/selection_command.h"

#include <optional>
#include <string>
#include <vector>

namespace mrq
{
enum class MenuImage
{
    none,
    named,      // imageName, 16 DIP high ("checkbox_true"/"checkbox_false": natural size)
    operation,  // the image of `operation`
    recycleBin, // the system's icons loaded with the window
    fileManager,
};

struct MenuEntry
{
    bool separator = false;
    std::wstring label; // translated, any shortcut after '\t'; '&' of a file name doubled
    MenuImage image = MenuImage::none;
    std::string imageName;
    SyncOperation operation = SyncOperation::doNothing;
    bool enabled = true;

    SelectionCommand command = SelectionCommand::none;
    SyncDirection direction = SyncDirection::none; // setDirection
    bool include = true;                           // addFilterPhrase, setIncluded
    FilterPhraseChoice phrase;                     // addFilterPhrase
    size_t externalAppIndex = 0;                   // openExternalApp

    std::vector<MenuEntry> submenu; // not empty: the entry opens this submenu
};

// rtlLayout: the tree grid's (or left grid's) layout direction, which swaps Alt+Left and Alt+Right.
std::vector<MenuEntry> getTreeContextMenu(const std::vector<FileSystemObject*>& selection, bool rtlLayout, bool showExcluded);

std::vector<MenuEntry> getGridContextMenu(const std::vector<FileSystemObject*>& selection, const std::vector<FileSystemObject*>& selectionLeft,
                                          const std::vector<FileSystemObject*>& selectionRight, bool rtlLayout, bool showExcluded,
                                          const std::vector<ExternalApp>& externalApps);
}
