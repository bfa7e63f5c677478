/*
 * Pins the lookup functions that give a sync operation or compare category its image names, cell
 * text and colour role, and checks the row colours themselves. The first two tests walk tables
 * with one row per enum value plus values cast from plain numbers, for which empty names and the
 * window colour are expected. The colour tests combine exact RGB values with a computed contrast
 * ratio, so a changed colour must still leave the text readable.
 */
#include "ui/view/file_grid_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace mrq;

namespace
{
using Op = SyncOperation;
using Cat = CompareCategory;
// Short names keep the case tables narrow. They do not clash with wide literals such as
// L"conflict", where the L is part of the literal's own token.
constexpr SelectSide L = SelectSide::left;
constexpr SelectSide R = SelectSide::right;
}

TEST(FileGridTables, everySyncOperationHasItsPictureTextColourAndChange)
{
    struct Case
    {
        Op op;
        std::string_view image;
        // Where there is a picture, this is the cell's image name without its "_sicon" or "_small"
        // ending.
        std::string_view tooltipImage;
        std::wstring_view text;
        ActionColour colour;
        // Compared as a whole, so the side counts even where nothing changes: those rows expect
        // ItemChange::none together with the left side.
        SideChange change;
    };
    // A move is two operations: its source counts as a removal and its target as a creation on
    // that side, while a rename is an update. The last two rows cast 15 and -1 to the enum and
    // expect the empty defaults, so a lookup must handle numbers both above and below the listed
    // values.
    const Case cases[] = {
        {Op::createNewLeft, "so_create_left_sicon", "so_create_left", L"create <-", ActionColour::leftSide, {ItemChange::create, L}},
        {Op::createNewRight, "so_create_right_sicon", "so_create_right", L"create ->", ActionColour::rightSide, {ItemChange::create, R}},
        {Op::deleteLeft, "so_delete_left_sicon", "so_delete_left", L"delete <-", ActionColour::leftSide, {ItemChange::remove, L}},
        {Op::deleteRight, "so_delete_right_sicon", "so_delete_right", L"delete ->", ActionColour::rightSide, {ItemChange::remove, R}},
        {Op::overwriteLeft, "so_update_left_sicon", "so_update_left", L"update <-", ActionColour::leftSide, {ItemChange::update, L}},
        {Op::overwriteRight, "so_update_right_sicon", "so_update_right", L"update ->", ActionColour::rightSide, {ItemChange::update, R}},
        {Op::moveLeftFrom, "so_move_left_source_sicon", "so_move_left_source", L"move from <-", ActionColour::leftSide, {ItemChange::remove, L}},
        {Op::moveLeftTo, "so_move_left_target_sicon", "so_move_left_target", L"move to <-", ActionColour::leftSide, {ItemChange::create, L}},
        {Op::moveRightFrom, "so_move_right_source_sicon", "so_move_right_source", L"move from ->", ActionColour::rightSide, {ItemChange::remove, R}},
        {Op::moveRightTo, "so_move_right_target_sicon", "so_move_right_target", L"move to ->", ActionColour::rightSide, {ItemChange::create, R}},
        {Op::renameLeft, "so_move_left_sicon", "so_move_left", L"rename <-", ActionColour::leftSide, {ItemChange::update, L}},
        {Op::renameRight, "so_move_right_sicon", "so_move_right", L"rename ->", ActionColour::rightSide, {ItemChange::update, R}},
        {Op::doNothing, "so_none_sicon", "so_none", L" -", ActionColour::inactive, {ItemChange::none, L}},
        {Op::equal, "cat_equal_sicon", "cat_equal", L"'=", ActionColour::window, {ItemChange::none, L}},
        {Op::unresolvedConflict, "cat_conflict_small", "cat_conflict", L"conflict", ActionColour::conflict, {ItemChange::none, L}},
        {static_cast<Op>(15), "", "", L"", ActionColour::window, {ItemChange::none, L}},
        {static_cast<Op>(-1), "", "", L"", ActionColour::window, {ItemChange::none, L}},
    };
    for (const Case& c : cases)
    {
        // The checks below do not say which table row they belong to; the trace adds the
        // operation's number to a failure message.
        SCOPED_TRACE(static_cast<int>(c.op));
        EXPECT_EQ(getSyncOpImageName(c.op), c.image);
        EXPECT_EQ(getSyncOpTooltipImageName(c.op), c.tooltipImage);
        EXPECT_EQ(getSyncOpCellText(c.op), c.text);
        EXPECT_EQ(getActionColourRole(c.op), c.colour);
        EXPECT_EQ(classifySyncOperation(c.op), c.change);
    }
}

