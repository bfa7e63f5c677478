// ctest-labels: gui
#include "wx+/grid.h"
#include "wx+/grid_render.h"

#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include <chrono>
#include <functional>
#include <map>
#include <set>

using namespace kiv;

namespace
{
constexpr ColumnType col(int n)
{
    return static_cast<ColumnType>(n);
}

// Each cell's text carries its own row and column, and every value request is logged. getValue is
// const, so the log is mutable; tests read it to learn which cells the grid asked for.
class CountingData : public GridData
{
public:
    explicit CountingData(size_t rows) : rows_(rows) {}

    size_t getRowCount() const override { return rows_; }
    std::wstring getValue(size_t row, ColumnType colType) const override
    {
        ++valueCalls_;
        rowsAsked_.insert(row);
        return L"row " + std::to_wstring(row) + L" col " + std::to_wstring(static_cast<int>(colType));
    }
    std::wstring getColumnLabel(ColumnType colType) const override { return L"Column " + std::to_wstring(static_cast<int>(colType)); }

    // Tests write this directly while the source is attached; the grid is not told and has to
    // notice the new count at its next Refresh.
    size_t rows_;
    mutable size_t valueCalls_ = 0;
    mutable std::set<size_t> rowsAsked_;
};

// The range is half-open, so for 7 rows the one event must run from 0 to 7. The size check is an
// ASSERT because selects[0] is read right after it; it leaves only this helper, not the calling
// test.
void expectOneDeselectAll(const std::vector<GridSelectEvent>& selects, size_t rowCount)
{
    ASSERT_EQ(selects.size(), 1u);
    EXPECT_EQ(selects[0].rowFirst_, 0u);
    EXPECT_EQ(selects[0].rowLast_, rowCount);
    EXPECT_FALSE(selects[0].positive_);
}

void pumpFor(std::chrono::milliseconds duration)
{
    pumpEventsFor(duration);
}

bool pumpUntil(const std::function<bool()>& done)
{
    return pumpEventsUntil(done);
}

// Holds a grid of 300 by 225 px: a 25 px label strip over 200 px of cells, which is exactly ten
// rows of 20 px. The row and scroll numbers in the tests follow from this. The frame owns panel
// and grid, so grid_ is valid only until TearDown destroys the frame.
class GridWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, L"grid", wxPoint(0, 0), wxSize(500, 400));
        // A frame stretches a single child: the grid sits on a panel to keep its own size.
        grid_ = new Grid(new wxPanel(frame_));
        grid_->SetSize(0, 0, 300, 225);
        grid_->setRowHeight(20);
        grid_->setColumnLabelHeight(25);
        // The columns cover x 0 to 100 and 100 to 150, half the grid's width, so no horizontal
        // scrollbar is called for.
        grid_->setColumnConfig({{col(0), 100, 0, true}, {col(1), 50, 0, true}});
        grid_->Bind(GRID_EVT_SELECT_RANGE, [this](GridSelectEvent& e) { selects_.push_back(e); });
        frame_->Show();
        ASSERT_TRUE(test::waitUntilShown(*grid_));
    }

    void TearDown() override
    {
        if (frame_)
            frame_->Destroy();
        // Destroying a frame only schedules its deletion; pumping carries it out while selects_
        // still exists, which the bound handler writes to through this.
        pumpFor(std::chrono::milliseconds(20));
    }

    // The pause lets queued layout and painting finish, so a test starts from a quiet grid. A
    // second call replaces the source, and the returned pointer lets the test read the counters or
    // change the row count afterwards.
    std::shared_ptr<CountingData> attach(size_t rows)
    {
        auto data = std::make_shared<CountingData>(rows);
        grid_->setDataSource(data);
        grid_->Refresh();
        pumpFor(std::chrono::milliseconds(30));
        return data;
    }

    wxFrame* frame_ = nullptr;
    Grid* grid_ = nullptr;
    std::vector<GridSelectEvent> selects_;
};

