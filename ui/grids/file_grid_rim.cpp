/*
 * Turns rows of the shared file view into text, colours and painted cells for one side grid; the
 * side is a template argument, so left and right run the same code. Plain cell text is built in
 * writeValue, while viewValueParts can split a relative path so that neighbouring rows share its
 * front. renderCell hands the path column to renderPathCell, which paints from getGroupCellLayout;
 * getBestSize and getMouseHover ask for the same layout, so column width, hover areas and painting
 * have to change together. Layout calls share itemNameWidthCache_, which setItemPathForm empties,
 * and renderIcon notes rows still waiting for their own icon in pendingIconRows_.
 */
#include "ui/grids/file_grid_rim.h"

#include "afs/abstract.h"
#include "kiv/dpi_scale.h"
#include "kiv/format_unit.h"
#include "kiv/i18n.h"
#include "kiv/utf.h"
#include "kiv/utf8_to_wide.h"
#include "ui/grids/cell_drawing.h"
#include "ui/view/item_kind.h"
#include "ui/view/visible_control_chars.h"
#include "wx+/color_theme.h"
#include "wx+/color_tools.h"
#include "wx+/drawing.h"
#include "wx+/grid_render.h"
#include "wx+/image_resources.h"

#include <wx/app.h>
#include <wx/dcclient.h>

namespace mrq
{
namespace
{
constexpr kiv::ColumnType asColumn(ColumnTypeRim c)
{
    return static_cast<kiv::ColumnType>(c);
}

// Without an application object the answer is left-to-right. The constructor builds its separator
// strings from this answer once, whereas renderCell asks again for each text cell.
bool isRightToLeft()
{
    return wxTheApp && wxTheApp->GetLayoutDirection() == wxLayout_RightToLeft;
}

// An invisible character with a strong direction. Put before a slash, which has none of its own,
// it keeps the slash in reading order between path parts of mixed scripts.
std::wstring directionMark()
{
    return isRightToLeft() ? L"\u200F" : L"\u200E";
}

std::wstring toWide(const kiv::PathString& text)
{
    return kiv::utfConvert<std::wstring>(text);
}

// Builds the whole path as a new string, which is good enough for a tooltip; cell text goes
// through getRelativePathParts instead.
template <SelectSide side>
std::wstring getRelativePath(const PathInformation& item)
{
    return toWide(item.getRelativePath<side>());
}

// A row may stand for an item that only the other side has, so this is tested before a size, date
// or path of this side is shown.
template <SelectSide side>
bool existsHere(const FileSystemObject& item)
{
    return !item.isEmpty<side>();
}

// The item's relative path as getRelativePath puts it together: a file's or link's parent path and name,
// with a separator between them unless the parent path ends with one; a folder's own path, with no name.
struct RelativePathParts
{
    // Both fields are views and own no text: the strings behind them must outlive the parts. The
    // callers use them up within the same function.
    std::string_view parentPath;
    std::string_view name;

