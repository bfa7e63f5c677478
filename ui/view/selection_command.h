// The commands that the context menus and the keys of the file grids and the overview tree start on
// the selected items; the window runs each with the selection lists of the grid or tree it came from.
#pragma once

namespace mrq
{
enum class SelectionCommand
{
    none, // nothing: a separator or submenu head, or a key that is passed on
    setDirection,
    addFilterPhrase,
    setIncluded,
    synchronizeSelection,
    openExternalApp,
    copyToClipboard,
    copyTo,
    rename,
    deleteItems,
};
}
