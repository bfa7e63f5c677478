/*
 * Shows a folder tree with share bars, item counts and sizes in a grid, and turns clicks and keys
 * into changes of that tree. One object is both the grid's data source and the sink of its events;
 * it reads rows from a replaceable tree view and leaves decisions on hit zones, keys, sorting and
 * menu entries to the rules functions. Painting, measuring and hit testing share the same metrics
 * and the same bar switch, so they must change together. The grid has to be initialised before
 * data is set or the view is asked for; the bar functions also accept a grid without the tree.
 */
#include "ui/grids/tree_grid.h"

#include "ui/grids/cell_drawing.h"
#include "ui/grids/grid_data_lookup.h"
#include "ui/grids/tree_grid_rules.h"
#include "ui/view/visible_control_chars.h"
#include "base/config/dpi_layout.h"
#include "kiv/dpi_scale.h"
#include "kiv/format_unit.h"
#include "kiv/i18n.h"
#include "wx+/color_theme.h"
#include "wx+/context_menu.h"
#include "wx+/drawing.h"
#include "wx+/grid_render.h"
#include "wx+/icon_buffer.h"
#include "wx+/image_resources.h"
#include "wx+/image_tools.h"

#include <wx/dcclient.h>

namespace mrq
{
namespace
{
// The grid knows only its own generic column type; this and the casts back are the bridge to the
// tree's columns.
kiv::ColumnType toColumn(ColumnTypeTree type) { return static_cast<kiv::ColumnType>(type); }

// The light bar keeps its own greys under black text; the dark one is drawn in the theme's colours.
struct PercentBarColours
{
    // Shows where the level colour does not reach, to the right of the fill.
    wxColour back;
    wxColour frame;
    // Has to be readable on both the background and the level fill, because the percentage is
    // centred across the two.
    wxColour text;
};

PercentBarColours getPercentBarColours(bool dark)
{
    if (dark)
        return {kiv::getSysColor(wxSYS_COLOUR_WINDOW), kiv::getSysColor(wxSYS_COLOUR_GRAYTEXT), kiv::getSysColor(wxSYS_COLOUR_WINDOWTEXT)};
    return {wxColour(248, 248, 248), wxColour(198, 198, 198), *wxBLACK};
}

// A folder pair left out of the comparison shows greyed; everything else in the tree is active.
bool isNodeActive(const TreeView::Node& node)
{
    // The cast gives null for pair rows and Files rows, so those are never greyed, not even the
    // Files row of an inactive folder.
    const auto* dir = dynamic_cast<const TreeView::DirNode*>(&node);
    return !dir || dir->folderPair->isActive();
}

// The grid shares ownership of this object and the object keeps a plain reference back, so it must
// not be used after the grid is gone.
class GridDataTree : public wxEvtHandler, public kiv::GridData
{
public:
    explicit GridDataTree(kiv::Grid& grid) :
        fileIcon_(IconBuffer::genericFileIcon(IconSize::small)),
        folderIcon_(IconBuffer::genericDirIcon(IconSize::small)),
        hoverFrameColour_(kiv::enhanceContrast(wxColour(0, 0, 255), kiv::getSysColor(wxSYS_COLOUR_WINDOW), 5.0)),
        grid_(grid)
    {
        const int iconWidth = IconBuffer::getPixelSize(IconSize::small);
        const wxImage& expander = kiv::loadImage("node_expanded");
        // The icon width also serves as the indent, so each level moves in by one icon. If the
        // expander image fails to load, its width counts as 0 and the hit zone is just the
        // tolerance on both sides.
        metrics_ = {kiv::dipToPixels(4), kiv::dipToPixels(60), iconWidth, expander.IsOk() ? expander.GetWidth() : 0, iconWidth,
                    kiv::dipToPixels(5)};
        // Without the image the pair icon stays invalid, and the cell then leaves its place blank.
        if (const wxImage& rootIcon = kiv::loadImage("root_folder"); rootIcon.IsOk())
            pairIcon_ = kiv::fitImage(rootIcon, iconWidth, iconWidth);

        // Bound with this object as the sink: the bindings end with it.
        grid.Bind(wxEVT_KEY_DOWN, &GridDataTree::onKey, this);
        grid.Bind(kiv::GRID_EVT_MOUSE_LEFT_DOWN, &GridDataTree::onMouseDown, this);
        grid.Bind(kiv::GRID_EVT_MOUSE_LEFT_DCLICK, &GridDataTree::onMouseDoubleClick, this);
        grid.Bind(kiv::GRID_EVT_LABEL_RIGHT_CLICK, &GridDataTree::onGridLabelContext, this);
        grid.Bind(kiv::GRID_EVT_LABEL_LEFT_CLICK, &GridDataTree::onGridLabelClick, this);
    }

