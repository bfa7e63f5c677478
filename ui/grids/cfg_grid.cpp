/*
 * Draws the grid of configurations and handles the clicks on its log links. GridDataCfg sits
 * between a ConfigView and kiv::Grid: the grid asks it for texts, sizes, hover areas and painting,
 * and mouse events come back to it. The hover area ties the two directions together, as it decides
 * both what a cell paints and whether a click opens the log. The functions in cfggrid reach this
 * object through the grid's data source, so init has to run before the others. Rows, sort order
 * and the overdue limit live in that one object, and a change to them shows only after a refresh.
 */
#include "ui/grids/cfg_grid.h"

#include "ui/grids/cell_drawing.h"
#include "ui/grids/grid_data_lookup.h"
#include "ui/view/visible_control_chars.h"
#include "afs/native/native.h"
#include "base/config/dpi_layout.h"
#include "kiv/dpi_scale.h"
#include "kiv/file_error.h"
#include "kiv/i18n.h"
#include "kiv/shell_execute.h"
#include "wx+/color_theme.h"
#include "wx+/color_tools.h"
#include "wx+/drawing.h"
#include "wx+/grid_render.h"
#include "wx+/image_resources.h"
#include "wx+/popup_dialog.h"

#include <wx/dcclient.h>

#include <set>

namespace mrq
{
namespace
{
// The grid knows its columns by a bare id; this cast and the casts back to ColumnTypeCfg rely on
// the numeric value being kept.
kiv::ColumnType toColumn(ColumnTypeCfg type) { return static_cast<kiv::ColumnType>(type); }
wxColour toColour(const RgbColor& c) { return wxColour(c.red, c.green, c.blue); }

// An empty result means that there is nothing to open: the entry is the last-run configuration or
// its log has no native path. Hover and click both go by this answer, so a cell that looks like a
// link is one.
PathString getLocalLogPath(const ConfigView::Details& details)
{
    return details.isLastRunCfg ? PathString() : getNativeItemPath(details.cfgItem.logFilePath);
}

// Data source, painter and event handler of the grid in one. Everything is computed from the view
// at the moment of the call, so there is no cached cell that could go stale.
class GridDataCfg : public wxEvtHandler, public kiv::GridData
{
public:
    explicit GridDataCfg(kiv::Grid& grid) : grid_(grid)
    {
        // Bound with this object as the sink: the bindings end with it.
        grid.Bind(kiv::GRID_EVT_MOUSE_LEFT_DOWN, &GridDataCfg::onMouseLeft, this);
        grid.Bind(kiv::GRID_EVT_MOUSE_LEFT_DCLICK, &GridDataCfg::onMouseLeftDouble, this);
    }

    ConfigView& view() { return view_; }
    int syncOverdueDays() const { return syncOverdueDays_; }
    void setSyncOverdueDays(int days) { syncOverdueDays_ = days; }

    size_t getRowCount() const override { return view_.getRowCount(); }

    std::wstring getValue(size_t row, kiv::ColumnType colType) const override
    {
        const ConfigView::Details* details = view_.getRow(row);
        // The current time goes in with each call, so a text that depends on it is up to date at
        // every repaint. A null row gives an empty text.
        return details ? getCfgCellText(*details, static_cast<ColumnTypeCfg>(colType), std::time(nullptr)) : std::wstring();
    }

    void renderRowBackground(wxDC& dc, const wxRect& rect, size_t, bool, bool selected, kiv::HoverArea) override
    {
        // Only the selection is painted here; the name's own colour follows in renderNameCell and
        // so lies on top of it.
        if (selected)
            kiv::clearArea(dc, rect, kiv::getSysColor(wxSYS_COLOUR_HIGHLIGHT));
    }

