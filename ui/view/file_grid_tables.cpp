/*
 * Maps comparison categories and sync operations to colours, picture names and texts, without any
 * state. Colour roles and side changes are chosen by comparisons and switches, while pictures and
 * texts come mostly from arrays indexed by the enumerator's number through lookup and lookupText.
 * Those arrays depend on the order of SyncOperation and CompareCategory: an enumerator inserted in
 * the middle shifts the entries after it and needs the same change in each array, which the
 * compiler does not check.
 */
#include "ui/view/file_grid_tables.h"

#include "base/sync_operation.h"

#include <algorithm>

namespace mrq
{
// Dark: muted tints of the window's (30,30,30) under which the window text keeps 4.5:1, as the light
// pastels keep it for black text.
Rgb getColourLeftSide(bool faint, bool dark)
{
    // Faint means nearer to the window background in either theme: paler than the full tint in the
    // light one, darker in the dark one.
    if (faint)
        return dark ? Rgb{40, 44, 72} : Rgb{237, 238, 255};
    return dark ? Rgb{56, 74, 150} : Rgb{185, 188, 255};
}

Rgb getColourRightSide(bool faint, bool dark)
{
    if (faint)
        return dark ? Rgb{30, 56, 36} : Rgb{241, 255, 237};
    return dark ? Rgb{36, 100, 44} : Rgb{196, 255, 185};
}

Rgb getColourInactiveBack(bool dark)
{
    // Goes with getColourInactiveText. White on 108 gives a contrast of about 5.2:1 and 64 on 228
    // about 8:1, so a change to one of the two greys has to be checked against the other.
    return dark ? Rgb{108, 108, 108} : Rgb{228, 228, 228};
}

Rgb getColourInactiveText(bool dark)
{
    return dark ? Rgb{255, 255, 255} : Rgb{64, 64, 64};
}

Rgb getColourConflict(bool dark)
{
    return dark ? Rgb{92, 88, 20} : Rgb{247, 252, 62};
}

Rgb getColourDifferentContent(bool dark)
{
    return dark ? Rgb{110, 44, 48} : Rgb{255, 185, 187};
}

Rgb getColourSymlinkBack(bool dark)
{
    return dark ? Rgb{100, 82, 0} : Rgb{238, 201, 0};
}

ActionColour getActionColourRole(SyncOperation op)
{
    // An operation that writes to a side takes that side's colour; only the others reach the tests
    // below. What is left after them, including a number outside the enumeration, gets the window
    // colour.
    if (const std::optional<SelectSide> side = getWrittenSide(op))
        return *side == SelectSide::left ? ActionColour::leftSide : ActionColour::rightSide;
    if (op == SyncOperation::doNothing)
        return ActionColour::inactive;
    if (op == SyncOperation::unresolvedConflict)
        return ActionColour::conflict;
    return ActionColour::window;
}

CategoryColour getCategoryColourRole(CompareCategory category)
{
    switch (category)
    {
        case CompareCategory::leftOnly:
            return CategoryColour::leftSide;
        case CompareCategory::rightOnly:
            return CategoryColour::rightSide;
        case CompareCategory::leftNewer:
            return CategoryColour::leftSideFaint;
        case CompareCategory::rightNewer:
            return CategoryColour::rightSideFaint;
        case CompareCategory::differentContent:
            return CategoryColour::differentContent;
        // Items that differ only in name get the conflict colour here, although
        // getCategoryImageName gives them the same picture as equal ones.
        case CompareCategory::differentNames:
        case CompareCategory::invalidDate:
        case CompareCategory::conflict:
            return CategoryColour::conflict;
        // Listed without a default label, so that compilers can warn about an enumerator not
        // handled here. A number outside the enumeration leaves the switch as well and gets the
        // window colour.
        case CompareCategory::equal:
            break;
    }
    return CategoryColour::window;
}

SideChange classifySyncOperation(SyncOperation op)
{
    switch (op)
    {
        // A move within one side concerns two items: its target counts as created and its source,
        // moveLeftFrom below, as removed, both on the left.
        case SyncOperation::createNewLeft:
        case SyncOperation::moveLeftTo:
            return {ItemChange::create, SelectSide::left};
        case SyncOperation::createNewRight:
        case SyncOperation::moveRightTo:
            return {ItemChange::create, SelectSide::right};
        case SyncOperation::deleteLeft:
        case SyncOperation::moveLeftFrom:
            return {ItemChange::remove, SelectSide::left};
        case SyncOperation::deleteRight:
        case SyncOperation::moveRightFrom:
            return {ItemChange::remove, SelectSide::right};
        case SyncOperation::overwriteLeft:
        // A rename keeps the item in place, so it counts as an update and not as a removal plus a
        // creation.
        case SyncOperation::renameLeft:
            return {ItemChange::update, SelectSide::left};
        case SyncOperation::overwriteRight:
        case SyncOperation::renameRight:
            return {ItemChange::update, SelectSide::right};
        case SyncOperation::doNothing:
        case SyncOperation::equal:
        case SyncOperation::unresolvedConflict:
            break;
    }
    // The side carries no meaning with none; left makes the result equal to a default SideChange.
    return {ItemChange::none, SelectSide::left};
}

namespace
{
// Indexed by the operation's number; the suffix distinguishes the cell pictures from the tooltip's.
constexpr std::string_view syncOpImageStems[] = {
    "so_create_left",      "so_create_right",      "so_delete_left",      "so_delete_right",      "so_update_left",
    "so_update_right",     "so_move_left_source",  "so_move_left_target", "so_move_right_source", "so_move_right_target",
    "so_move_left",        "so_move_right",        "so_none",
};

// Two entries longer than syncOpImageStems: the pictures for equal and conflict follow at 13 and
// 14.
constexpr std::string_view syncOpSmallImages[] = {
    "so_create_left_sicon",       "so_create_right_sicon",      "so_delete_left_sicon",  "so_delete_right_sicon",
    "so_update_left_sicon",       "so_update_right_sicon",      "so_move_left_source_sicon",
    "so_move_left_target_sicon",  "so_move_right_source_sicon", "so_move_right_target_sicon",
    "so_move_left_sicon",         "so_move_right_sicon",        "so_none_sicon",
    "cat_equal_sicon",            "cat_conflict_small",
};

template <class Table, class Enum>
std::string_view lookup(const Table& table, Enum value)
{
    // Signed, so that a negative number fails the range test as well as one that is too large.
    // With 13 entries, 12 is the last valid index and 13 gives an empty view.
    const auto i = static_cast<int64_t>(value);
    return i >= 0 && i < static_cast<int64_t>(std::size(table)) ? table[i] : std::string_view();
}

// The same range test for wide text; only the character type of the result differs.
template <class Table, class Enum>
std::wstring_view lookupText(const Table& table, Enum value)
{
    const auto i = static_cast<int64_t>(value);
    return i >= 0 && i < static_cast<int64_t>(std::size(table)) ? table[i] : std::wstring_view();
}
}

std::string_view getSyncOpImageName(SyncOperation op)
{
    return lookup(syncOpSmallImages, op);
}

std::string_view getCategoryImageName(CompareCategory category)
{
    // The table is local, but the views returned from it point at string literals and stay valid
    // after the call.
    constexpr std::string_view table[] = {
        "cat_equal_sicon",       "cat_equal_sicon",        "cat_left_only_sicon", "cat_right_only_sicon", "cat_left_newer_sicon",
        "cat_right_newer_sicon", "cat_conflict_small",     "cat_different_sicon", "cat_conflict_small",
    };
    return lookup(table, category);
}

std::string_view getSyncOpTooltipImageName(SyncOperation op)
{
    // These two lie past the end of syncOpImageStems and would come back empty from lookup, so
    // they are answered first.
    if (op == SyncOperation::equal)
        return "cat_equal";
    if (op == SyncOperation::unresolvedConflict)
        return "cat_conflict";
    return lookup(syncOpImageStems, op);
}

std::string_view getCategoryTooltipImageName(CompareCategory category)
{
    constexpr std::string_view table[] = {
        "cat_equal",         "cat_equal",    "cat_left_only", "cat_right_only", "cat_left_newer",
        "cat_right_newer",   "cat_conflict", "cat_different", "cat_conflict",
    };
    return lookup(table, category);
}

std::wstring_view getCategoryCellText(CompareCategory category)
{
    // A spreadsheet takes a cell starting with "=" for a formula; the apostrophe in front prevents
    // that.
    constexpr std::wstring_view table[] = {
        L"'=", L"renamed", L"only <-", L"only ->", L"newer <-", L"newer ->", L"conflict", L"!=", L"conflict",
    };
    return lookupText(table, category);
}

std::wstring_view getSyncOpCellText(SyncOperation op)
{
    // The space before "-" serves the same purpose as the apostrophe before "=", so neither is a
    // stray character to tidy away.
    constexpr std::wstring_view table[] = {
        L"create <-",    L"create ->", L"delete <-",    L"delete ->", L"update <-", L"update ->", L"move from <-", L"move to <-",
        L"move from ->", L"move to ->", L"rename <-", L"rename ->", L" -",       L"'=",       L"conflict",
    };
    return lookupText(table, op);
}
}