    // The reference holds until setView puts another view in place.
    TreeView& view() { return *view_; }
    void setView(std::shared_ptr<TreeView> view) { view_ = std::move(view); }
    bool percentBarsShown() const { return percentBarsShown_; }
    void setPercentBarsShown(bool shown)
    {
        percentBarsShown_ = shown;
        // The switch moves everything to the right of the bar, so all rows need painting again.
        grid_.Refresh();
    }

    size_t getRowCount() const override { return view_->rowsTotal(); }

    std::wstring getValue(size_t row, kiv::ColumnType colType) const override
    {
        // The view gives no node for a row it does not have; each method that looks up a row
        // checks for that.
        const auto node = view_->getNodeOfRow(row);
        return node ? cellText(*node, colType) : std::wstring();
    }

    void renderRowBackground(wxDC& dc, const wxRect& rect, size_t row, bool enabled, bool selected, kiv::HoverArea rowHover) override
    {
        // Rows that are not selected get nothing drawn here, and neither does a selected row in a
        // disabled grid.
        if (enabled && selected)
            GridData::renderRowBackground(dc, rect, row, enabled, selected, rowHover);
    }

    // Lists each text colour with a background it can appear on, so contrast can be checked
    // without painting. It has to be kept in step with what the cells really draw.
    std::vector<std::pair<wxColour, wxColour>> getTextColours(size_t row) const override
    {
        const auto node = view_->getNodeOfRow(row);
        if (!node)
            return {};
        const wxColour window = kiv::getSysColor(wxSYS_COLOUR_WINDOW);
        const kiv::SelectionColours selection = kiv::getSelectionColours();
        // The selection is a gradient, so its text is paired with both end colours.
        std::vector<std::pair<wxColour, wxColour>> pairs{
            {kiv::getSysColor(isNodeActive(*node) ? wxSYS_COLOUR_WINDOWTEXT : wxSYS_COLOUR_GRAYTEXT), window},
            {selection.text, selection.start},
            {selection.text, selection.end}};
        // The percentage adds two pairs, one for the unfilled part of the bar and one for the fill
        // of this row's level.
        if (percentBarsShown_)
        {
            const bool dark = kiv::isDarkAppearance();
            const PercentBarColours bar = getPercentBarColours(dark);
            pairs.emplace_back(bar.text, bar.back);
            pairs.emplace_back(bar.text, getLevelColour(node->depth, dark));
        }
        return pairs;
    }