    void renderCell(wxDC& dc, const wxRect& rect, size_t row, kiv::ColumnType colType, bool enabled, bool selected,
                    kiv::HoverArea rowHover) override
    {
        // The device context serves further cells after this one, and both the overdue colour and
        // renderNameCell change its text colour, so it is saved here and put back at the end.
        const wxColour textColourBefore = dc.GetTextForeground();
        if (selected)
            dc.SetTextForeground(kiv::getSysColor(wxSYS_COLOUR_HIGHLIGHTTEXT));
        if (const ConfigView::Details* details = view_.getRow(row))
            switch (static_cast<ColumnTypeCfg>(colType))
            {
                case ColumnTypeCfg::name: renderNameCell(dc, rect, *details, enabled, selected, rowHover); break;
                case ColumnTypeCfg::lastSync:
                    if (isSyncOverdue(*details, syncOverdueDays_, std::time(nullptr)))
                        dc.SetTextForeground(getOverdueTextColour(kiv::getSysColor(wxSYS_COLOUR_WINDOW)));
                    kiv::drawCellText(dc, rect, getValue(row, colType), wxALIGN_CENTER);
                    break;
                case ColumnTypeCfg::lastLog: renderLogCell(dc, rect, *details, enabled, rowHover); break;
            }
        dc.SetTextForeground(textColourBefore);
    }

    int getBestSize(wxDC& dc, size_t row, kiv::ColumnType colType) override
    {
        switch (static_cast<ColumnTypeCfg>(colType))
        {
            case ColumnTypeCfg::name:
                // Mirrors the layout of renderNameCell: a gap, the 16 wide icon, a gap, the text
                // and a closing gap. At 100% scaling a text of 100 pixels needs 100 + 16 + 3 * 4 =
                // 128. The text is measured with its control characters made visible, as it is
                // drawn.
                return dc.GetTextExtent(showControlChars(getValue(row, colType))).GetWidth() + kiv::dipToPixels(16) + 3 * kiv::dipToPixels(4);
            case ColumnTypeCfg::lastSync: return dc.GetTextExtent(getValue(row, colType)).GetWidth() + 2 * kiv::dipToPixels(4);
            case ColumnTypeCfg::lastLog: return kiv::dipToPixels(16);
        }
        return 0;
    }

    // Only a log that can be opened gives the link area. Every other cell of a row gives noLink,
    // which makes the name cell draw its frame, so the frame appears wherever the mouse is in the
    // row except on a link.
    kiv::HoverArea getMouseHover(wxDC&, size_t row, kiv::ColumnType colType, int, int) override
    {
        const ConfigView::Details* details = view_.getRow(row);
        if (!details)
            return kiv::HoverArea::none;
        if (static_cast<ColumnTypeCfg>(colType) == ColumnTypeCfg::lastLog && !getLocalLogPath(*details).empty())
            return static_cast<kiv::HoverArea>(HoverAreaCfg::link);
        return static_cast<kiv::HoverArea>(HoverAreaCfg::noLink);
    }

    std::wstring getToolTip(kiv::ColumnType colType) const override
    {
        // The log column shows a picture in place of its label, so it is the one header that needs
        // its name as a tooltip.
        return static_cast<ColumnTypeCfg>(colType) == ColumnTypeCfg::lastLog ? getColumnLabel(colType) : std::wstring();
    }

    std::wstring getToolTip(size_t row, kiv::ColumnType colType, kiv::HoverArea) override
    {
        const ConfigView::Details* details = view_.getRow(row);
        if (!details)
            return {};
        const bool logIsLocal = !getNativeItemPath(details->cfgItem.logFilePath).empty();
        return showControlCharsInLines(getCfgToolTip(*details, static_cast<ColumnTypeCfg>(colType), logIsLocal));
    }

    // The text and background pairs of a row as it is painted without selection. The rules repeat
    // those of renderCell and renderNameCell: a colour changed there has to change here too.
    std::vector<std::pair<wxColour, wxColour>> getTextColours(size_t row) const override
    {
        const ConfigView::Details* details = view_.getRow(row);
        if (!details)
            return {};
        const wxColour window = kiv::getSysColor(wxSYS_COLOUR_WINDOW);
        const wxColour windowText = kiv::getSysColor(wxSYS_COLOUR_WINDOWTEXT);
        std::vector<std::pair<wxColour, wxColour>> pairs{{windowText, window}};
        // A preview goes before the stored colour: with red stored and blue previewed, only the
        // blue pair is listed. Both branches are lvalues of the same type, so the reference binds
        // to the entry itself without a copy.
        if (const std::optional<RgbColor>& colour = details->backColorPreview ? details->backColorPreview : details->cfgItem.backColor)
        {
            const NameCellColours colours = getNameCellColours(toColour(*colour), windowText, kiv::isDarkAppearance());
            pairs.emplace_back(colours.text, colours.back);
        }
        if (isSyncOverdue(*details, syncOverdueDays_, std::time(nullptr)))
            pairs.emplace_back(getOverdueTextColour(window), window);
        return pairs;
    }

