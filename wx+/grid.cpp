/*
 * Draws a table of rows and columns and turns mouse, wheel and key input into selection, scrolling
 * and column changes. The scrolled window holds four children: corner, row numbers, column labels
 * and cell area. The cell area is the scroll target, and its ScrollWindow moves the two label
 * windows along. updateWindowSizes places the children and derives the scroll range from row
 * count, row height and column widths. A row drag stays apart from the stored selection until the
 * button is released. Views learn of user actions through events given to the grid's own handler,
 * and the data source draws the contents.
 */
#include "wx+/grid.h"

#include "wx+/color_theme.h"
#include "wx+/color_tools.h"
#include "wx+/drawing.h"
#include "wx+/grid_render.h"
#include "wx+/grid_scroll.h"

#include "kiv/dpi_scale.h"
#include "kiv/format_unit.h"

#include <wx/dcclient.h>
#include <wx/timer.h>
#include <wx/tooltip.h>

#include <algorithm>
#include <climits>

namespace kiv
{
namespace
{
// Runs the action when the scope ends, also by an exception.
template <class Action>
class OnScopeExit
{
public:
    explicit OnScopeExit(Action action) : action_(std::move(action)) {}
    ~OnScopeExit() { action_(); }
    // A copy would run the action a second time.
    OnScopeExit(const OnScopeExit&) = delete;
    OnScopeExit& operator=(const OnScopeExit&) = delete;

private:
    Action action_;
};

// Reads the pointer as it is now. Handlers use it after a menu or dialog may have run, when the
// position stored in their event is out of date.
wxPoint currentMousePos(const wxWindow& win)
{
    return win.ScreenToClient(wxGetMousePosition());
}

// Runs the window's capture-lost handler at once, so that Escape or a second button press cancels
// a drag by the same path as a capture taken away by the system. When it returns, the drag is
// over.
void sendCaptureLostTo(wxWindow& win)
{
    wxMouseCaptureLostEvent lost(win.GetId());
    lost.SetEventObject(&win);
    win.GetEventHandler()->ProcessEvent(lost);
}
}

// The common base of the four child windows. The constructor binds the events once and routes the
// mouse events to virtual handlers, so a derived window overrides a handler and binds nothing. The
// default handlers skip the event, which leaves it to wxWidgets.
class Grid::SubWindow : public wxWindow
{
public:
    explicit SubWindow(Grid& grid) :
        wxWindow(&grid, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxBORDER_NONE, wxASCII_STR(wxPanelNameStr)), grid_(grid)
    {
        // The paint handler covers the whole update region itself; a separate background erase
        // before it would flicker.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) { onPaint(); });
        Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            Refresh();
            event.Skip();
        });
        // wxScrolledWindow would scroll a focused child into view: the cell area is the whole view.
        Bind(wxEVT_CHILD_FOCUS, [](wxChildFocusEvent&) {});
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) { onLeftDown(event); });
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) { onLeftUp(event); });
        Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& event) { onLeftDoubleClick(event); });
        Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& event) { onRightDown(event); });
        Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& event) { onRightUp(event); });
        Bind(wxEVT_MOTION, [this](wxMouseEvent& event) { onMouseMove(event); });
        Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) { onMouseLeave(event); });
        Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent& event) { onCaptureLost(event); });
        Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) { onMouseWheel(event); });
        Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
            // Keys pressed in a child are handled by the grid. A key the grid skips comes back as
            // unprocessed and is skipped here too, so normal key processing goes on.
            if (!grid_.GetEventHandler()->ProcessEvent(event))
                event.Skip();
        });
    }

    Grid& grid() { return grid_; }
    const Grid& grid() const { return grid_; }

    // An unchanged text leaves the tooltip alone, so that it does not flicker on every mouse move.
    void setToolTip(const std::wstring& text)
    {
        const wxToolTip* tip = GetToolTip();
        if ((tip ? tip->GetTip().ToStdWstring() : std::wstring()) == text)
            return;
        if (text.empty())
            UnsetToolTip();
        else
            SetToolTip(text);
    }

protected:
    virtual void render(wxDC& dc, const wxRect& rect) = 0;
    virtual void onLeftDown(wxMouseEvent& event) { event.Skip(); }
    virtual void onLeftUp(wxMouseEvent& event) { event.Skip(); }
    virtual void onLeftDoubleClick(wxMouseEvent& event) { event.Skip(); }
    virtual void onRightDown(wxMouseEvent& event) { event.Skip(); }
    virtual void onRightUp(wxMouseEvent& event) { event.Skip(); }
    virtual void onMouseMove(wxMouseEvent& event) { event.Skip(); }
    virtual void onMouseLeave(wxMouseEvent& event) { event.Skip(); }
    virtual void onCaptureLost(wxMouseCaptureLostEvent& event) { event.Skip(); }

private:
    // Calls render once for each rectangle of the update region, so render can run several times
    // in one paint and has to work from the rectangle it is given.
    void onPaint()
    {
        PaintDcHolder holder;
        preparePaintDc(*this, paintBuffer_, holder);
        for (wxRegionIterator it(GetUpdateRegion()); it; ++it)
            render(holder.dc(), it.GetRect());
    }

    void onMouseWheel(wxMouseEvent& event)
    {
        if (event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL || event.IsPageScroll())
        {
            // Sideways and page-wise wheel movement is left to the default handling; the code
            // below handles vertical scrolling by lines only.
            event.Skip();
            return;
        }
        const WheelStep step = getWheelStep(wheelRemainder_, event.GetWheelRotation(), event.GetWheelDelta());
        // What did not fill a whole notch is kept for the next event, so that devices sending
        // small rotations still scroll.
        wheelRemainder_ = step.remainder;
        // One scroll unit is one row, because updateWindowSizes sets the scroll rate to the row
        // height: three lines per action move three rows per notch.
        grid_.scrollByUnits(0, step.notches * event.GetLinesPerAction());
    }

    Grid& grid_;
    std::optional<wxBitmap> paintBuffer_;
    int wheelRemainder_ = 0;
};

class Grid::CornerWin : public SubWindow
{
public:
    using SubWindow::SubWindow;

private:
    // Ignores the update rectangle and redraws the whole corner, since the gradients run over its
    // full height. The edge lines come last because the background fill would cover them.
    void render(wxDC& dc, const wxRect&) override
    {
        const wxRect rect = GetClientRect();
        const int line = dipToPixels(1);
        const wxColour shadow = getSysColor(wxSYS_COLOUR_BTNSHADOW);
        clearArea(dc, rect, getSysColor(wxSYS_COLOUR_WINDOW));
        dc.GradientFillLinear(rect, lightLabelColour(), getSysColor(wxSYS_COLOUR_BTNFACE), wxSOUTH);
        dc.GradientFillLinear(wxRect(rect.x, rect.y, line, rect.height), lightLabelColour(), shadow, wxSOUTH);
        clearArea(dc, wxRect(rect.x + line, rect.y, line, rect.height), getSysColor(wxSYS_COLOUR_WINDOW));
        dc.GradientFillLinear(wxRect(rect.GetRight() + 1 - line, rect.y, line, rect.height), lightLabelColour(), shadow, wxSOUTH);
        drawRectangleBorder(dc, rect, shadow, line, wxBOTTOM);
    }
};

class Grid::RowLabelWin : public SubWindow
{
public:
    using SubWindow::SubWindow;

    // The one place where the row height is stored: Grid::getRowHeight reads it for all windows.
    // It has to stay at 1 or more, as it is used as a divisor.
    int rowHeight_ = 1;