    // Both parts are there: the text up to the name ends with a separator.
    bool hasBoth() const { return !parentPath.empty() && !name.empty(); }
    // hasBoth comes first because back() on an empty view is undefined. Parent "docs" with name
    // "a.txt" needs a separator; an empty parent path with the same name gets none.
    bool addsSeparator() const { return hasBoth() && parentPath.back() != kiv::FILE_NAME_SEPARATOR; }
};

// A folder leaves name empty, so hasBoth is false for it and viewValueParts then treats its path
// as one piece.
template <SelectSide side>
RelativePathParts getRelativePathParts(const FileSystemObject& item)
{
    RelativePathParts parts;
    // Takes the base type, so the same lambda serves as both the file and the link callback below.
    const auto belowParent = [&](const FileSystemObject& child) {
        parts = {child.parent().getContainerRelPath<side>().view(), child.getItemName<side>().view()};
    };
    visitFSObject(
        item, [&](const FolderPair& folder) { parts.parentPath = folder.getContainerRelPath<side>().view(); }, belowParent, belowParent);
    return parts;
}

// Appended in place, the parts one after the other, without a path made of them first. UTF-8 decodes
// the same in parts split at a separator as in one piece: an ASCII byte ends every sequence.
void appendParentPath(const RelativePathParts& parts, std::wstring& text)
{
    // Kept as an index, not a pointer, because the resize may move the buffer.
    const size_t start = text.size();
    // Room for the worst case: a UTF-8 sequence never needs more wide characters than it has
    // bytes, and one more is for the separator. "docs" reserves 4 + 1 = 5.
    text.resize(start + parts.parentPath.size() + 1);
    wchar_t* out = kiv::widenUtf8(parts.parentPath, text.data() + start);
    if (parts.addsSeparator())
        *out++ = static_cast<wchar_t>(kiv::FILE_NAME_SEPARATOR);
    // Cuts the unused reserve off again. The pointer arithmetic holds because nothing has resized
    // the string since widenUtf8 got its address.
    text.resize(static_cast<size_t>(out - text.data()));
}

// Adds to whatever text already holds, so both callers clear their string first. For a folder the
// second step adds nothing.
void appendRelativePath(const RelativePathParts& parts, std::wstring& text)
{
    appendParentPath(parts, text);
    kiv::appendUtf8AsWide(parts.name, text);
}

// The extension of the item's name on this side: after the last full stop of what follows the last
// backslash; nothing without one. Found in the UTF-8 name: a full stop or backslash byte is always
// that character.
template <SelectSide side>
void appendExtension(const FileSystemObject& item, std::wstring& text)
{
    // "a.tar.gz" gives "gz", ".profile" gives "profile" and "README" gives nothing.
    std::string_view name = item.getItemName<side>().view();
    // Must come before the search for the full stop: in "v1.2\notes" the stop belongs to the part
    // before the backslash, and the result has to be empty.
    if (const size_t slash = name.rfind('\\'); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    if (const size_t dot = name.rfind('.'); dot != std::string_view::npos)
        kiv::appendUtf8AsWide(name.substr(dot + 1), text);
}

// An item absent here is judged by its name on the other side, which is what the ghost of a file
// yet to be created needs.
template <SelectSide side>
bool hasLinkName(const FileSystemObject& item)
{
    return hasLinkExtension(item.isEmpty<side>() ? item.getItemName<getOtherSide<side>>() : item.getItemName<side>());
}

// What a symbolic link shows in place of a size.
std::wstring symlinkText()
{
    return L"<" + kiv::translate(L"Symlink") + L">";
}

// An invalid image is passed through, as it has no pixels to convert. The three channels weigh the
// same, so pure red, 255, becomes grey 85.
wxImage greyed(const wxImage& image)
{
    return image.IsOk() ? image.ConvertToGreyscale(1.0 / 3, 1.0 / 3, 1.0 / 3) : image;
}

// Draws in the colour while it lives, then gives the DC its text colour back.
class TextColourScope
{
public:
    // The old colour is saved even when no new one is given, so the destructor can restore without
    // a condition.
    TextColourScope(wxDC& dc, std::optional<wxColour> colour) : dc_(dc), previous_(dc.GetTextForeground())
    {
        if (colour)
            dc.SetTextForeground(*colour);
    }
    // Restores the colour found at the start, so scopes may be nested as in renderPathCell, as
    // long as the inner one ends first.
    ~TextColourScope() { dc_.SetTextForeground(previous_); }
    // A copy would restore the colour a second time, at a moment nobody chose.
    TextColourScope(const TextColourScope&) = delete;
    TextColourScope& operator=(const TextColourScope&) = delete;

private:
    wxDC& dc_;
    wxColour previous_;
};
}

// Passed through the painting of a single cell and made afresh in renderCell; nothing in it
// carries over to the next cell.
template <SelectSide side>
struct GridDataRim<side>::CellState
{
    // Its left edge tells renderMarker whether a part of the cell is the leftmost one.
    wxRect cell;
    // Set by renderMarker so that its repeated calls during one cell paint a single mark.
    bool markerDrawn = false;
    // Makes the mark stop short of the separator line under the group's last row.
    bool lastInGroup = false;
    wxColour groupColour;
    wxColour lineColour;
};

// These values are worked out once, from the grid and the theme as they are at construction. The
// hover frame is blue, shifted until it contrasts with the window colour, and the continuation
// arrow has one form per reading direction.
template <SelectSide side>
GridDataRim<side>::GridDataRim(kiv::Grid& grid, const std::shared_ptr<SharedComponents>& sharedComp) :
    GridDataBase(grid, sharedComp),
    spacing_(kiv::dipToPixels(2)),
    colourHoverFrame_(kiv::enhanceContrast(wxColour(0, 0, 255), getWindowColour(), 5.0)),
    charHeight_(grid.GetCharHeight()),
    slashBidi_(directionMark() + L"/"),
    backslashBidi_(directionMark() + L"\\"),
    continuationArrow_(directionMark() + (isRightToLeft() ? L"\u2B8F" : L"\u2935"))
{
}

// Inactive wins over symlink: a link that is switched off is shown like other inactive items and
// loses its link background.
template <SelectSide side>
typename GridDataRim<side>::DisplayType GridDataRim<side>::getObjectDisplayType(const FileSystemObject& item)
{
    if (!item.isActive())
        return DisplayType::inactive;
    return getItemKind(item) == ItemKind::symlink ? DisplayType::symlink : DisplayType::normal;
}

template <SelectSide side>
std::wstring GridDataRim<side>::getValue(size_t row, kiv::ColumnType colType) const
{
    std::wstring text;
    writeValue(row, colType, text);
    return text;
}

// The returned view points into storage, so it is good only until the caller changes or reuses
// that string.
template <SelectSide side>
std::wstring_view GridDataRim<side>::viewValue(size_t row, kiv::ColumnType colType, std::wstring& storage) const
{
    writeValue(row, colType, storage);
    return storage;
}

// Splits a relative path into a head, the parent path with its separator, and a rest, the name.
// When the row's key equals knownHeadKey, headStorage is left as it is, so the caller must pass
// the storage that was filled for that key. A null key means that the whole text is in the rest.
template <SelectSide side>
kiv::GridData::TextParts GridDataRim<side>::viewValueParts(size_t row, kiv::ColumnType colType, const void* knownHeadKey,
                                                           std::wstring& headStorage, std::wstring& restStorage) const
{
    if (static_cast<ColumnTypeRim>(colType) != ColumnTypeRim::path || itemPathFormat_ != ItemPathFormat::relativePath)
        return {nullptr, viewValue(row, colType, restStorage)};
    restStorage.clear();
    const FileSystemObject* item = getDataView().getObject(row);
    if (!item || !existsHere<side>(*item))
        return {nullptr, restStorage};
    // The rows of a folder's files follow each other: their parent path is written once for them all.
    const RelativePathParts parts = getRelativePathParts<side>(*item);
    // A folder, or an item whose parent path is empty, has no head worth sharing and goes into the
    // rest whole.
    if (!parts.hasBoth())
    {
        appendRelativePath(parts, restStorage);
        return {nullptr, restStorage};
    }
    // The parent's address serves purely as an identity. For "a.txt" and then "b.txt" in "docs",
    // the first row writes head and name, the second just its name.
    const void* headKey = &item->parent();
    if (headKey != knownHeadKey)
    {
        headStorage.clear();
        appendParentPath(parts, headStorage);
    }
    kiv::appendUtf8AsWide(parts.name, restStorage);
    return {headKey, restStorage};
}

// Describes what writeValue can put into a size cell besides nothing: digits and signs from the
// formatter, or the link text. A further kind of text in that column has to be added here too.
template <SelectSide side>
std::optional<kiv::GridData::ColumnTextForms> GridDataRim<side>::getColumnTextForms(kiv::ColumnType colType) const
{
    if (static_cast<ColumnTypeRim>(colType) != ColumnTypeRim::size)
        return std::nullopt;
    return ColumnTextForms{numberFormatter_.getCharacters(), {symlinkText()}};
}

// Path, size and extension are declared readable from several threads at once, so writeValue must
// not change members in those cases without a guard. The date case is kept out of this.
template <SelectSide side>
bool GridDataRim<side>::allowsParallelReads(kiv::ColumnType colType) const
{
    return static_cast<ColumnTypeRim>(colType) != ColumnTypeRim::date;
}

// The common source of cell text for getValue, viewValue and, through them, drawing and measuring.
// It clears first, so an empty row, an item absent on this side and a folder's size or date all
// end as empty text instead of the previous row's.
template <SelectSide side>
void GridDataRim<side>::writeValue(size_t row, kiv::ColumnType colType, std::wstring& text) const
{
    text.clear();
    const FileSystemObject* item = getDataView().getObject(row);
    if (!item || !existsHere<side>(*item))
        return;
    switch (static_cast<ColumnTypeRim>(colType))
    {
        case ColumnTypeRim::path:
            switch (itemPathFormat_)
            {
                case ItemPathFormat::itemName:
                    return kiv::appendUtf8AsWide(item->getItemName<side>().view(), text);
                case ItemPathFormat::relativePath:
                    return appendRelativePath(getRelativePathParts<side>(*item), text);
                case ItemPathFormat::fullPath:
                    text = AFS::getDisplayPath(item->getAbstractPath<side>());
                    return;
            }
            // Reached for a format value outside the three cases; the text stays empty.
            return;
        case ColumnTypeRim::size:
        case ColumnTypeRim::date:
        {
            // Size and date share one visit, since both are blank for folders and differ in a
            // single step for files and links.
            const bool size = static_cast<ColumnTypeRim>(colType) == ColumnTypeRim::size;
            visitFSObject(
                *item, [](const FolderPair&) {},
                [&](const FilePair& file) {
                    if (size)
                        numberFormatter_.format(static_cast<int64_t>(file.getFileSize<side>()), text);
                    else
                        kiv::utcToLocalTimeString(file.getLastWriteTime<side>(), text);
                },
                [&](const SymlinkPair& link) {
                    if (size)
                        text = symlinkText();
                    else
                        kiv::utcToLocalTimeString(link.getLastWriteTime<side>(), text);
                });
            return;
        }
        case ColumnTypeRim::extension:
            // Folders are left out, as a name such as "v1.2" would otherwise show "2" as its
            // extension.
            if (getItemKind(*item) != ItemKind::folder)
                appendExtension<side>(*item, text);
            return;
    }
}

template <SelectSide side>
std::wstring GridDataRim<side>::getColumnLabel(kiv::ColumnType colType) const
{
    switch (static_cast<ColumnTypeRim>(colType))
    {
        case ColumnTypeRim::path:
            // The label follows the same itemPathFormat_ as the cell text, so heading and content
            // switch together.
            switch (itemPathFormat_)
            {
                case ItemPathFormat::itemName:
                    return kiv::translate(L"Item name");
                case ItemPathFormat::relativePath:
                    return kiv::translate(L"Relative path");
                case ItemPathFormat::fullPath:
                    return kiv::translate(L"Full path");
            }
            return {};
        case ColumnTypeRim::size:
            return kiv::translate(L"Size");
        case ColumnTypeRim::date:
            return kiv::translate(L"Date");
        case ColumnTypeRim::extension:
            return kiv::translate(L"Extension");
    }
    return {};
}

// No value means "leave the DC's colour alone", which is how TextColourScope takes it. Selection
// is tested first, so a selected inactive item gets the selection's text colour; an item absent on
// this side gets none of its own.
template <SelectSide side>
std::optional<wxColour> GridDataRim<side>::getItemTextColour(const FileSystemObject& item, bool drawnSelected)
{
    if (drawnSelected)
        return kiv::getSelectionColours().text;
    if (existsHere<side>(item))
        switch (getObjectDisplayType(item))
        {
            case DisplayType::inactive:
                return getColourInactiveText();
            case DisplayType::symlink: // the window's text reads on the link's amber in both themes
            case DisplayType::normal:
                break;
        }
    return std::nullopt;
}

// Lists pairs of text colour first, background second, as the row can show them: four for a plain
// row, and 2 x 2 more when it is marked, so eight. It has to be kept in step with the colours used
// in renderPathCell and getRowBackgroundColour.
template <SelectSide side>
std::vector<std::pair<wxColour, wxColour>> GridDataRim<side>::getTextColours(size_t row) const
{
    const FileView::GroupInfo group = getDataView().getGroupInfo(row);
    if (!group.fsObj)
        return {};
    // Stands in where getItemTextColour gives no value and the DC's own colour would be used.
    const wxColour windowText = kiv::getSysColor(wxSYS_COLOUR_WINDOWTEXT);
    const wxColour itemText = getItemTextColour(*group.fsObj, false).value_or(windowText);
    const kiv::SelectionColours selection = kiv::getSelectionColours();
    std::vector<std::pair<wxColour, wxColour>> pairs{{itemText, getRowBackgroundColour(row)},
                                                     {windowText, getGroupColour(group.groupIdx)},
                                                     {selection.text, selection.start},
                                                     {selection.text, selection.end}};
    if (isMarked(*group.fsObj)) // the mark lies under the start of a name when no file pictures come first
        for (const wxColour& text : {itemText, windowText})
            for (const wxColour& mark : {selection.start, selection.end})
                pairs.emplace_back(text, mark);
    return pairs;
}

template <SelectSide side>
void GridDataRim<side>::renderColumnLabel(wxDC& dc, const wxRect& rect, kiv::ColumnType colType, bool enabled, bool highlighted)
{
    const wxRect inner = kiv::drawColumnLabelBackground(dc, rect, highlighted);
    wxRect textRect = inner;
    // Moving the left edge and narrowing by the same gap leaves the right edge in place.
    textRect.x += kiv::getCellGap();
    textRect.width -= kiv::getCellGap();
    kiv::drawColumnLabelText(dc, textRect, getColumnLabel(colType), enabled);

    const std::optional<bool> ascending = getSortMarker(colType);
    if (!ascending)
        return;
    wxImage marker = kiv::loadImage(*ascending ? "sort_ascending" : "sort_descending");
    if (!enabled)
        marker = imageForGrid(marker, false);
    // Centred in the whole label, not in textRect, so the text's gap does not push it aside.
    kiv::drawImageAligned(dc, marker, inner, wxALIGN_CENTER_HORIZONTAL);
}

// Order of choice: inactive, then link, then the group's colour. An item absent on this side takes
// the group's colour even if it is inactive.
template <SelectSide side>
wxColour GridDataRim<side>::getRowBackgroundColour(size_t row) const
{
    const FileView::GroupInfo group = getDataView().getGroupInfo(row);
    if (group.fsObj && existsHere<side>(*group.fsObj))
        switch (getObjectDisplayType(*group.fsObj))
        {
            case DisplayType::inactive:
                return getColourInactiveBack();
            case DisplayType::symlink:
                return toColour(getColourSymlinkBack(kiv::isDarkAppearance()));
            case DisplayType::normal:
                break;
        }
    return getGroupColour(group.groupIdx);
}

template <SelectSide side>
void GridDataRim<side>::renderRowBackground(wxDC& dc, const wxRect& rect, size_t row, bool enabled, bool selected, kiv::HoverArea rowHover)
{
    // Both flags are needed: in a disabled grid a selected row is painted like any other. The same
    // pair of flags is tested in the cell painting below, which leaves its own fills out when this
    // background is there.
    if (enabled && selected)
        return GridData::renderRowBackground(dc, rect, row, enabled, selected, rowHover);
    const wxColour colour = getRowBackgroundColour(row);
    // A row in the plain window colour is not filled, so it relies on the area already having that
    // colour.
    if (colour != getWindowColour())
        kiv::clearArea(dc, rect, colour);
}

// The column is ignored: a row gives the same tip across its width, except over the group name.
template <SelectSide side>
std::wstring GridDataRim<side>::getToolTip(size_t row, kiv::ColumnType, kiv::HoverArea rowHover)
{
    const FileView::GroupInfo group = getDataView().getGroupInfo(row);
    // Over the group name the tip is about the group's folder, elsewhere about the row's own item.
    // A group without a folder gives no tip there.
    const FileSystemObject* subject = rowHover == static_cast<kiv::HoverArea>(RimHoverArea::group) ? group.folderGroupObj : group.fsObj;
    if (!subject)
        return {};

    std::wstring text;
    // With a single folder pair the base path would be the same on each tip, so it is added only
    // when there are several.
    if (getDataView().getFolderPairs().size() > 1)
        text = showControlChars(AFS::getDisplayPath(subject->base().getAbstractPath<side>())) + continuationArrow_ + L"\n\n";
    text += showControlChars(getRelativePath<side>(*subject));
    // Done before the details are added, so slashes in a formatted date do not pass through it.
    text = withDirectionMarks(text, slashBidi_, backslashBidi_);

    const std::wstring detail = L"\n    ";
    if (!existsHere<side>(*subject))
        text += detail + L"<" + kiv::translate(L"Item not existing") + L">";
    else
        visitFSObject(
            *subject, [](const FolderPair&) {},
            [&](const FilePair& file) {
                text += detail + kiv::translate(L"Size:") + L" " + kiv::formatFileSize(static_cast<int64_t>(file.getFileSize<side>()));
                text += detail + kiv::translate(L"Date:") + L" " + kiv::utcToLocalTimeString(file.getLastWriteTime<side>());
            },
            [&](const SymlinkPair& link) {
                text += detail + symlinkText();
                text += detail + kiv::translate(L"Date:") + L" " + kiv::utcToLocalTimeString(link.getLastWriteTime<side>());
            });
    return text;
}

// Widths cached under the former format would make the layout wrong, so format and cache change
// together.
template <SelectSide side>
void GridDataRim<side>::setItemPathForm(ItemPathFormat format)
{
    itemPathFormat_ = format;
    itemNameWidthCache_.clear();
}

// One flag per row, so asking twice for the same row leaves one request.
template <SelectSide side>
void GridDataRim<side>::setIconPending(size_t row)
{
    const size_t rowCount = getRowCount();
    // Follows the view's row count. Resizing keeps the flags of rows that still exist and gives
    // new rows 0.
    if (pendingIconRows_.size() != rowCount)
        pendingIconRows_.resize(rowCount, 0);
    // Guards against a row beyond the view: with 10 rows, row 10 is dropped.
    if (row < pendingIconRows_.size())
        pendingIconRows_[row] = 1;
}

// Gathers the grid's current measures for the shared layout function. Painting and hover pass the
// cell's width; getBestSize passes a huge one.
template <SelectSide side>
GroupCellLayout GridDataRim<side>::getGroupCellLayout(wxDC& dc, size_t row, const FileView::GroupInfo& group, int maxWidth)
{
    GroupLayoutParams params;
    params.format = itemPathFormat_;
    params.spacing = spacing_;
    params.lineWidth = kiv::dipToPixels(1);
    params.iconWidth = getIconManager().getIconPixelSize();
    params.fileIconsShown = getIconManager().hasIconBuffer();
    params.charHeight = charHeight_;
    params.rowHeight = refGrid().getRowHeight();
    // A negative row number would turn into a huge unsigned one, so it is raised to 0 before the
    // cast.
    params.topRow = static_cast<size_t>(std::max<int64_t>(0, refGrid().getRowAtWinPos(0)));
    params.slashBidi = slashBidi_;
    params.backslashBidi = backslashBidi_;
    params.continuationArrow = continuationArrow_;
    DcTextMeasurer measurer(*this, dc);
    // The namespace must be spelled out, because this member has the same name and would hide the
    // free function.
    return mrq::getGroupCellLayout<side>(getDataView(), row, group, maxWidth, params, measurer, itemNameWidthCache_);
}

// An item counts as marked when it is listed itself, when it is a marked container, or when a
// container anywhere above it is marked.
template <SelectSide side>
bool GridDataRim<side>::isMarked(const FileSystemObject& item) const
{
    const SharedComponents& shared = getShared();
    if (shared.markedItems.contains(&item))
        return true;
    if (shared.markedContainers.empty())
        return false;
    // A folder is an item and a container at once. The cast yields the folder's container address,
    // which is what the set holds.
    if (const auto* folder = dynamic_cast<const FolderPair*>(&item))
        if (shared.markedContainers.contains(folder))
            return true;
    // Climbs with no loop condition and ends through the returns. For "a/b/c.txt" it tests b, then
    // a, then the base container, which has no folder and stops the climb. The test inside also
    // protects the step's dereference.
    for (const ContainerObject* c = &item.parent();; c = &getFolderOfContainer(*c)->parent())
    {
        if (shared.markedContainers.contains(c))
            return true;
        if (!getFolderOfContainer(*c))
            return false;
    }
}

// Called for each part of the path cell in turn, but paints at most once, under the first part
// that starts at the cell's left edge. On a selected row it stays away, as the selection shows its
// own colours there.
template <SelectSide side>
void GridDataRim<side>::renderMarker(wxDC& dc, wxRect rect, const FileView::GroupInfo& group, bool enabled, bool selected, CellState& cell)
{
    if (cell.markerDrawn || rect.x != cell.cell.x || !group.fsObj || !isMarked(*group.fsObj) || (enabled && selected))
        return;
    // Ten units wide at most, and less when the part itself is narrower.
    rect.width = std::min(kiv::dipToPixels(10), rect.width);
    if (cell.lastInGroup)
        rect.height -= kiv::dipToPixels(1);
    const kiv::SelectionColours mark = kiv::getSelectionColours();
    dc.GradientFillLinear(rect, mark.start, mark.end, wxEAST);
    cell.markerDrawn = true;
}

// Paints a coloured strip in the action view, and only in the grid whose side the operation
// changes.
template <SelectSide side>
void GridDataRim<side>::renderActionBar(wxDC& dc, wxRect rect, SyncOperation op, const wxColour& groupColour, bool enabled, bool selected)
{
    if (getViewType() != GridViewType::action || (enabled && selected))
        return;
    const SideChange change = classifySyncOperation(op);
    if (change.change == ItemChange::none || change.side != side)
        return;
    const wxColour colour = getActionBackgroundColour(op);
    // At 100% scaling, with a spacing of 2, the solid part is 16 + 2 = 18 pixels and the fade
    // after it 2 + 2 = 4.
    rect.width = kiv::dipToPixels(16) + spacing_;
    kiv::clearArea(dc, rect, colour);
    // Must use the solid width, so it comes before the width is set to that of the fade.
    rect.x += rect.width;
    rect.width = kiv::dipToPixels(2) + spacing_;
    dc.GradientFillLinear(rect, colour, groupColour, wxEAST);
}

// Uses the same slot as iconRect in renderIcon, one spacing in from the left, so overlays and
// ghosts land on the icon. Greying for inactive items and the disabled look can both apply.
template <SelectSide side>
void GridDataRim<side>::drawIcon(wxDC& dc, const wxImage& image, const wxRect& rect, bool active, bool enabled)
{
    wxImage shown = active ? image : greyed(image);
    if (!enabled)
        shown = imageForGrid(shown, false);
    const int iconWidth = getIconManager().getIconPixelSize();
    kiv::drawImageAligned(dc, shown, wxRect(rect.x + spacing_, rect.y, iconWidth, rect.height), wxALIGN_CENTER);
}

// Falls back to the general file icon without a buffer, and to the other side's name when the item
// is absent here.
template <SelectSide side>
wxImage GridDataRim<side>::getExtensionIcon(const FileSystemObject& item)
{
    IconBuffer* buffer = getIconManager().getIconBuffer();
    if (!buffer)
        return getIconManager().fileIcon;
    return buffer->getIconByExtension(item.isEmpty<side>() ? item.getItemName<getOtherSide<side>>() : item.getItemName<side>());
}

// Decides which overlays an icon gets, apart from the drawing. Ghost and minus come from one
// change value, so they exclude each other.
template <SelectSide side>
IconMarks GridDataRim<side>::getIconMarks(const FileSystemObject& item) const
{
    IconMarks marks;
    const ItemKind kind = getItemKind(item);
    if (existsHere<side>(item))
    {
        if (const auto* folder = dynamic_cast<const FolderPair*>(&item))
            marks.linkOverlay = folder->isFollowedSymlink<side>();
        else if (const auto* file = dynamic_cast<const FilePair*>(&item))
            marks.linkOverlay = file->isFollowedSymlink<side>() || hasLinkName<side>(item);
        else
            marks.linkOverlay = true; // a symbolic link
    }
    if (getViewType() == GridViewType::action)
    {
        const SideChange change = classifySyncOperation(item.getSyncOperation());
        // A change on the other side leaves no sign here: an item to be created on the right has
        // its ghost in the right grid only.
        if (change.side == side)
        {
            marks.ghost = change.change == ItemChange::create;
            marks.ghostLinkOverlay = marks.ghost && (kind == ItemKind::symlink || (kind == ItemKind::file && hasLinkName<side>(item)));
            marks.minusOverlay = change.change == ItemChange::remove;
        }
    }
    return marks;
}

// No value means that the list is not sorted by this column; otherwise true stands for ascending.
template <SelectSide side>
std::optional<bool> GridDataRim<side>::getSortMarker(kiv::ColumnType colType) const
{
    const std::optional<FileView::SortInfo>& sort = getDataView().getSortInfo();
    if (!sort)
        return std::nullopt;
    const auto* sortColumn = std::get_if<ColumnTypeRim>(&sort->sortColumn);
    // The side has to match as well, because both side grids have the same column types and would
    // otherwise both show the arrow.
    if (!sortColumn || asColumn(*sortColumn) != colType || sort->onLeft != (side == SelectSide::left))
        return std::nullopt;
    return sort->ascending;
}

template <SelectSide side>
void GridDataRim<side>::renderIcon(wxDC& dc, const wxRect& rect, size_t row, const FileSystemObject& item, bool enabled)
{
    IconManager& icons = getIconManager();
    // Runs for each icon drawn, so start() has to put up with being called while already started.
    if (icons.getIconBuffer() && icons.getIconUpdater())
        icons.getIconUpdater()->start();

    const ItemKind kind = getItemKind(item);
    const IconMarks marks = getIconMarks(item);
    if (existsHere<side>(item))
    {
        wxImage base;
        if (kind == ItemKind::folder)
            base = icons.folderIcon;
        else if (IconBuffer* buffer = icons.getIconBuffer())
        {
            // The file's own icon is used if it is already there. If not, the row is noted as
            // pending and the icon for its extension fills the place, so painting does not wait.
            if (std::optional<wxImage> own = buffer->retrieveFileIcon(item.getAbstractPath<side>()))
                base = *own;
            else
            {
                setIconPending(row);
                base = getExtensionIcon(item);
            }
        }
        // A file without an icon buffer leaves base invalid; then neither icon nor link overlay is
        // drawn.
        if (base.IsOk())
        {
            drawIcon(dc, base, rect, item.isActive(), enabled);
            if (marks.linkOverlay)
                drawIcon(dc, icons.linkOverlay, rect, item.isActive(), enabled);
        }
    }

    const int iconWidth = icons.getIconPixelSize();
    const wxRect iconRect(rect.x + spacing_, rect.y, iconWidth, rect.height);
    // Outside the existence test above on purpose: a ghost stands for an item that is to appear on
    // this side.
    if (marks.ghost)
    {
        wxImage ghost = kind == ItemKind::folder ? icons.folderIcon : icons.hasIconBuffer() ? getExtensionIcon(item) : icons.fileIcon;
        // A ghost is grey and has the disabled look even in an enabled grid; in a disabled one the
        // look is applied once more.
        ghost = imageForGrid(greyed(ghost), false);
        if (!enabled)
            ghost = imageForGrid(ghost, false);
        kiv::drawImageAligned(dc, ghost, iconRect, wxALIGN_CENTER);
        if (marks.ghostLinkOverlay)
            kiv::drawImageAligned(dc, enabled ? icons.linkOverlay : imageForGrid(icons.linkOverlay, false), iconRect, wxALIGN_CENTER);
    }
    else if (marks.minusOverlay)
        kiv::drawImageAligned(dc, enabled ? icons.minusOverlay : imageForGrid(icons.minusOverlay, false), iconRect, wxALIGN_CENTER);
}

template <SelectSide side>
void GridDataRim<side>::renderCell(wxDC& dc, const wxRect& rect, size_t row, kiv::ColumnType colType, bool enabled, bool selected,
                                   kiv::HoverArea rowHover)
{
    const FileView::GroupInfo group = getDataView().getGroupInfo(row);
    if (!group.fsObj)
        return;
    const FileSystemObject& item = *group.fsObj;

    CellState cell;
    cell.cell = rect;
    cell.groupColour = getGroupColour(group.groupIdx);
    // groupLastRow is one past the end: a group of rows 5 to 7 has 8, and row 7 matches as 7 + 1.
    const bool lastInGroup = row + 1 == group.groupLastRow;
    cell.lastInGroup = lastInGroup;
    // The strong line closes a group and also runs under the group folder's own row, except when
    // just item names are shown. Other rows get a line derived from the group's colour.
    cell.lineColour = lastInGroup || (group.folderGroupObj == &item && itemPathFormat_ != ItemPathFormat::itemName)
                          ? getColourGroupSeparator()
                          : getGroupColour(group.groupIdx, true);

    // Lives to the end of the function, so it also covers renderPathCell, which overrides it for
    // the group part.
    const TextColourScope colourScope(dc, getItemTextColour(item, enabled && selected));

    switch (static_cast<ColumnTypeRim>(colType))
    {
        case ColumnTypeRim::path:
            renderPathCell(dc, rect, row, group, enabled, selected, rowHover, cell);
            break;
        case ColumnTypeRim::size:
        case ColumnTypeRim::date:
        case ColumnTypeRim::extension:
        {
            kiv::drawRectangleBorder(dc, rect, cell.lineColour, kiv::dipToPixels(1), wxBOTTOM);
            // Sizes and dates go right and extensions left; in a right-to-left layout all three
            // use the left flag.
            const bool leftAligned = static_cast<ColumnTypeRim>(colType) == ColumnTypeRim::extension || isRightToLeft();
            wxRect textRect = rect;
            // Leaves one spacing on the side the text leans on. For a cell from 0 to 100 with a
            // spacing of 2, right-aligned text ends at 98 and left-aligned text starts at 2.
            textRect.width -= spacing_;
            if (leftAligned)
                textRect.x += spacing_;
            kiv::drawCellText(dc, textRect, showControlChars(getValue(row, colType)),
                              (leftAligned ? wxALIGN_LEFT : wxALIGN_RIGHT) | wxALIGN_CENTER_VERTICAL);
            break;
        }
        default:
            break;
    }
}

// Paints from left to right: parent text, group name block, item part. Within a part the order is
// background, action strip, mark, icon, hover frame, text; changing it would let a fill cover what
// is already drawn.
template <SelectSide side>
void GridDataRim<side>::renderPathCell(wxDC& dc, const wxRect& rect, size_t row, const FileView::GroupInfo& group, bool enabled, bool selected,
                                       kiv::HoverArea rowHover, CellState& cell)
{
    const FileSystemObject& item = *group.fsObj;
    const GroupCellLayout layout = getGroupCellLayout(dc, row, group, rect.width);
    const int parentWidth = layout.parentWidth;
    const int nameWidth = layout.groupNameWidth;
    const int lineWidth = kiv::dipToPixels(1);
    const bool plainRow = !(enabled && selected);
    const FolderPair* groupFolder = group.folderGroupObj;
    const HoverFrame hoverFrame = getHoverFrame(layout, group, rowHover);

    wxRect nameRect(rect.x + parentWidth, rect.y, nameWidth, rect.height);
    wxRect itemRect(rect.x + parentWidth + nameWidth, rect.y, rect.width - parentWidth - nameWidth, rect.height);
    // With no item name the name block takes the rest of the cell. In 200 pixels with 60 for the
    // parent and 50 for the name, it grows from 50 to 140.
    if (layout.itemName.empty())
    {
        nameRect.width += itemRect.width;
        itemRect.width = 0;
    }

    {
        std::optional<wxColour> groupText;
        if (parentWidth + nameWidth > 0 && plainRow)
        {
            // The group's part keeps the group colour even when the row's item has its own
            // background, and needs window text to match. The extra 2 * spacing_ fills the gap
            // before the item part.
            kiv::clearArea(dc, wxRect(rect.x, rect.y, parentWidth + nameWidth + 2 * spacing_, rect.height), cell.groupColour);
            groupText = kiv::getSysColor(wxSYS_COLOUR_WINDOWTEXT);
        }
        TextColourScope groupScope(dc, groupText);

        // Without a group folder the text is still drawn; with one, the folder must exist on this
        // side.
        if (!layout.parentText.empty() && (!groupFolder || existsHere<side>(*groupFolder)))
        {
            renderMarker(dc, wxRect(rect.x, rect.y, parentWidth, rect.height), group, enabled, selected, cell);
            // How many text lines fit into the row, at least one. The inner max keeps a character
            // height of 0 from dividing by zero.
            const int lines = std::max(1, refGrid().getRowHeight() / std::max(1, charHeight_));
            size_t start = 0;
            for (int k = 0; start <= layout.parentText.size(); ++k)
            {
                const size_t end = std::min(layout.parentText.find(L'\n', start), layout.parentText.size());
                // Centres line k in its share of the row. With a row height of 50 and characters
                // of 20 there are 2 lines, at (50 - 40) / 4 = 2 and (150 - 40) / 4 = 27.
                const wxRect lineRect(rect.x + spacing_, rect.y + ((2 * k + 1) * rect.height - lines * charHeight_) / (2 * lines),
                                      parentWidth - spacing_, charHeight_);
                kiv::drawCellText(dc, lineRect, layout.parentText.substr(start, end - start), wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
                // On the last line end is the text's size, so start moves past it and the loop
                // ends.
                start = end + 1;
            }
        }

        if (!layout.groupName.empty() && groupFolder)
        {
            // Copied before nameRect is narrowed for the icon, so that background and hover frame
            // enclose the icon too.
            wxRect frame = nameRect;
            if (!layout.itemName.empty())
                frame.width = nameWidth + 2 * spacing_;
            // Leaves the bottom line's strip free.
            frame.height -= lineWidth;
            std::optional<wxColour> nameText;
            if (plainRow && existsHere<side>(*groupFolder) && !groupFolder->isActive())
            {
                kiv::clearArea(dc, frame, getColourInactiveBack());
                nameText = getColourInactiveText();
            }
            TextColourScope nameScope(dc, nameText);
            renderActionBar(dc, frame, groupFolder->getSyncOperation(), cell.groupColour, enabled, selected);
            renderMarker(dc, nameRect, group, enabled, selected, cell);
            renderIcon(dc, nameRect, row, *groupFolder, enabled);
            const int iconWidth = getIconManager().getIconPixelSize();
            // Icon plus a spacing on both sides: 16 + 2 * 2 = 20 pixels for a 16-pixel icon and a
            // spacing of 2.
            nameRect.x += iconWidth + 2 * spacing_;
            nameRect.width -= iconWidth + 2 * spacing_;
            if (hoverFrame.nameBlock)
                kiv::drawRectangleBorder(dc, frame, colourHoverFrame_, lineWidth, wxLEFT | wxRIGHT | wxTOP | wxBOTTOM);
            // A folder absent on this side keeps its icon marks and frame, but no name is written.
            if (existsHere<side>(*groupFolder))
                kiv::drawCellText(dc, nameRect, layout.groupName, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
        }
    }

    wxRect bottomLine = rect;
    // Between rows of one group the line starts after the group's part, so that part looks like
    // one unbroken block; the last row gets the full line. The skip must equal the width filled
    // with the group colour above.
    if (parentWidth + nameWidth > 0 && row + 1 != group.groupLastRow)
    {
        const int skip = parentWidth + nameWidth + 2 * spacing_;
        bottomLine.x += skip;
        bottomLine.width -= skip;
    }
    kiv::drawRectangleBorder(dc, bottomLine, cell.lineColour, lineWidth, wxBOTTOM);

    if (!layout.itemName.empty())
    {
        if (parentWidth + nameWidth > 0)
        {
            // Steps over the gap already filled in the group colour, then draws the upright line
            // that divides group and item.
            itemRect.x += 2 * spacing_;
            itemRect.width -= 2 * spacing_;
            kiv::drawRectangleBorder(dc, itemRect, getColourGroupSeparator(), lineWidth, wxLEFT);
            itemRect.x += lineWidth;
            itemRect.width -= lineWidth;
        }
        // Taken before the icon shifts itemRect, so that the hover frame encloses the icon as
        // well.
        wxRect hoverRect = itemRect;
        hoverRect.height -= lineWidth;
        renderActionBar(dc, hoverRect, item.getSyncOperation(), cell.groupColour, enabled, selected);
        renderMarker(dc, itemRect, group, enabled, selected, cell);
        // Item icons need the buffer, whereas the group's folder icon above is drawn without one.
        if (getIconManager().hasIconBuffer())
        {
            renderIcon(dc, itemRect, row, item, enabled);
            const int step = getIconManager().getIconPixelSize() + spacing_;
            itemRect.x += step;
            itemRect.width -= step;
        }
        itemRect.x += spacing_;
        itemRect.width -= spacing_;
        if (hoverFrame.itemPart)
            kiv::drawRectangleBorder(dc, hoverRect, colourHoverFrame_, lineWidth, wxLEFT | wxRIGHT | wxTOP | wxBOTTOM);
        if (existsHere<side>(item))
            kiv::drawCellText(dc, itemRect, layout.itemName, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    }
    // Covers rows where no leftmost part called for the mark, for example when the parent text was
    // skipped because the group's folder does not exist here. If the mark is already there, this
    // does nothing.
    renderMarker(dc, rect, group, enabled, selected, cell);
}

// On the group folder's own row getMouseHover reports the item area, so hovering the item has to
// frame the name block there too.
template <SelectSide side>
HoverFrame GridDataRim<side>::getHoverFrame(const GroupCellLayout& layout, const FileView::GroupInfo& group, kiv::HoverArea rowHover)
{
    const bool overGroup = rowHover == static_cast<kiv::HoverArea>(RimHoverArea::group);
    const bool overItem = rowHover == static_cast<kiv::HoverArea>(RimHoverArea::item);
    HoverFrame frame;
    frame.nameBlock = !layout.groupName.empty() && group.folderGroupObj && (overGroup || (overItem && group.fsObj == group.folderGroupObj));
    frame.itemPart = !layout.itemName.empty() && overItem;
    return frame;
}

// Adds up the same steps as renderPathCell, so a change of spacing there must be repeated here.
template <SelectSide side>
int GridDataRim<side>::getBestSize(wxDC& dc, size_t row, kiv::ColumnType colType)
{
    if (static_cast<ColumnTypeRim>(colType) != ColumnTypeRim::path)
        return dc.GetTextExtent(showControlChars(getValue(row, colType))).x + 2 * spacing_;

    const FileView::GroupInfo group = getDataView().getGroupInfo(row);
    if (!group.fsObj)
        return 0;
    // A width no cell reaches, so the layout has no reason to shorten its texts.
    const GroupCellLayout layout = getGroupCellLayout(dc, row, group, 1'000'000'000);
    // With a spacing of 2 at 100% scaling, parent 40, group name 60, item text 80 and icon 16: 2 +
    // 100 = 102, divider and gap 5, text spacing 2, text 80, icon 18, in all 207.
    int width = spacing_ + layout.groupNameWidth + layout.parentWidth;
    if (!layout.itemName.empty())
    {
        if (layout.parentWidth + layout.groupNameWidth > 0)
            width += kiv::dipToPixels(1) + 2 * spacing_;
        width += spacing_;
        // An item absent here has no name drawn, so just the width of an ellipsis is reserved.
        width += existsHere<side>(*group.fsObj) ? getTextExtentCached(dc, layout.itemName).x : getTextExtentCached(dc, L"\u2026").x;
        if (getIconManager().hasIconBuffer())
            width += getIconManager().getIconPixelSize() + spacing_;
    }
    return width;
}

// Divides a path cell into the group name and everything else. It needs the painted cell's width,
// as the layout depends on it.
template <SelectSide side>
kiv::HoverArea GridDataRim<side>::getMouseHover(wxDC& dc, size_t row, kiv::ColumnType colType, int cellRelativePosX, int cellWidth)
{
    const auto itemArea = static_cast<kiv::HoverArea>(RimHoverArea::item);
    if (static_cast<ColumnTypeRim>(colType) != ColumnTypeRim::path)
        return itemArea;
    const FileView::GroupInfo group = getDataView().getGroupInfo(row);
    if (!group.fsObj)
        return itemArea;
    const GroupCellLayout layout = getGroupCellLayout(dc, row, group, cellWidth);
    // The range includes its start and excludes its end: parent 40, name 60 and spacing 2 give 40
    // to 103. The gap after the name belongs to the group, as it does in the painting.
    if (!layout.groupName.empty() && group.fsObj != group.folderGroupObj && layout.parentWidth <= cellRelativePosX &&
        cellRelativePosX < layout.parentWidth + 2 * spacing_ + layout.groupNameWidth)
        return static_cast<kiv::HoverArea>(RimHoverArea::group);
    return itemArea;
}

// The template's members are defined in this source file, so these two lines create the code that
// other source files link against.
template class GridDataRim<SelectSide::left>;
template class GridDataRim<SelectSide::right>;
}
