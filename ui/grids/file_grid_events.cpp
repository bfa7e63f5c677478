/*
 * Makes the three grids behave like one table: they scroll together, show matching scroll bars and
 * pass keys, selections and column widths to each other. The constructor binds all handlers. The
 * grid the user touched last is the lead; when it is painted, the other two are scrolled to its
 * position after the current event. Handlers call Skip so that the grids' own handling still runs,
 * except for the arrow keys that change sides and the group clicks, which are consumed here.
 */
#include "ui/grids/file_grid_events.h"

#include "ui/grids/file_grid_rim.h"

#include <wx/utils.h>

namespace mrq
{
namespace
{
// Silent, because a selection event from this grid would reach onRimSelect and clear the grid the
// user is working in.
void clearSelectionOf(kiv::Grid& grid)
{
    if (!grid.getSelectedRows().empty())
    {
        grid.clearSelection(kiv::SelectEventMode::silent);
        grid.getCellArea().Refresh();
    }
}

bool ctrlOrShiftHeld()
{
    const wxMouseState state = wxGetMouseState();
    return state.ControlDown() || state.ShiftDown();
}

// The content of a side grid is wider than its cell area: a horizontal bar is needed.
bool needsHorizontalBar(kiv::Grid& grid)
{
    const int clientWidth = grid.getCellArea().GetClientSize().x;
    return grid.getTotalColumnWidth(clientWidth) > clientWidth;
}
}

GridEventManager::GridEventManager(kiv::Grid& left, kiv::Grid& center, kiv::Grid& right, GridDataCenter& centerData) :
    left_(left), center_(center), right_(right), leadGrid_(&left), centerData_(centerData)
{
    left_.Bind(kiv::GRID_EVT_COL_RESIZE, [this](kiv::GridColumnResizeEvent& e) { onColumnResized(e, left_, right_); });
    right_.Bind(kiv::GRID_EVT_COL_RESIZE, [this](kiv::GridColumnResizeEvent& e) { onColumnResized(e, right_, left_); });

    for (kiv::Grid* grid : {&left_, &center_, &right_})
    {
        grid->Bind(wxEVT_KEY_DOWN, [this, grid](wxKeyEvent& e) { onGridKey(e, *grid); });
        grid->getCellArea().Bind(wxEVT_PAINT, [this, grid](wxPaintEvent& e) {
            onPaintGrid(*grid);
            // Without Skip the grid's own paint handler would not run and the cells would stay
            // unpainted.
            e.Skip();
        });
        // Bound after onGridKey and therefore run before it: the grid with the focus becomes the
        // lead first, and onGridKey can then pass the lead on to the target of an arrow key.
        trackUserGrid(*grid);
    }

    wxWindow& centerCells = center_.getCellArea();
    centerCells.Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
        centerData_.updateToolTipAt(e.GetPosition());
        e.Skip();
    });
    centerCells.Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& e) {
        centerData_.hideToolTip();
        e.Skip();
    });
    // Every change of the rows repaints them, also one the pointer did not make (another configuration).
    centerCells.Bind(wxEVT_PAINT, [this](wxPaintEvent& e) {
        centerData_.updateShownToolTip();
        e.Skip();
    });
    center_.Bind(kiv::GRID_EVT_MOUSE_LEFT_DOWN, [this](kiv::GridClickEvent& e) {
        centerData_.startMouseSelection();
        e.Skip();
    });
    center_.Bind(kiv::GRID_EVT_SELECT_RANGE, [this](kiv::GridSelectEvent& e) {
        // Clearing events are ignored; what counts is rows being selected.
        if (e.positive_)
        {
            if (e.mouseClick_)
                centerData_.finishMouseSelection(e.rowFirst_, e.rowLast_, e.mouseClick_->hoverArea_, e.mouseClick_->row_);
            else
                centerData_.finishMouseSelection(e.rowFirst_, e.rowLast_, kiv::HoverArea::none, -1);
        }
        e.Skip();
    });

    // Bound in reverse: the handler bound last runs first, so the group click comes before the others.
    left_.Bind(kiv::GRID_EVT_MOUSE_LEFT_DOWN, [this](kiv::GridClickEvent& e) { onRimLeftDown(e, right_); });
    left_.Bind(kiv::GRID_EVT_MOUSE_RIGHT_DOWN, [this](kiv::GridClickEvent& e) { onRimRightDown(e, right_, left_); });
    left_.Bind(kiv::GRID_EVT_SELECT_RANGE, [this](kiv::GridSelectEvent& e) { onRimSelect(e, right_); });
    right_.Bind(kiv::GRID_EVT_MOUSE_LEFT_DOWN, [this](kiv::GridClickEvent& e) { onRimLeftDown(e, left_); });
    right_.Bind(kiv::GRID_EVT_MOUSE_RIGHT_DOWN, [this](kiv::GridClickEvent& e) { onRimRightDown(e, left_, right_); });
    right_.Bind(kiv::GRID_EVT_SELECT_RANGE, [this](kiv::GridSelectEvent& e) { onRimSelect(e, left_); });
    // A consumed group click keeps onRimLeftDown from running. If the click moves the cursor, the
    // notification clears the other side through onRimSelect instead.
    left_.Bind(kiv::GRID_EVT_MOUSE_LEFT_DOWN, [this](kiv::GridClickEvent& e) { onRimGroupClick(e, left_); });
    right_.Bind(kiv::GRID_EVT_MOUSE_LEFT_DOWN, [this](kiv::GridClickEvent& e) { onRimGroupClick(e, right_); });
}

