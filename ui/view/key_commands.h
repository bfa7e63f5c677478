// What a key does in the overview tree and in the left and right file grids: the same commands as
// their context menus. The window maps its key codes onto Key (a number pad key onto its main key)
// and passes a key that gives no command on, so that the grid's own navigation still works. Ctrl is
// tested first, then Alt; the other rows apply without either (Shift may be held). In a right-to-left
// layout Left and Right change places. Pure functions; nothing fails.
//
//   Ctrl+Alt+C             => copy to the clipboard (Ctrl first)
//   grid, digit 5, 3 apps  => none: passed on
//   Shift+Delete           => delete, the recycle bin not preselected
#pragma once

#include "base/file_hierarchy.h"
#include "ui/view/selection_command.h"

#include <cstddef>

namespace mrq
{
enum class Key
{
    other,
    c,
    t,
    insert,
    left,
    right,
    up,
    down,
    enter,
    space,
    del,
    f2,
    digit,
};

struct KeyPress
{
    Key key = Key::other;
    int digit = 0; // Key::digit: 0 to 9
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

struct KeyAction
{
    SelectionCommand command = SelectionCommand::none;
    SyncDirection direction = SyncDirection::none; // setDirection
    size_t externalAppIndex = 0;                   // openExternalApp
    bool useRecycleBin = true;                     // deleteItems: preselected

    bool operator==(const KeyAction&) const = default;
};

KeyAction getTreeKeyAction(const KeyPress& press, bool rtlLayout);
KeyAction getGridKeyAction(const KeyPress& press, bool rtlLayout, size_t externalAppCount);

// Space includes exactly when excluded items are shown and the first selected item is excluded: it
// inverts the first item's state for all; with excluded items hidden it always excludes.
bool getIncludedStateForSpaceKey(bool showExcluded, bool firstItemActive);
}