    // The widest row number of the rows, formatted as the user reads them, plus a margin.
    int getLabelWidth(const RowRange& rows) const
    {
        // Without rows the column gets no width at all, not even the margin.
        if (rows.first >= rows.end)
            return 0;
        // A client DC wants a non-const window; it is used here for measuring only, so the window
        // does not change.
        wxClientDC dc(const_cast<RowLabelWin*>(this));
        dc.SetFont(GetFont());
        int widest = 0;
        // Measures each number, because digits may differ in width. The cost grows with the range,
        // so callers pass the rows in view and not the whole table. Row index 0 is measured as 1,
        // the number the user sees.
        for (size_t row = rows.first; row < rows.end; ++row)
            widest = std::max(widest, dc.GetTextExtent(formatNumber(static_cast<int64_t>(row) + 1)).x);
        return widest + dipToPixels(6);
    }

private:
    void render(wxDC& dc, const wxRect& rect) override;
    void forward(wxMouseEvent& event, bool press);

    // Only the two button-down events count as a press, which also moves the focus to the cell
    // area.
    void onLeftDown(wxMouseEvent& event) override { forward(event, true); }
    void onLeftUp(wxMouseEvent& event) override { forward(event, false); }
    void onLeftDoubleClick(wxMouseEvent& event) override { forward(event, false); }
    void onRightDown(wxMouseEvent& event) override { forward(event, true); }
    void onRightUp(wxMouseEvent& event) override { forward(event, false); }
    void onMouseMove(wxMouseEvent& event) override { forward(event, false); }
    void onMouseLeave(wxMouseEvent& event) override { forward(event, false); }
    void onCaptureLost(wxMouseCaptureLostEvent& event) override;
};

// The header above the cells. gesture_ keeps the state of press, resize, move and highlight; this
// window feeds it positions, holds the mouse capture for it and repaints when it reports a change.
class Grid::ColLabelWin : public SubWindow
{
public:
    explicit ColLabelWin(Grid& grid) : SubWindow(grid) {}

    // Also read by the grid's layout, which gives the header this height and starts the cell area
    // and the row numbers below it.
    int labelHeight_ = 0;
    wxFont labelFont_;
    wxColour moveMarkerColour_;

private:
    // Built anew for each call, because width, label height and the permissions can change between
    // two mouse events of the same drag.
    ColumnLabelGesture::Model model()
    {
        Grid& g = grid();
        return {g.visibleColumns_, GetClientSize().x, labelHeight_, g.columnResizeAllowed_, g.columnMoveAllowed_};
    }
    // Turns a position in the window into one along the whole row of columns: x = 40 with the view
    // scrolled by 60 pixels gives 100.
    int unscrolled(int posX) const { return posX + grid().getScrollPos().x; }
    // Events sent to the views carry positions relative to the grid, not to this child, so the
    // child's own offset is added.
    wxPoint toGrid(const wxPoint& pos) const { return pos + GetPosition(); }
    void releaseCapture()
    {
        // wxWidgets asserts when a window releases a capture it does not hold.
        if (HasCapture())
            ReleaseMouse();
    }

    void render(wxDC& dc, const wxRect& rect) override;
    void drawLabel(wxDC& dc, const wxRect& rect, size_t col, ColumnType colType, bool enabled);
    void handleMouseMove(const wxPoint& pos);

    void onLeftDown(wxMouseEvent& event) override
    {
        // A press can arrive while an earlier one still holds the capture, for instance with no
        // button-up in between. Releasing first keeps captures from piling up.
        releaseCapture();
        if (gesture_.press(model(), event.GetX(), unscrolled(event.GetX()), event.GetY(), false))
            CaptureMouse();
        Refresh();
        event.Skip();
    }

    void onMouseMove(wxMouseEvent& event) override
    {
        handleMouseMove(event.GetPosition());
        event.Skip();
    }

    void onLeftUp(wxMouseEvent& event) override
    {
        // The gesture is finished and the capture given back before the click event goes out, so a
        // view that opens a dialog from the click does not do so while this window holds the
        // mouse.
        const LabelRelease release = gesture_.release(model());
        releaseCapture();
        if (release.clicked)
        {
            GridLabelClickEvent click(GRID_EVT_LABEL_LEFT_CLICK, *release.clicked, toGrid(event.GetPosition()));
            grid().GetEventHandler()->ProcessEvent(click);
        }
        // Laid out after the click event, so that what the drag or the view's handler did to the
        // columns is covered too.
        grid().updateWindowSizes();
        grid().Refresh();
        event.Skip();
    }

    void onLeftDoubleClick(wxMouseEvent& event) override
    {
        const auto action = hitTestLabel(grid().visibleColumns_, GetClientSize().x, unscrolled(event.GetX()), event.GetY(), labelHeight_,
                                         grid().columnResizeAllowed_);
        // Only a double click on a column's resize area fits the width; one on the label itself
        // does nothing here.
        if (action && action->resize)
        {
            const int best = grid().getBestColumnWidth(action->col);
            // A negative result means there was nothing to measure, and the column keeps its
            // width.
            if (best >= 0)
            {
                grid().resizeColumn(best, action->col, false);
                grid().Refresh();
            }
        }
        event.Skip();
    }

    void onRightDown(wxMouseEvent& event) override
    {
        // Puts the highlight on the label under the pointer before it is held there for the time
        // of the menu.
        handleMouseMove(event.GetPosition());
        // The view shows its column menu from the event; the highlight stays on the clicked label meanwhile.
        gesture_.setContextMenuOpen(true);
        {
            // Runs when the inner block ends, after the event below has been processed, also if a
            // handler throws. The pointer has probably moved while a menu was open, so the
            // highlight is taken from its present position.
            const OnScopeExit menuClosed([this] {
                gesture_.setContextMenuOpen(false);
                handleMouseMove(currentMousePos(*this));
            });
            const auto action = hitTestLabel(grid().visibleColumns_, GetClientSize().x, unscrolled(event.GetX()), event.GetY(),
                                             labelHeight_, grid().columnResizeAllowed_);
            // A click beside the columns is still reported, with ColumnType::none. The index is
            // compared with the column count before use, so a hit beyond the last column cannot
            // read past the list.
            const ColumnType colType =
                action && action->col < grid().visibleColumns_.size() ? grid().visibleColumns_[action->col].type : ColumnType::none;
            GridLabelClickEvent click(GRID_EVT_LABEL_RIGHT_CLICK, colType, toGrid(event.GetPosition()));
            grid().GetEventHandler()->ProcessEvent(click);
        }
        event.Skip();
    }

    void onMouseLeave(wxMouseEvent& event) override
    {
        if (gesture_.setHover(std::nullopt))
            Refresh();
        event.Skip();
    }

    // The event is not skipped: wxWidgets expects a window that captures the mouse to handle the
    // loss.
    void onCaptureLost(wxMouseCaptureLostEvent&) override
    {
        if (gesture_.endDrags())
            Refresh();
        // Kept as a second statement: joined with the first by a short-circuit "or", it would not
        // run after a drag had ended, and the highlight would stay.
        if (gesture_.setHover(std::nullopt))
            Refresh();
    }

    ColumnLabelGesture gesture_;
};

// A drag selection in progress: holds the mouse capture and, while the mouse is outside the cell
// area, scrolls on its own timer.
class Grid::MouseSelection : public wxEvtHandler
{
public:
    // Creating the object starts the drag and destroying it ends the drag, without touching the
    // stored selection. onMouseUp applies the rows from startRow_ to currentRow_; a cancelled drag
    // just drops them.
    MouseSelection(MainWin& mainWin, size_t startRow, bool positive, bool gridWasCleared, const GridClickEvent& click);
    ~MouseSelection() override;

