/*
 * Keeps one flag per row and works out, without side effects, what mouse and keyboard do to the
 * rows. A press goes through getDragStart, the running drag is shown by isRowDrawnSelected without
 * touching the flags, and the release goes through getDragEnd, whose range
 * RowSelection::selectRange cuts to the rows that exist. A key goes through getGridKey and then
 * getGridKeyAction, which returns an action for the caller to carry out. Target rows in these
 * actions can lie outside the grid, so the caller has to clamp them.
 */
#include "wx+/grid_selection.h"

#include <wx/defs.h>

#include <algorithm>

namespace kiv
{
bool RowSelection::anySelected() const
{
    return std::any_of(flags_.begin(), flags_.end(), [](uint8_t f) { return f != 0; });
}

std::vector<size_t> RowSelection::getSelectedRows() const
{
    std::vector<size_t> rows;
    for (size_t row = 0; row < flags_.size(); ++row)
        if (flags_[row] != 0)
            rows.push_back(row);
    return rows;
}

std::vector<RowRange> RowSelection::getSelectedRanges() const
{
    std::vector<RowRange> ranges;
    const auto end = flags_.end();
    // Searching for exactly 1 and 0 relies on flags_ holding no other value; selectRange and
    // resize write only these two.
    for (auto it = std::find(flags_.begin(), end, 1); it != end; it = std::find(it, end, 1))
    {
        const auto rangeEnd = std::find(it, end, 0);
        ranges.push_back({static_cast<size_t>(it - flags_.begin()), static_cast<size_t>(rangeEnd - flags_.begin())});
        it = rangeEnd;
    }
    return ranges;
}

// Merges the two ordered lists in one pass, always taking the range that starts first; only the
// last united range can still grow. Unordered input would leave overlaps behind.
std::vector<RowRange> uniteRowRanges(const std::vector<RowRange>& a, const std::vector<RowRange>& b)
{
    std::vector<RowRange> united;
    united.reserve(a.size() + b.size());
    auto itA = a.begin();
    auto itB = b.begin();
    while (itA != a.end() || itB != b.end())
    {
        // The end checks come first, so that neither iterator is read once its list is used up.
        const bool takeA = itB == b.end() || (itA != a.end() && itA->first <= itB->first);
        const RowRange& next = takeA ? *itA++ : *itB++;
        // Equality joins ranges that merely touch: [2, 5) and [5, 8) give [2, 8). The maximum
        // below is needed for a range inside the last one: [0, 10) followed by [2, 4) must still
        // end at 10.
        if (!united.empty() && next.first <= united.back().end)
            united.back().end = std::max(united.back().end, next.end);
        else
            united.push_back(next);
    }
    return united;
}

// The lowered ends are written back even when the result is false, for instance for a range wholly
// past the last row, where both become the row count.
bool RowSelection::selectRange(size_t& first, size_t& end, bool positive)
{
    first = std::min(first, flags_.size());
    end = std::min(end, flags_.size());
    if (first >= end)
        return false;
    const uint8_t flag = positive ? 1 : 0;
    const auto begin = flags_.begin() + static_cast<ptrdiff_t>(first);
    const auto last = flags_.begin() + static_cast<ptrdiff_t>(end);
    // A range that already has the wanted state counts as no change, so the caller can tell a real
    // change from a repeated one.
    if (std::all_of(begin, last, [flag](uint8_t f) { return f == flag; }))
        return false;
    std::fill(begin, last, flag);
    return true;
}

bool RowSelection::resize(size_t rowCount)
{
    // Asked before resizing, since shrinking can cut off the only selected rows.
    const bool hadSelection = anySelected();
    flags_.resize(rowCount, 0);
    return hadSelection;
}

DragStart getDragStart(size_t row, bool rowSelected, size_t anchorRow, bool ctrl, bool shift)
{
    // Ctrl wins over Shift: with both held, the drag starts at the pressed row and flips that
    // row's state, and the anchor is ignored.
    if (ctrl)
        return {row, !rowSelected, false};
    if (shift)
        return {anchorRow, true, true};
    return {row, true, true};
}

// With 10 rows, a drag from 8 to 12 puts the cursor on 9, the anchor on 8 and returns [8, 13); the
// end is not lowered here. With no rows, cursor and anchor both stay unset.
DragEnd getDragEnd(size_t startRow, size_t currentRow, size_t rowCount, size_t cursorRow)
{
    DragEnd result;
    if (rowCount > 0)
    {
        // A drag that starts and ends below the last row matches neither case, so the cursor stays
        // where it was.
        if (currentRow < rowCount)
            result.cursorRow = currentRow;
        else if (startRow < rowCount)
            result.cursorRow = rowCount - 1;
        // A drag wholly below the last row leaves the Shift anchor on the cursor.
        result.anchorRow = startRow >= rowCount && currentRow >= rowCount ? result.cursorRow.value_or(cursorRow) : startRow;
    }
    result.first = std::min(startRow, currentRow);
    // Both rows belong to the drag, hence the + 1: a plain click on row 4 gives [4, 5).
    result.end = std::max(startRow, currentRow) + 1;
    return result;
}

bool isRowDrawnSelected(size_t row, const RowSelection& selection, const std::optional<DragState>& drag)
{
    // Covers the same rows as getDragEnd, both ends included, so the rows do not change their look
    // when the button is released.
    if (drag && std::min(drag->startRow, drag->currentRow) <= row && row <= std::max(drag->startRow, drag->currentRow))
        return drag->positive;
    return selection.isSelected(row);
}

GridKey getGridKey(int keyCode, bool shift)
{
    switch (keyCode)
    {
        case WXK_UP:
        case WXK_NUMPAD_UP:
            return GridKey::up;
        case WXK_DOWN:
        case WXK_NUMPAD_DOWN:
            return GridKey::down;
        case WXK_LEFT:
        case WXK_NUMPAD_LEFT:
            return GridKey::left;
        case WXK_RIGHT:
        case WXK_NUMPAD_RIGHT:
            return GridKey::right;
        case WXK_HOME:
        case WXK_NUMPAD_HOME:
            return GridKey::home;
        case WXK_END:
        case WXK_NUMPAD_END:
            return GridKey::end;
        case WXK_PAGEUP:
        case WXK_NUMPAD_PAGEUP:
            return GridKey::pageUp;
        case WXK_PAGEDOWN:
        case WXK_NUMPAD_PAGEDOWN:
            return GridKey::pageDown;
        case WXK_NUMPAD_ADD:
            return GridKey::numpadPlus;
        // Key-down events carry letters as upper-case codes, whether or not Shift is held.
        case 'A':
            return GridKey::letterA;
        case WXK_MENU:
        case WXK_WINDOWS_MENU:
            return GridKey::menu;
        case WXK_F10:
            return shift ? GridKey::menu : GridKey::other;
        default:
            return GridKey::other;
    }
}

GridKeyAction getGridKeyAction(GridKey key, bool shift, bool ctrl, bool rightToLeft, size_t cursorRow, size_t rowCount, int64_t rowsPerPage)
{
    using namespace grid_key;
    // Signed, so that moving up from row 0 gives -1 instead of wrapping round to a huge row; last
    // is likewise -1 in a grid without rows.
    const int64_t c = static_cast<int64_t>(cursorRow);
    const int64_t last = static_cast<int64_t>(rowCount) - 1;
    // Swapped before the dispatch, so that the code below knows only the left-to-right layout.
    if (rightToLeft && (key == GridKey::left || key == GridKey::right))
        key = key == GridKey::left ? GridKey::right : GridKey::left;

    // Shift before Ctrl for Up and Down, Ctrl before Shift for Left and Right.
    const auto vertical = [&](int64_t target, int dy) -> GridKeyAction {
        if (shift)
            return ExtendTo{target};
        if (ctrl)
            return ScrollBy{0, dy};
        return MoveTo{target};
    };
    const auto horizontal = [&](int dx) -> GridKeyAction {
        if (ctrl)
            return ScrollBy{dx, 0};
        if (shift)
            return Handled{};
        // Without modifiers, Left and Right target the cursor's own row, so they act as a move
        // that does not change the row.
        return MoveTo{c};
    };
    const auto jump = [&](int64_t target) -> GridKeyAction {
        if (shift)
            return ExtendTo{target};
        return MoveTo{target};
    };

    switch (key)
    {
        case GridKey::up:
            return vertical(c - 1, -1);
        case GridKey::down:
            return vertical(c + 1, 1);
        case GridKey::left:
            return horizontal(-1);
        case GridKey::right:
            return horizontal(1);
        case GridKey::home:
            return jump(0);
        case GridKey::end:
            return jump(last);
        case GridKey::pageUp:
            return jump(c - rowsPerPage);
        case GridKey::pageDown:
            return jump(c + rowsPerPage);
        case GridKey::numpadPlus:
            // Without Ctrl the key is still consumed, whereas a plain A is passed on.
            return ctrl ? GridKeyAction{FitColumns{}} : GridKeyAction{Handled{}};
        case GridKey::letterA:
            return ctrl ? GridKeyAction{SelectAll{}} : GridKeyAction{Continue{}};
        case GridKey::menu:
            return ContextMenu{};
        case GridKey::other:
            break;
    }
    return Continue{};
}

int getContextMenuPosY(size_t cursorRow, size_t rowCount, int rowHeight, int64_t scrollPosY, int cellAreaHeight)
{
    const int64_t row = static_cast<int64_t>(std::min(cursorRow, rowCount));
    // Computed in 64 bits, as a long list can exceed int before scrolling is subtracted. Cursor
    // row 3 of height 20, unscrolled, gives 79; scrolled by 100 it gives -21, which the clamp
    // turns into 0.
    const int64_t bottom = (row + 1) * rowHeight - scrollPosY - 1;
    // The inner maximum keeps the upper bound from dropping below 0 in an area without height,
    // which std::clamp does not allow.
    return static_cast<int>(std::clamp<int64_t>(bottom, 0, std::max(cellAreaHeight - 1, 0)));
}
}
