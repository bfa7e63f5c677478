// The middle file grid: per row the checkbox (active or excluded), the comparison category and the sync
// action, and the place where the user changes them. It keeps no selection: a click or drag on the
// checkbox becomes one CheckRowsEvent, on one of the three thirds of the action cell one
// SyncDirectionEvent, both sent to the middle grid for the main window. GUI thread only; nothing fails:
// a row whose item is gone draws nothing and raises nothing.
//
//   drag rows 3-7 from the checkbox of an active row => CheckRowsEvent(3, 8, false)
//   click in the right third of a non-equal action   => SyncDirectionEvent(row, row + 1, right)
#pragma once

#include "ui/grids/file_grid_shared.h"
#include "wx+/tooltip.h"

#include <optional>

namespace mrq
{
enum class HoverAreaCenter : int32_t
{
    checkbox = 0,
    dirLeft = 1,
    dirNone = 2,
    dirRight = 3,
};

class CheckRowsEvent : public wxEvent
{
public:
    CheckRowsEvent(size_t rowFirst, size_t rowLast, bool setActive);
    wxEvent* Clone() const override { return new CheckRowsEvent(*this); }

    size_t rowFirst_;
    size_t rowLast_; // exclusive
    bool setActive_;
};

class SyncDirectionEvent : public wxEvent
{
public:
    SyncDirectionEvent(size_t rowFirst, size_t rowLast, SyncDirection direction);
    wxEvent* Clone() const override { return new SyncDirectionEvent(*this); }

    size_t rowFirst_;
    size_t rowLast_; // exclusive
    SyncDirection direction_;
};

wxDECLARE_EVENT(EVENT_GRID_CHECK_ROWS, CheckRowsEvent);
wxDECLARE_EVENT(EVENT_GRID_SYNC_DIRECTION, SyncDirectionEvent);

class GridDataCenter : public GridDataBase
{
public:
    GridDataCenter(kiv::Grid& grid, const std::shared_ptr<SharedComponents>& sharedComp);

    std::wstring getValue(size_t row, kiv::ColumnType colType) const override;
    // The texts of the category and action cells are the tables' own: the search reads them in place.
    std::wstring_view viewValue(size_t row, kiv::ColumnType colType, std::wstring& storage) const override;
    void renderRowBackground(wxDC& dc, const wxRect& rect, size_t row, bool enabled, bool selected, kiv::HoverArea rowHover) override;
    void renderCell(wxDC& dc, const wxRect& rect, size_t row, kiv::ColumnType colType, bool enabled, bool selected,
                    kiv::HoverArea rowHover) override;
    kiv::HoverArea getMouseHover(wxDC& dc, size_t row, kiv::ColumnType colType, int cellRelativePosX, int cellWidth) override;
    std::wstring getToolTip(kiv::ColumnType colType) const override;
    using GridDataBase::getToolTip;
    std::wstring getColumnLabel(kiv::ColumnType colType) const override;
    void renderColumnLabel(wxDC& dc, const wxRect& rect, kiv::ColumnType colType, bool enabled, bool highlighted) override;

    void startMouseSelection();
    void finishMouseSelection(size_t rowFirst, size_t rowLast, kiv::HoverArea hover, int64_t clickedRow);
    void updateToolTipAt(wxPoint cellAreaPos);
    void hideToolTip() { cellToolTip_.hide(); }
    // After the rows changed under a pointer that did not move: a shown tip names what lies there now.
    void updateShownToolTip();
    // What the tooltip would show for the cell: the picture's name and the text; nothing without an item.
    std::optional<std::pair<std::string_view, std::wstring>> getCellToolTip(size_t row, kiv::ColumnType colType) const;

private:
    void clearSelectionIfAny();
    void drawImageRtlBuffered(wxDC& dc, const wxImage& image, const wxRect& rect, int alignment, std::optional<wxBitmap>& buffer);
    void fillCellBackground(wxDC& dc, wxRect rect, const wxColour& colour, size_t row, bool enabled, bool selected, bool active);

    bool mouseSelectionActive_ = false;
    std::optional<wxBitmap> categoryIconBuffer_;
    std::optional<wxBitmap> actionIconBuffer_;
    kiv::Tooltip cellToolTip_;
    wxImage notchImage_;
};
}
