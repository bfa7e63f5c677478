// ctest-labels: gui
// The real main window after a real comparison over small temporary folders that give six categories:
// the comparison leaves the window as wide as it was, the view settings bar folding into its menu the
// category buttons it has no room for; at half of a 1366x768 laptop screen, the side panes closed by
// their close buttons, it takes 683 px, nothing of it is cut and the toolkit does not complain, the big
// buttons show their pictures alone, the folded categories work from the menu, and the status row
// counts without words; grown again, everything comes back. With the side panes open, the minimum is
// larger by what they take at their least width.
#include "ui/main/folder_pair.h"
#include "ui/main/main_dialog.h"
#include "ui/main/tests/main_window_testutil.h"

#include "kiv/dpi_scale.h"
#include "kiv/tests/sandbox_testutil.h"
#include "wx+/event_pump.h"
#include "wx+/tests/gui_testutil.h"
#include "wx+/tests/widget_fit_testutil.h"

#include <gtest/gtest.h>

#include <wx/aui/dockart.h>
#include <wx/stattext.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace mrq
{
struct MainDialogTestAccess
{
    static wxWindow& compareButton(MainDialog& window) { return *window.compareButton; }
    static wxWindow& syncButton(MainDialog& window) { return *window.syncButton; }
    static wxWindow& viewTypeToggle(MainDialog& window) { return *window.viewTypeToggle; }
    static wxWindow& viewSettingsPanel(MainDialog& window) { return *window.viewSettingsPanel; }
    static wxPanel& statusPanel(MainDialog& window) { return *window.statusPanel; }
    static wxWindow& folderPairsPanel(MainDialog& window) { return *window.folderPairsPanel; }
    static std::vector<wxWindow*> sidePanes(MainDialog& window) { return {window.configPanel, window.overviewGrid}; }
    static wxAuiManager& panes(MainDialog& window) { return window.auiManager; }
    static bool busy(MainDialog& window) { return window.operationInProgress; }
    static FolderComparison& result(MainDialog& window) { return window.comparisonResult; }
    static std::vector<kiv::ToggleButton*> categoryButtons(MainDialog& window) { return window.getViewTogglesOfView(); }
    static std::vector<LocalMenuEntry> viewFilterMenu(MainDialog& window) { return window.makeViewFilterMenu(); }
    static void updateStatusBar(MainDialog& window, const FileView::ItemStats& left, const FileView::ItemStats& right)
    {
        window.updateStatusBar(left, right);
    }
    static std::vector<wxStaticText*> statusCounts(MainDialog& window)
    {
        return {window.leftFoldersLabel, window.leftFilesLabel, window.rightFoldersLabel, window.rightFilesLabel};
    }
};
}

using namespace mrq;
using Access = MainDialogTestAccess;
using kiv::test::native;
using kiv::test::writeFile;

namespace
{
const wxSize halfLaptopScreen{683, 740};

// Left only, right only, newer on each side, equal, and a conflict (the same time, another size).
struct SixCategories
{
    kiv::test::TempFolder temp;
    std::string left = temp / "left";
    std::string right = temp / "right";
    MwrGuiConfig config;

    SixCategories()
    {
        std::filesystem::create_directories(left);
        std::filesystem::create_directories(right);
        const auto at = [](const std::string& path, const char* text, int daysAgo) {
            writeFile(path, text);
            std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * daysAgo));
        };
        at(left + "/left-only.txt", "l", 1);
        at(right + "/right-only.txt", "r", 1);
        at(left + "/left-newer.txt", "new", 1);
        at(right + "/left-newer.txt", "old", 5);
        at(left + "/right-newer.txt", "old", 5);
        at(right + "/right-newer.txt", "new", 1);
        at(left + "/equal.txt", "same", 3);
        at(right + "/equal.txt", "same", 3);
        at(left + "/conflict.txt", "short", 3);
        std::filesystem::copy_file(left + "/conflict.txt", right + "/conflict.txt");
        at(right + "/conflict.txt", "longer text", 0);
        std::filesystem::last_write_time(right + "/conflict.txt", std::filesystem::last_write_time(left + "/conflict.txt"));
        config.mainCfg.firstPair.folderPhraseLeft = native(left);
        config.mainCfg.firstPair.folderPhraseRight = native(right);
    }
    test::MainWindowOptions options() const { return {.config = config}; }
};

wxPoint centreOf(const wxWindow& control) { return {control.GetClientSize().x / 2, control.GetClientSize().y / 2}; }

