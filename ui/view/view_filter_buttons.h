// What the view-settings pane and the status bar show after the view filter ran: one button per row
// category of the current view, shown only while it has rows, with its image name and count; whether
// a button's count image must be drawn again; the folder, file and size labels of each side; and
// "Showing %y of %x items". Pure functions; nothing fails.
//
//   difference view, 3 equal rows, nothing else   => only "cat_equal" shown, count 3
//   rows 10, 3 of them shown                      => L"Showing 3 of 10 items"
//   1 file, no folders, 1024 bytes                => folder icon hidden, L"0 directories", L"1 file", L"(1 KB)" as formatted
//   the same as numbers                           => both icons shown, L"0", L"1", L"(1 KB)"
#pragma once

#include "ui/view/bar_room_rules.h"
#include "ui/view/file_view.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mrq
{
struct ViewFilterButton
{
    const char* imageName; // also names the button
    int32_t count = 0;
    bool shown = false;    // a button of the current view with rows; the other view's are hidden

    bool operator==(const ViewFilterButton& other) const = default;
};

// All fifteen buttons in one order: excluded, equal, conflict, left only, right only, left newer,
// right newer, different, create left, create right, delete left, delete right, update left, update
// right, do nothing. A move counts as one update on its side (the file view's counts already do).
std::vector<ViewFilterButton> getViewFilterButtons(const FileView::DifferenceViewStats& stats);
std::vector<ViewFilterButton> getViewFilterButtons(const FileView::ActionViewStats& stats);

// The view-type button and the view-filter menu's button: while any category button is shown.
bool isViewTypeButtonShown(const std::vector<ViewFilterButton>& buttons);

// Count images are drawn for a positive count that differs from the one they were last drawn with.
bool needsCountImageRedraw(int32_t count, std::optional<int32_t> drawnCount);

struct StatusBarSideTexts
{
    bool folderIconShown = false;
    bool fileIconShown = false;
    std::wstring folderLabel; // "1 directory" / "%x directories"
    std::wstring fileLabel;   // "1 file" / "%x files"
    std::wstring sizeLabel;   // "(" + the byte total as a size + ")"

    bool operator==(const StatusBarSideTexts&) const = default;
};
// Counted as numbers alone, each stands beside its picture, which tells what it counts.
StatusBarSideTexts getStatusBarSideTexts(const FileView::ItemStats& stats, StatusRowForm form = StatusRowForm::words);

// Empty while the view has no row at all.
std::wstring getShowingItemsText(size_t rowsTotal, size_t rowsOnView);
}