void GridEventManager::setLeadGrid(kiv::Grid* grid)
{
    // Null and foreign grids are ignored, so leadGrid_ is one of the three at all times and
    // alignScrollPositions can use it unchecked.
    if (grid == &left_ || grid == &center_ || grid == &right_)
        leadGrid_ = grid;
}

// Listens to user input alone. Scrolling by code sends none of these events, so a grid that
// alignScrollPositions moves does not take the lead.
void GridEventManager::trackUserGrid(kiv::Grid& grid)
{
    const auto track = [this, &grid](wxEvent& e) {
        leadGrid_ = &grid;
        e.Skip();
    };
    for (const auto& type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN,
                             wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK})
        grid.Bind(type, [track](wxScrollWinEvent& e) { track(e); });
    grid.Bind(wxEVT_KEY_DOWN, [track](wxKeyEvent& e) { track(e); });
    wxWindow& cells = grid.getCellArea();
    cells.Bind(wxEVT_CHAR, [track](wxKeyEvent& e) { track(e); });
    for (const auto& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_MOUSEWHEEL})
        cells.Bind(type, [track](wxMouseEvent& e) { track(e); });
}

// The work is put off with CallAfter, so that no grid is scrolled or resized in the middle of
// painting. The pending flags fold a burst of paints into one call each. Scroll positions follow
// the lead's paints only; a follower's repaint does not start another round.
void GridEventManager::onPaintGrid(kiv::Grid& grid)
{
    if (&grid == leadGrid_ && !scrollAlignmentPending_)
    {
        scrollAlignmentPending_ = true;
        CallAfter([this] { alignScrollPositions(); });
    }
    if (!scrollBarAlignmentPending_)
    {
        scrollBarAlignmentPending_ = true;
        CallAfter([this] { alignScrollBars(); });
    }
}

void GridEventManager::alignScrollPositions()
{
    // Cleared first, so that a paint during or after this run can queue the next one.
    scrollAlignmentPending_ = false;
    int leadX = 0;
    int leadY = 0;
    leadGrid_->GetViewStart(&leadX, &leadY);
    for (kiv::Grid* grid : {&center_, &left_, &right_})
        if (grid != leadGrid_)
        {
            int x = 0;
            int y = 0;
            grid->GetViewStart(&x, &y);
            // Scrolling just on a difference lets the exchange come to rest: with the lead at 120,
            // the left grid at 100 and the right at 120, only the left one moves. The -1 leaves
            // the horizontal position alone, which each grid keeps for itself.
            if (y != leadY)
                grid->Scroll(-1, leadY);
        }
}

// A horizontal bar takes height from the cell area. If one side needs it, all three grids get it;
// otherwise their visible heights would differ and they could not reach the same last position.
void GridEventManager::alignScrollBars()
{
    scrollBarAlignmentPending_ = false;
    const kiv::ScrollBarMode horizontal =
        needsHorizontalBar(left_) || needsHorizontalBar(right_) ? kiv::ScrollBarMode::always : kiv::ScrollBarMode::never;
    // Changing the bars repaints the grids, which queues this function again; the comparison ends
    // that loop.
    if (horizontalMode_ == horizontal)
        return;
    horizontalMode_ = horizontal;
    left_.setScrollBarModes(horizontal, kiv::ScrollBarMode::never);
    center_.setScrollBarModes(horizontal, kiv::ScrollBarMode::never);
    // The right grid carries the one vertical bar for all three.
    right_.setScrollBarModes(horizontal, kiv::ScrollBarMode::automatic);
    for (kiv::Grid* grid : {&left_, &center_, &right_})
        grid->updateWindowSizes(true);
}