    // The icons of a row, each with the background it is painted on, in their enabled form. Like
    // getTextColours it has to follow the painting code.
    std::vector<PictureOnColour> getPictures(size_t row) const override
    {
        const ConfigView::Details* details = view_.getRow(row);
        if (!details)
            return {};
        const wxColour window = kiv::getSysColor(wxSYS_COLOUR_WINDOW);
        // Without a colour of its own the name cell lies on the window colour, so that is the
        // starting value.
        wxColour nameBack = window;
        if (const std::optional<RgbColor>& colour = details->backColorPreview ? details->backColorPreview : details->cfgItem.backColor)
            nameBack = getNameCellColours(toColour(*colour), kiv::getSysColor(wxSYS_COLOUR_WINDOWTEXT), kiv::isDarkAppearance()).back;
        std::vector<PictureOnColour> pictures;
        const auto add = [&](const char* name, const wxColour& back) { pictures.push_back({name, iconOf(name, true), back}); };
        if (const char* icon = typeIconName(*details))
            add(icon, nameBack);
        if (!details->notes.empty()) // where the name's colour fades into the window's
            for (const wxColour& back : {nameBack, window})
                add("notes", back);
        // The log column has no colour of its own, so the window's is the background.
        if (const char* icon = logIconName(*details))
            add(icon, window);
        return pictures;
    }

    std::wstring getColumnLabel(kiv::ColumnType colType) const override
    {
        switch (static_cast<ColumnTypeCfg>(colType))
        {
            case ColumnTypeCfg::name: return kiv::translate(L"Name");
            case ColumnTypeCfg::lastSync: return kiv::translate(L"Last sync");
            case ColumnTypeCfg::lastLog: return kiv::translate(L"Log");
        }
        return {};
    }