    void trackMouse();

    size_t startRow_;
    size_t currentRow_;
    // True selects the dragged rows, false deselects them; drawn during the drag and applied on
    // release.
    bool positive_;
    // Set when the drag began by emptying the selection, which happened silently. If the drag is
    // cancelled, onCaptureLost uses it to tell the views.
    bool gridWasCleared_;
    // The press that began the drag. It goes along with the final selection event, its type tells
    // whether to open the context menu on release, and its hover area stays drawn meanwhile.
    GridClickEvent click_;

private:
    MainWin& mainWin_;
    wxTimer timer_;
    AutoScroller scroller_;
};

class Grid::MainWin : public SubWindow
{
public:
    explicit MainWin(Grid& grid) : SubWindow(grid)
    {
        // Bound after the common key forwarding, so it runs first.
        Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
            if (event.GetKeyCode() == WXK_ESCAPE && mouseSelection_)
            {
                // The drag ends here, and the key is not skipped, so the grid and its views do not
                // see this Escape.
                sendCaptureLostTo(*this);
                return;
            }
            setHover(std::nullopt);
            event.Skip();
        });
    }

    // The cell area scrolls the label windows with it; the row number column may need another width.
    void ScrollWindow(int dx, int dy, const wxRect* rect) override
    {
        // Row numbers follow only the vertical movement and column labels only the horizontal one;
        // each stays in place along the other axis.
        SubWindow::ScrollWindow(dx, dy, rect);
        grid().rowLabelWin_->ScrollWindow(0, dy);
        grid().colLabelWin_->ScrollWindow(dx, 0);
        if (!layoutUpdatePending_)
        {
            // Several scroll steps before the next event loop turn share one layout. It is delayed
            // because it would otherwise resize windows in the middle of scrolling. The flag is
            // cleared last, so scrolling caused by the layout itself does not queue another.
            layoutUpdatePending_ = true;
            CallAfter([this] {
                // The scrollbars are left alone here: adjusting them could scroll again.
                grid().updateWindowSizes(false);
                // Paints the row numbers at once, so that they do not lag behind the scrolled
                // cells.
                grid().rowLabelWin_->Update();
                layoutUpdatePending_ = false;
            });
        }
    }

    // The destructor stops the timer and releases the mouse. The views get no event, unlike in
    // onCaptureLost; callers follow up with a selection of their own.
    void endDragSelection() { mouseSelection_.reset(); }

    // The rows changed under a pointer that did not move: a tip names what lies under it now, or goes.
    void updateToolTipAtPointer()
    {
        if (!GetToolTip())
            return;
        const wxPoint pos = currentMousePos(*this);
        // The data source is tested first because hitTest uses it without a test of its own.
        setToolTip(grid().dataSource_ && wxRect(GetClientSize()).Contains(pos) ? toolTipAt(hitTest(pos)) : std::wstring());
    }

    struct HoverState
    {
        size_t row = 0;
        HoverArea area = HoverArea::none;
        bool operator==(const HoverState&) const = default;
    };

    std::unique_ptr<MouseSelection> mouseSelection_;
    // Empty when nothing is highlighted; an area of HoverArea::none is turned into an empty value
    // before it gets here.
    std::optional<HoverState> hover_;
    // While set, setHover changes nothing, so the highlight stays on the pressed row even if the
    // view's handler opens a menu or dialog.
    bool buttonPressInProgress_ = false;
    // The cursor is the moving end of a keyboard selection and the anchor its fixed end:
    // setGridCursor sets both, extendSelectionTo moves the cursor only.
    size_t cursorRow_ = 0;
    size_t anchorRow_ = 0;

    // Repaints just the row that loses the highlight and the one that gains it. During a button
    // press the call is ignored.
    void setHover(const std::optional<HoverState>& hover)
    {
        if (buttonPressInProgress_ || hover == hover_)
            return;
        if (hover_)
            refreshRow(hover_->row);
        hover_ = hover;
        if (hover_)
            refreshRow(hover_->row);
    }

