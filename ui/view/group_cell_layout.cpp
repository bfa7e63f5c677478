/*
 * Turns a row of a folder group into the texts and block widths of the item-path column.
 * getGroupCellLayout takes the reserved item name width from the cache, builds the parent path and
 * folder name for the path format, and, when the blocks are wider than maxWidth, shrinks them and
 * wraps the path over the group's rows. Between calls only the cached width is kept, so rows can
 * be laid out in any order and agree on the path's breaks as long as the parameters stay the same.
 */
#include "ui/view/group_cell_layout.h"

#include "afs/abstract.h"
#include "ui/view/visible_control_chars.h"

#include <algorithm>

namespace mrq
{
namespace
{
bool isPathSeparator(wchar_t c)
{
    return c == L'/' || c == L'\\';
}

// Gives the width at index size * 8 / 10 of the sorted name widths, so that a few very long names
// do not claim the space: of 10 names the ninth narrowest counts, of 5 the widest. The folder's
// own row is skipped unless only item names are shown, because its name stands in the group block.
template <SelectSide side>
int getItemNameWidth(const FileView& view, const FileView::GroupInfo& group, const GroupLayoutParams& params, TextMeasurer& measurer)
{
    std::vector<int> widths;
    for (uint64_t r = group.groupFirstRow; r < group.groupLastRow; ++r)
        if (const FileSystemObject* item = view.getObject(r))
            if (params.format == ItemPathFormat::itemName || item != group.folderGroupObj)
                widths.push_back(measurer.textWidth(showControlChars(getDisplayName<side>(*item))));
    if (widths.empty())
        return 0;
    std::sort(widths.begin(), widths.end());
    return widths[widths.size() * 8 / 10];
}

// Both texts stay empty for the item name format, and for relative paths when the group has no
// folder.
template <SelectSide side>
void getParentAndGroupName(const FileView::GroupInfo& group, ItemPathFormat format, std::wstring& parent, std::wstring& groupName)
{
    if (format == ItemPathFormat::itemName)
        return;
    if (const FolderPair* folder = group.folderGroupObj)
    {
        groupName = getDisplayName<side>(*folder);
        parent = format == ItemPathFormat::relativePath ? kiv::utfConvert<std::wstring>(folder->parent().template getRelativePath<side>())
                                                        : AFS::getDisplayPath(folder->parent().template getAbstractPath<side>());
    }
    else if (format == ItemPathFormat::fullPath && group.fsObj)
        parent = AFS::getDisplayPath(group.fsObj->base().template getAbstractPath<side>());

    // The closing separator copies the last one in the path, so "ab/cd" becomes "ab/cd/" on every
    // platform; a path without a separator gets the platform's own. A path that already ends in
    // one is left alone.
    if (!parent.empty() && !isPathSeparator(parent.back()))
    {
        const auto pos = parent.find_last_of(L"/\\");
        parent += pos == std::wstring::npos ? static_cast<wchar_t>(kiv::FILE_NAME_SEPARATOR) : parent[pos];
    }
}
}

std::wstring withDirectionMarks(const std::wstring& text, const std::wstring& slashBidi, const std::wstring& backslashBidi)
{
    std::wstring out;
    out.reserve(text.size() + 8);
    for (wchar_t c : text)
        if (c == L'/')
            out += slashBidi;
        else if (c == L'\\')
            out += backslashBidi;
        else
            out += c;
    return out;
}

size_t getFittingPathPrefix(TextMeasurer& measurer, const std::wstring& path, int maxWidth)
{
    if (path.size() <= 1)
        return path.size();

    std::vector<size_t> candidates;
    // Starting at 1 passes over a leading separator, which a wrapped remainder such as "/cd/ef"
    // has. The result is thus at least 1 for non-empty text, and the wrapping moves forward.
    for (size_t k = 1; k < path.size(); ++k)
        if (isPathSeparator(path[k]))
            candidates.push_back(k);
    candidates.push_back(path.size());

    if (maxWidth <= 0)
        return candidates.front();

    // Binary search that relies on longer prefixes not being narrower. Candidate lo fits or is the
    // first one, which is never measured; hi is too wide or past the end. For "ab/cd/ef" at 1
    // pixel per character and maxWidth 6, the candidates are 2, 5 and 8: 5 fits, 8 does not, and 5
    // is returned.
    size_t lo = 0;
    size_t hi = candidates.size();
    while (hi - lo != 1)
    {
        const size_t mid = (lo + hi) / 2;
        if (maxWidth < measurer.textWidth(path.substr(0, candidates[mid])))
            hi = mid;
        else
            lo = mid;
    }
    return candidates[lo];
}

// The returned reference holds only until the next call, which may clear or resize the vector. The
// key is just the group and the view update, so another side, path format or font needs its own
// cache or a clear() first.
int& ItemNameWidthCache::entry(uint64_t groupIdx, uint64_t viewUpdateId)
{
    if (viewUpdateId != viewUpdateId_)
    {
        widths_.clear();
        viewUpdateId_ = viewUpdateId;
    }
    if (groupIdx >= widths_.size())
        widths_.resize(groupIdx + 1, -1);
    return widths_[groupIdx];
}

template <SelectSide side>
GroupCellLayout getGroupCellLayout(const FileView& view, size_t row, const FileView::GroupInfo& group, int maxWidth,
                                   const GroupLayoutParams& params, TextMeasurer& measurer, ItemNameWidthCache& nameWidths)
{
    GroupCellLayout out;
    if (!group.fsObj)
        return out;

    int& cachedNameWidth = nameWidths.entry(group.groupIdx, group.viewUpdateId);
    if (cachedNameWidth < 0)
        cachedNameWidth = getItemNameWidth<side>(view, group, params, measurer);
    const int itemNameWidth = cachedNameWidth;

    // When the group's start is scrolled out of view, the top row takes over the folder name and
    // the path's start. Group rows 10 to 14 (groupLastRow 15) with topRow 12 give firstShown 12
    // and rowsShown 3.
    const size_t firstShown = std::max<size_t>(group.groupFirstRow, params.topRow);
    const size_t rowsShown = group.groupLastRow > firstShown ? group.groupLastRow - firstShown : 0;

    if (params.format == ItemPathFormat::itemName || group.folderGroupObj != group.fsObj)
        out.itemName = showControlChars(getDisplayName<side>(*group.fsObj));

    std::wstring parent;
    std::wstring groupName;
    getParentAndGroupName<side>(group, params.format, parent, groupName);
    // Converted before measuring, so that the widths belong to the text that is shown.
    parent = showControlChars(std::move(parent));
    groupName = showControlChars(std::move(groupName));

    const int separatorWidth = parent.empty() && groupName.empty() ? 0 : params.lineWidth + 2 * params.spacing;
    const int itemIconSpace = params.fileIconsShown ? params.iconWidth + 2 * params.spacing : params.spacing;

    int parentWidth = parent.empty() ? 0 : params.spacing + measurer.textWidth(parent);
    int nameWidth = groupName.empty() ? 0 : 2 * params.spacing + params.iconWidth + measurer.textWidth(groupName);
    int itemWidth = itemNameWidth + separatorWidth + itemIconSpace;
    // Captures by reference, so each call sees the widths as shrunk so far. Parent 200, name 80,
    // item 100 and maxWidth 300 give 80; the parent shrinks to 120, the excess is then 0 and the
    // other blocks keep their widths.
    auto excess = [&] { return parentWidth + nameWidth + itemWidth - maxWidth; };

    std::wstring rowText;
    if (excess() <= 0)
    {
        if (row == firstShown)
            rowText = parent;
    }
    else
    {
        const int ellipsisWidth = measurer.textWidth(L"\u2026");
        if (!parent.empty())
        {
            // The parent may vanish from the name's row when further rows can carry the path;
            // otherwise room for an ellipsis stays.
            const int minParent = !groupName.empty() && rowsShown > 1 ? 0 : ellipsisWidth + params.spacing;
            parentWidth = std::max(parentWidth - excess(), minParent);
        }
        // The item gives way after the parent, and the folder name last. Each stops at its
        // minimum, so in a very narrow column the sum can still exceed maxWidth.
        if (excess() > 0)
            itemWidth = std::max(itemWidth - excess(), separatorWidth + itemIconSpace + ellipsisWidth);
        if (excess() > 0 && !groupName.empty())
            nameWidth = std::max(nameWidth - excess(), params.iconWidth + ellipsisWidth + 2 * params.spacing);

        if (!parent.empty())
        {
            const int linesPerRow = std::max(1, params.rowHeight / std::max(1, params.charHeight));
            const int arrowWidth = measurer.textWidth(params.continuationArrow);
            // Room for the arrow is set aside first. This can be negative, in which case
            // getFittingPathPrefix returns its shortest prefix.
            const int firstRowRoom = parentWidth - params.spacing - arrowWidth;
            size_t pos = 0;
            // Where this row's text starts depends on the pieces before it, so the wrapping is
            // replayed from the first shown row and only the pieces of the wanted row are kept.
            for (size_t r = firstShown; r <= row && pos < parent.size(); ++r)
                for (int line = 0; line < linesPerRow && pos < parent.size(); ++line)
                {
                    const std::wstring rest = parent.substr(pos);
                    // The group's last line takes all that is left, however wide, because no line
                    // follows. Rows after the first also have the name block's width, as the
                    // folder name is not shown there.
                    const size_t pieceLength = r + 1 == group.groupLastRow && line == linesPerRow - 1
                                                   ? rest.size()
                                                   : getFittingPathPrefix(measurer, rest, firstRowRoom + (r != firstShown ? nameWidth : 0));
                    const std::wstring piece = rest.substr(0, pieceLength);

                    // Leaving the line loop without advancing pos hands the piece to the next row,
                    // which has more room. With two lines per row and one piece placed, one line
                    // break goes in front of it.
                    if (r == firstShown && !groupName.empty() && rowsShown > 1 && measurer.textWidth(piece) > firstRowRoom)
                    {
                        // The folder name's row keeps only what fits; what was placed sits at the bottom.
                        if (r == row && line > 0)
                            rowText.insert(0, static_cast<size_t>(linesPerRow - line), L'\n');
                        break;
                    }
                    if (r == row)
                        rowText += pos + pieceLength == parent.size() ? piece : piece + params.continuationArrow + L'\n';
                    pos += pieceLength;
                }
            // A row that ends before the path does has a line break after its last arrow, which
            // would add an empty line.
            if (!rowText.empty() && rowText.back() == L'\n')
                rowText.pop_back();
        }
    }

    // The marks go in after wrapping, which measures and splits the plain text.
    out.parentText = withDirectionMarks(rowText, params.slashBidi, params.backslashBidi);
    // Below the first shown row the parent block spans the name's space too, so item names line
    // up: 120 and 80 there, 200 here.
    if (row == firstShown)
    {
        out.groupName = groupName;
        out.parentWidth = parentWidth;
        out.groupNameWidth = nameWidth;
    }
    else
        out.parentWidth = parentWidth + nameWidth;
    return out;
}

// The template's body is in this source file, so other files can link only to the sides
// instantiated here.
template GroupCellLayout getGroupCellLayout<SelectSide::left>(const FileView&, size_t, const FileView::GroupInfo&, int, const GroupLayoutParams&,
                                                               TextMeasurer&, ItemNameWidthCache&);
template GroupCellLayout getGroupCellLayout<SelectSide::right>(const FileView&, size_t, const FileView::GroupInfo&, int, const GroupLayoutParams&,
                                                                TextMeasurer&, ItemNameWidthCache&);
}
