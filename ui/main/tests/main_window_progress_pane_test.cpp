// ctest-labels: gui
// The progress pane of the operations a real main window runs in place, over small temporary
// folders: after a run shorter than the pane's delay and after one longer (a question kept open past
// it), and after the synchronisation of a selection and a copy, nothing of the pane is on screen,
// real clicks reach Compare and the left folder field under its place, and the window keeps its width.
#include "ui/main/main_dialog.h"
#include "ui/main/tests/main_window_testutil.h"

#include "afs/native/native.h"
#include "base/tests/model_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "wx+/event_pump.h"
#include "wx+/popup_dialog_cfg.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace mrq
{
struct MainDialogTestAccess
{
    static wxWindow& compareButton(MainDialog& window) { return *window.compareButton; }
    static wxWindow& leftFolderBox(MainDialog& window) { return *window.leftFolderBox; }
    static wxString leftFolderText(MainDialog& window) { return window.leftFolderBox->GetValue(); }
    static bool busy(MainDialog& window) { return window.operationInProgress; }
    static FolderComparison& result(MainDialog& window) { return window.comparisonResult; }
    static void syncSelection(MainDialog& window, const std::vector<FileSystemObject*>& selection) { window.startSyncForSelection(selection); }
    static void copyTo(MainDialog& window, const std::vector<FileSystemObject*>& left, const std::string& target)
    {
        window.globalConfig.mainDlg.copyToTargetFolder = PathString(target);
        window.copyToAlternateFolder(left, {});
    }
};
}

using namespace mrq;
using Access = MainDialogTestAccess;
using kiv::test::native;
using kiv::test::writeFile;

namespace
{
// Two small folders and a window comparing them; nothing asks before a synchronisation starts.
struct PaneSetup
{
    kiv::test::TempFolder temp;
    std::string left = temp / "left";
    std::string right = temp / "right";
    MwrGuiConfig config;
    GlobalConfig globalConfig = test::makeTestGlobalConfig();

    PaneSetup()
    {
        std::filesystem::create_directories(left);
        std::filesystem::create_directories(right);
        writeFile(left + "/a.txt", "a.txt");
        writeFile(right + "/b.txt", "b.txt");
        config.mainCfg.firstPair.folderPhraseLeft = native(left);
        config.mainCfg.firstPair.folderPhraseRight = native(right);
        config.mainCfg.syncSettings.directions = getDefaultDirections(SyncVariant::mirror);
        globalConfig.confirmDlgs.confirmSyncStart = false;
    }
    test::MainWindowOptions options() const { return {.config = config, .globalConfig = globalConfig}; }
};

bool waitUntilIdle(MainDialog& window)
{
    return kiv::pumpEventsUntil([&] { return !Access::busy(window); }, std::chrono::seconds(60));
}

wxPoint centreOf(const wxWindow& control) { return {control.GetClientSize().x / 2, control.GetClientSize().y / 2}; }

// What a user finds after a run: nothing of the pane on screen, the window as wide as before, and
// real clicks reaching what lies under the pane's place (Compare, which runs again, and the left folder
// field, which takes typed keys).
void expectNothingLeftOfThePane(MainDialog& window, int widthBefore, const char* what)
{
    ASSERT_TRUE(waitUntilIdle(window)) << what;
    ASSERT_TRUE(kiv::test::waitUntilSettled(window)) << what;
    wxWindow* const pane = window.getCompareProgressPanel().getAsWindow();
    EXPECT_FALSE(pane->IsShownOnScreen()) << what;
    EXPECT_FALSE(pane->IsShown()) << what;
    EXPECT_EQ(window.GetSize().x, widthBefore) << what;

    int compareClicks = 0;
    wxWindow& compare = Access::compareButton(window);
    const auto countClick = [&](wxCommandEvent& event) {
        ++compareClicks;
        event.Skip();
    };
    compare.Bind(wxEVT_BUTTON, countClick);
    kiv::test::simulateClick(compare, centreOf(compare));
    EXPECT_TRUE(kiv::pumpEventsUntil([&] { return compareClicks == 1; }, std::chrono::seconds(10))) << what << ": the click on Compare went elsewhere";
    EXPECT_TRUE(waitUntilIdle(window)) << what;
    compare.Unbind(wxEVT_BUTTON, countClick);
    EXPECT_FALSE(pane->IsShownOnScreen()) << what << ", again after the comparison the click started";

    wxWindow& folderBox = Access::leftFolderBox(window);
    const wxString textBefore = Access::leftFolderText(window);
    kiv::test::simulateClick(folderBox, centreOf(folderBox));
    EXPECT_TRUE(kiv::test::waitForFocus(folderBox)) << what << ": the click on the left folder field went elsewhere";
    kiv::test::simulateKey(WXK_END);
    kiv::test::simulateKey('x');
    EXPECT_TRUE(kiv::pumpEventsUntil([&] { return Access::leftFolderText(window) == textBefore + L"x"; }, std::chrono::seconds(10)))
        << what << ": typed text did not reach the left folder field: " << Access::leftFolderText(window);
    EXPECT_EQ(window.GetSize().x, widthBefore) << what;
}

}