private:
    wxPoint toGrid(const wxPoint& pos) const { return pos + GetPosition(); }

    void refreshRow(size_t row)
    {
        const Grid& g = grid();
        // The highlighted row may have been removed from the data since it was stored.
        if (row >= g.getRowCount())
            return;
        const wxPoint scroll = g.getScrollPos();
        const int rowHeight = g.getRowHeight();
        // Row times height is computed in 64 bits, as it can exceed an int in long tables; the
        // distance from the scroll position is small again. Row 200 at 20 pixels, scrolled by
        // 3900, lies at y = 100.
        RefreshRect(wxRect(-scroll.x, static_cast<int>(static_cast<int64_t>(row) * rowHeight - scroll.y),
                           g.getTotalColumnWidth(GetClientSize().x), rowHeight));
    }

    struct CellHit
    {
        // May be negative or lie beyond the last row, so users that read row data check both ends.
        int64_t row = -1;
        ColumnPosInfo col;
        HoverArea area = HoverArea::none;
    };

    // Needs a data source; each caller tests for one first. The data source is asked for the hover
    // area only when the position falls on an existing row and a column, otherwise the area stays
    // none.
    CellHit hitTest(const wxPoint& pos)
    {
        Grid& g = grid();
        CellHit hit{g.getRowAtWinPos(pos.y), g.getColumnAtWinPos(pos.x)};
        if (hit.row >= 0 && static_cast<size_t>(hit.row) < g.getRowCount() && hit.col.colType != ColumnType::none)
        {
            wxClientDC dc(this);
            dc.SetFont(GetFont());
            hit.area = g.dataSource_->getMouseHover(dc, static_cast<size_t>(hit.row), hit.col.colType, hit.col.cellRelativePosX,
                                                    hit.col.colWidth);
        }
        return hit;
    }

    // A data source is asked only about rows it has.
    std::wstring toolTipAt(const CellHit& hit)
    {
        Grid& g = grid();
        const bool onCell = hit.col.colType != ColumnType::none && hit.row >= 0 && static_cast<size_t>(hit.row) < g.getRowCount();
        return onCell ? g.dataSource_->getToolTip(static_cast<size_t>(hit.row), hit.col.colType, hit.area) : std::wstring();
    }

    void updateHover(const wxPoint& pos)
    {
        Grid& g = grid();
        if (!g.dataSource_)
            return;
        const CellHit hit = hitTest(pos);
        // The tip follows the pointer during a drag as well, while the highlight then stays as it
        // is and the drag gets the movement.
        setToolTip(toolTipAt(hit));

        if (mouseSelection_)
            mouseSelection_->trackMouse();
        else
            setHover(hit.area == HoverArea::none ? std::nullopt : std::optional<HoverState>(HoverState{static_cast<size_t>(hit.row), hit.area}));
    }

    void render(wxDC& dc, const wxRect& rect) override;

    void onMouseDown(wxMouseEvent& event, bool rightButton)
    {
        // Any button pressed during a drag cancels it and does nothing else.
        if (mouseSelection_)
        {
            sendCaptureLostTo(*this);
            return;
        }
        Grid& g = grid();
        if (g.dataSource_)
        {
            // Has to come before the flag is set, otherwise setHover would ignore it and the
            // highlight would not be on the pressed cell.
            updateHover(event.GetPosition());
            buttonPressInProgress_ = true;
            const OnScopeExit pressDone([this] {
                // The flag is cleared first, since updateHover could not change the highlight
                // while it is set.
                buttonPressInProgress_ = false;
                updateHover(currentMousePos(*this));
            });

            const CellHit hit = hitTest(event.GetPosition());
            GridClickEvent click(rightButton ? GRID_EVT_MOUSE_RIGHT_DOWN : GRID_EVT_MOUSE_LEFT_DOWN, hit.row, hit.area,
                                 toGrid(event.GetPosition()));
            // The view gets the press first. If it handles the event, the grid neither takes the
            // focus nor selects nor opens a menu.
            if (!g.GetEventHandler()->ProcessEvent(click))
            {
                if (!HasFocus())
                    SetFocus();
                const bool rowSelected = hit.row >= 0 && g.selection_.isSelected(static_cast<size_t>(hit.row));
                // A right press on a selected row or on no row opens the menu at once and keeps
                // the selection. On an unselected row it begins a drag, and onMouseUp opens the
                // menu after that row has been selected.
                if (rightButton && (hit.row < 0 || rowSelected))
                {
                    GridContextMenuEvent menu(toGrid(event.GetPosition()));
                    g.GetEventHandler()->ProcessEvent(menu);
                }
                else if (hit.row >= 0)
                    beginDragSelection(static_cast<size_t>(hit.row), rowSelected, event.ControlDown(), event.ShiftDown(), click);
            }
        }
        event.Skip();
    }

    void beginDragSelection(size_t row, bool rowSelected, bool ctrl, bool shift, const GridClickEvent& click)
    {
        Grid& g = grid();
        const DragStart start = getDragStart(row, rowSelected, anchorRow_, ctrl, shift);
        if (start.clearFirst && g.selection_.anySelected())
        {
            // Silent, because the views are told when the drag ends: by the final selection event
            // or, if it is cancelled, by onCaptureLost.
            g.clearSelection(SelectEventMode::silent);
            Refresh();
        }
        // The old drag has to be gone before the new one is built. A plain assignment would build
        // the new one first, and the old one's destructor would then release the capture just
        // taken.
        mouseSelection_.reset();
        mouseSelection_ = std::make_unique<MouseSelection>(*this, start.startRow, start.positive, start.clearFirst, click);
    }

    void onMouseUp(wxMouseEvent& event)
    {
        if (mouseSelection_)
        {
            Grid& g = grid();
            const size_t rowCount = g.getRowCount();
            const DragEnd end = getDragEnd(mouseSelection_->startRow_, mouseSelection_->currentRow_, rowCount, cursorRow_);
            if (g.dataSource_)
            {
                // An empty value means that cursor or anchor keeps its row.
                cursorRow_ = end.cursorRow.value_or(cursorRow_);
                anchorRow_ = end.anchorRow.value_or(anchorRow_);
            }
            // Copied out, as the reset below destroys the object that holds them.
            const bool positive = mouseSelection_->positive_;
            const GridClickEvent click = mouseSelection_->click_;
            // Ends the drag before any event goes out: handlers then run with the mouse released,
            // and repaints show the stored selection instead of the drag.
            mouseSelection_.reset();
            // Cleared directly and not through setHover, since the whole window is repainted
            // anyway.
            hover_.reset();
            Refresh();
            g.selectRange(end.first, end.end, positive, click, SelectEventMode::notify);
            if (click.GetEventType() == GRID_EVT_MOUSE_RIGHT_DOWN)
            {
                // Sent after the selection event, so the menu is opened for the rows just
                // selected.
                GridContextMenuEvent menu(toGrid(event.GetPosition()));
                g.GetEventHandler()->ProcessEvent(menu);
            }
        }
        updateHover(event.GetPosition());
        event.Skip();
    }

    void onLeftDown(wxMouseEvent& event) override { onMouseDown(event, false); }
    void onRightDown(wxMouseEvent& event) override { onMouseDown(event, true); }
    void onLeftUp(wxMouseEvent& event) override { onMouseUp(event); }
    void onRightUp(wxMouseEvent& event) override { onMouseUp(event); }

    void onLeftDoubleClick(wxMouseEvent& event) override
    {
        Grid& g = grid();
        if (g.dataSource_)
        {
            const CellHit hit = hitTest(event.GetPosition());
            GridClickEvent click(GRID_EVT_MOUSE_LEFT_DCLICK, hit.row, hit.area, toGrid(event.GetPosition()));
            g.GetEventHandler()->ProcessEvent(click);
        }
        event.Skip();
    }

    void onMouseMove(wxMouseEvent& event) override
    {
        updateHover(event.GetPosition());
        event.Skip();
    }

    void onMouseLeave(wxMouseEvent& event) override
    {
        // A dialog opened over the pointer is a leave too: the tip must not wait for the pointer's return.
        setHover(std::nullopt);
        setToolTip({});
        event.Skip();
    }

    // Reached both when the system takes the capture and through sendCaptureLostTo. The dragged
    // rows are dropped: they were only drawn as selected and had not been stored.
    void onCaptureLost(wxMouseCaptureLostEvent&) override
    {
        if (mouseSelection_)
        {
            // The views must learn that a drag which emptied the selection leaves it empty.
            if (mouseSelection_->gridWasCleared_)
                grid().clearSelection(SelectEventMode::notify);
            mouseSelection_.reset();
            Refresh();
        }
        setHover(std::nullopt);
    }

    bool layoutUpdatePending_ = false;
};

Grid::MouseSelection::MouseSelection(MainWin& mainWin, size_t startRow, bool positive, bool gridWasCleared, const GridClickEvent& click) :
    startRow_(startRow),
    currentRow_(startRow),
    positive_(positive),
    gridWasCleared_(gridWasCleared),
    click_(click),
    mainWin_(mainWin),
    timer_(this),
    scroller_(AutoScroller::Clock::now())
{
    // With the capture, movement and button-up arrive here even when the pointer has left the
    // window.
    mainWin_.CaptureMouse();
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { trackMouse(); });
    // Every 100 ms, so that scrolling goes on while the pointer rests outside and sends no
    // movement.
    timer_.Start(100);
    trackMouse();
    mainWin_.Refresh();
}

Grid::MouseSelection::~MouseSelection()
{
    // After a capture loss caused by the system there is nothing left to release.
    if (mainWin_.HasCapture())
        mainWin_.ReleaseMouse();
    timer_.Stop();
}

// Called for mouse movement and by the timer. It scrolls first and then reads the row, so the row
// found belongs to the new scroll position.
void Grid::MouseSelection::trackMouse()
{
    Grid& g = mainWin_.grid();
    const wxPoint pos = currentMousePos(mainWin_);
    const wxSize size = mainWin_.GetClientSize();
    const ScrollUnits units = scroller_.step(AutoScroller::Clock::now(), getOverlap(pos.x, size.x), getOverlap(pos.y, size.y),
                                             96.0 * getDpiScaleFactor(), g.getRowHeight(), g.getScrollRateY());
    if (units.dx != 0 || units.dy != 0)
        g.scrollByUnits(units.dx, units.dy);

    // A pointer outside the window counts as on its nearest edge: at a height of 300, y = 350
    // becomes 299 and gives the lowest row in view. The inner maximum keeps the bounds in order
    // for a window without height, as std::clamp requires.
    const int64_t row = g.getRowAtWinPos(std::clamp(pos.y, 0, std::max(size.y - 1, 0)));
    if (row >= 0 && static_cast<size_t>(row) != currentRow_)
    {
        currentRow_ = static_cast<size_t>(row);
        mainWin_.Refresh();
    }
}

