// The fixed tables behind the three file grids: the texts, colours and picture names by comparison
// category and sync operation, and what an operation does to which side. Plain values, no widget;
// nothing here fails: a value outside a table gives the table's "other" entry (empty text, no picture,
// the window colour).
//
//   classifySyncOperation(moveLeftTo)  => {create, left}     doNothing => {none, left}
//   getCategoryImageName(differentNames) => "cat_equal_sicon"
#pragma once

#include "base/file_hierarchy.h"
#include "base/settings_enums.h" // GridViewType: what the middle grid emphasises

#include <cstdint>
#include <string>
#include <string_view>

namespace mrq
{
struct Rgb
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    bool operator==(const Rgb&) const = default;
};

Rgb getColourLeftSide(bool faint, bool dark);
Rgb getColourRightSide(bool faint, bool dark);
Rgb getColourInactiveBack(bool dark);
Rgb getColourInactiveText(bool dark);
// Yellow, pink and amber in the light theme; in the dark theme deep tints of the same hues, so the
// light text of the dark palette reads on them.
Rgb getColourConflict(bool dark);
Rgb getColourDifferentContent(bool dark);
Rgb getColourSymlinkBack(bool dark);

// The background of an action cell and of the action bar, as a role: the window colour and the
// colours of the sides are the grid's to resolve.
enum class ActionColour
{
    window,
    leftSide,
    rightSide,
    inactive,
    conflict,
};
ActionColour getActionColourRole(SyncOperation op);

// The background of a category cell in the difference view: none means the window colour.
enum class CategoryColour
{
    window,
    leftSide,
    leftSideFaint,
    rightSide,
    rightSideFaint,
    differentContent,
    conflict,
};
CategoryColour getCategoryColourRole(CompareCategory category);

enum class ItemChange
{
    none = 0,
    create = 1,
    update = 2,
    remove = 3, // a delete
};

struct SideChange
{
    ItemChange change = ItemChange::none;
    SelectSide side = SelectSide::left;
    bool operator==(const SideChange&) const = default;
};
SideChange classifySyncOperation(SyncOperation op);

// Small pictures of the cells; empty for values outside the tables.
std::string_view getSyncOpImageName(SyncOperation op);
std::string_view getCategoryImageName(CompareCategory category);
// The larger pictures of the middle grid's tooltip.
std::string_view getSyncOpTooltipImageName(SyncOperation op);
std::string_view getCategoryTooltipImageName(CompareCategory category);

// The middle grid's texts for copying and export; never translated.
std::wstring_view getCategoryCellText(CompareCategory category);
std::wstring_view getSyncOpCellText(SyncOperation op);
}
