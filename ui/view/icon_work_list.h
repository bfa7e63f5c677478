// The order in which the file grids ask the icon worker for item icons, recomputed on every tick of
// their icon timer: the visible rows of the left grid, then of the right grid (each from the middle of
// the visible block outward), then the rows around the visible blocks, nearest first. Rows whose icon
// became ready meanwhile are repainted once instead. The worker serves its list from the end, so the
// list handed over is that order reversed. The icon buffer and the grids are interfaces here, so the
// order needs no window and no worker. Nothing fails.
//
//   5 rows visible at row 100 => rows 80-99 and 105-124 prefetched; 30 visible => 30 above, 30 below
//   work list empty            => loadIconsStep returns false: the timer stops
#pragma once

#include "ui/view/file_view.h"

#include <functional>
#include <vector>

namespace mrq
{
class IconBufferAccess
{
public:
    virtual ~IconBufferAccess() = default;
    virtual bool readyForRetrieval(const AbstractPath& item) = 0;
    virtual void setWorkload(const std::vector<AbstractPath>& items) = 0;
};

// One side grid as the icon step sees it.
struct IconGridSide
{
    SelectSide side = SelectSide::left;
    bool hasIconBuffer = false;
    size_t visibleFirst = 0; // the visible block of the cell area
    size_t visibleCount = 0;
    bool cellAreaEmpty = false; // a cell area of height 0 shows no rows
    size_t drawnFirst = 0;      // the rows from the top pixel to the bottom pixel, within the row count
    size_t drawnCount = 0;
    std::vector<char>* pendingIconRows = nullptr; // rows drawn with their extension's icon
    std::function<void(size_t row)> refreshIconCell;
};

// The paths that are still missing, in the order the worker should load them last-first; rows that
// became ready are repainted and their pending flag cleared. Returns whether any work is left.
bool loadIconsStep(const FileView& view, IconGridSide& left, IconGridSide& right, IconBufferAccess& buffer);
}