TEST_F(GridWindow, withoutDataSourceNothingIsAskedOrSent)
{
    int clicks = 0;
    grid_->Bind(GRID_EVT_MOUSE_LEFT_DOWN, [&](GridClickEvent&) { ++clicks; });
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetPosition({10, 10});
    grid_->getCellArea().GetEventHandler()->ProcessEvent(press);
    wxMouseEvent release(wxEVT_LEFT_UP);
    grid_->getCellArea().GetEventHandler()->ProcessEvent(release);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(selects_.empty());
    EXPECT_EQ(grid_->getBestColumnWidth(0), -1);
    // With 20 px rows, position 50 would fall in row 2; with no data source the answer is 0.
    EXPECT_EQ(grid_->getRowAtWinPos(50), 0);
}

TEST_F(GridWindow, eventsStayWithTheGrid)
{
    attach(10);
    int parentSaw = 0;
    frame_->Bind(GRID_EVT_SELECT_RANGE, [&](GridSelectEvent&) { ++parentSaw; });
    grid_->selectRange(2, 4, true);
    grid_->selectRange(2, 4, true); // unchanged: still reported
    grid_->selectRange(5, 6, true, std::nullopt, SelectEventMode::silent);
    ASSERT_EQ(selects_.size(), 2u);
    EXPECT_EQ(selects_[0].rowFirst_, 2u);
    EXPECT_EQ(selects_[0].rowLast_, 4u);
    EXPECT_FALSE(selects_[0].mouseClick_);
    EXPECT_EQ(parentSaw, 0);
    // Ranges leave out their end: 2 to 4 gives rows 2 and 3, 5 to 6 gives row 5. The silent call
    // is in the selection though it is missing from the two events.
    EXPECT_EQ(grid_->getSelectedRows(), (std::vector<size_t>{2, 3, 5}));
}

TEST_F(GridWindow, aNewRowCountDropsTheSelectionWithOneQueuedEvent)
{
    auto data = attach(10);
    data->rows_ = 12;
    grid_->Refresh();
    pumpFor(std::chrono::milliseconds(30));
    EXPECT_TRUE(selects_.empty()); // nothing was selected

    grid_->selectRange(1, 3, true, std::nullopt, SelectEventMode::silent);
    data->rows_ = 7;
    grid_->Refresh();
    EXPECT_TRUE(selects_.empty()); // queued, not sent
    // This second Refresh comes while the event is still queued and must not queue another. The
    // event carries 7, the new count, not the 12 rows that were there when rows 1 and 2 were
    // selected.
    grid_->Refresh();
    pumpFor(std::chrono::milliseconds(30));
    expectOneDeselectAll(selects_, 7);
    EXPECT_TRUE(grid_->getSelectedRows().empty());
}