void Grid::RowLabelWin::render(wxDC& dc, const wxRect& rect)
{
    Grid& g = grid();
    clearArea(dc, rect, getSysColor(wxSYS_COLOUR_WINDOW));
    const bool enabled = g.isEnabledBelowTopLevel();
    dc.SetFont(GetFont());

    const int line = dipToPixels(1);
    const wxColour shadow = getSysColor(wxSYS_COLOUR_BTNSHADOW);
    const int scrollY = g.getScrollPos().y;
    const RowRange rows = g.getVisibleRows(rect);
    const size_t rowCount = g.getRowCount();
    dc.SetTextForeground(getSysColor(enabled ? wxSYS_COLOUR_BTNTEXT : wxSYS_COLOUR_GRAYTEXT));
    // The end is checked against the row count as well, so no number is drawn for a row that does
    // not exist.
    for (size_t row = rows.first; row < rows.end && row < rowCount; ++row)
    {
        const wxRect rowRect(0, static_cast<int>(static_cast<int64_t>(row) * rowHeight_ - scrollY), GetClientSize().x, rowHeight_);
        if (rowRect.height < 1)
            continue;
        dc.GradientFillLinear(rowRect, lightLabelColour(), getSysColor(wxSYS_COLOUR_BTNFACE), wxEAST);
        drawRectangleBorder(dc, rowRect, getSysColor(wxSYS_COLOUR_WINDOW), line, wxTOP);
        drawRectangleBorder(dc, rowRect, shadow, line, wxLEFT);
        drawRectangleBorder(dc, rowRect, shadow, line, wxRIGHT);
        drawRectangleBorder(dc, rowRect, shadow, line, wxBOTTOM);
        // Shrunk by the line width to keep the text off the borders drawn before.
        wxRect textRect = rowRect;
        drawCellText(dc, textRect.Deflate(line), formatNumber(static_cast<int64_t>(row) + 1), wxALIGN_CENTER);
    }
}

// Passes the event to the cell area as if it had happened at the left edge there, so a press or
// drag on the row numbers selects rows. A press takes the capture for the cell area, which then
// receives the rest of the drag directly.
void Grid::RowLabelWin::forward(wxMouseEvent& event, bool press)
{
    MainWin& mainWin = *grid().mainWin_;
    // The focus goes to the cell area before the press is handled, even if a view then consumes
    // the press.
    if (press && !mainWin.HasFocus())
        mainWin.SetFocus();
    wxMouseEvent forwarded(event);
    forwarded.m_x = 0; // the cell area shares the vertical coordinates
    forwarded.SetEventObject(&mainWin);
    mainWin.GetEventHandler()->ProcessEvent(forwarded);
}

void Grid::RowLabelWin::onCaptureLost(wxMouseCaptureLostEvent& event)
{
    MainWin& mainWin = *grid().mainWin_;
    wxMouseCaptureLostEvent forwarded(event);
    forwarded.SetEventObject(&mainWin);
    mainWin.GetEventHandler()->ProcessEvent(forwarded);
}

// Walks the columns from the scrolled left edge and draws those that touch the update rectangle.
// Columns left of it are not drawn but still advance the position, the width sum and the index.
void Grid::ColLabelWin::render(wxDC& dc, const wxRect& rect)
{
    Grid& g = grid();
    clearArea(dc, rect, getSysColor(wxSYS_COLOUR_WINDOW));
    dc.SetFont(labelFont_);
    dc.SetTextForeground(getSysColor(wxSYS_COLOUR_WINDOWTEXT));
    const bool enabled = g.isEnabledBelowTopLevel();

    const int clientWidth = GetClientSize().x;
    int x = -g.getScrollPos().x;
    size_t col = 0;
    int totalWidth = 0;
    bool allPassed = true;
    for (const ColumnWidth& cw : kiv::computeColumnWidths(g.visibleColumns_, clientWidth))
    {
        if (x > rect.GetRight())
        {
            allPassed = false;
            break;
        }
        if (x + cw.width > rect.x)
            drawLabel(dc, wxRect(x, 0, cw.width, labelHeight_), col, cw.type, enabled);
        x += cw.width;
        totalWidth += cw.width;
        ++col;
    }
    // Space right of the last column is drawn as an empty label: columns of 100 and 150 pixels in
    // a window of 400 leave one at x = 250 that is 150 wide, with index 2. It is skipped when the
    // loop stopped early, as the sums are then incomplete.
    if (allPassed && rect.GetRight() >= x && totalWidth < clientWidth)
        drawLabel(dc, wxRect(x, 0, clientWidth - totalWidth, labelHeight_), col, ColumnType::none, enabled);
}

void Grid::ColLabelWin::drawLabel(wxDC& dc, const wxRect& rect, size_t col, ColumnType colType, bool enabled)
{
    Grid& g = grid();
    if (!g.dataSource_)
        return;
    {
        DcClipRestorer clip(dc, rect);
        g.dataSource_->renderColumnLabel(dc, rect, colType, enabled, gesture_.getHighlightedColumn() == col);
    }
    // The marker sits on a label's edge. Insert position 2 is drawn at the right edge of label 1;
    // position 0 has no label before it and uses the left edge of label 0. Drawn after the label,
    // it lies on top.
    if (const std::optional<size_t> insertPos = gesture_.getMoveMarkerPos(g.columnMoveAllowed_))
    {
        const int markerWidth = dipToPixels(3);
        std::optional<wxRect> marker;
        if (col + 1 == *insertPos)
            marker = wxRect(rect.GetRight() + 1 - markerWidth, rect.y, markerWidth, rect.height);
        else if (col == 0 && *insertPos == 0)
            marker = wxRect(rect.x, rect.y, markerWidth, rect.height);
        if (marker)
            dc.GradientFillLinear(*marker, lightLabelColour(), moveMarkerColour_, wxSOUTH);
    }
}

// Does one of three things: go on with a resize, go on with a move, or update highlight and cursor
// shape. The tooltip is updated in all three cases.
void Grid::ColLabelWin::handleMouseMove(const wxPoint& pos)
{
    Grid& g = grid();
    if (gesture_.resizeDrag())
    {
        for (const ColumnResizeNotice& notice : gesture_.drag(model(), pos.x, unscrolled(pos.x)))
        {
            GridColumnResizeEvent resized(notice.type, notice.offset);
            g.GetEventHandler()->ProcessEvent(resized);
        }
        Refresh();
        // New column widths shift the cells too, so the whole grid is repainted. A move changes
        // only the marker and needs just the header.
        g.Refresh();
    }
    else if (gesture_.moveDrag())
    {
        gesture_.drag(model(), pos.x, unscrolled(pos.x));
        Refresh();
    }
    else
    {
        const auto action = hitTestLabel(g.visibleColumns_, GetClientSize().x, unscrolled(pos.x), pos.y, labelHeight_, g.columnResizeAllowed_);
        if (gesture_.setHover(action ? std::optional<size_t>(action->col) : std::nullopt))
            Refresh();
        SetCursor(action && action->resize ? wxCursor(wxCURSOR_SIZEWE) : *wxSTANDARD_CURSOR);
    }

    const ColumnType colType = g.getColumnAtWinPos(pos.x).colType;
    setToolTip(colType != ColumnType::none && g.dataSource_ ? g.dataSource_->getToolTip(colType) : std::wstring());
}