bool waitUntilIdle(MainDialog& window)
{
    return kiv::pumpEventsUntil([&] { return !Access::busy(window); }, std::chrono::seconds(60)) && kiv::test::waitUntilSettled(window);
}

// Compare clicked, then the view of the categories (the comparison shows the actions).
void compareAndShowCategories(MainDialog& window)
{
    kiv::test::simulateClick(Access::compareButton(window), centreOf(Access::compareButton(window)));
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return !Access::result(window).empty() && !Access::busy(window); }, std::chrono::seconds(60)));
    ASSERT_TRUE(waitUntilIdle(window));
    kiv::test::simulateClick(Access::viewTypeToggle(window), centreOf(Access::viewTypeToggle(window)));
    ASSERT_TRUE(waitUntilIdle(window));
    ASSERT_GE(Access::categoryButtons(window).size(), 6u) << "every category of the folders has its button, shown or folded";
}

// As the user closes them: a click on the close button at the right of each pane's caption.
void closeSidePanes(MainDialog& window)
{
    wxAuiDockArt& art = *Access::panes(window).GetArtProvider();
    const int captionHeight = art.GetMetric(wxAUI_DOCKART_CAPTION_SIZE);
    const int buttonSize = art.GetMetric(wxAUI_DOCKART_PANE_BUTTON_SIZE);
    for (wxWindow* pane : Access::sidePanes(window))
    {
        const wxRect rect = pane->GetRect();
        kiv::test::simulateClick(window, {rect.GetRight() - buttonSize / 2 - 2, rect.y - captionHeight / 2});
        ASSERT_TRUE(kiv::pumpEventsUntil([&] { return !Access::panes(window).GetPane(pane).IsShown(); }, std::chrono::seconds(10)))
            << "the click on the close button of " << Access::panes(window).GetPane(pane).caption << " went elsewhere";
        ASSERT_TRUE(waitUntilIdle(window));
    }
}

void resizeTo(MainDialog& window, wxSize size)
{
    test::resizeTo(window, size);
    ASSERT_TRUE(waitUntilIdle(window));
}

void expectNothingCut(MainDialog& window, const char* what)
{
    std::vector<std::string> faults;
    kiv::test::collectCutControls(window, window, faults);
    for (const std::string& fault : faults)
        ADD_FAILURE() << what << ": " << fault;
}

size_t countShown(const std::vector<kiv::ToggleButton*>& buttons)
{
    return std::count_if(buttons.begin(), buttons.end(), [](const wxWindow* button) { return button->IsShown(); });
}

// The window as it opens on the six categories, then after Compare with the categories' view shown.
class MainWindowHalfScreen : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kiv::test::waitUntilSettled(window));
        widthBefore = window.GetSize().x;
        compareAndShowCategories(window);
    }

    const SixCategories folders;
    test::MainWindowFixture fixture{folders.options()};
    MainDialog& window = fixture.window();
    int widthBefore = 0;
};
}

TEST_F(MainWindowHalfScreen, aComparisonLeavesTheWidthAndFoldsTheCategoriesTheBarHasNoRoomFor)
{
    EXPECT_EQ(window.GetSize().x, widthBefore) << "the comparison widened the window";
    EXPECT_LE(window.GetMinSize().x, widthBefore);
    expectNothingCut(window, "after the comparison");

    // What the bar has no room for is in its menu, in the bar's order, before "Save as default".
    const std::vector<kiv::ToggleButton*> buttons = Access::categoryButtons(window);
    const std::vector<LocalMenuEntry> menu = Access::viewFilterMenu(window);
    const size_t folded = buttons.size() - countShown(buttons);
    ASSERT_EQ(menu.size(), folded == 0 ? 1 : folded + 2);
    for (size_t i = 0; i < folded; ++i)
    {
        const kiv::ToggleButton& button = *buttons[buttons.size() - folded + i];
        EXPECT_FALSE(button.IsShown());
        EXPECT_TRUE(menu[i].label.starts_with(button.GetToolTipText().ToStdWstring())) << menu[i].label;
        EXPECT_EQ(menu[i].checked, button.isActive());
    }
}

