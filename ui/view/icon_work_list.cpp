/*
 * Builds the icon worker's list back to front, because the entry added last is loaded first.
 * loadIconsStep gathers the rows around both visible blocks, sorts them so that the nearest come
 * last, and then appends the visible rows of the right grid and finally those of the left. Both
 * collectors walk from the outside inward and get their paths from getIconPath. The buffer's
 * readiness decides whether a path joins the list, and the grid's pending flags limit the visible
 * rows to those still waiting for their icon.
 */
#include "ui/view/icon_work_list.h"

#include "ui/view/item_kind.h"

#include <algorithm>
#include <optional>

namespace mrq
{
namespace
{
// The path whose icon the row shows on this side: none for a missing row, a folder or an item absent here.
std::optional<AbstractPath> getIconPath(const FileView& view, int64_t row, SelectSide side)
{
    // Rows before the first are normal near the top of the grid; they must be refused before the
    // cast, which would turn -1 into a huge index.
    if (row < 0)
        return std::nullopt;
    const FileSystemObject* item = view.getObject(static_cast<size_t>(row));
    if (!item || getItemKind(*item) == ItemKind::folder)
        return std::nullopt;
    if (side == SelectSide::left ? item->isEmpty<SelectSide::left>() : item->isEmpty<SelectSide::right>())
        return std::nullopt;
    return side == SelectSide::left ? item->getAbstractPath<SelectSide::left>() : item->getAbstractPath<SelectSide::right>();
}

void collectPrefetch(const FileView& view, const IconGridSide& grid, IconBufferAccess& buffer,
                     std::vector<std::pair<size_t, AbstractPath>>& prefetch)
{
    if (!grid.hasIconBuffer)
        return;
    const int64_t first = static_cast<int64_t>(grid.visibleFirst);
    const int64_t count = static_cast<int64_t>(grid.visibleCount);
    const int64_t margin = std::max<int64_t>(count, 20);
    for (int64_t i = 0; i < 2 * margin; ++i)
    {
        // Even steps come from above and odd ones from below, both closing in on the block. With 5
        // rows visible at row 100 the margin is 20: rows 80, 124, 81, 123 and so on, up to 99 and
        // 105. The step number is stored with the path, so a larger number means a nearer row.
        const int64_t row = i % 2 == 0 ? first - margin + i / 2 : first + count + margin - 1 - i / 2;
        if (std::optional<AbstractPath> path = getIconPath(view, row, grid.side))
            if (!buffer.readyForRetrieval(*path))
                prefetch.emplace_back(static_cast<size_t>(i), std::move(*path));
    }
}

void collectVisible(const FileView& view, IconGridSide& grid, IconBufferAccess& buffer, std::vector<AbstractPath>& workList)
{
    if (!grid.hasIconBuffer || grid.cellAreaEmpty || !grid.pendingIconRows)
        return;
    std::vector<char>& pending = *grid.pendingIconRows;
    const size_t count = grid.drawnCount;
    for (size_t i = 0; i < count; ++i)
    {
        // Ends first, middle last: 5 rows from row 10 give 10, 14, 11, 13, 12.
        const size_t row = i % 2 == 0 ? grid.drawnFirst + i / 2 : grid.drawnFirst + count - 1 - i / 2;
        if (row >= pending.size() || !pending[row])
            continue;
        std::optional<AbstractPath> path = getIconPath(view, static_cast<int64_t>(row), grid.side);
        if (!path)
            continue;
        if (buffer.readyForRetrieval(*path))
        {
            if (grid.refreshIconCell)
                grid.refreshIconCell(row);
            // The flags are brought to the view's present row count after the repaint, so the row
            // is checked again before its flag is cleared.
            if (pending.size() != view.rowsOnView())
                pending.resize(view.rowsOnView(), 0);
            if (row < pending.size())
                pending[row] = 0;
        }
        else
            workList.push_back(std::move(*path));
    }
}
}

bool loadIconsStep(const FileView& view, IconGridSide& left, IconGridSide& right, IconBufferAccess& buffer)
{
    std::vector<std::pair<size_t, AbstractPath>> prefetch;
    collectPrefetch(view, left, buffer, prefetch);
    collectPrefetch(view, right, buffer, prefetch);
    // Interleaves the two grids by nearness; being stable, the sort keeps left before right at the
    // same step.
    std::stable_sort(prefetch.begin(), prefetch.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    std::vector<AbstractPath> workList;
    workList.reserve(prefetch.size());
    for (auto& [distance, path] : prefetch)
        workList.push_back(std::move(path));

    collectVisible(view, right, buffer, workList);
    collectVisible(view, left, buffer, workList);

    buffer.setWorkload(workList);
    return !workList.empty();
}
}
