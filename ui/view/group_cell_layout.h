// How the item-path column of a side file grid lays out a row of a folder group: the folder's parent
// path (wrapped before path separators over the group's shown rows when it is too long), the folder's
// name in the group's first shown row, and the row item's name, with the pixel widths of the parent and
// name blocks. Text widths come from a TextMeasurer, so the layout needs no window; the per-group width
// of the item names is kept in an ItemNameWidthCache. Nothing fails: a row without item gives an empty
// layout.
//
//   "ab/cd/ef", widths fit       => row F "ab/cd/ef/" on one line, other rows ""
//   getFittingPathPrefix("/abc") => 4 (the only candidate is the whole text)
#pragma once

#include "base/column_types.h"
#include "kiv/utf.h"
#include "ui/view/file_view.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mrq
{
class TextMeasurer
{
public:
    virtual ~TextMeasurer() = default;
    virtual int textWidth(const std::wstring& text) = 0;
};

// The number of characters of the longest prefix that ends before a path separator (or is the whole
// text) and is at most maxWidth wide; the shortest such prefix when none fits.
size_t getFittingPathPrefix(TextMeasurer& measurer, const std::wstring& path, int maxWidth);

struct GroupLayoutParams
{
    ItemPathFormat format = ItemPathFormat::fullPath;
    int spacing = 2;
    int lineWidth = 1; // of the vertical separator between the group block and the item
    int iconWidth = 16;
    bool fileIconsShown = false;
    int charHeight = 16;
    int rowHeight = 17;
    size_t topRow = 0; // the row at the top of the grid's visible area
    std::wstring slashBidi = L"\u200E/";
    std::wstring backslashBidi = L"\u200E\\";
    std::wstring continuationArrow = L"\u200E\u2935";
};

// Every slash and backslash replaced by its form with a direction mark.
std::wstring withDirectionMarks(const std::wstring& text, const std::wstring& slashBidi, const std::wstring& backslashBidi);

struct GroupCellLayout
{
    std::wstring parentText; // lines separated by "\n"
    std::wstring groupName;
    std::wstring itemName;
    int parentWidth = 0;
    int groupNameWidth = 0;
    bool operator==(const GroupCellLayout&) const = default;
};

// Per folder group the width reserved for the item names; dropped when the view changes.
class ItemNameWidthCache
{
public:
    void clear() { widths_.clear(); }
    // -1 while not computed.
    int& entry(uint64_t groupIdx, uint64_t viewUpdateId);

private:
    std::vector<int> widths_;
    uint64_t viewUpdateId_ = 0;
};

// The row's name as the grid shows it: this side's, the other side's where the item is missing here.
template <SelectSide side>
std::wstring getDisplayName(const FileSystemObject& item)
{
    return kiv::utfConvert<std::wstring>(item.isEmpty<side>() ? item.getItemName<getOtherSide<side>>() : item.getItemName<side>());
}

template <SelectSide side>
GroupCellLayout getGroupCellLayout(const FileView& view, size_t row, const FileView::GroupInfo& group, int maxWidth,
                                   const GroupLayoutParams& params, TextMeasurer& measurer, ItemNameWidthCache& nameWidths);
}