void Grid::MainWin::render(wxDC& dc, const wxRect& rect)
{
    Grid& g = grid();
    clearArea(dc, rect, getSysColor(wxSYS_COLOUR_WINDOW));
    const bool enabled = g.isEnabledBelowTopLevel();
    // Without a data source the cleared background is all there is.
    if (!g.dataSource_)
        return;
    GridData& data = *g.dataSource_;

    dc.SetFont(GetFont());
    dc.SetTextForeground(getSysColor(wxSYS_COLOUR_WINDOWTEXT));
    const std::vector<ColumnWidth> widths = kiv::computeColumnWidths(g.visibleColumns_, GetClientSize().x);
    int totalWidth = 0;
    for (const ColumnWidth& cw : widths)
        totalWidth += cw.width;
    // The row background reaches at least to the right edge of the window, so a selected row is
    // not cut off after the last column when the columns are narrow.
    const int rowWidth = std::max(totalWidth, GetClientSize().x);

    const DcClipRestorer clip(dc, rect);
    const wxPoint scroll = g.getScrollPos();
    const int rowHeight = g.getRowHeight();
    std::optional<DragState> drag;
    // The stored selection does not contain the drag yet, so the drag is handed over separately
    // and combined with it for each row.
    if (mouseSelection_)
        drag = DragState{mouseSelection_->startRow_, mouseSelection_->currentRow_, mouseSelection_->positive_};

    const RowRange rows = g.getVisibleRows(rect);
    for (size_t row = rows.first; row < rows.end; ++row)
    {
        const wxRect rowRect(-scroll.x, static_cast<int>(static_cast<int64_t>(row) * rowHeight - scroll.y), rowWidth, rowHeight);
        const bool selected = isRowDrawnSelected(row, g.selection_, drag);
        HoverArea rowHover = HoverArea::none;
        // During a drag the highlight comes from the press that began it, not from the pointer's
        // present position.
        if (mouseSelection_)
        {
            if (mouseSelection_->click_.row_ == static_cast<int64_t>(row))
                rowHover = mouseSelection_->click_.hoverArea_;
        }
        else if (hover_ && hover_->row == row)
            rowHover = hover_->area;

        const DcClipRestorer rowClip(dc, rowRect);
        data.renderRowBackground(dc, rowRect, row, enabled, selected, rowHover);
        int x = rowRect.x;
        for (const ColumnWidth& cw : widths)
        {
            if (x > rect.GetRight())
                break;
            const wxRect cellRect(x, rowRect.y, cw.width, rowHeight);
            // Cells left of the update rectangle are not drawn, but the position still moves on
            // past them.
            if (x + cw.width > rect.x)
            {
                const DcClipRestorer cellClip(dc, cellRect);
                data.renderCell(dc, cellRect, row, cw.type, enabled, selected, rowHover);
            }
            x += cw.width;
        }
    }
}

Grid::Grid(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style, const wxString& name) :
    wxScrolledWindow(parent, id, pos, size, style | wxHSCROLL | wxVSCROLL | wxWANTS_CHARS, name)
{
    cornerWin_ = new CornerWin(*this);
    rowLabelWin_ = new RowLabelWin(*this);
    colLabelWin_ = new ColLabelWin(*this);
    // Created last: other methods take a set mainWin_ as the sign that all four children exist.
    mainWin_ = new MainWin(*this);

    rowLabelWin_->rowHeight_ = dipToPixels(1) + GetCharHeight() + dipToPixels(2);

    colLabelWin_->labelFont_ = GetFont().Bold();
    {
        wxClientDC dc(colLabelWin_);
        dc.SetFont(colLabelWin_->labelFont_);
        colLabelWin_->labelHeight_ = dc.GetCharHeight() + dipToPixels(12);
    }
    colLabelWin_->moveMarkerColour_ = enhanceContrast(wxColour(0, 0, 255), getSysColor(wxSYS_COLOUR_BTNFACE), 5);

    // The scrollbars belong to the grid, but the cell area is what scrolls. wxWidgets then calls
    // ScrollWindow of the cell area, which takes the labels along.
    SetTargetWindow(mainWin_);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        updateWindowSizes();
        event.Skip();
    });
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) { handleKeyDown(event); });
}

wxWindow& Grid::getCellArea()
{
    return *mainWin_;
}

void Grid::setRowHeight(int height)
{
    // At least 1, because the height is used as a divisor, for instance for the rows per page.
    rowLabelWin_->rowHeight_ = std::max(1, height);
    updateWindowSizes();
    Refresh();
}

int Grid::getRowHeight() const
{
    return rowLabelWin_->rowHeight_;
}

const wxFont& Grid::getColumnLabelFont() const
{
    return colLabelWin_->labelFont_;
}

void Grid::setColumnLabelHeight(int height)
{
    colLabelWin_->labelHeight_ = std::max(0, height);
    updateWindowSizes();
}

void Grid::setRowLabelVisible(bool visible)
{
    rowLabelsShown_ = visible;
    updateWindowSizes();
}

void Grid::setScrollBarModes(ScrollBarMode horizontal, ScrollBarMode vertical)
{
    if (horizontal == horizontalMode_ && vertical == verticalMode_)
        return;
    horizontalMode_ = horizontal;
    verticalMode_ = vertical;
    // GTK ignores a scrollbar range that shows no room to move: its own policy keeps the bar or hides it.
    const auto visibility = [](ScrollBarMode mode) {
        switch (mode)
        {
            case ScrollBarMode::always:
                return wxSHOW_SB_ALWAYS;
            case ScrollBarMode::never:
                return wxSHOW_SB_NEVER;
            case ScrollBarMode::automatic:
                break;
        }
        return wxSHOW_SB_DEFAULT;
    };
    // The modes are needed twice: here for the native bars and in updateWindowSizes and
    // GetSizeAvailableForScrollTarget for the layout.
    ShowScrollbars(visibility(horizontal), visibility(vertical));
    updateWindowSizes();
}

void Grid::setColumnConfig(const std::vector<ColumnAttribute>& config)
{
    // The full list is kept beside the visible columns, which users resize and move.
    // getColumnConfig merges the two, so hidden columns are not lost.
    storedColumnConfig_ = config;
    visibleColumns_ = getVisibleColumns(config);
    updateWindowSizes();
    Refresh();
}

std::vector<ColumnAttribute> Grid::getColumnConfig() const
{
    return mergeColumnConfig(storedColumnConfig_, visibleColumns_);
}

std::vector<ColumnWidth> Grid::computeColumnWidths(int cellAreaWidth) const
{
    // The namespace is needed: inside the class the plain name finds the member function, which
    // hides the free one.
    return kiv::computeColumnWidths(visibleColumns_, cellAreaWidth);
}

int Grid::getTotalColumnWidth(int cellAreaWidth) const
{
    return kiv::getTotalColumnWidth(visibleColumns_, cellAreaWidth);
}

std::vector<int> Grid::getStretchShares(int cellAreaWidth) const
{
    return kiv::getStretchShares(visibleColumns_, cellAreaWidth);
}

// The position in pixels: the view start is counted in scroll units, so a start of 7 at 20 pixels
// per unit gives 140. Before a scroll rate is set the result is 0.
wxPoint Grid::getScrollPos() const
{
    int x = 0, y = 0, rateX = 0, rateY = 0;
    GetViewStart(&x, &y);
    GetScrollPixelsPerUnit(&rateX, &rateY);
    return {x * rateX, y * rateY};
}

// The width depends on the rows in view, as larger numbers need more room, and so it can change
// with scrolling. The caller gives a height that does not depend on a horizontal scrollbar;
// otherwise bar and width could keep changing each other.
int Grid::getRowLabelWidthFor(int scrollPosY, int grossCellHeight) const
{
    if (!rowLabelsShown_)
        return 0;
    const std::optional<RowRange> rows = getRowLabelRows(scrollPosY, grossCellHeight, getRowCount(), getRowHeight());
    return rows ? rowLabelWin_->getLabelWidth(*rows) : 0;
}