TEST(MainWindowProgressPane, aComparisonShorterThanThePanesDelayLeavesNothingOnScreen)
{
    const PaneSetup setup;
    test::MainWindowFixture fixture(setup.options());
    MainDialog& window = fixture.window();
    ASSERT_TRUE(kiv::test::waitUntilSettled(window));
    const int widthBefore = window.GetSize().x;

    wxWindow& compare = Access::compareButton(window);
    kiv::test::simulateClick(compare, centreOf(compare)); // the first run makes the pane
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return !Access::result(window).empty() && !Access::busy(window); }, std::chrono::seconds(60)));
    expectNothingLeftOfThePane(window, widthBefore, "after a short comparison");
}

TEST(MainWindowProgressPane, aComparisonLongerThanThePanesDelayShowsItAndTakesItAway)
{
    PaneSetup setup;
    setup.config.mainCfg.firstPair.folderPhraseRight = native(setup.temp / "not-yet"); // a warning the user takes a while to answer
    test::MainWindowFixture fixture(setup.options());
    MainDialog& window = fixture.window();
    ASSERT_TRUE(kiv::test::waitUntilSettled(window));
    const int widthBefore = window.GetSize().x;

    wxWindow* const pane = window.getCompareProgressPanel().getAsWindow();
    bool paneShown = false;
    pane->Bind(wxEVT_SHOW, [&](wxShowEvent& event) {
        paneShown = paneShown || event.IsShown();
        event.Skip();
    });
    kiv::test::ModalScript script;
    script.answer(L"", [](wxDialog&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // past the pane's delay of a second
        return static_cast<int>(kiv::ConfirmationButton::accept);
    });
    script.answer(L"", static_cast<int>(kiv::ConfirmationButton::accept)); // the same warning, at the click on Compare below
    wxWindow& compare = Access::compareButton(window);
    kiv::test::simulateClick(compare, centreOf(compare));
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return !Access::result(window).empty() && !Access::busy(window); }, std::chrono::seconds(60)));
    EXPECT_EQ(script.answered().size(), 1u);
    EXPECT_TRUE(paneShown) << "a run longer than the delay shows its progress";
    expectNothingLeftOfThePane(window, widthBefore, "after a long comparison");
}

// The other operations run in place make the pane on their first run too.
TEST(MainWindowProgressPane, aSelectionsSynchronisationAndACopyLeaveNothingOnScreen)
{
    const struct
    {
        const char* what;
        std::function<void(MainDialog& window, FileSystemObject& file, const std::string& target)> run;
        bool copiesToTarget; // else the file goes to the right folder
    } cases[] = {
        {"after the synchronisation of a selection", [](MainDialog& window, FileSystemObject& file, const std::string&) {
             Access::syncSelection(window, {&file});
         }, false},
        {"after a copy", [](MainDialog& window, FileSystemObject& file, const std::string& target) {
             kiv::test::ModalScript script;
             script.answer(L"Copy Items", static_cast<int>(kiv::ConfirmationButton::accept));
             Access::copyTo(window, {&file}, target);
             EXPECT_EQ(script.answered().size(), 1u);
         }, true},
    };
    for (const auto& c : cases)
    {
        const PaneSetup setup;
        test::MainWindowFixture fixture(setup.options());
        MainDialog& window = fixture.window();
        ASSERT_TRUE(kiv::test::waitUntilSettled(window));
        const int widthBefore = window.GetSize().x;

        // A result as a comparison leaves it, put in place without running one: the operation is the
        // window's first.
        auto base = test::makeFolderPair(createNativeItemPath(native(setup.left)), createNativeItemPath(native(setup.right)));
        const auto modTime = std::chrono::file_clock::to_sys(std::filesystem::last_write_time(setup.left + "/a.txt"));
        FilePair& file =
            base->addFileLeftOnly(native("a.txt"), test::fileAttr(std::chrono::duration_cast<std::chrono::seconds>(modTime.time_since_epoch()).count(), 5));
        file.setSyncDir(SyncDirection::right);
        Access::result(window) = {base};

        const std::string target = setup.temp / "target";
        c.run(window, file, target);
        EXPECT_TRUE(std::filesystem::exists((c.copiesToTarget ? target : setup.right) + "/a.txt")) << c.what << ": the run did its work";
        expectNothingLeftOfThePane(window, widthBefore, c.what);
    }
}

