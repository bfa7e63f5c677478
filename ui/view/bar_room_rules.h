// How the main window's bars give room as the window narrows, down to half of a laptop's screen: the
// main bar's Compare and Synchronize buttons show their pictures alone once their texts leave the
// bar short, the view settings bar folds the category buttons that do not fit into its menu (its
// caption "Statistics:" goes first and comes back where the folded buttons leave room for it), and
// the status row counts without words, then without sizes, and the folder pairs' Browse buttons
// show "…" alone once their texts would leave a folder field narrower than its least width; the two
// halves of a folder pair split the row so that their folder fields are equally wide. The docks at
// the window's sides (the configuration, the overview) give up width down to their least where the
// bars are short of it, and take it back up to the width they had as the window widens.
// The window measures, these decide. Pure functions over widths in pixels; nothing fails.
//
//   main bar 690 wide, its groups need 686 with texts          => texts
//   main bar 672 wide                                         => pictures alone
//   view bar 560 wide: fixed 400, caption 75, buttons 60 60 60 => two buttons, no caption
//   status row 600 wide, forms need 640, 520, 400              => numbers (without words)
//   folder halves 400 wide, fixed 150 left and 110 right        => fields of 70, halves 220 and 180
//   bars short of 50, docks 300 (least 200) and 250 (least 240) => 250 and 250
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace mrq
{
// What the main bar's groups take, each at its own least width: a group gives up its share of the
// bar's spare room before anything shrinks.
struct MainBarWidths
{
    int compareWithTexts = 0;
    int compareAlone = 0; // its picture alone
    int cancel = 0;       // in Compare's place while a comparison runs, as wide as Compare with its texts
    int cancelAlone = 0;  // its own width, where the big buttons show their pictures alone
    int settings = 0;     // the comparison, filter and synchronisation buttons with their menu buttons
    int syncWithTexts = 0;
    int syncAlone = 0;
    int gaps = 0;         // between the groups
};

// True while both big buttons fit with their texts; Cancel, which keeps its text, counts in Compare's place.
bool mainBarShowsTexts(int barWidth, const MainBarWidths& widths);
// The bar's least width: both big buttons with their pictures alone, Cancel at its own width.
int getMainBarLeastWidth(const MainBarWidths& widths);

struct ViewBarWidths
{
    int fixed = 0;            // what always shows: the log button, the view type button, the menu button, the statistics, the gaps
    int caption = 0;          // "Statistics:" with its border
    std::vector<int> buttons; // the category buttons of the view, in the bar's order
};

struct ViewBarFit
{
    size_t buttonsShown = 0; // the leading buttons; the rest are entries of the bar's menu
    bool captionShown = true;

    bool operator==(const ViewBarFit&) const = default;
};

// Every button and the caption where they fit; else the caption goes, then the trailing buttons, the
// fewest that leave the rest room. The least width is `fixed`.
ViewBarFit fitViewBar(int barWidth, const ViewBarWidths& widths);

enum class StatusRowForm
{
    words,               // "3 directories", "12 files", "(1.2 MB)"
    numbers,             // the counts alone beside their pictures, the size
    numbersWithoutSizes, // the counts alone beside their pictures
};
inline constexpr size_t statusRowFormCount = 3;

// The first form, in the order above, whose width fits the row; the last where none does.
StatusRowForm fitStatusRow(int rowWidth, const std::array<int, statusRowFormCount>& widthByForm);

// What the two halves of a folder pair hold beside their folder fields: the left one its pair buttons,
// each its Browse and online-storage buttons.
struct FolderPairWidths
{
    int leftFixed = 0;     // with the Browse button's text
    int rightFixed = 0;    // with the Browse button's text
    int browseSaves = 0;   // what one Browse button gives up showing "…" alone
    int fieldLeast = 0;    // a folder field's least width
};

struct FolderPairSplit
{
    int left = 0;  // the left half's width
    int right = 0; // the right half's width
    bool browseTexts = true;

    bool operator==(const FolderPairSplit&) const = default;
};

// The halves of halvesWidth (the row less what lies between and beside them): the folder fields equally
// wide, the odd pixel to the right; the Browse buttons with their texts while both fields keep their
// least width so. Below the least width the halves take their least and overflow.
FolderPairSplit splitFolderPair(int halvesWidth, const FolderPairWidths& widths);
// Both fields at their least width, the Browse buttons showing "…".
int getFolderPairHalvesLeastWidth(const FolderPairWidths& widths);

struct SideDockWidths
{
    int width = 0;
    int least = 0;  // its widest pane's least width
    int wanted = 0; // the width it had before it gave up width; at least `width`
};

// The docks' new widths where the bars have spare width (negative: they are short of it): short, the
// docks give up width in their order, each down to its least; with spare, they take it back in their
// order, each up to the width it wanted.
std::vector<int> fitSideDocks(int spare, const std::vector<SideDockWidths>& docks);
}