void GridEventManager::onGridKey(wxKeyEvent& event, kiv::Grid& grid)
{
    int key = event.GetKeyCode();
    // In a mirrored layout the left_ grid stands on the right, so the keys are swapped to go to
    // the side they point at.
    if (grid.GetLayoutDirection() == wxLayout_RightToLeft)
    {
        if (key == WXK_LEFT || key == WXK_NUMPAD_LEFT)
            key = WXK_RIGHT;
        else if (key == WXK_RIGHT || key == WXK_NUMPAD_RIGHT)
            key = WXK_LEFT;
    }
    // With Ctrl or Shift the key stays with the grid's own handling.
    if (!event.ControlDown() && !event.ShiftDown())
    {
        kiv::Grid* target = key == WXK_LEFT || key == WXK_NUMPAD_LEFT     ? &left_
                            : key == WXK_RIGHT || key == WXK_NUMPAD_RIGHT ? &right_
                                                                          : nullptr;
        if (target)
        {
            // The cursor keeps its row and changes sides. The notification runs onRimSelect, which
            // clears the selection on the side just left.
            target->setGridCursor(grid.getGridCursor(), kiv::SelectEventMode::notify);
            target->SetFocus();
            // The key press had made the old grid the lead; from here on the others follow the
            // target.
            leadGrid_ = target;
            return; // consumed
        }
    }
    event.Skip();
}

void GridEventManager::onRimGroupClick(kiv::GridClickEvent& event, kiv::Grid& grid)
{
    if (event.hoverArea_ == static_cast<kiv::HoverArea>(RimHoverArea::group) && event.row_ >= 0)
        if (auto* data = dynamic_cast<GridDataBase*>(grid.getDataSource().get()))
        {
            const FileView::GroupInfo group = data->getDataView().getGroupInfo(static_cast<size_t>(event.row_));
            if (group.fsObj)
            {
                // Comparing the top row before and after tells whether the view moved. With row 40
                // on top and a group starting at 25, the view scrolls up and the cursor goes to
                // 25. If the first row was in view already, the click changes nothing.
                const int64_t topBefore = grid.getRowAtWinPos(0);
                grid.makeRowVisible(group.groupFirstRow);
                // The folder row, now at the top, is selected as a click there would. The grid's own click
                // selects on release at the live pointer, which would extend the selection to where the
                // user let go: the cursor is set directly instead.
                if (grid.getRowAtWinPos(0) != topBefore)
                    grid.setGridCursor(group.groupFirstRow, kiv::SelectEventMode::notify);
                return; // consumed
            }
        }
    event.Skip();
}

// A plain click starts a new selection, so the other side loses its own. With Ctrl or Shift held,
// both sides keep their rows.
void GridEventManager::onRimLeftDown(kiv::GridClickEvent& event, kiv::Grid& other)
{
    if (!ctrlOrShiftHeld())
        clearSelectionOf(other);
    event.Skip();
}

// A right click on a selected row keeps the selection on both sides; elsewhere it counts as a new
// selection, as a left click does.
void GridEventManager::onRimRightDown(kiv::GridClickEvent& event, kiv::Grid& other, kiv::Grid& self)
{
    const std::vector<size_t> selected = self.getSelectedRows();
    const bool inSelection = event.row_ >= 0 && std::find(selected.begin(), selected.end(), static_cast<size_t>(event.row_)) != selected.end();
    if (!inSelection && !ctrlOrShiftHeld())
        clearSelectionOf(other);
    event.Skip();
}

void GridEventManager::onRimSelect(kiv::GridSelectEvent& event, kiv::Grid& other)
{
    // Mouse selections were dealt with on the press. This covers the keyboard and cursors set by
    // code with a notification; Shift extends the selection and so spares the other side.
    if (!event.mouseClick_ && !wxGetMouseState().ShiftDown())
        clearSelectionOf(other);
    event.Skip();
}

// Copies the new width to the column of the same type on the other side, provided neither
// stretches: a fixed column dragged to 90 on the left becomes 90 on the right. A stretched column
// is skipped, because its width also depends on the space its grid has left.
void GridEventManager::onColumnResized(kiv::GridColumnResizeEvent& event, kiv::Grid& source, kiv::Grid& target)
{
    const std::vector<kiv::ColumnAttribute> sourceConfig = source.getColumnConfig();
    const auto it = std::find_if(sourceConfig.begin(), sourceConfig.end(), [&](const kiv::ColumnAttribute& c) { return c.type == event.colType_; });
    if (it == sourceConfig.end() || it->stretch >= 1)
        return;
    std::vector<kiv::ColumnAttribute> targetConfig = target.getColumnConfig();
    for (kiv::ColumnAttribute& c : targetConfig)
        if (c.type == it->type && c.stretch == it->stretch)
            c.offset = event.offset_;
    target.setColumnConfig(targetConfig);
}
}
