/*
 * Turns the counts of a filter run into what the window shows. Both getViewFilterButtons overloads
 * lay their counts out by position and pass them to makeButtons, which pairs them with the image
 * names and hides the buttons of the other view. The remaining functions derive visibility, redraw
 * decisions and status texts from plain values. No state is kept between calls.
 */
#include "ui/view/view_filter_buttons.h"

#include "kiv/format_unit.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"

#include <algorithm>

namespace mrq
{
namespace
{
// The difference view's eight buttons, the first three of which the action view shows too, then the
// seven of the action view alone.
constexpr const char* differenceImages[] = {"cat_excluded", "cat_equal", "cat_conflict", "cat_left_only",
                                            "cat_right_only", "cat_left_newer", "cat_right_newer", "cat_different"};
// Paired with actionCounts by index, so a name added or moved here needs the same change in the
// count list of the action view's overload.
constexpr const char* actionImages[] = {"so_create_left", "so_create_right", "so_delete_left", "so_delete_right",
                                        "so_update_left", "so_update_right", "so_none"};

// Returns the buttons of both views each time, the other view's with count 0, so a button keeps
// its index when the view changes.
std::vector<ViewFilterButton> makeButtons(const std::vector<int32_t>& differenceCounts, const std::vector<int32_t>& actionCounts, bool actionView)
{
    std::vector<ViewFilterButton> buttons;
    for (size_t i = 0; i < std::size(differenceImages); ++i)
    {
        const bool shared = i < 3; // excluded, equal, conflict: in both views
        const bool ofThisView = shared || !actionView;
        const int32_t count = ofThisView ? differenceCounts[i] : 0;
        buttons.push_back({differenceImages[i], count, ofThisView && count > 0});
    }
    for (size_t i = 0; i < std::size(actionImages); ++i)
    {
        // actionCounts is empty for the difference view and may be read only behind this test.
        const int32_t count = actionView ? actionCounts[i] : 0;
        buttons.push_back({actionImages[i], count, actionView && count > 0});
    }
    return buttons;
}
}

std::vector<ViewFilterButton> getViewFilterButtons(const FileView::DifferenceViewStats& s)
{
    return makeButtons({s.excluded, s.equal, s.conflict, s.leftOnly, s.rightOnly, s.leftNewer, s.rightNewer, s.different}, {}, false);
}

std::vector<ViewFilterButton> getViewFilterButtons(const FileView::ActionViewStats& s)
{
    // The five zeros hold the places of the categories that only the difference view has.
    return makeButtons({s.excluded, s.equal, s.conflict, 0, 0, 0, 0, 0},
                       {s.createLeft, s.createRight, s.deleteLeft, s.deleteRight, s.updateLeft, s.updateRight, s.doNothing}, true);
}

bool isViewTypeButtonShown(const std::vector<ViewFilterButton>& buttons)
{
    return std::any_of(buttons.begin(), buttons.end(), [](const ViewFilterButton& button) { return button.shown; });
}

bool needsCountImageRedraw(int32_t count, std::optional<int32_t> drawnCount)
{
    // An empty drawnCount compares unequal to any number, so the first positive count is drawn.
    return count > 0 && drawnCount != count;
}

StatusBarSideTexts getStatusBarSideTexts(const FileView::ItemStats& stats, StatusRowForm form)
{
    const std::wstring sizeLabel = L"(" + kiv::formatFileSize(static_cast<int64_t>(stats.bytes)) + L")";
    if (form == StatusRowForm::words)
        return {
            stats.folderCount > 0,
            stats.fileCount > 0,
            kiv::translatePlural(L"1 directory", L"%x directories", stats.folderCount),
            kiv::translatePlural(L"1 file", L"%x files", stats.fileCount),
            sizeLabel,
        };
    // Bare numbers need their icons even at zero. The size appears only in the numbers form.
    return {true, true, kiv::formatNumber(stats.folderCount), kiv::formatNumber(stats.fileCount),
            form == StatusRowForm::numbers ? sizeLabel : std::wstring()};
}

std::wstring getShowingItemsText(size_t rowsTotal, size_t rowsOnView)
{
    if (rowsTotal == 0)
        return {};
    // The total picks the plural form, so 1 row of 10 still reads "Showing 1 of 10 items".
    return kiv::replaceCopy(kiv::translatePlural(L"Showing %y of 1 item", L"Showing %y of %x items", static_cast<int64_t>(rowsTotal)), L"%y",
                            kiv::formatNumber(static_cast<int64_t>(rowsOnView)));
}
}
