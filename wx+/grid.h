// The list control of every view: a scrolled window with a corner, row numbers, column labels and the
// cell area, showing any number of rows from a GridData without holding them. It asks the data source
// for the visible rows only, notices a changed row count when it is refreshed, and reports what the
// user does through the events of grid_data.h, sent to its own event handler. The decisions (widths,
// mappings, gestures, keys) live in the plain units grid_layout.h, grid_columns.h, grid_selection.h
// and grid_scroll.h; this class wires them to windows. GUI thread only; nothing here fails.
//
//   no data source => empty windows, no events, getBestColumnWidth -1
//   row count changed while rows are selected => all deselected, one queued GridSelectEvent [0, N)
#pragma once

#include "wx+/grid_columns.h"
#include "wx+/grid_data.h"
#include "wx+/grid_layout.h"
#include "wx+/grid_selection.h"

#include <wx/scrolwin.h>

#include <memory>
#include <optional>
#include <vector>

namespace kiv
{
class Grid : public wxScrolledWindow
{
public:
    Grid(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
         long style = wxTAB_TRAVERSAL | wxNO_BORDER, const wxString& name = wxASCII_STR(wxPanelNameStr));

    void setDataSource(const std::shared_ptr<GridData>& dataSource) { dataSource_ = dataSource; }
    const std::shared_ptr<GridData>& getDataSource() const { return dataSource_; }
    size_t getRowCount() const { return dataSource_ ? dataSource_->getRowCount() : 0; }

    wxWindow& getCellArea();
    void setRowHeight(int height);
    int getRowHeight() const;
    void setColumnLabelHeight(int height);
    const wxFont& getColumnLabelFont() const; // what the column labels are drawn in
    void setRowLabelVisible(bool visible);
    void setScrollBarModes(ScrollBarMode horizontal, ScrollBarMode vertical);

    void setColumnConfig(const std::vector<ColumnAttribute>& config);
    std::vector<ColumnAttribute> getColumnConfig() const;
    void setColumnMoveAllowed(bool allowed) { columnMoveAllowed_ = allowed; }
    void setColumnResizeAllowed(bool allowed) { columnResizeAllowed_ = allowed; }

    void updateWindowSizes(bool updateScrollbars = true);
    std::vector<ColumnWidth> computeColumnWidths(int cellAreaWidth) const;
    int getTotalColumnWidth(int cellAreaWidth) const;
    std::vector<int> getStretchShares(int cellAreaWidth) const;

    // Rows are lowered to the row count; a notify mode sends GridSelectEvent even when nothing changed.
    void selectRange(size_t rowFirst, size_t rowLast, bool positive, const std::optional<GridClickEvent>& mouseClick = std::nullopt,
                     SelectEventMode mode = SelectEventMode::notify);
    void clearSelection(SelectEventMode mode);
    void selectAllRows(SelectEventMode mode);
    std::vector<size_t> getSelectedRows() const { return selection_.getSelectedRows(); }
    std::vector<RowRange> getSelectedRanges() const { return selection_.getSelectedRanges(); }
    size_t getGridCursor() const;
    void setGridCursor(size_t row, SelectEventMode mode);
    void extendSelectionTo(int64_t row);
    void handleKeyDown(wxKeyEvent& event);

    // -1 without a data source or for an index beyond the visible columns.
    int getBestColumnWidth(size_t col);
    void resizeColumn(int width, size_t col, bool queued);

    void scrollByUnits(int dx, int dy);
    void makeRowVisible(size_t row);
    void scrollTo(size_t row);
    // Positions in the cell area's client coordinates.
    int64_t getRowAtWinPos(int posY) const;
    RowRange getVisibleRows(const wxRect& rect) const;
    ColumnPosInfo getColumnAtWinPos(int posX) const;
    void refreshCell(size_t row, ColumnType colType);

    // Where the grid notices data changes: a new row count relays the windows.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
    bool Enable(bool enable = true) override;

private:
    class SubWindow;
    class CornerWin;
    class RowLabelWin;
    class ColLabelWin;
    class MainWin;
    class MouseSelection;

    wxSize GetSizeAvailableForScrollTarget(const wxSize& size) override;
    int getRowLabelWidthFor(int scrollPosY, int grossCellHeight) const;
    wxPoint getScrollPos() const; // of the visible area's top-left, in pixels
    int getScrollRateY() const;   // pixels per vertical scroll unit
    bool canScrollToRow(size_t row) const;
    bool isEnabledBelowTopLevel() const;

    CornerWin* cornerWin_ = nullptr;
    RowLabelWin* rowLabelWin_ = nullptr;
    ColLabelWin* colLabelWin_ = nullptr;
    MainWin* mainWin_ = nullptr;

    ScrollBarMode horizontalMode_ = ScrollBarMode::automatic;
    ScrollBarMode verticalMode_ = ScrollBarMode::automatic;
    bool rowLabelsShown_ = true;
    std::shared_ptr<GridData> dataSource_;
    RowSelection selection_;
    bool columnMoveAllowed_ = true;
    bool columnResizeAllowed_ = true;
    std::vector<VisibleColumn> visibleColumns_;
    std::vector<ColumnAttribute> storedColumnConfig_;
    size_t lastRowCount_ = 0;
    ScrollbarExtents scrollbarExtents_;
};
}
