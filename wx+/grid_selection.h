// Row selection as plain state: one flag per row, what a button press starts (a select or deselect
// drag, from which row), where cursor and anchor land when it ends, how a row is drawn meanwhile,
// and what each key does. The cell area feeds it rows and modifiers and carries out the answers
// (capture, events, scrolling). Nothing here fails.
//
//   drag from row 5 to row 2, release   => select [2, 6), cursor 2, anchor 5; then Shift+Down => [3, 6)
//   Ctrl+press on a selected row        => a deselecting drag that keeps the other rows
//   Up on row 0                         => move to row 0      Ctrl+A => select all, the key continues
//   rows 2, 3, 4 and 7 selected         => ranges [2, 5) [7, 8)
#pragma once

#include "wx+/grid_layout.h"

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace kiv
{
// The rows in either list, as ascending ranges that neither touch nor overlap; both lists so ordered.
std::vector<RowRange> uniteRowRanges(const std::vector<RowRange>& a, const std::vector<RowRange>& b);

class RowSelection
{
public:
    size_t size() const { return flags_.size(); }
    bool isSelected(size_t row) const { return row < flags_.size() && flags_[row] != 0; }
    bool anySelected() const;
    std::vector<size_t> getSelectedRows() const;
    // The same rows as ascending ranges that neither touch nor overlap: all rows are one range.
    std::vector<RowRange> getSelectedRanges() const;

    // Both ends lowered to the size; true when a flag changed. The lowered range comes back in first/end.
    bool selectRange(size_t& first, size_t& end, bool positive);
    // New rows unselected; true when a row was selected before (the caller then deselects all).
    bool resize(size_t rowCount);

private:
    std::vector<uint8_t> flags_;
};

struct DragStart
{
    size_t startRow = 0;
    bool positive = true;
    bool clearFirst = false; // the selection is emptied as the drag begins
};

// A press on a row (not negative) with the modifiers held; anchor: the fixed end of a Shift selection.
DragStart getDragStart(size_t row, bool rowSelected, size_t anchorRow, bool ctrl, bool shift);

struct DragEnd
{
    std::optional<size_t> cursorRow; // none: unchanged
    std::optional<size_t> anchorRow;
    size_t first = 0; // the range to select or deselect
    size_t end = 0;
};

DragEnd getDragEnd(size_t startRow, size_t currentRow, size_t rowCount, size_t cursorRow);

struct DragState
{
    size_t startRow = 0;
    size_t currentRow = 0;
    bool positive = true;
};

// The state a row is drawn with: during a drag the rows it covers show what the drag will give them.
bool isRowDrawnSelected(size_t row, const RowSelection& selection, const std::optional<DragState>& drag);

enum class GridKey
{
    up,
    down,
    left,
    right,
    home,
    end,
    pageUp,
    pageDown,
    numpadPlus,
    letterA,
    menu, // the menu key, the Windows menu key, Shift+F10
    other,
};

// The toolkit's key code (wxKeyCode, main and numeric keypad alike) with Shift held.
GridKey getGridKey(int keyCode, bool shift);

namespace grid_key
{
struct Continue {};
struct Handled {}; // the key stops here and changes nothing
struct MoveTo { int64_t row; };
struct ExtendTo { int64_t row; };
struct ScrollBy { int dx; int dy; };
struct SelectAll {}; // the key continues as well
struct FitColumns {};
struct ContextMenu {};
}
using GridKeyAction = std::variant<grid_key::Continue, grid_key::Handled, grid_key::MoveTo, grid_key::ExtendTo, grid_key::ScrollBy, grid_key::SelectAll,
                                   grid_key::FitColumns, grid_key::ContextMenu>;

// rows per page: whole rows in the row label window's height. Row arguments are unclamped.
GridKeyAction getGridKeyAction(GridKey key, bool shift, bool ctrl, bool rightToLeft, size_t cursorRow, size_t rowCount, int64_t rowsPerPage);

// Where the keyboard's context menu appears: the bottom pixel of the cursor row (the row count when
// the cursor lies past it), scrolled, kept inside the cell area.
int getContextMenuPosY(size_t cursorRow, size_t rowCount, int rowHeight, int64_t scrollPosY, int cellAreaHeight);
}