TEST_F(MainWindowHalfScreen, worksAtHalfALaptopScreenWithTheSidePanesClosed)
{
    const int compareWithTexts = Access::compareButton(window).GetSize().x;

    kiv::test::ToolkitWarnings toolkitWarnings;
    closeSidePanes(window);
    EXPECT_LE(window.GetMinSize().x, halfLaptopScreen.x);
    resizeTo(window, halfLaptopScreen);
    expectNothingCut(window, "at half a laptop screen");
    for (const std::string& warning : toolkitWarnings.take())
        ADD_FAILURE() << "at half a laptop screen: " << warning;

    // The big buttons gave room: their pictures alone.
    EXPECT_LT(Access::compareButton(window).GetSize().x, compareWithTexts / 2);
    EXPECT_LT(Access::syncButton(window).GetSize().x, kiv::dipToPixels(100));

    // A folded category is shown and hidden from the menu, as by its button.
    const std::vector<kiv::ToggleButton*> buttons = Access::categoryButtons(window);
    ASSERT_LT(countShown(buttons), buttons.size()) << "at half a screen, not every category fits the bar";
    kiv::ToggleButton& lastButton = *buttons.back();
    const bool wasActive = lastButton.isActive();
    std::vector<LocalMenuEntry> menu = Access::viewFilterMenu(window);
    menu[buttons.size() - countShown(buttons) - 1].command();
    EXPECT_NE(lastButton.isActive(), wasActive);
    menu = Access::viewFilterMenu(window);
    EXPECT_EQ(menu[buttons.size() - countShown(buttons) - 1].checked, !wasActive);
    EXPECT_FALSE(lastButton.IsShown()) << "still folded";

    // Grown to the whole screen, the texts and every button are back.
    resizeTo(window, {1366, 740});
    EXPECT_EQ(Access::compareButton(window).GetSize().x, compareWithTexts);
    EXPECT_EQ(countShown(Access::categoryButtons(window)), buttons.size());
    EXPECT_EQ(Access::viewFilterMenu(window).size(), 1u) << "the menu holds only \"Save as default\"";
    expectNothingCut(window, "at the screen's width");
}

TEST_F(MainWindowHalfScreen, theStatusRowCountsWithoutWordsWhereTheirsDoNotFit)
{
    closeSidePanes(window);
    resizeTo(window, halfLaptopScreen);

    const FileView::ItemStats large{.fileCount = 1'234'567, .folderCount = 234'567, .bytes = 987'654'321'000};
    Access::updateStatusBar(window, large, large);
    ASSERT_TRUE(waitUntilIdle(window));
    wxPanel& row = Access::statusPanel(window);
    std::vector<wxWindow*> shown;
    for (wxWindow* control : row.GetChildren())
        if (control->IsShown())
            shown.push_back(control);
    for (size_t i = 0; i < shown.size(); ++i)
    {
        const wxRect rect = shown[i]->GetRect();
        EXPECT_TRUE(wxRect(row.GetClientSize()).Contains(rect)) << shown[i]->GetLabel() << " outside the row";
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(rect.Intersects(shown[j]->GetRect())) << shown[i]->GetLabel() << " overlaps " << shown[j]->GetLabel();
    }
    for (const wxStaticText* count : Access::statusCounts(window))
        EXPECT_EQ(count->GetLabelText().find(L' '), wxString::npos) << count->GetLabelText() << ": a number alone";
    expectNothingCut(window, "with a large comparison's counts");

    resizeTo(window, {1366, 740});
    for (const wxStaticText* count : Access::statusCounts(window))
        EXPECT_NE(count->GetLabelText().find(L' '), wxString::npos) << count->GetLabelText() << ": the count with its word";
}

TEST_F(MainWindowHalfScreen, withTheSidePanesOpenTheMinimumIsLargerByWhatTheyTakeAtTheirLeast)
{
    const int minWithPanes = window.GetMinSize().x;
    const int panesTake = Access::folderPairsPanel(window).GetRect().x;
    int panesWidth = 0; // in one dock: as wide as each other, and as the widest of their least widths at least
    int panesLeast = 0;
    for (wxWindow* pane : Access::sidePanes(window))
    {
        panesWidth = std::max(panesWidth, pane->GetSize().x);
        panesLeast = std::max(panesLeast, Access::panes(window).GetPane(pane).min_size.x);
    }
    const int panesCanGive = panesWidth - panesLeast;
    EXPECT_GT(panesCanGive, 0) << "the panes open wider than their least";
    EXPECT_LE(minWithPanes, halfLaptopScreen.x);

    closeSidePanes(window);
    const int panesTakeClosed = Access::folderPairsPanel(window).GetRect().x;
    ASSERT_LT(panesTakeClosed, panesTake);
    EXPECT_EQ(minWithPanes - window.GetMinSize().x, panesTake - panesCanGive - panesTakeClosed);
}