    void renderCell(wxDC& dc, const wxRect& rect, size_t row, kiv::ColumnType colType, bool enabled, bool selected,
                    kiv::HoverArea rowHover) override
    {
        // The caller's device context is shared between cells, so the colour is put back at the
        // end whichever branch ran.
        const wxColour textColourBefore = dc.GetTextForeground();
        if (enabled && selected)
            dc.SetTextForeground(kiv::getSelectionColours().text);

        if (const auto node = view_->getNodeOfRow(row))
        {
            if (static_cast<ColumnTypeTree>(colType) == ColumnTypeTree::folder)
                renderFolderCell(dc, rect, *node, enabled, selected, static_cast<TreeHoverArea>(rowHover));
            else
            {
                const int gap = metrics_.gap;
                const std::wstring text = cellText(*node, colType);
                // Numbers are right-aligned only in a left-to-right layout; otherwise they take
                // the same branch as other text.
                const bool rightAligned = grid_.GetLayoutDirection() != wxLayout_RightToLeft &&
                                          (static_cast<ColumnTypeTree>(colType) == ColumnTypeTree::itemCount ||
                                           static_cast<ColumnTypeTree>(colType) == ColumnTypeTree::bytes);
                // Two gaps stay free at the edge where the text is aligned. In a cell 75 wide with
                // a gap of 4, a right-aligned number ends at 67.
                if (rightAligned)
                    kiv::drawCellText(dc, wxRect(rect.x, rect.y, rect.width - 2 * gap, rect.height), text,
                                      wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
                else
                    kiv::drawCellText(dc, wxRect(rect.x + 2 * gap, rect.y, rect.width - 2 * gap, rect.height), text,
                                      wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
            }
        }
        dc.SetTextForeground(textColourBefore);
    }

    // Must add up the same steps the folder cell takes when painting. At depth 1 with gap 4, bar
    // 60, indent 16, expander 9 and icon 16 that is 68 + 16 + 9 + 16 + 16 = 125 plus the text. The
    // text starts at 121, so one gap is left on its right.
    int getBestSize(wxDC& dc, size_t row, kiv::ColumnType colType) override
    {
        const auto node = view_->getNodeOfRow(row);
        if (!node)
            return 0;
        const int textWidth = dc.GetTextExtent(cellText(*node, colType)).GetWidth();
        if (static_cast<ColumnTypeTree>(colType) == ColumnTypeTree::folder)
            return (percentBarsShown_ ? metrics_.percentBarWidth + 2 * metrics_.gap : 0) + node->depth * metrics_.indentWidth +
                   metrics_.expanderWidth + metrics_.iconWidth + 4 * metrics_.gap + textWidth;
        // Two gaps on either side of the text.
        return textWidth + 4 * metrics_.gap;
    }

    kiv::HoverArea getMouseHover(wxDC&, size_t row, kiv::ColumnType colType, int cellRelativePosX, int) override
    {
        const auto node = view_->getNodeOfRow(row);
        // Outside the folder column there is no expander, so any position counts as the item.
        if (!node || static_cast<ColumnTypeTree>(colType) != ColumnTypeTree::folder)
            return static_cast<kiv::HoverArea>(TreeHoverArea::item);
        // Uses the same metrics and bar switch as painting; the zone would drift off the drawn
        // expander if only one of them changed.
        return static_cast<kiv::HoverArea>(getTreeHoverArea(metrics_, percentBarsShown_, node->depth, cellRelativePosX));
    }

    std::wstring getToolTip(size_t row, kiv::ColumnType colType, kiv::HoverArea) override
    {
        if (static_cast<ColumnTypeTree>(colType) != ColumnTypeTree::folder)
            return {};
        const auto node = view_->getNodeOfRow(row);
        // Casting a null pointer gives null again, so the check below covers a missing row as well
        // as one that is no folder pair.
        const auto* root = dynamic_cast<const TreeView::RootNode*>(node.get());
        if (!root)
            return {};
        const std::wstring left = AFS::getDisplayPath(root->baseFolderPair->getAbstractPath<SelectSide::left>());
        const std::wstring right = AFS::getDisplayPath(root->baseFolderPair->getAbstractPath<SelectSide::right>());
        // A pair may have just one side set; then that path stands alone, without an empty line.
        if (!left.empty() && !right.empty())
            return showControlChars(left) + L"\n" + showControlChars(right);
        return showControlChars(left.empty() ? right : left);
    }

    std::wstring getColumnLabel(kiv::ColumnType colType) const override
    {
        switch (static_cast<ColumnTypeTree>(colType))
        {
            case ColumnTypeTree::folder: return kiv::translate(L"Folder");
            case ColumnTypeTree::itemCount: return kiv::translate(L"Items");
            case ColumnTypeTree::bytes: return kiv::translate(L"Size");
        }
        // Reached by a column type that is none of the three, such as a value cast from a foreign
        // number.
        return {};
    }

    void renderColumnLabel(wxDC& dc, const wxRect& rect, kiv::ColumnType colType, bool enabled, bool highlighted) override
    {
        const wxRect inner = kiv::drawColumnLabelBackground(dc, rect, highlighted);
        const int indent = kiv::dipToPixels(4);
        kiv::drawColumnLabelText(dc, wxRect(inner.x + indent, inner.y, inner.width - indent, inner.height), getColumnLabel(colType),
                                 enabled);
        const TreeView::SortOrder order = view_->getSortOrder();
        // Only the column sorted by carries an arrow, centred at the top edge of the label.
        if (toColumn(order.column) == colType)
            kiv::drawImageAligned(dc, imageForGrid(kiv::loadImage(order.ascending ? "sort_ascending" : "sort_descending"), enabled), inner,
                             wxALIGN_CENTER_HORIZONTAL | wxALIGN_TOP);
    }

private:
    // The single source of text for display, measuring and getValue. The node's dynamic type picks
    // the folder text: a pair, then a folder, and what remains is the row for loose files.
    static std::wstring cellText(const TreeView::Node& node, kiv::ColumnType colType)
    {
        switch (static_cast<ColumnTypeTree>(colType))
        {
            case ColumnTypeTree::folder:
                if (const auto* root = dynamic_cast<const TreeView::RootNode*>(&node))
                    return root->displayText;
                if (const auto* dir = dynamic_cast<const TreeView::DirNode*>(&node))
                    return TreeView::getFolderRowText(*dir->folderPair);
                return kiv::translate(L"Files");
            case ColumnTypeTree::itemCount: return kiv::formatNumber(node.items);
            case ColumnTypeTree::bytes: return kiv::formatFileSize(static_cast<int64_t>(node.bytes));
        }
        return {};
    }

    // Works from left to right through indent, bar, expander, icon and name. Each step draws at
    // the left edge of what remains and then moves that edge on.
    void renderFolderCell(wxDC& dc, const wxRect& cell, const TreeView::Node& node, bool enabled, bool selected, TreeHoverArea hover)
    {
        const int gap = metrics_.gap;
        wxRect r = cell;
        // The right edge stays put while the left one moves, so the width shrinks with each step;
        // false means the cell is used up. With a cell 100 wide at depth 1, gap 4, bar 60 and
        // expander 9, the widths left are 80, 12 and -1: the expander is still drawn, the icon is
        // not.
        const auto advance = [&](int dx) {
            r.x += dx;
            r.width -= dx;
            return r.width > 0;
        };
        if (!advance(gap + node.depth * metrics_.indentWidth))
            return;

        if (percentBarsShown_)
        {
            // Two DIPs stay free above and below, so the bars of neighbouring rows do not touch.
            wxRect bar(r.x, cell.y + kiv::dipToPixels(2), metrics_.percentBarWidth, cell.height - kiv::dipToPixels(4));
            const bool dark = kiv::isDarkAppearance();
            const PercentBarColours colours = getPercentBarColours(dark);
            kiv::drawFilledRectangle(dc, bar, colours.back, colours.frame, kiv::dipToPixels(1));
            // The share is measured inside the frame. A bar 60 wide with a frame of 1 leaves 58,
            // so 50 percent fills 29 and 100 percent ends exactly at the frame.
            bar.Deflate(kiv::dipToPixels(1));
            kiv::clearArea(dc, wxRect(bar.x, bar.y, getPercentFillWidth(bar.width, node.share), bar.height), getLevelColour(node.depth, dark));

            // The bar has its own background even on a selected row, so its text must not use the
            // selection colour. The old colour comes back for the name.
            const wxColour before = dc.GetTextForeground();
            dc.SetTextForeground(colours.text);
            kiv::drawCellText(dc, bar, std::to_wstring(node.share) + L"%", wxALIGN_CENTER);
            dc.SetTextForeground(before);
            if (!advance(metrics_.percentBarWidth + 2 * gap))
                return;
        }

        // A row with nothing to expand draws no expander but still moves past its place, so icons
        // on one level line up.
        if (node.state != TreeView::RowState::empty)
        {
            const bool expanded = node.state == TreeView::RowState::expanded;
            const char* name = hover == TreeHoverArea::node ? (expanded ? "node_expanded_hover" : "node_reduced_hover")
                                                            : (expanded ? "node_expanded" : "node_reduced");
            kiv::drawImageAligned(dc, imageForGrid(kiv::loadImage(name), enabled), r, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
        }
        if (!advance(metrics_.expanderWidth + gap))
            return;

        const bool active = isNodeActive(node);
        // The row for loose files matches neither cast and keeps this icon.
        wxImage icon = fileIcon_;
        if (dynamic_cast<const TreeView::RootNode*>(&node))
            icon = pairIcon_;
        else if (dynamic_cast<const TreeView::DirNode*>(&node))
            icon = folderIcon_;
        if (icon.IsOk())
        {
            // The result goes into the local image, so the icon shared by the other rows keeps its
            // colours.
            if (!active)
                icon = icon.ConvertToGreyscale(1.0 / 3, 1.0 / 3, 1.0 / 3);
            kiv::drawImageAligned(dc, imageForGrid(icon, enabled), r, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
        }

        // Drawn before moving past the icon, so the frame encloses icon and name up to the cell's
        // right edge, leaving out bar and expander.
        if (hover == TreeHoverArea::item)
            kiv::drawRectangleBorder(dc, r, hoverFrameColour_, kiv::dipToPixels(1), wxLEFT | wxRIGHT | wxTOP | wxBOTTOM);

        if (!advance(metrics_.iconWidth + gap))
            return;
        const wxColour before = dc.GetTextForeground();
        // On a highlighted row the selection's text colour set by renderCell stays, because grey
        // is meant for the window background.
        if (!active && !(enabled && selected))
            dc.SetTextForeground(kiv::getSysColor(wxSYS_COLOUR_GRAYTEXT));
        kiv::drawCellText(dc, r, showControlChars(cellText(node, toColumn(ColumnTypeTree::folder))), wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
        dc.SetTextForeground(before);
    }

    // The view changes first, so that the repaint and the cursor both see the new rows. The row
    // itself keeps its number, since children appear below it.
    void expandRow(size_t row)
    {
        view_->expandRow(row);
        grid_.Refresh();
        grid_.setGridCursor(row, kiv::SelectEventMode::notify);
    }

    // Keeps the row's number as well, and brings the cursor to it in case it stood on a child that
    // is now gone.
    void collapseRow(size_t row)
    {
        view_->collapseRow(row);
        grid_.Refresh();
        grid_.setGridCursor(row, kiv::SelectEventMode::notify);
    }

    // Only a row without children passes the event on; a toggled one ends it here, so the grid's
    // own click handling does not run on top.
    void toggleRow(size_t row, wxEvent& event)
    {
        switch (view_->getRowState(row))
        {
            case TreeView::RowState::expanded: collapseRow(row); break;
            case TreeView::RowState::reduced: expandRow(row); break;
            case TreeView::RowState::empty: event.Skip(); break;
        }
    }

    void onMouseDown(kiv::GridClickEvent& event)
    {
        // The row is negative for a click below the last one and must be ruled out before the cast
        // to an unsigned type. The hit zone goes by depth alone, so it can also report an expander
        // on a row that has none; toggleRow then skips the event.
        if (event.row_ >= 0 && static_cast<TreeHoverArea>(event.hoverArea_) == TreeHoverArea::node)
            toggleRow(static_cast<size_t>(event.row_), event);
        else
            event.Skip();
    }

    void onMouseDoubleClick(kiv::GridClickEvent& event)
    {
        // The hover area is not asked, so the name works as well as the expander.
        if (event.row_ >= 0)
            toggleRow(static_cast<size_t>(event.row_), event);
        else
            event.Skip();
    }

    void onKey(wxKeyEvent& event)
    {
        // Ctrl and Shift are passed as one flag, because either of them leaves the arrow keys to
        // the grid. The layout direction is read on each key, so a change takes effect at once.
        const TreeKeyAction action = getTreeKeyAction(*view_, grid_.getGridCursor(), event.GetKeyCode(),
                                                      event.ControlDown() || event.ShiftDown(), grid_.GetLayoutDirection() == wxLayout_RightToLeft);
        switch (action.kind)
        {
            case TreeKeyAction::Kind::skip: event.Skip(); break;
            // Not calling Skip is what swallows the key: the grid does not act on it either.
            case TreeKeyAction::Kind::consume: break;
            case TreeKeyAction::Kind::expand: expandRow(action.row); break;
            case TreeKeyAction::Kind::collapse: collapseRow(action.row); break;
            case TreeKeyAction::Kind::moveCursor: grid_.setGridCursor(action.row, kiv::SelectEventMode::notify); break;
        }
    }

    void onGridLabelClick(kiv::GridLabelClickEvent& event)
    {
        // A click beside the last label belongs to no column.
        if (event.colType_ == kiv::ColumnType::none)
            return;
        view_->setSortOrder(getSortOrderAfterLabelClick(view_->getSortOrder(), static_cast<ColumnTypeTree>(event.colType_)));
        grid_.Refresh();
        // The selection goes by row number, and after sorting those numbers stand for other
        // folders, so it is cleared.
        grid_.selectRange(0, grid_.getRowCount(), false);
    }

    void onGridLabelContext(kiv::GridLabelClickEvent& event)
    {
        kiv::ContextMenu menu;
        menu.addCheckItem(kiv::translate(L"Percentage"), [this] { setPercentBarsShown(!percentBarsShown_); }, percentBarsShown_);
        // The entries come from the grid's current layout, so they follow the order and visibility
        // the user has set.
        for (const TreeLabelMenuColumn& column : getTreeLabelMenuColumns(grid_.getColumnConfig()))
            menu.addCheckItem(getColumnLabel(column.type),
                              [this, type = column.type] {
                                  // The layout is read again when the entry is chosen. An empty
                                  // result means the column cannot be toggled, and the layout
                                  // stays.
                                  if (auto config = toggleTreeColumn(grid_.getColumnConfig(), type))
                                      grid_.setColumnConfig(*config);
                              },
                              column.checked, column.enabled);
        menu.addSeparator();
        menu.addItem(kiv::translate(L"&Default"),
                     [this] {
                         // Resets the bars along with the columns; the sort order is left as it
                         // is.
                         setPercentBarsShown(true);
                         grid_.setColumnConfig(getTreeGridDefaultColumns());
                     },
                     kiv::loadImage("reset_sicon"));
        menu.popup(grid_, wxPoint(event.mousePos_.x, grid_.getCellArea().GetPosition().y)); // just below the labels
    }

    // Starts as an empty view, not null, so the grid can ask for rows before any data is set.
    std::shared_ptr<TreeView> view_ = std::make_shared<TreeView>();
    TreeCellMetrics metrics_;
    wxImage fileIcon_;
    wxImage folderIcon_;
    wxImage pairIcon_;
    wxColour hoverFrameColour_;
    kiv::Grid& grid_;
    // The same default that isPercentBarShown reports for a grid without the tree.
    bool percentBarsShown_ = true;
};
}

std::vector<kiv::ColumnAttribute> getTreeGridDefaultColumns()
{
    std::vector<kiv::ColumnAttribute> columns;
    // The configuration has its own column type, so each entry is converted and keeps its place in
    // the order.
    for (const ColAttribTree& attr : getOverviewDefaultColAttribs())
        columns.push_back({toColumn(attr.type), attr.offset, attr.stretch, attr.visible});
    return columns;
}

namespace treegrid
{
void init(kiv::Grid& grid)
{
    // Comes before the columns are set, because their labels and cells are provided by this
    // object.
    grid.setDataSource(std::make_shared<GridDataTree>(grid));
    grid.setRowLabelVisible(false);
    grid.updateWindowSizes();

    wxClientDC dc(&grid);
    // The height is measured in the font the grid uses, which may differ from the one a new device
    // context starts with.
    dc.SetFont(grid.GetFont());
    // Whichever needs more room wins. With text 17 high and icons of 16 at scale 1, the row is 16
    // + 2 = 18; the 1 keeps the height positive.
    grid.setRowHeight(std::max({1, dc.GetCharHeight(), IconBuffer::getPixelSize(IconSize::small) + kiv::dipToPixels(2)}));
    grid.setColumnConfig(getTreeGridDefaultColumns());
    grid.updateWindowSizes();
    grid.Refresh();
}

void setData(kiv::Grid& grid, const FolderComparison& folderCmp)
{
    auto& data = getGridData<GridDataTree>(grid, "treegrid");
    // Read before the view is replaced, so the user's sorting outlives a new comparison. Expansion
    // and filter are not carried over, and nothing is repainted here.
    const TreeView::SortOrder sortOrder = data.view().getSortOrder();
    data.setView(std::make_shared<TreeView>()); // the old view goes before the new one is built
    data.setView(std::make_shared<TreeView>(folderCmp, sortOrder));
}

// Throws on a grid without the tree. The reference is good only until the next setData.
TreeView& getDataTree(kiv::Grid& grid)
{
    return getGridData<GridDataTree>(grid, "treegrid").view();
}

void setPercentBarShown(kiv::Grid& grid, bool shown)
{
    // A grid without the tree is left alone, so this can be called before init.
    if (auto* data = findGridData<GridDataTree>(grid))
        data->setPercentBarsShown(shown);
}

bool isPercentBarShown(const kiv::Grid& grid)
{
    const auto* data = findGridData<GridDataTree>(grid);
    return data ? data->percentBarsShown() : true;
}
}
}