TEST(FileGridTables, everyCategoryHasItsPictureTextAndColour)
{
    struct Case
    {
        Cat category;
        std::string_view image;
        std::string_view tooltipImage;
        std::wstring_view text;
        CategoryColour colour;
    };
    // Some categories share a picture and differ elsewhere: differentNames has the picture of
    // equal, but its own text and the conflict colour. invalidDate matches conflict in all four
    // answers. The newer categories take the faint variant of the side colour that the one-sided
    // categories use.
    const Case cases[] = {
        {Cat::equal, "cat_equal_sicon", "cat_equal", L"'=", CategoryColour::window},
        {Cat::differentNames, "cat_equal_sicon", "cat_equal", L"renamed", CategoryColour::conflict},
        {Cat::leftOnly, "cat_left_only_sicon", "cat_left_only", L"only <-", CategoryColour::leftSide},
        {Cat::rightOnly, "cat_right_only_sicon", "cat_right_only", L"only ->", CategoryColour::rightSide},
        {Cat::leftNewer, "cat_left_newer_sicon", "cat_left_newer", L"newer <-", CategoryColour::leftSideFaint},
        {Cat::rightNewer, "cat_right_newer_sicon", "cat_right_newer", L"newer ->", CategoryColour::rightSideFaint},
        {Cat::invalidDate, "cat_conflict_small", "cat_conflict", L"conflict", CategoryColour::conflict},
        {Cat::differentContent, "cat_different_sicon", "cat_different", L"!=", CategoryColour::differentContent},
        {Cat::conflict, "cat_conflict_small", "cat_conflict", L"conflict", CategoryColour::conflict},
        {static_cast<Cat>(9), "", "", L"", CategoryColour::window},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.category));
        EXPECT_EQ(getCategoryImageName(c.category), c.image);
        EXPECT_EQ(getCategoryTooltipImageName(c.category), c.tooltipImage);
        EXPECT_EQ(getCategoryCellText(c.category), c.text);
        EXPECT_EQ(getCategoryColourRole(c.category), c.colour);
    }
}

// WCAG 2's contrast ratio of two sRGB colours.
double contrast(Rgb a, Rgb b)
{
    const auto luminance = [](Rgb c)
    {
        const auto linear = [](uint8_t channel)
        {
            const double v = channel / 255.0;
            // The sRGB curve is a straight line near black and a power function above it. Channel
            // 10 gives 0.039 and takes the line, channel 11 gives 0.043 and takes the power.
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        // The weights add up to 1, so white has luminance 1 and black 0.
        return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
    };
    const double la = luminance(a), lb = luminance(b);
    // Taking the larger value as the numerator makes the order of the arguments irrelevant. The
    // 0.05 keeps the divisor above zero for black: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The window text of each theme (black; the dark palette's (218,218,218)) on every row colour: 4.5:1,
// and the dark ones are no bright pastels either, but tints of the dark window.
TEST(FileGridTables, rowColoursKeepTheWindowTextLegibleInBothThemes)
{
    // The last three colours take no faint flag, so they are simply checked twice with the same
    // value.
    for (const bool faint : {false, true})
        for (const bool dark : {false, true})
            for (const Rgb side : {getColourLeftSide(faint, dark), getColourRightSide(faint, dark), getColourConflict(dark),
                                   getColourDifferentContent(dark), getColourSymlinkBack(dark)})
            {
                // The casts to int matter for the message: a uint8_t would be printed as a
                // character.
                EXPECT_GE(contrast(dark ? Rgb{218, 218, 218} : Rgb{0, 0, 0}, side), 4.5) << faint << dark << int(side.r) << ',' << int(side.g);
                if (dark)
                {
                    // White contrasts at least as well as black only up to a luminance of about
                    // 0.179, where both ratios are near 4.6. A lighter row colour fails here.
                    EXPECT_GE(contrast(Rgb{255, 255, 255}, side), contrast(Rgb{0, 0, 0}, side)) << "a dark background";
                }
            }
}

TEST(FileGridTables, sideColoursFollowTheAppearance)
{
    // The arguments are faint, then dark. The parentheses around Rgb{...} are needed because the
    // macro would otherwise split its arguments at the commas inside the braces.
    EXPECT_EQ(getColourLeftSide(false, false), (Rgb{185, 188, 255}));
    EXPECT_EQ(getColourRightSide(true, false), (Rgb{241, 255, 237}));
    EXPECT_EQ(getColourRightSide(false, false), (Rgb{196, 255, 185}));
    // Text and background swap roles with the theme: white on mid grey when dark, dark grey on
    // light grey otherwise.
    EXPECT_EQ(getColourInactiveBack(true), (Rgb{108, 108, 108}));
    EXPECT_EQ(getColourInactiveBack(false), (Rgb{228, 228, 228}));
    EXPECT_EQ(getColourInactiveText(true), (Rgb{255, 255, 255}));
    EXPECT_EQ(getColourInactiveText(false), (Rgb{64, 64, 64}));
    EXPECT_EQ(getColourConflict(false), (Rgb{247, 252, 62}));
}
