// The left and the right file grid: one data source template for both sides, showing the items as they
// exist on its side (path in one of three forms, size, date, extension), with folder groups in the
// path column, item icons with their overlays, the action bar of the sync preview, the overview tree's
// marker, hover frames and tooltips. Texts shown in cells and tooltips carry control characters as
// visible symbols; getValue keeps the model's text. GUI thread only; nothing fails: a removed item or
// a row out of range gives empty texts and only the group background.
//
//   left-only file, right grid => all columns "", tooltip "<relative path>\n    <Item not existing>"
//   symbolic link              => size "<Symlink>", background (238,201,0)
#pragma once

#include "kiv/format_unit.h"
#include "ui/grids/file_grid_shared.h"

#include <optional>
#include <vector>

namespace mrq
{
enum class RimHoverArea : int32_t
{
    group = 0,
    item = 1,
};

// What is drawn over or instead of an item's icon.
struct IconMarks
{
    bool linkOverlay = false;      // on the icon of an item that exists here
    bool ghost = false;            // the action view creates the item on this side
    bool ghostLinkOverlay = false; // over the ghost
    bool minusOverlay = false;     // the action view deletes it on this side
    bool operator==(const IconMarks&) const = default;
};

// Where the path cell frames the part under the mouse.
struct HoverFrame
{
    bool nameBlock = false;
    bool itemPart = false;
    bool operator==(const HoverFrame&) const = default;
};

template <SelectSide side>
class GridDataRim : public GridDataBase
{
public:
    enum class DisplayType
    {
        inactive = 0,
        normal = 1,
        symlink = 2,
    };

    GridDataRim(kiv::Grid& grid, const std::shared_ptr<SharedComponents>& sharedComp);

    std::wstring getValue(size_t row, kiv::ColumnType colType) const override;
    // The search's reading of the cells: each text is written into the storage, which keeps its capacity.
    std::wstring_view viewValue(size_t row, kiv::ColumnType colType, std::wstring& storage) const override;
    // A relative path's head is the parent's path: the rows of a folder's files share it.
    TextParts viewValueParts(size_t row, kiv::ColumnType colType, const void* knownHeadKey, std::wstring& headStorage,
                             std::wstring& restStorage) const override;
    // The size column shows numbers, "<Symlink>" or nothing.
    std::optional<ColumnTextForms> getColumnTextForms(kiv::ColumnType colType) const override;
    // Reading a cell changes nothing, so any column could be read in parallel; the dates gain nothing by
    // it: the C library's conversion to local time takes one lock for all threads.
    bool allowsParallelReads(kiv::ColumnType colType) const override;
    void renderRowBackground(wxDC& dc, const wxRect& rect, size_t row, bool enabled, bool selected, kiv::HoverArea rowHover) override;
    void renderCell(wxDC& dc, const wxRect& rect, size_t row, kiv::ColumnType colType, bool enabled, bool selected,
                    kiv::HoverArea rowHover) override;
    int getBestSize(wxDC& dc, size_t row, kiv::ColumnType colType) override;
    kiv::HoverArea getMouseHover(wxDC& dc, size_t row, kiv::ColumnType colType, int cellRelativePosX, int cellWidth) override;
    std::wstring getToolTip(size_t row, kiv::ColumnType colType, kiv::HoverArea rowHover) override;
    using GridDataBase::getToolTip;
    std::wstring getColumnLabel(kiv::ColumnType colType) const override;
    void renderColumnLabel(wxDC& dc, const wxRect& rect, kiv::ColumnType colType, bool enabled, bool highlighted) override;

    IconMarks getIconMarks(const FileSystemObject& item) const;
    // The label's sort marker: ascending or not; none unless the view is sorted by this column on this side.
    std::optional<bool> getSortMarker(kiv::ColumnType colType) const;
    // The row's background when it is not drawn selected.
    wxColour getRowBackgroundColour(size_t row) const;
    // The item's text colour, drawn selected or not; none: the window's text.
    static std::optional<wxColour> getItemTextColour(const FileSystemObject& item, bool drawnSelected);
    std::vector<std::pair<wxColour, wxColour>> getTextColours(size_t row) const override;
    void setItemPathForm(ItemPathFormat format);
    ItemPathFormat getItemPathForm() const { return itemPathFormat_; }
    void setIconPending(size_t row);
    std::vector<char>& getPendingIconRows() { return pendingIconRows_; }
    GroupCellLayout getGroupCellLayout(wxDC& dc, size_t row, const FileView::GroupInfo& group, int maxWidth);
    static DisplayType getObjectDisplayType(const FileSystemObject& item);
    // Selected in the overview tree: the item itself, or a folder or base folder pair above it.
    bool isMarked(const FileSystemObject& item) const;
    static HoverFrame getHoverFrame(const GroupCellLayout& layout, const FileView::GroupInfo& group, kiv::HoverArea rowHover);

private:
    struct CellState;
    // getValue's text, in place of text's earlier content.
    void writeValue(size_t row, kiv::ColumnType colType, std::wstring& text) const;
    void renderPathCell(wxDC& dc, const wxRect& rect, size_t row, const FileView::GroupInfo& group, bool enabled, bool selected,
                        kiv::HoverArea rowHover, CellState& cell);
    void renderIcon(wxDC& dc, const wxRect& rect, size_t row, const FileSystemObject& item, bool enabled);
    void renderActionBar(wxDC& dc, wxRect rect, SyncOperation op, const wxColour& groupColour, bool enabled, bool selected);
    void renderMarker(wxDC& dc, wxRect rect, const FileView::GroupInfo& group, bool enabled, bool selected, CellState& cell);
    void drawIcon(wxDC& dc, const wxImage& image, const wxRect& rect, bool active, bool enabled);
    wxImage getExtensionIcon(const FileSystemObject& item);

    const int spacing_;
    const wxColour colourHoverFrame_;
    const int charHeight_;
    ItemPathFormat itemPathFormat_ = ItemPathFormat::fullPath;
    std::vector<char> pendingIconRows_;
    const std::wstring slashBidi_;
    const std::wstring backslashBidi_;
    const std::wstring continuationArrow_;
    ItemNameWidthCache itemNameWidthCache_;
    const kiv::NumberFormatter numberFormatter_;
};
}