// Places the children first and then, unless told otherwise, sets the scroll range. To be called
// after any change of row height, label height, columns or scroll position.
void Grid::updateWindowSizes(bool updateScrollbars)
{
    if (!mainWin_)
        return; // wxWidgets lays out before the children exist
    // GetSize includes the scrollbars and GetClientSize does not. The decision whether scrolling
    // is needed uses the first, the placement of the windows the second.
    const wxSize fullSize = GetSize();
    const int labelHeight = colLabelWin_->labelHeight_;
    const int grossCellHeight = std::max(0, fullSize.y - labelHeight);
    const int64_t totalRowHeight = static_cast<int64_t>(getRowCount()) * getRowHeight();
    const int rowLabelWidth = getRowLabelWidthFor(getScrollPos().y, grossCellHeight);

    const GridWindowRects rects = placeGridWindows(GetClientSize(), rowLabelWidth, labelHeight);
    cornerWin_->SetSize(rects.corner);
    rowLabelWin_->SetSize(rects.rowLabel);
    colLabelWin_->SetSize(rects.colLabel);
    mainWin_->SetSize(rects.cellArea);
    colLabelWin_->Refresh();
    mainWin_->Refresh();

    if (!updateScrollbars)
        return;
    const int grossCellWidth = std::max(0, fullSize.x - rowLabelWidth);
    const bool needsScrolling = gridNeedsScrolling({totalRowHeight, grossCellHeight, getTotalColumnWidth(grossCellWidth), grossCellWidth,
                                                    horizontalMode_, verticalMode_});
    // Row heights are added up in 64 bits and capped for the int that wxWidgets takes: 200 million
    // rows of 20 pixels make 4 billion, above INT_MAX. A size of zero leaves nothing to scroll.
    mainWin_->SetVirtualSize(needsScrolling ? wxSize(getTotalColumnWidth(rects.cellArea.width),
                                                     static_cast<int>(std::min<int64_t>(totalRowHeight, INT_MAX)))
                                            : wxSize(0, 0));
    const int rowHeight = getRowHeight();
    int rateX = 0, rateY = 0;
    GetScrollPixelsPerUnit(&rateX, &rateY);
    // Set only on a change, as SetScrollRate adjusts the scrollbars itself. With one row per unit,
    // scroll units can be used as row counts.
    if (rateX != rowHeight || rateY != rowHeight)
        SetScrollRate(rowHeight, rowHeight);
    AdjustScrollbars();
}

// wxWidgets calls this while adjusting the scrollbars to learn how much room the cells have. It
// can happen before the children exist, hence the tests of the pointers.
wxSize Grid::GetSizeAvailableForScrollTarget(const wxSize& size)
{
    if (size.x <= 1 || size.y <= 1)
        return {0, 0};
    const int labelHeight = colLabelWin_ ? colLabelWin_->labelHeight_ : 0;
    const int rowLabelWidth = mainWin_ ? getRowLabelWidthFor(getScrollPos().y, std::max(0, size.y - labelHeight)) : 0;
    const wxSize full = GetSize(), client = GetClientSize();
    // Keeps the largest difference seen. With a bar shown, 400 against 383 gives 17; with the bar
    // hidden the difference drops, but the 17 is still known for the next calculation.
    scrollbarExtents_.horizontalHeight = std::max(scrollbarExtents_.horizontalHeight, full.y - client.y);
    scrollbarExtents_.verticalWidth = std::max(scrollbarExtents_.verticalWidth, full.x - client.x);
    return getSizeAvailableForCells(size, rowLabelWidth, labelHeight, scrollbarExtents_, horizontalMode_, verticalMode_);
}

// Also the place where the grid notices changed data: the row count is compared with the last one
// here, so views call this after their rows have changed.
void Grid::Refresh(bool eraseBackground, const wxRect* rect)
{
    const size_t rowCount = getRowCount();
    if (rowCount != lastRowCount_)
    {
        // Stored before the layout, so that a nested call finds the count up to date and does not
        // lay out again.
        lastRowCount_ = rowCount;
        updateWindowSizes();
    }
    if (mainWin_)
        mainWin_->updateToolTipAtPointer(); // the rows' texts may have changed, not only their number
    if (selection_.size() != rowCount && selection_.resize(rowCount))
    {
        size_t first = 0, end = rowCount;
        selection_.selectRange(first, end, false);
        // Queued and not processed at once, because the caller may still be in the middle of
        // updating its data.
        GetEventHandler()->QueueEvent(new GridSelectEvent(0, rowCount, false, std::nullopt));
    }
    wxScrolledWindow::Refresh(eraseBackground, rect);
}

bool Grid::Enable(bool enable)
{
    Refresh();
    return wxScrolledWindow::Enable(enable);
}

// Walks up from the cell area and stops before the top-level window. A dialog that disables the
// whole top-level window therefore does not turn the grid grey, while a disabled panel in between
// does.
bool Grid::isEnabledBelowTopLevel() const
{
    for (const wxWindow* win = mainWin_; win && !win->IsTopLevel(); win = win->GetParent())
        if (!win->IsThisEnabled())
            return false;
    return true;
}

// rowLast is one past the last row: row 4 alone is 4 to 5. With notify the event is sent even when
// no row changed its state.
void Grid::selectRange(size_t rowFirst, size_t rowLast, bool positive, const std::optional<GridClickEvent>& mouseClick, SelectEventMode mode)
{
    if (selection_.selectRange(rowFirst, rowLast, positive))
        mainWin_->Refresh();
    if (mode == SelectEventMode::notify)
    {
        GridSelectEvent event(rowFirst, rowLast, positive, mouseClick);
        GetEventHandler()->ProcessEvent(event);
    }
}

void Grid::clearSelection(SelectEventMode mode)
{
    selectRange(0, getRowCount(), false, std::nullopt, mode);
}

void Grid::selectAllRows(SelectEventMode mode)
{
    selectRange(0, getRowCount(), true, std::nullopt, mode);
}

size_t Grid::getGridCursor() const
{
    return mainWin_->cursorRow_;
}

// Clears silently and then selects, so the views get at most one event for the move and do not see
// the empty state in between.
void Grid::setGridCursor(size_t row, SelectEventMode mode)
{
    mainWin_->cursorRow_ = row;
    mainWin_->anchorRow_ = row;
    mainWin_->endDragSelection();
    makeRowVisible(row);
    clearSelection(SelectEventMode::silent);
    selectRange(row, row + 1, true, std::nullopt, mode);
}

void Grid::extendSelectionTo(int64_t row)
{
    const size_t rowCount = getRowCount();
    if (rowCount == 0)
        return;
    const auto target = static_cast<size_t>(std::clamp<int64_t>(row, 0, static_cast<int64_t>(rowCount) - 1));
    mainWin_->cursorRow_ = target;
    mainWin_->endDragSelection();
    makeRowVisible(target);
    clearSelection(SelectEventMode::silent);
    const size_t anchor = mainWin_->anchorRow_;
    // The anchor stays, so the range can turn around it: with anchor 5, target 2 selects rows 2 to
    // 5 and target 8 rows 5 to 8. The added 1 makes the end exclusive.
    selectRange(std::min(target, anchor), std::max(target, anchor) + 1, true, std::nullopt, SelectEventMode::notify);
}

