/*
 * Paints the middle grid's cells and turns mouse input on them into events for the main window.
 * getMouseHover divides a row into click areas; renderCell highlights or previews the area under
 * the mouse, and finishMouseSelection receives it back to choose the event. A press calls
 * startMouseSelection, which sets mouseSelectionActive_ and so holds tooltips back until
 * finishMouseSelection clears it. The shared view type decides whether the category or the action
 * column is shown in colour. Painting goes in layers: row background with its bottom line, then
 * the cell's tint, then the icons.
 */
#include "ui/grids/file_grid_center.h"

#include "ui/grids/cell_drawing.h"
#include "base/sync_operation.h"
#include "kiv/dpi_scale.h"
#include "kiv/i18n.h"
#include "ui/view/visible_control_chars.h"
#include "wx+/color_theme.h"
#include "wx+/drawing.h"
#include "wx+/grid_render.h"
#include "wx+/image_resources.h"
#include "wx+/image_tools.h"

#include <wx/dcmemory.h>

#include <cmath>

namespace mrq
{
wxDEFINE_EVENT(EVENT_GRID_CHECK_ROWS, CheckRowsEvent);
wxDEFINE_EVENT(EVENT_GRID_SYNC_DIRECTION, SyncDirectionEvent);

// A plain wxEvent does not propagate to parent windows, so a handler has to be bound on the middle
// grid itself. The same holds for SyncDirectionEvent.
CheckRowsEvent::CheckRowsEvent(size_t rowFirst, size_t rowLast, bool setActive) :
    wxEvent(0, EVENT_GRID_CHECK_ROWS), rowFirst_(rowFirst), rowLast_(rowLast), setActive_(setActive)
{
}

SyncDirectionEvent::SyncDirectionEvent(size_t rowFirst, size_t rowLast, SyncDirection direction) :
    wxEvent(0, EVENT_GRID_SYNC_DIRECTION), rowFirst_(rowFirst), rowLast_(rowLast), direction_(direction)
{
}

namespace
{
constexpr kiv::HoverArea asHover(HoverAreaCenter area)
{
    return static_cast<kiv::HoverArea>(area);
}

// Subtracting 0.1 keeps the line at one pixel at 150 % (lround(1.4) = 1); at 200 % it is two
// (lround(1.9) = 2). setupIcons adds the same amount to the row height, so the two formulas have
// to stay equal.
int lineThickness()
{
    return static_cast<int>(std::lround(kiv::getDpiScaleFactor() - 0.1));
}

std::string_view checkboxImageName(bool active, bool hover)
{
    return active ? (hover ? "checkbox_true_hover" : "checkbox_true") : (hover ? "checkbox_false_hover" : "checkbox_false");
}

// The directions a click on the thirds of an action cell sets, each previewed while the mouse is there.
struct Preview
{
    HoverAreaCenter area;
    SyncDirection dir;
    int alignment;
};
// renderCell and getPictures both walk this table. The alignment puts each preview into the third
// that getMouseHover assigns to its area.
constexpr Preview previews[] = {
    {HoverAreaCenter::dirLeft, SyncDirection::left, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL},
    {HoverAreaCenter::dirNone, SyncDirection::none, wxALIGN_CENTER},
    {HoverAreaCenter::dirRight, SyncDirection::right, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL},
};
}

GridDataCenter::GridDataCenter(kiv::Grid& grid, const std::shared_ptr<SharedComponents>& sharedComp) :
    GridDataBase(grid, sharedComp), cellToolTip_(grid), notchImage_(kiv::loadImage("notch"))
{
}

std::wstring GridDataCenter::getValue(size_t row, kiv::ColumnType colType) const
{
    std::wstring unused;
    return std::wstring(viewValue(row, colType, unused));
}

std::wstring_view GridDataCenter::viewValue(size_t row, kiv::ColumnType colType, std::wstring& /*storage*/) const
{
    const FileSystemObject* item = getDataView().getObject(row);
    if (!item)
        return {};
    switch (static_cast<ColumnTypeCenter>(colType))
    {
        case ColumnTypeCenter::checkbox:
            break;
        case ColumnTypeCenter::category:
            return getCategoryCellText(item->getCategory());
        case ColumnTypeCenter::action:
            return getSyncOpCellText(item->getSyncOperation());
    }
    return {};
}

std::wstring GridDataCenter::getColumnLabel(kiv::ColumnType colType) const
{
    switch (static_cast<ColumnTypeCenter>(colType))
    {
        case ColumnTypeCenter::checkbox:
            break;
        case ColumnTypeCenter::category:
            return kiv::translate(L"Difference");
        case ColumnTypeCenter::action:
            return kiv::translate(L"Action");
    }
    return {};
}

std::wstring GridDataCenter::getToolTip(kiv::ColumnType colType) const
{
    return getColumnLabel(colType) + L" (F11)";
}

// A row without a group, such as one past the last item, gets the window colour. Being inactive
// outranks the group's colour.
wxColour GridDataCenter::getRowColour(size_t row) const
{
    const FileView::GroupInfo group = getDataView().getGroupInfo(row);
    if (!group.fsObj)
        return getWindowColour();
    return group.fsObj->isActive() ? getGroupColour(group.groupIdx) : getColourInactiveBack();
}

// The base class paints the highlight of a selected row. Otherwise a fill is spent just on colours
// that differ from the window's. The bottom line comes last so that no fill covers it, and is
// drawn for empty rows too.
void GridDataCenter::renderRowBackground(wxDC& dc, const wxRect& rect, size_t row, bool enabled, bool selected, kiv::HoverArea rowHover)
{
    const FileView::GroupInfo group = getDataView().getGroupInfo(row);
    if (enabled && selected)
        GridData::renderRowBackground(dc, rect, row, enabled, selected, rowHover);
    else if (const wxColour colour = getRowColour(row); colour != getWindowColour())
        kiv::clearArea(dc, rect, colour);
    // groupLastRow is exclusive: for a group of rows 4 to 6 it is 7, and row 6 gets the separator
    // colour.
    const bool lastInGroup = group.fsObj && row + 1 == group.groupLastRow;
    kiv::drawRectangleBorder(dc, rect, lastInGroup ? getColourGroupSeparator() : getGroupColour(group.groupIdx, true), lineThickness(), wxBOTTOM);
}

// The background a cell has of its own, or nothing if the row's colour shows through. One column
// is tinted at a time: category in the difference view, action in the action view. renderCell and
// getPictures both ask here, so the colours reported match those painted.
std::optional<wxColour> GridDataCenter::getCellTint(const FileSystemObject& item, ColumnTypeCenter column) const
{
    const bool differenceView = getViewType() == GridViewType::difference;
    if (column == ColumnTypeCenter::action)
        return differenceView ? std::nullopt : std::optional(getActionBackgroundColour(item.getSyncOperation()));
    if (column != ColumnTypeCenter::category || !differenceView)
        return std::nullopt;
    switch (getCategoryColourRole(item.getCategory()))
    {
        case CategoryColour::leftSide:
            return getColourLeftSide(false);
        case CategoryColour::leftSideFaint:
            return getColourLeftSide(true);
        case CategoryColour::rightSide:
            return getColourRightSide(false);
        case CategoryColour::rightSideFaint:
            return getColourRightSide(true);
        case CategoryColour::differentContent:
            return toColour(getColourDifferentContent(kiv::isDarkAppearance()));
        case CategoryColour::conflict:
            return getColourConflict();
        case CategoryColour::window:
            break;
    }
    // A colour, not nullopt: the cell is painted in the window colour, which covers the group
    // colour of its row.
    return getWindowColour();
}

// The area returned here arrives in finishMouseSelection as the hover of the click and so decides
// which event is raised. A row without an item has no areas.
kiv::HoverArea GridDataCenter::getMouseHover(wxDC&, size_t row, kiv::ColumnType colType, int x, int width)
{
    const FileSystemObject* item = getDataView().getObject(row);
    if (!item)
        return kiv::HoverArea::none;
    switch (static_cast<ColumnTypeCenter>(colType))
    {
        case ColumnTypeCenter::checkbox:
        // The category cell acts as an extension of the check box: the box lights up while the
        // mouse is over either cell, and a click on either toggles the row.
        case ColumnTypeCenter::category:
            return asHover(HoverAreaCenter::checkbox);
        case ColumnTypeCenter::action:
            // With nothing to synchronise there is no direction to choose, so the whole action
            // cell belongs to the check box as well.
            if (item->getSyncOperation() == SyncOperation::equal)
                return asHover(HoverAreaCenter::checkbox);
            if (x < 0)
                return kiv::HoverArea::none;
            // Integer thirds: in a cell 50 wide, 0 to 15 is left, 16 to 32 is none and 33 to 49 is
            // right. The tests run in ascending order, each relying on the one before.
            if (x < width / 3)
                return asHover(HoverAreaCenter::dirLeft);
            if (x < 2 * width / 3)
                return asHover(HoverAreaCenter::dirNone);
            if (x < width)
                return asHover(HoverAreaCenter::dirRight);
            return kiv::HoverArea::none;
    }
    return kiv::HoverArea::none;
}

// A selected row keeps its highlight and an inactive row its own background, so neither is tinted.
void GridDataCenter::fillCellBackground(wxDC& dc, wxRect rect, const wxColour& colour, size_t row, bool enabled, bool selected, bool active)
{
    if ((enabled && selected) || !active)
        return;
    // The tint stops above the separator line that renderRowBackground drew under the last row of
    // a group. In the other rows the fill covers the thin line. The rectangle is a copy, so the
    // caller's cell keeps its height.
    if (row + 1 == getDataView().getGroupInfo(row).groupLastRow)
        rect.height -= lineThickness();
    kiv::clearArea(dc, rect, colour);
}

// The caller has to fill the background first: in a right-to-left layout the cell is copied out
// together with what is already painted, so that the tint shows through the icon's transparent
// parts.
void GridDataCenter::drawImageRtlBuffered(wxDC& dc, const wxImage& image, const wxRect& rect, int alignment, std::optional<wxBitmap>& buffer)
{
    if (dc.GetLayoutDirection() != wxLayout_RightToLeft)
        return kiv::drawImageAligned(dc, image, rect, alignment);

    // Copying the cell out and back crosses the DC's mirroring: the icon comes out mirrored with the layout.
    if (!buffer || buffer->GetSize() != rect.GetSize())
        buffer.emplace(rect.GetSize());
    wxMemoryDC memDc(*buffer);
    memDc.Blit(0, 0, rect.width, rect.height, &dc, rect.x, rect.y);
    kiv::drawImageAligned(memDc, image, wxRect(rect.GetSize()), alignment);
    dc.Blit(rect.x, rect.y, rect.width, rect.height, &memDc, 0, 0);
}

void GridDataCenter::renderCell(wxDC& dc, const wxRect& rect, size_t row, kiv::ColumnType colType, bool enabled, bool selected,
                                kiv::HoverArea rowHover)
{
    const FileSystemObject* item = getDataView().getObject(row);
    if (!item)
        return;
    const bool differenceView = getViewType() == GridViewType::difference;

    switch (static_cast<ColumnTypeCenter>(colType))
    {
        case ColumnTypeCenter::checkbox:
        {
            // The hover area spans several cells, so the box also lights up while the mouse is
            // over the category cell.
            const std::string_view name = checkboxImageName(item->isActive(), rowHover == asHover(HoverAreaCenter::checkbox));
            kiv::drawImageAligned(dc, imageForGrid(kiv::loadImage(name), enabled), rect, wxALIGN_CENTER);
            break;
        }
        case ColumnTypeCenter::category:
        {
            const CompareCategory category = item->getCategory();
            if (const std::optional<wxColour> tint = getCellTint(*item, ColumnTypeCenter::category))
                fillCellBackground(dc, rect, *tint, row, enabled, selected, item->isActive());
            wxRect iconRect = rect;
            if (notchImage_.IsOk() && notchImage_.GetWidth() > 0)
            {
                // The notch is scaled to the row height once and kept in the member; later cells
                // of the same height reuse it.
                if (notchImage_.GetHeight() != rect.height)
                    notchImage_ = notchImage_.Scale(notchImage_.GetWidth(), std::max(1, rect.height), wxIMAGE_QUALITY_NEAREST);
                // GetRight is the last pixel inside the cell, hence the + 1: with x 100, width 50
                // and a notch of 4, the notch starts at 149 + 1 - 4 = 146 and ends on pixel 149.
                kiv::drawImageAligned(dc, notchImage_, wxRect(rect.GetRight() + 1 - notchImage_.GetWidth(), rect.y,
                                                                   notchImage_.GetWidth(), rect.height), 0);
                // The category icon is centred in what the notch leaves free, not in the full
                // cell.
                iconRect.width -= notchImage_.GetWidth();
            }
            // In the action view the category is secondary: its icon turns grey, and equal items
            // show none. The action column does the same in the difference view.
            if (differenceView)
                drawImageRtlBuffered(dc, imageForGrid(getCategoryImageSmall(category), enabled), iconRect, wxALIGN_CENTER, categoryIconBuffer_);
            else if (category != CompareCategory::equal)
                drawImageRtlBuffered(dc, imageForGrid(kiv::toGreyScale(getCategoryImageSmall(category)), enabled), iconRect, wxALIGN_CENTER,
                                     categoryIconBuffer_);
            break;
        }
        case ColumnTypeCenter::action:
        {
            const SyncOperation op = item->getSyncOperation();
            if (const std::optional<wxColour> tint = getCellTint(*item, ColumnTypeCenter::action))
                fillCellBackground(dc, rect, *tint, row, enabled, selected, item->isActive());

            // Under the mouse the preview replaces the current action's icon, in colour in both
            // views, hence the early return. An equal item gets no preview, as getMouseHover
            // reports the check box for its whole action cell.
            for (const Preview& p : previews)
                if (rowHover == asHover(p.area))
                    return drawImageRtlBuffered(dc, imageForGrid(getSyncOpImageSmall(item->previewSyncOperation(p.dir)), enabled), rect, p.alignment,
                                                actionIconBuffer_);
            if (!differenceView)
                drawImageRtlBuffered(dc, imageForGrid(getSyncOpImageSmall(op), enabled), rect, wxALIGN_CENTER, actionIconBuffer_);
            else if (op != SyncOperation::equal)
                drawImageRtlBuffered(dc, imageForGrid(kiv::toGreyScale(getSyncOpImageSmall(op)), enabled), rect, wxALIGN_CENTER, actionIconBuffer_);
            break;
        }
    }
}

// Lists pictures renderCell can draw for the row, each with the colour it lies on, including the
// hover states. The grey icons of the column that the view does not favour are left out. A change
// to the pictures or tints in renderCell needs the same change here.
std::vector<kiv::GridData::PictureOnColour> GridDataCenter::getPictures(size_t row) const
{
    const FileSystemObject* item = getDataView().getObject(row);
    if (!item)
        return {};
    std::vector<PictureOnColour> pictures;
    const auto add = [&](std::string_view name, ColumnTypeCenter column)
    {
        // An item can have no picture for a column; such an empty name adds no entry.
        if (name.empty())
            return;
        const std::optional<wxColour> tint = getCellTint(*item, column);
        // The same rule as in fillCellBackground: an inactive item is not tinted, so its picture
        // lies on the row's colour.
        pictures.push_back({std::string(name), kiv::loadImage(name), item->isActive() && tint ? *tint : getRowColour(row)});
    };
    for (const bool hover : {false, true})
        add(checkboxImageName(item->isActive(), hover), ColumnTypeCenter::checkbox);
    if (getViewType() == GridViewType::difference)
        add(getCategoryImageName(item->getCategory()), ColumnTypeCenter::category);
    else
        add(getSyncOpImageName(item->getSyncOperation()), ColumnTypeCenter::action);
    if (item->getSyncOperation() != SyncOperation::equal) // else the whole cell is the check box's
        for (const Preview& p : previews)
            add(getSyncOpImageName(item->previewSyncOperation(p.dir)), ColumnTypeCenter::action);
    return pictures;
}

void GridDataCenter::renderColumnLabel(wxDC& dc, const wxRect& rect, kiv::ColumnType colType, bool enabled, bool highlighted)
{
    const auto column = static_cast<ColumnTypeCenter>(colType);
    // The check box column's label has no icon and no sort marker, so it is not highlighted under
    // the mouse either.
    const wxRect inner = kiv::drawColumnLabelBackground(dc, rect, highlighted && column != ColumnTypeCenter::checkbox);
    if (column == ColumnTypeCenter::checkbox)
        return;

    const int iconSize = static_cast<int>(std::lround(16 * kiv::getDpiScaleFactor()));
    const bool categoryColumn = column == ColumnTypeCenter::category;
    wxImage icon = kiv::loadImage(categoryColumn ? "compare" : "start_sync", iconSize, iconSize);
    // True for the column that the view does not favour: category in the action view (true ==
    // true) and action in the difference view (false == false). Its icon is drawn grey.
    if (categoryColumn == (getViewType() == GridViewType::action))
        icon = kiv::toGreyScale(icon);
    kiv::drawImageAligned(dc, imageForGrid(icon, enabled), inner, wxALIGN_CENTER);

    const std::optional<FileView::SortInfo>& sort = getDataView().getSortInfo();
    if (!sort)
        return;
    // The sort column is a variant. When the rows are sorted by a column of a side grid, get_if
    // returns null and no marker is drawn here.
    const auto* sortColumn = std::get_if<ColumnTypeCenter>(&sort->sortColumn);
    if (!sortColumn || *sortColumn != column)
        return;
    // The marker starts at the right edge of the centred icon: with a label 60 wide and an icon of
    // 16, the icon covers 22 to 37 and the marker gets the 22 pixels from 38 on.
    const int offset = (inner.width + (icon.IsOk() ? icon.GetWidth() : 0)) / 2;
    const wxRect markerRect(inner.x + offset, inner.y, inner.width - offset, inner.height);
    kiv::drawImageAligned(dc, imageForGrid(kiv::loadImage(sort->ascending ? "sort_ascending" : "sort_descending"), enabled), markerRect,
                               wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
}

// Silent, because a notifying clear would raise a selection event while finishMouseSelection is
// still handling one. The test saves a repaint when nothing is selected.
void GridDataCenter::clearSelectionIfAny()
{
    if (!refGrid().getSelectedRows().empty())
    {
        refGrid().clearSelection(kiv::SelectEventMode::silent);
        refGrid().Refresh();
    }
}

// Called on the left press. The flag tells finishMouseSelection that the selection came from the
// mouse, and it keeps updateToolTipAt from opening a tip during the drag.
void GridDataCenter::startMouseSelection()
{
    mouseSelectionActive_ = true;
    clearSelectionIfAny();
    cellToolTip_.hide();
}

// The range is half-open: a drag over rows 3 to 7 arrives as 3 and 8. The selection is cleared
// before any event goes out, so handlers find no selected rows. Without a preceding press, as with
// a keyboard selection, clearing and the tooltip update are all that happens.
void GridDataCenter::finishMouseSelection(size_t rowFirst, size_t rowLast, kiv::HoverArea hover, int64_t clickedRow)
{
    clearSelectionIfAny();
    // An empty range or one that reaches past the current rows raises nothing. A hover of none
    // passes this test but matches no case below.
    if (mouseSelectionActive_ && rowFirst < rowLast && rowLast <= getRowCount())
    {
        kiv::Grid& grid = refGrid();
        switch (static_cast<HoverAreaCenter>(hover))
        {
            case HoverAreaCenter::checkbox:
                if (clickedRow >= 0)
                    if (const FileSystemObject* item = getDataView().getObject(static_cast<size_t>(clickedRow)))
                    {
                        // The clicked row decides for the whole range: if it is active, all rows
                        // are switched off, including those that were off already. Without an item
                        // in that row there is no state to invert, and nothing is sent.
                        CheckRowsEvent event(rowFirst, rowLast, !item->isActive());
                        // ProcessEvent returns after the handlers have run, so the event can live
                        // on the stack and the tooltip stays suppressed meanwhile.
                        grid.GetEventHandler()->ProcessEvent(event);
                    }
                break;
            case HoverAreaCenter::dirLeft:
            case HoverAreaCenter::dirNone:
            case HoverAreaCenter::dirRight:
            {
                const SyncDirection dir = static_cast<HoverAreaCenter>(hover) == HoverAreaCenter::dirLeft  ? SyncDirection::left
                                          : static_cast<HoverAreaCenter>(hover) == HoverAreaCenter::dirNone ? SyncDirection::none
                                                                                                             : SyncDirection::right;
                // The direction comes from the area alone, so unlike the check box this needs no
                // clicked row.
                SyncDirectionEvent event(rowFirst, rowLast, dir);
                grid.GetEventHandler()->ProcessEvent(event);
                break;
            }
        }
    }
    // Reset before the tooltip update, which returns at once while the flag is set. The live
    // pointer position is used, as a drag may have ended on another cell.
    mouseSelectionActive_ = false;
    wxWindow& cellArea = refGrid().getCellArea();
    updateToolTipAt(cellArea.ScreenToClient(wxGetMousePosition()));
}

// The action cell explains the sync action; the other two cells both explain the category.
std::optional<std::pair<std::string_view, std::wstring>> GridDataCenter::getCellToolTip(size_t row, kiv::ColumnType colType) const
{
    const FileSystemObject* item = getDataView().getObject(row);
    if (!item)
        return std::nullopt;
    if (static_cast<ColumnTypeCenter>(colType) == ColumnTypeCenter::action)
        return std::pair(getSyncOpTooltipImageName(item->getSyncOperation()), showControlCharsInLines(getSyncOperationDescription(*item)));
    return std::pair(getCategoryTooltipImageName(item->getCategory()), showControlCharsInLines(getCategoryDescription(*item)));
}

// Runs at each paint of the cell area, so it must not open a tip that is not showing; it just
// moves a shown one on to the current content or hides it.
void GridDataCenter::updateShownToolTip()
{
    if (cellToolTip_.isShown())
        updateToolTipAt(refGrid().getCellArea().ScreenToClient(wxGetMousePosition()));
}

void GridDataCenter::updateToolTipAt(wxPoint pos)
{
    if (mouseSelectionActive_)
        return;
    kiv::Grid& grid = refGrid();
    wxWindow& cellArea = grid.getCellArea();
    const int64_t row = grid.getRowAtWinPos(pos.y);
    const kiv::ColumnPosInfo column = grid.getColumnAtWinPos(pos.x);
    // The position may come from the screen pointer and lie outside the window, or below the last
    // row; both hide the tip.
    if (row >= 0 && static_cast<size_t>(row) < getRowCount() && column.colType != kiv::ColumnType::none &&
        wxRect(cellArea.GetClientSize()).Contains(pos))
        if (auto tip = getCellToolTip(static_cast<size_t>(row), column.colType))
        {
            const wxImage& image = kiv::loadImage(tip->first);
            // Without a loaded picture the tip shows its text alone.
            cellToolTip_.show(tip->second, cellArea.ClientToScreen(pos), image.IsOk() && image.GetWidth() > 0 ? &image : nullptr);
            return;
        }
    cellToolTip_.hide();
}
}
