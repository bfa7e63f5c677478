// The clipboard texts of the main window's selections: the overview tree's selected rows with the
// cells of its visible columns, and the paths of the items selected in the file grids. A clipboard
// that cannot be opened is left alone; running out of memory while building the text shows an error
// popup and puts nothing on the clipboard.
#pragma once

#include "base/file_hierarchy.h"
#include "wx+/grid.h"

#include <vector>

namespace mrq
{
void copyGridRowsToClipboard(wxWindow* parent, const kiv::Grid& grid);

void copyItemPathsToClipboard(wxWindow* parent, const std::vector<FileSystemObject*>& selectionLeft,
                              const std::vector<FileSystemObject*>& selectionRight);
}