    void renderColumnLabel(wxDC& dc, const wxRect& rect, kiv::ColumnType colType, bool enabled, bool highlighted) override
    {
        const wxRect inner = kiv::drawColumnLabelBackground(dc, rect, highlighted);
        const ConfigView::SortDirection sort = view_.getSortDirection();
        // Stays invalid unless this is the column sorted by; IsOk() below serves as that test.
        wxImage sortMarker;
        if (toColumn(sort.column) == colType)
            sortMarker = imageForGrid(kiv::loadImage(sort.ascending ? "sort_ascending" : "sort_descending"), enabled);

        if (static_cast<ColumnTypeCfg>(colType) == ColumnTypeCfg::lastLog)
        {
            const wxImage logImage = imageForGrid(kiv::loadImage("log_file"), enabled);
            kiv::drawImageAligned(dc, logImage, inner, wxALIGN_CENTER);
            if (sortMarker.IsOk())
            {
                // The right edge of the centred picture, so the marker stands directly beside it.
                // With inner.x 0, a width of 60 and a picture of 16, x is (60 + 16) / 2 = 38: the
                // picture covers 22 to 37 and 22 pixels remain for the marker. Without a picture x
                // is the middle.
                const int x = inner.x + (inner.width + (logImage.IsOk() ? logImage.GetWidth() : 0)) / 2;
                kiv::drawImageAligned(dc, sortMarker, wxRect(x, inner.y, inner.GetRight() + 1 - x, inner.height),
                                 wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
            }
            return;
        }
        const int indent = kiv::dipToPixels(4);
        // The indent is taken off on both sides, hence twice from the width.
        kiv::drawColumnLabelText(dc, wxRect(inner.x + indent, inner.y, inner.width - 2 * indent, inner.height), getColumnLabel(colType),
                                 enabled);
        // Drawn after the text, so the marker stays visible where the two meet.
        if (sortMarker.IsOk())
            kiv::drawImageAligned(dc, sortMarker, inner, wxALIGN_CENTER_HORIZONTAL | wxALIGN_TOP);
    }

private:
    static wxImage iconOf(const char* name, bool enabled) { return imageForGrid(kiv::loadImage(name, kiv::dipToPixels(16)), enabled); }

    static const char* typeIconName(const ConfigView::Details& details)
    {
        // Other types have no icon. The name still starts at the same offset, so the names stay in
        // line.
        return details.cfgType == CfgFileType::gui ? "start_sync" : details.cfgType == CfgFileType::batch ? "cfg_batch" : nullptr;
    }

    // None where the last run left no log to show.
    static const char* logIconName(const ConfigView::Details& details)
    {
        // Tested before the result, which then counts only for an entry that has a log.
        if (details.isLastRunCfg || !hasLogFile(details))
            return nullptr;
        switch (details.cfgItem.logResult)
        {
            case SyncResult::finishedSuccess: return "msg_success";
            case SyncResult::finishedWarning: return "msg_warning";
            // An aborted run shares the error picture.
            case SyncResult::finishedError:
            case SyncResult::aborted: return "msg_error";
        }
        return nullptr;
    }

    // Paints from back to front: the colour, the hover frame, the type icon, the notes icon and
    // last the name. The order matters, since each step may cover the one before.
    void renderNameCell(wxDC& dc, const wxRect& rect, const ConfigView::Details& details, bool enabled, bool selected,
                        kiv::HoverArea rowHover)
    {
        const std::optional<RgbColor>& colour = details.backColorPreview ? details.backColorPreview : details.cfgItem.backColor;
        if (colour)
        {
            const NameCellColours colours = getNameCellColours(toColour(*colour), kiv::getSysColor(wxSYS_COLOUR_WINDOWTEXT),
                                                               kiv::isDarkAppearance());
            const wxColour& back = colours.back;
            // A preview is painted in full even on a selected row, where the highlight would
            // otherwise hide most of it. A stored colour shrinks to a bar on the left there.
            if (!selected || details.backColorPreview)
            {
                // Two thirds are solid and the rest fades into the window colour: a cell 90 wide
                // gives 60 solid and 30 of gradient. A cell only 1 wide gives 0, which the next
                // test keeps away from clearArea.
                const int width = 2 * rect.width / 3;
                if (width > 0 && rect.height > 0)
                    kiv::clearArea(dc, wxRect(rect.x, rect.y, width, rect.height), back);
                // Replaces the text colour set by renderCell, which also restores it afterwards.
                dc.SetTextForeground(colours.text);
                dc.GradientFillLinear(wxRect(rect.x + width, rect.y, rect.width - width, rect.height), back,
                                      kiv::getSysColor(wxSYS_COLOUR_WINDOW), wxEAST);
            }
            else
            {
                // The bar covers the icon's width plus one gap, and a second gap fades into the
                // highlight. The text colour is left alone here, as the name lies mainly on the
                // highlight.
                const int gap = kiv::getCellGap();
                const int bar = kiv::dipToPixels(16) + gap;
                kiv::clearArea(dc, wxRect(rect.x, rect.y, bar, rect.height), back);
                dc.GradientFillLinear(wxRect(rect.x + bar, rect.y, gap, rect.height), back, kiv::getSysColor(wxSYS_COLOUR_HIGHLIGHT), wxEAST);
            }
        }
        if (!selected && rowHover == static_cast<kiv::HoverArea>(HoverAreaCfg::noLink))
            kiv::drawRectangleBorder(dc, rect, kiv::getSysColor(wxSYS_COLOUR_HIGHLIGHT), kiv::dipToPixels(1),
                                     wxLEFT | wxRIGHT | wxTOP | wxBOTTOM);

        const int dip4 = kiv::dipToPixels(4);
        const int dip16 = kiv::dipToPixels(16);
        if (const char* icon = typeIconName(details))
            kiv::drawImageAligned(dc, iconOf(icon, enabled), wxRect(rect.x + dip4, rect.y, rect.width - dip4, rect.height),
                             wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);

        // The text starts after gap, icon and gap, 4 + 16 + 4 = 24 pixels at 100% scaling.
        // GetRight() is the last pixel inside the rectangle, hence the + 1: a cell from 0 with
        // width 200 leaves a text width of 200 - 24 = 176.
        wxRect textRect(rect.x + dip4 + dip16 + dip4, rect.y, 0, rect.height);
        textRect.width = rect.GetRight() + 1 - textRect.x;
        if (!details.notes.empty())
        {
            // Makes room before the text is drawn, so a long name cannot run under the notes icon.
            // If the cell gap were 4, the 176 from above would become 156: text from 24 to 179,
            // icon from 180 to 195, and the gap at the right edge.
            textRect.width -= kiv::getCellGap() + dip16;
            kiv::drawImageAligned(dc, iconOf("notes", enabled), wxRect(textRect.GetRight() + 1, rect.y, dip16, rect.height),
                             wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
        }
        kiv::drawCellText(dc, textRect, showControlChars(getCfgCellText(details, ColumnTypeCfg::name, 0)),
                          wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    }

    void renderLogCell(wxDC& dc, const wxRect& rect, const ConfigView::Details& details, bool enabled, kiv::HoverArea rowHover)
    {
        if (details.isLastRunCfg || !hasLogFile(details))
            return;
        if (const char* icon = logIconName(details))
            kiv::drawImageAligned(dc, iconOf(icon, enabled), rect, wxALIGN_CENTER);
        // Drawn over the result icon while the mouse is on it, so it has to come second.
        if (rowHover == static_cast<kiv::HoverArea>(HoverAreaCfg::link))
            kiv::drawImageAligned(dc, kiv::loadImage("file_link_16"), rect, wxALIGN_CENTER);
    }

    // The row is checked on both sides before it is used as an index, the sign first because of
    // the cast to size_t. onMouseLeft dereferences the row on the strength of this test.
    bool isLinkClick(const kiv::GridClickEvent& event) const
    {
        return event.row_ >= 0 && static_cast<size_t>(event.row_) < view_.getRowCount() &&
               event.hoverArea_ == static_cast<kiv::HoverArea>(HoverAreaCfg::link);
    }

    void onMouseLeft(kiv::GridClickEvent& event)
    {
        if (!isLinkClick(event))
        {
            // Passes the event on to further handlers. A click on a link is not skipped and so
            // ends here.
            event.Skip();
            return;
        }
        // Looked up anew at the click and not remembered from the hover; if the entry has no local
        // log by then, nothing happens.
        const PathString logPath = getLocalLogPath(*view_.getRow(static_cast<size_t>(event.row_)));
        if (logPath.empty())
            return;
        try
        {
            kiv::openWithDefaultApp(logPath); // an argument vector: the path reaches the opener unchanged
        }
        catch (const kiv::FileError& e)
        {
            kiv::showNotificationDialog(&grid_, kiv::DialogInfoType::error, kiv::PopupDialogCfg().setDetailText(e.toString()));
        }
    }

    // A double click on a link is not a request to open the configuration.
    void onMouseLeftDouble(kiv::GridClickEvent& event)
    {
        if (!isLinkClick(event))
            event.Skip();
    }

    // A plain reference, since the grid is the one that receives this object as its data source in
    // init; the grid has to outlive its use here.
    kiv::Grid& grid_;
    ConfigView view_;
    int syncOverdueDays_ = 0;
};
}

// Compares the background against white and against black and takes the stronger contrast; a tie
// goes to black. On a white background the first ratio compares 1.0 with itself, the lowest there
// is, so the text becomes black.
wxColour getContrastingTextColour(const wxColour& background)
{
    const double lum = kiv::relativeLuminance(background);
    const double ratioWhite = kiv::contrastRatio(1.0, lum);
    const double ratioBlack = kiv::contrastRatio(lum, 0.0);
    return ratioWhite > ratioBlack ? *wxWHITE : *wxBLACK;
}

// In light mode the chosen colour stays and the text adapts to it. In dark mode it is the other
// way round: the text keeps the window's colour and the background is shifted until it is
// readable.
NameCellColours getNameCellColours(const wxColour& chosen, const wxColour& windowText, bool dark)
{
    if (!dark)
        return {chosen, getContrastingTextColour(chosen)};
    return {kiv::enhanceContrast(chosen, windowText, 4.6), windowText}; // 4.5 after the rounding to 8 bits
}

wxColour getOverdueTextColour(const wxColour& background)
{
    // Starts from pure red and adjusts it only for contrast with the given background, so the
    // result differs between light and dark windows.
    return kiv::enhanceContrast(wxColour(255, 0, 0), background, 4.6); // 4.5 after the rounding to 8 bits
}

std::vector<kiv::ColumnAttribute> getCfgGridDefaultColumns()
{
    std::vector<kiv::ColumnAttribute> columns;
    for (const ColAttribCfg& attr : getCfgGridDefaultColAttribs())
        columns.push_back({toColumn(attr.type), attr.offset, attr.stretch, attr.visible});
    return columns;
}

namespace cfggrid
{
void init(kiv::Grid& grid)
{
    // Comes first, as every other function here fetches this object from the grid.
    grid.setDataSource(std::make_shared<GridDataCfg>(grid));
    wxClientDC dc(&grid.getCellArea());
    // The font is set by hand so that the character height is that of the cells.
    dc.SetFont(grid.getCellArea().GetFont());
    // The taller of text and icon plus one pixel: at 100% scaling a character height of 18 gives
    // 19, one of 13 gives 16 + 1 = 17. The header gets 2 more.
    const int rowHeight = std::max(1, std::max(dc.GetCharHeight(), kiv::dipToPixels(16)) + kiv::dipToPixels(1));
    grid.setRowHeight(rowHeight);
    grid.setColumnLabelHeight(std::max(0, rowHeight + kiv::dipToPixels(2)));
    grid.setColumnConfig(getCfgGridDefaultColumns());
    grid.Refresh();
}

// The reference points into the grid's data source and is valid only as long as that stays in
// place. Whoever changes rows through it has to refresh the grid.
ConfigView& getDataView(kiv::Grid& grid)
{
    return getGridData<GridDataCfg>(grid, "cfggrid").view();
}

void addAndSelect(kiv::Grid& grid, const std::vector<PathString>& filePaths, bool scrollToSelection)
{
    ConfigView& view = getDataView(grid);
    view.addCfgFiles(filePaths);
    // Sorting has to precede the search below, because the row numbers collected there are used
    // for the selection.
    view.sortRows();
    grid.Refresh();

    const std::set<PathString> wanted(filePaths.begin(), filePaths.end());
    std::vector<size_t> rows;
    // Goes through all rows, not just new ones, so files that were listed before are selected as
    // well.
    for (size_t row = 0; row < view.getRowCount(); ++row)
        if (wanted.contains(view.getRow(row)->cfgItem.cfgFilePath))
            rows.push_back(row);

    // The rows were collected in ascending order, so the front one is the topmost match.
    if (scrollToSelection && !rows.empty())
        grid.makeRowVisible(rows.front());
    // The old selection is dropped and the new one built in silent mode, so a caller that depends
    // on the selection has to update itself afterwards.
    grid.clearSelection(kiv::SelectEventMode::silent);
    for (size_t row : rows)
        grid.selectRange(row, row + 1, true, std::nullopt, kiv::SelectEventMode::silent);
}

int getSyncOverdueDays(kiv::Grid& grid)
{
    return getGridData<GridDataCfg>(grid, "cfggrid").syncOverdueDays();
}

void setSyncOverdueDays(kiv::Grid& grid, int syncOverdueDays)
{
    getGridData<GridDataCfg>(grid, "cfggrid").setSyncOverdueDays(syncOverdueDays);
    // Whether an entry is overdue is decided while painting, so a repaint is all that a new limit
    // needs.
    grid.Refresh();
}
}
}