TEST_F(GridWindow, aPaintAsksOnlyTheVisibleCells)
{
    auto data = attach(1'000'000);
    grid_->scrollTo(500'000);
    pumpFor(std::chrono::milliseconds(30));
    // Cleared after the pause that follows the scroll, so that only the repaint asked for below is
    // counted.
    data->valueCalls_ = 0;
    data->rowsAsked_.clear();
    grid_->getCellArea().Refresh();
    ASSERT_TRUE(pumpUntil([&] { return data->valueCalls_ > 0; }));
    pumpFor(std::chrono::milliseconds(30));

    const RowRange visible = grid_->getVisibleRows(grid_->getCellArea().GetClientRect());
    EXPECT_GE(visible.first, 500'000u);
    // 200 px hold ten rows of 20 px; an eleventh can show when the first and last are cut off.
    EXPECT_LE(visible.end - visible.first, 11u);
    ASSERT_FALSE(data->rowsAsked_.empty());
    // The set is sorted: its first and last elements bound every row asked for, so two comparisons
    // cover them all.
    EXPECT_GE(*data->rowsAsked_.begin(), visible.first);
    EXPECT_LT(*data->rowsAsked_.rbegin(), visible.end);
}

TEST_F(GridWindow, theVerticalScrollbarComesWithOneRowMoreThanFits)
{
    attach(10); // 10 rows of 20 px under a 25 px label: exactly the grid's 225 px
    ASSERT_TRUE(pumpUntil([&] { return grid_->GetClientSize() == grid_->GetSize(); }));
    pumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(grid_->GetClientSize(), grid_->GetSize()); // and it stays without scrollbars
    const int widthWithout = grid_->getCellArea().GetSize().x;

    attach(11);
    // Eleven rows need 25 + 220 = 245 px. The client area and the cell area are both awaited, as
    // the child window may get its new size later than the grid.
    ASSERT_TRUE(pumpUntil([&] {
        return grid_->GetClientSize().x < grid_->GetSize().x && grid_->getCellArea().GetSize().x < widthWithout;
    }));
    EXPECT_EQ(grid_->GetClientSize().y, grid_->GetSize().y);
}

TEST_F(GridWindow, scrollbarModesAlwaysAndNever)
{
    attach(3);
    grid_->setScrollBarModes(ScrollBarMode::always, ScrollBarMode::automatic);
    ASSERT_TRUE(pumpUntil([&] { return grid_->GetClientSize().y < grid_->GetSize().y; }));
    // Range not above thumb means that everything is in view: the bar shows only because of its
    // mode.
    EXPECT_LE(grid_->GetScrollRange(wxHORIZONTAL), grid_->GetScrollThumb(wxHORIZONTAL)); // no room to move

    // A 900 px column in a 300 px grid overflows, so only the mode keeps the horizontal scrollbar
    // away.
    grid_->setColumnConfig({{col(0), 900, 0, true}});
    grid_->setScrollBarModes(ScrollBarMode::never, ScrollBarMode::automatic);
    ASSERT_TRUE(pumpUntil([&] { return grid_->GetClientSize().y == grid_->GetSize().y; }));
}

TEST_F(GridWindow, rowLabelsWidenWithRowHundredAfterTheQueuedLayout)
{
    attach(1000);
    // Children are listed in order of creation; index 1 is the row label strip and index 2, used
    // further down, the column labels.
    wxWindow* rowLabels = grid_->GetChildren()[1];
    const int narrow = rowLabels->GetSize().x;
    ASSERT_GT(narrow, 0);

    grid_->Scroll(0, 95); // rows 96 to 105 come into view
    grid_->Scroll(0, 96);
    EXPECT_EQ(rowLabels->GetSize().x, narrow); // the layout is queued
    ASSERT_TRUE(pumpUntil([&] { return rowLabels->GetSize().x > narrow; }));

    // Back at the top no three-digit number shows, and the strip must return to precisely its
    // former width.
    grid_->Scroll(0, 0);
    ASSERT_TRUE(pumpUntil([&] { return rowLabels->GetSize().x == narrow; }));
}
}

namespace
{
// Gestures go through the display's input (XTest), as a user's would; keys are injected into the cell
// area, where only their routing matters.
class GridGesture : public GridWindow
{
protected:
    void SetUp() override
    {
        GridWindow::SetUp();
        // An ASSERT in the base SetUp only returns from that function; without this check the
        // setup would go on with a grid that never appeared.
        if (HasFatalFailure())
            return;
        // Labels span 0 to 60, 60 to 120 and 120 to 180, with middles at 30, 90 and 150; the drags
        // below aim at these borders and middles.
        grid_->setColumnConfig({{col(0), 60, 0, true}, {col(1), 60, 0, true}, {col(2), 60, 0, true}});
        data_ = attach(50);
        grid_->Bind(GRID_EVT_COL_RESIZE, [this](GridColumnResizeEvent& e) { resizes_.push_back(e.offset_); });
        grid_->Bind(GRID_EVT_LABEL_LEFT_CLICK, [this](GridLabelClickEvent&) { ++labelClicks_; });
    }

    wxWindow& cells() { return grid_->getCellArea(); }
    wxWindow& labels() { return *grid_->GetChildren()[2]; }
    // The vertical middle of a row, as row 5 at y = 110. It holds only while the grid is scrolled
    // to the top.
    static wxPoint rowPos(size_t row) { return wxPoint(20, static_cast<int>(row) * 20 + 10); }
    static wxPoint labelPos(int x) { return wxPoint(x, 10); }

    // A drag still held, for what happens before the release.
    void pressAndDrag(wxPoint from, wxPoint to)
    {
        // The ASSERTs leave this helper only, so a failed wait is reported but the test goes on
        // after the call.
        ASSERT_TRUE(test::waitUntilSettled(cells()));
        moveTo(from, false);
        sim_.MouseDown();
        ASSERT_TRUE(test::waitForPointer(cells().ClientToScreen(from), true));
        // The stop halfway gives the grid a move inside the drag before the last one; from row 5
        // to row 2 it is at y = 80, in row 4.
        moveTo((from + to) / 2, true);
        moveTo(to, true);
    }
    void moveTo(wxPoint clientPos, bool leftDown)
    {
        const wxPoint screenPos = cells().ClientToScreen(clientPos);
        sim_.MouseMove(screenPos);
        ASSERT_TRUE(test::waitForPointer(screenPos, leftDown));
    }
    void release()
    {
        // Read before the button goes up: the drag ends wherever the pointer is, and the wait
        // needs that position.
        const wxPoint screenPos = wxGetMouseState().GetPosition();
        sim_.MouseUp();
        ASSERT_TRUE(test::waitForPointer(screenPos, false));
    }

    bool sendKey(int keyCode, int modifiers = wxMOD_NONE) { return test::sendKeyDown(cells(), keyCode, modifiers); }

    std::vector<ColumnType> order() const
    {
        std::vector<ColumnType> types;
        for (const ColumnAttribute& attr : grid_->getColumnConfig())
            types.push_back(attr.type);
        return types;
    }

    wxUIActionSimulator sim_;
    std::shared_ptr<CountingData> data_;
    std::vector<int> resizes_;
    int labelClicks_ = 0;
};

TEST_F(GridGesture, dragFromFiveUpToTwoThenShiftDown)
{
    pressAndDrag(rowPos(5), rowPos(2));
    EXPECT_TRUE(selects_.empty()); // nothing is reported before the release
    release();
    ASSERT_EQ(selects_.size(), 1u);
    EXPECT_EQ(selects_[0].rowFirst_, 2u);
    EXPECT_EQ(selects_[0].rowLast_, 6u);
    EXPECT_TRUE(selects_[0].positive_);
    ASSERT_TRUE(selects_[0].mouseClick_);
    EXPECT_EQ(selects_[0].mouseClick_->row_, 5);
    EXPECT_EQ(grid_->getGridCursor(), 2u);

    selects_.clear();
    EXPECT_TRUE(sendKey(WXK_DOWN, wxMOD_SHIFT));
    // The drag left the anchor at row 5 and the cursor at row 2; Shift and Down move the cursor to
    // 3, so the range shrinks to rows 3 to 5.
    EXPECT_EQ(grid_->getSelectedRows(), (std::vector<size_t>{3, 4, 5}));
    ASSERT_EQ(selects_.size(), 1u);
    EXPECT_FALSE(selects_[0].mouseClick_); // from the keyboard: no click
}

TEST_F(GridGesture, escapeInAClearingDragDeselectsAllOnce)
{
    grid_->selectRange(10, 20, true, std::nullopt, SelectEventMode::silent);
    pressAndDrag(rowPos(1), rowPos(4));
    EXPECT_TRUE(selects_.empty()); // the clearing itself is silent
    EXPECT_TRUE(sendKey(WXK_ESCAPE));
    release();
    // Rows 10 to 19 were cleared without an event when the drag began, so the cancelled drag
    // reports the loss once, for all 50 rows; the release adds nothing.
    expectOneDeselectAll(selects_, 50);
    EXPECT_TRUE(grid_->getSelectedRows().empty());
}

TEST_F(GridGesture, ctrlDragDeselectsAndKeepsTheOthers)
{
    grid_->selectRange(0, 10, true, std::nullopt, SelectEventMode::silent);
    test::simulateDrag(cells(), rowPos(3), rowPos(5), wxMOD_CONTROL);
    // The drag starts on row 3, which is selected, so rows 3 to 5 are taken out of rows 0 to 9
    // instead of being added.
    EXPECT_EQ(grid_->getSelectedRows(), (std::vector<size_t>{0, 1, 2, 6, 7, 8, 9}));
}

TEST_F(GridGesture, ctrlASelectsAllAndTheKeyGoesOn)
{
    EXPECT_FALSE(sendKey('A', wxMOD_CONTROL)); // skipped: its default processing continues
    EXPECT_EQ(grid_->getSelectedRows().size(), 50u);
    EXPECT_TRUE(sendKey(WXK_UP)); // cursor 0: row 0 alone
    EXPECT_EQ(grid_->getSelectedRows(), std::vector<size_t>{0});
    EXPECT_FALSE(sendKey('B'));
}

TEST_F(GridGesture, columnBorderDragStopsAtFortyDipAndSnapsToTheEdge)
{
    test::simulateDrag(labels(), labelPos(60), labelPos(20)); // the first border, far left
    ASSERT_FALSE(resizes_.empty());
    // The drag asks for 20 and is held at 40. It moves in steps, each of which may send an event,
    // so only the last offset counts.
    EXPECT_EQ(resizes_.back(), 40);

    resizes_.clear();
    const int cellWidth = grid_->getCellArea().GetClientSize().x;
    // Asked from the grid, since the first drag has moved the border: 40 + 60 + 60 = 160 instead
    // of 180.
    const int lastBorder = grid_->getTotalColumnWidth(cellWidth);
    test::simulateDrag(labels(), labelPos(lastBorder), labelPos(cellWidth - 5)); // within 10 DIP of the right edge
    EXPECT_EQ(grid_->getTotalColumnWidth(cellWidth), cellWidth);
    EXPECT_EQ(labelClicks_, 0);
}

TEST_F(GridGesture, columnsMoveTwoOneThreeAndBackWithoutAClick)
{
    test::simulateDrag(labels(), labelPos(30), labelPos(149)); // just left of the third label's middle
    EXPECT_EQ(order(), (std::vector<ColumnType>{col(1), col(0), col(2)}));
    // Column 0 now sits in the middle, at 60 to 120, so it is grabbed at 90; 5 is left of the
    // first label's middle at 30 and puts it in front.
    test::simulateDrag(labels(), labelPos(90), labelPos(5));
    EXPECT_EQ(order(), (std::vector<ColumnType>{col(0), col(1), col(2)}));
    EXPECT_EQ(labelClicks_, 0);
    EXPECT_TRUE(resizes_.empty());

    // A plain click does count, which shows that the zero above comes from the drags and not from
    // a deaf handler.
    test::simulateClick(labels(), labelPos(30));
    ASSERT_TRUE(pumpUntil([&] { return labelClicks_ == 1; }));
}
}

namespace
{
// A data source that fails the test when asked about a row it does not have.
class StrictData : public CountingData
{
public:
    using CountingData::CountingData;
    std::wstring getValue(size_t row, ColumnType colType) const override
    {
        EXPECT_LT(row, rows_);
        return CountingData::getValue(row, colType);
    }
    HoverArea getMouseHover(wxDC&, size_t row, ColumnType, int, int) override
    {
        EXPECT_LT(row, rows_);
        // A fixed answer by which a test can tell that the source was asked for the hover area.
        return static_cast<HoverArea>(7);
    }
    std::wstring getToolTip(size_t row, ColumnType, HoverArea) override
    {
        EXPECT_LT(row, rows_);
        return {};
    }
};

class GridClicks : public GridWindow
{
protected:
    std::shared_ptr<StrictData> attachStrict(size_t rows)
    {
        auto data = std::make_shared<StrictData>(rows);
        grid_->setDataSource(data);
        grid_->Refresh();
        pumpFor(std::chrono::milliseconds(30));
        return data;
    }

    void SetUp() override
    {
        GridWindow::SetUp();
        if (HasFatalFailure())
            return;
        // The events are copied, as they end with the handler, and skipped, so that recording them
        // does not stop other handlers.
        grid_->Bind(GRID_EVT_MOUSE_LEFT_DOWN, [this](GridClickEvent& e) { clicks_.push_back(e); e.Skip(); });
        grid_->Bind(GRID_EVT_MOUSE_RIGHT_DOWN, [this](GridClickEvent& e) { clicks_.push_back(e); e.Skip(); });
        grid_->Bind(GRID_EVT_CONTEXT_MENU, [this](GridContextMenuEvent& e) { menus_.push_back(e.mousePos_); });
        grid_->Bind(GRID_EVT_LABEL_RIGHT_CLICK, [this](GridLabelClickEvent& e) { labelClicks_.push_back(e.colType_); });
    }

    // Handed straight to the window, the event is fully processed on return; the real pointer and
    // buttons are not touched.
    void mouse(wxWindow& win, wxEventType type, int x, int y)
    {
        wxMouseEvent event(type);
        event.SetPosition({x, y});
        event.SetEventObject(&win);
        win.GetEventHandler()->ProcessEvent(event);
    }
    // A drag follows the pointer itself: it is put where the event says.
    void cells(wxEventType type, int x, int y)
    {
        const wxPoint screen = grid_->getCellArea().ClientToScreen(wxPoint(x, y));
        wxUIActionSimulator().MouseMove(screen);
        ASSERT_TRUE(pumpUntil([&] { return wxGetMousePosition() == screen; }));
        mouse(grid_->getCellArea(), type, x, y);
    }

    std::vector<GridClickEvent> clicks_;
    std::vector<wxPoint> menus_;
    std::vector<ColumnType> labelClicks_;
};

TEST_F(GridClicks, noRowsAndBelowTheLastRowReportTheRowCount)
{
    attachStrict(0);
    cells(wxEVT_LEFT_DOWN, 10, 10);
    cells(wxEVT_LEFT_UP, 10, 10);
    ASSERT_EQ(clicks_.size(), 1u);
    // With no rows the count is 0, so row_ is 0 without naming a row; asking the source about it
    // would fail StrictData's check.
    EXPECT_EQ(clicks_[0].row_, 0);
    EXPECT_EQ(clicks_[0].hoverArea_, HoverArea::none);

    attachStrict(3);
    clicks_.clear();
    cells(wxEVT_RIGHT_DOWN, 10, 150);
    cells(wxEVT_RIGHT_UP, 10, 150);
    ASSERT_EQ(clicks_.size(), 1u);
    // y = 150 would be row 7 at 20 px a row; past the last of three rows the count, 3, is reported
    // instead.
    EXPECT_EQ(clicks_[0].row_, 3);
    EXPECT_EQ(clicks_[0].hoverArea_, HoverArea::none);
    cells(wxEVT_LEFT_DOWN, 10, 30);
    EXPECT_EQ(clicks_.back().row_, 1);
    EXPECT_EQ(clicks_.back().hoverArea_, static_cast<HoverArea>(7));
    cells(wxEVT_LEFT_UP, 10, 30);
}

TEST_F(GridClicks, rightButtonMenusOnSelectedAndAfterSelectingRows)
{
    attachStrict(10);
    const wxPoint cellOrigin = grid_->getCellArea().GetPosition();
    grid_->selectRange(2, 3, true, std::nullopt, SelectEventMode::silent);
    cells(wxEVT_RIGHT_DOWN, 10, 50); // row 2, selected: the menu at once, the selection stays
    ASSERT_EQ(menus_.size(), 1u);
    // The menu position is relative to the grid, so the cell area's own offset inside it is added.
    EXPECT_EQ(menus_[0], cellOrigin + wxPoint(10, 50));
    cells(wxEVT_RIGHT_UP, 10, 50);
    EXPECT_EQ(menus_.size(), 1u);
    EXPECT_EQ(grid_->getSelectedRows(), std::vector<size_t>{2});

    cells(wxEVT_RIGHT_DOWN, 10, 110); // row 5, unselected: selected on release, then the menu there
    // Nothing yet on the press: the release at y = 112, still in row 5, both selects the row and
    // gives the menu its position.
    EXPECT_EQ(menus_.size(), 1u);
    cells(wxEVT_RIGHT_UP, 10, 112);
    ASSERT_EQ(menus_.size(), 2u);
    EXPECT_EQ(menus_[1], cellOrigin + wxPoint(10, 112));
    EXPECT_EQ(grid_->getSelectedRows(), std::vector<size_t>{5});
}

TEST_F(GridClicks, labelRightClickBesideTheLastLabelHasNoColumn)
{
    attachStrict(3);
    wxWindow& labels = *grid_->GetChildren()[2];
    mouse(labels, wxEVT_RIGHT_DOWN, 250, 10); // columns end at 150
    mouse(labels, wxEVT_RIGHT_DOWN, 120, 10);
    EXPECT_EQ(labelClicks_, (std::vector<ColumnType>{ColumnType::none, col(1)}));
}
}

namespace
{
TEST_F(GridWindow, wheelScrollsByLinesPerNotchOnEveryChild)
{
    attach(1000);
    // Sends one wheel event and returns the first row in view afterwards, so each check builds on
    // the position the one before it left.
    const auto wheel = [&](wxWindow& win, int rotation) {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        event.m_linesPerAction = 3;
        event.SetEventObject(&win);
        win.GetEventHandler()->ProcessEvent(event);
        int x = 0, y = 0;
        grid_->GetViewStart(&x, &y);
        return y;
    };
    EXPECT_EQ(wheel(grid_->getCellArea(), -120), 3);
    EXPECT_EQ(wheel(grid_->getCellArea(), -20), 6); // less than a notch: still one
    EXPECT_EQ(wheel(*grid_->GetChildren()[1], 240), 0); // the row labels scroll the grid as well
    EXPECT_EQ(wheel(grid_->getCellArea(), 120), 0);
}
}

namespace
{
TEST_F(GridWindow, rowsAreBroughtIntoViewJustFarEnough)
{
    attach(1000); // 10 rows of 20 px in view
    const auto viewStart = [&] {
        int x = 0, y = 0;
        grid_->GetViewStart(&x, &y);
        return y;
    };
    grid_->scrollByUnits(0, -5); // at the top: nothing
    EXPECT_EQ(viewStart(), 0);
    // Row 10 covers y 200 to 220 of a 200 px view, so one row of scrolling is enough.
    grid_->makeRowVisible(10); // just below: becomes the last full row
    EXPECT_EQ(viewStart(), 1);
    grid_->makeRowVisible(5); // fully visible: nothing
    EXPECT_EQ(viewStart(), 1);
    grid_->makeRowVisible(0); // above: becomes the first
    EXPECT_EQ(viewStart(), 0);
    grid_->makeRowVisible(1000); // beyond the rows: nothing
    EXPECT_EQ(viewStart(), 0);
    grid_->scrollTo(500);
    EXPECT_EQ(viewStart(), 500);
    EXPECT_EQ(grid_->getRowAtWinPos(0), 500);
    // One pixel above the top is position 500 * 20 - 1 = 9999, which is in row 499.
    EXPECT_EQ(grid_->getRowAtWinPos(-1), 499);
}
}

namespace
{
// Row 500 holds a text far wider than the others.
class OneWideRow : public CountingData
{
public:
    using CountingData::CountingData;
    std::wstring getValue(size_t row, ColumnType colType) const override
    {
        return row == 500 ? std::wstring(200, L'W') : CountingData::getValue(row, colType);
    }
};

TEST_F(GridWindow, fittingMeasuresTheRowsInViewOnly)
{
    auto data = std::make_shared<OneWideRow>(1000);
    grid_->setDataSource(data);
    grid_->Refresh();
    std::vector<std::pair<ColumnType, int>> resizes;
    grid_->Bind(GRID_EVT_COL_RESIZE, [&](GridColumnResizeEvent& e) { resizes.emplace_back(e.colType_, e.offset_); });
    pumpFor(std::chrono::milliseconds(30));

    const int best = grid_->getBestColumnWidth(0);
    EXPECT_GT(best, getCellGap() * 2);
    EXPECT_LT(best, 200); // the wide row is out of view
    EXPECT_EQ(grid_->getBestColumnWidth(2), -1);

    // Double click on the first border: fitted at once.
    wxWindow& labels = *grid_->GetChildren()[2];
    // x = 100 is the border between the two columns. The event is sent directly, so the resize
    // event must already be there on return.
    test::sendMouseEvent(labels, wxEVT_LEFT_DCLICK, {100, 5});
    ASSERT_EQ(resizes.size(), 1u);
    EXPECT_EQ(resizes[0], std::make_pair(col(0), best));

    // Ctrl and the keypad plus fit every column, each event queued.
    resizes.clear();
    EXPECT_TRUE(test::sendKeyDown(grid_->getCellArea(), WXK_NUMPAD_ADD, wxMOD_CONTROL));
    EXPECT_TRUE(resizes.empty());
    ASSERT_TRUE(pumpUntil([&] { return resizes.size() == 2; }));
    EXPECT_EQ(resizes[1].first, col(1));

    grid_->setColumnResizeAllowed(false); // no border zone: a double click fits nothing
    resizes.clear();
    test::sendMouseEvent(labels, wxEVT_LEFT_DCLICK, {100, 5});
    EXPECT_TRUE(test::sendKeyDown(grid_->getCellArea(), WXK_NUMPAD_ADD, wxMOD_CONTROL));
    pumpFor(std::chrono::milliseconds(30));
    EXPECT_TRUE(resizes.empty());
}
}

namespace
{
// Records the hover each row is drawn with.
class HoverRecorder : public CountingData
{
public:
    using CountingData::CountingData;
    // Encodes the row in the area, so row 3 gives 103 and a mix-up between rows would show.
    HoverArea getMouseHover(wxDC&, size_t row, ColumnType, int, int) override { return static_cast<HoverArea>(100 + row); }
    void renderRowBackground(wxDC& dc, const wxRect& rect, size_t row, bool enabled, bool selected, HoverArea rowHover) override
    {
        drawnHover[row] = rowHover;
        GridData::renderRowBackground(dc, rect, row, enabled, selected, rowHover);
    }
    std::map<size_t, HoverArea> drawnHover;
};

TEST_F(GridWindow, theRowUnderTheMouseIsDrawnWithItsHoverArea)
{
    auto data = std::make_shared<HoverRecorder>(10);
    grid_->setDataSource(data);
    grid_->Refresh();
    // The real pointer stays away, so that only the events sent here move the hover.
    wxUIActionSimulator().MouseMove(1500, 1100);
    ASSERT_TRUE(pumpUntil([] { return wxGetMousePosition() == wxPoint(1500, 1100); }));
    test::sendMouseEvent(grid_->getCellArea(), wxEVT_MOTION, {20, 3 * 20 + 5});
    data->drawnHover.clear();
    grid_->getCellArea().Refresh();
    ASSERT_TRUE(pumpUntil([&] { return data->drawnHover.size() >= 10; }));
    EXPECT_EQ(data->drawnHover[3], static_cast<HoverArea>(103));
    EXPECT_EQ(data->drawnHover[2], HoverArea::none);
    EXPECT_EQ(data->drawnHover[4], HoverArea::none);

    test::sendMouseEvent(grid_->getCellArea(), wxEVT_LEAVE_WINDOW, {20, 300});
    data->drawnHover.clear();
    grid_->getCellArea().Refresh();
    ASSERT_TRUE(pumpUntil([&] { return data->drawnHover.size() >= 10; }));
    EXPECT_EQ(data->drawnHover[3], HoverArea::none);
}
}

namespace
{
TEST_F(GridWindow, aHiddenScrollbarKeepsTheWindowsSizes)
{
    attach(1'000'000);
    grid_->setScrollBarModes(ScrollBarMode::never, ScrollBarMode::never);
    // Gives a layout time to shrink the windows, should the suppressed scrollbars still take room.
    pumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(grid_->GetSize(), wxSize(300, 225));
    EXPECT_EQ(grid_->GetClientSize(), wxSize(300, 225));
    grid_->scrollTo(500'000); // still scrolls, by program and wheel
    EXPECT_EQ(grid_->getRowAtWinPos(0), 500'000);
}
}