// getGridKeyAction decides what a key means, and this method carries it out. Actions that do not
// skip the event consume the key.
void Grid::handleKeyDown(wxKeyEvent& event)
{
    using namespace grid_key;
    const size_t rowCount = getRowCount();
    const int rowHeight = getRowHeight();
    // The row number window is as high as the cell area: 500 pixels at 20 per row make pages of 25
    // rows.
    const int64_t rowsPerPage = rowLabelWin_->GetClientSize().y / rowHeight;
    const GridKey key = getGridKey(event.GetKeyCode(), event.ShiftDown());
    const GridKeyAction action = getGridKeyAction(key, event.ShiftDown(), event.ControlDown(), GetLayoutDirection() == wxLayout_RightToLeft,
                                                  getGridCursor(), rowCount, rowsPerPage);

    const auto moveTo = [&](int64_t row) {
        // Clamped to the existing rows, so a page step near the end stops at the last row. An
        // empty table has no row to go to.
        if (rowCount > 0)
            setGridCursor(static_cast<size_t>(std::clamp<int64_t>(row, 0, static_cast<int64_t>(rowCount) - 1)), SelectEventMode::notify);
    };

    if (std::holds_alternative<Continue>(action))
        event.Skip();
    else if (const auto* move = std::get_if<MoveTo>(&action))
        moveTo(move->row);
    else if (const auto* extend = std::get_if<ExtendTo>(&action))
        extendSelectionTo(extend->row);
    else if (const auto* scroll = std::get_if<ScrollBy>(&action))
        scrollByUnits(scroll->dx, scroll->dy);
    else if (std::holds_alternative<SelectAll>(action))
    {
        selectRange(0, rowCount, true, std::nullopt, SelectEventMode::notify);
        // Skipped although it was carried out, so that other handlers can still react to the key.
        event.Skip();
    }
    else if (std::holds_alternative<FitColumns>(action))
    {
        if (columnResizeAllowed_)
        {
            for (size_t col = 0; col < visibleColumns_.size(); ++col)
                if (const int best = getBestColumnWidth(col); best >= 0)
                    resizeColumn(best, col, true);
            updateWindowSizes();
            Refresh();
        }
    }
    else if (std::holds_alternative<ContextMenu>(action))
    {
        const int posY = getContextMenuPosY(getGridCursor(), rowCount, rowHeight, getScrollPos().y, mainWin_->GetClientSize().y);
        GridContextMenuEvent menu(mainWin_->GetPosition() + wxPoint(0, posY));
        GetEventHandler()->ProcessEvent(menu);
    }
}

// The widest content among the rows in view only, so the cost does not grow with the table.
// Returns -1 without a data source or for an unknown column, and 0 when no height is visible.
int Grid::getBestColumnWidth(size_t col)
{
    if (!dataSource_ || col >= visibleColumns_.size())
        return -1;
    const int height = mainWin_->GetClientSize().y;
    if (height <= 0)
        return 0;
    wxClientDC dc(mainWin_);
    dc.SetFont(mainWin_->GetFont());
    const int64_t first = std::max<int64_t>(getRowAtWinPos(0), 0);
    // The end is exclusive and limited to the row count, since the window may reach below the last
    // row.
    const int64_t end = std::min<int64_t>(getRowAtWinPos(height - 1) + 1, static_cast<int64_t>(getRowCount()));
    int best = 0;
    for (int64_t row = first; row < end; ++row)
        best = std::max(best, dataSource_->getBestSize(dc, static_cast<size_t>(row), visibleColumns_[col].type));
    return best;
}

void Grid::resizeColumn(int width, size_t col, bool queued)
{
    // Applies the new width to the visible columns. An empty result means there is nothing to
    // report.
    const std::optional<ColumnResizeNotice> notice = kiv::resizeColumn(visibleColumns_, mainWin_->GetClientSize().x, col, width);
    if (!notice)
        return;
    if (queued)
        GetEventHandler()->QueueEvent(new GridColumnResizeEvent(notice->type, notice->offset));
    else
    {
        GridColumnResizeEvent event(notice->type, notice->offset);
        GetEventHandler()->ProcessEvent(event);
    }
}

void Grid::scrollByUnits(int dx, int dy)
{
    int x = 0, y = 0;
    GetViewStart(&x, &y);
    // Stops at the top and left here; wxWidgets itself limits the position at the far end.
    const int newX = std::max(0, x + dx), newY = std::max(0, y + dy);
    if (newX == x && newY == y)
        return;
    Scroll(newX, newY);
    // Other rows are in view now, and their numbers may need a wider or narrower column.
    updateWindowSizes();
}

int Grid::getScrollRateY() const
{
    int rateX = 0, rateY = 0;
    GetScrollPixelsPerUnit(&rateX, &rateY);
    return rateY;
}

// To be asked before scrolling to a row: it also rules out a scroll rate of 0, by which the target
// position would be divided.
bool Grid::canScrollToRow(size_t row) const
{
    return dataSource_ && row < getRowCount() && getRowHeight() >= 1 && getScrollRateY() >= 1;
}

void Grid::makeRowVisible(size_t row)
{
    if (!canScrollToRow(row))
        return;
    const int rowHeight = getRowHeight();
    const int rateY = getScrollRateY();
    const int64_t rowTop = static_cast<int64_t>(row) * rowHeight;
    // Reads the scroll position anew on each call, so the second use below starts from where the
    // first scroll ended.
    const auto viewStartFor = [&](int visibleHeight) {
        return getRowVisibleViewStart(rowTop, rowHeight, rowTop - getScrollPos().y, visibleHeight, rateY);
    };

    const int visibleHeight = rowLabelWin_->GetClientSize().y;
    const std::optional<int> viewStart = viewStartFor(visibleHeight);
    if (!viewStart)
        return;
    // -1 leaves the horizontal position as it is.
    Scroll(-1, *viewStart);
    if (rowTop - getScrollPos().y >= 0)
    {
        updateWindowSizes();
        Refresh();
        // A horizontal scrollbar that just appeared took rows away at the bottom.
        if (const int newHeight = rowLabelWin_->GetClientSize().y; newHeight < visibleHeight)
            if (const std::optional<int> again = viewStartFor(newHeight))
                Scroll(-1, *again);
    }
    updateWindowSizes();
    Refresh();
}

void Grid::scrollTo(size_t row)
{
    if (!canScrollToRow(row))
        return;
    // Scrolls the row to the top of the view. Rounded down to whole units, so the top of the row
    // is not cut off; computed in 64 bits because of long tables.
    const int viewStart = static_cast<int>(static_cast<int64_t>(row) * getRowHeight() / getScrollRateY());
    if (viewStart * getScrollRateY() == getScrollPos().y)
        return;
    Scroll(-1, viewStart);
    updateWindowSizes();
    Refresh();
}

int64_t Grid::getRowAtWinPos(int posY) const
{
    // Window position plus scroll offset gives the position in the whole table: y = 30 scrolled by
    // 100 is looked up at 130.
    return rowAtPos(posY + getScrollPos().y, getRowCount(), getRowHeight());
}

RowRange Grid::getVisibleRows(const wxRect& rect) const
{
    return kiv::getVisibleRows(rect.y + getScrollPos().y, rect.height, getRowCount(), getRowHeight());
}

ColumnPosInfo Grid::getColumnAtWinPos(int posX) const
{
    return getColumnAtPos(visibleColumns_, mainWin_->GetClientSize().x, posX + getScrollPos().x);
}

void Grid::refreshCell(size_t row, ColumnType colType)
{
    const std::vector<ColumnWidth> widths = computeColumnWidths(mainWin_->GetClientSize().x);
    int left = 0;
    for (const ColumnWidth& cw : widths)
    {
        if (cw.type == colType)
        {
            const int rowHeight = getRowHeight();
            const wxPoint scroll = getScrollPos();
            const wxRect cell(left - scroll.x, static_cast<int>(static_cast<int64_t>(row) * rowHeight - scroll.y), cw.width,
                              row < getRowCount() ? rowHeight : 0);
            if (cell.width >= 1 && cell.height >= 1)
                mainWin_->RefreshRect(cell);
            return;
        }
        left += cw.width;
    }
}
}
