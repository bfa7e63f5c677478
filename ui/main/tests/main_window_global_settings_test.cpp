// ctest-labels: gui
// The main window's global settings on a real window: the layout of each display scale comes back as
// it was collected, a restarted window opens where the last one was saved and within the work area
// whatever it does at its start, another scale starts with the defaults, and a stored pane layout
// neither brings back other captions nor opens the search and log panes.
#include "ui/main/main_dialog.h"
#include "ui/main/tests/main_window_testutil.h"

#include "base/config/global_config_file.h"
#include "base/config/program_folders.h"
#include "kiv/dpi_scale.h"
#include "kiv/i18n.h"
#include "kiv/tests/sandbox_testutil.h"
#include "ui/grids/file_grid.h"
#include "ui/view/grid_column_attributes.h"
#include "wx+/event_pump.h"
#include "wx+/tests/gui_testutil.h"

#include <wx/display.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace mrq
{
struct MainDialogTestAccess
{
    static GlobalConfig collect(MainDialog& window) { return window.collectGlobalConfig(); }
    static wxAuiPaneInfo& pane(MainDialog& window, const wchar_t* name) { return window.auiManager.GetPane(name); }
    static void updatePanes(MainDialog& window) { window.auiManager.Update(); }
    static void setIconSize(MainDialog& window, GridIconSize size) { window.setIconSize(size, true); }
    static bool compared(MainDialog& window) { return !window.operationInProgress && !window.comparisonResult.empty(); }
};
}

using namespace mrq;
using Access = MainDialogTestAccess;

namespace
{
class ScaleFactor
{
public:
    explicit ScaleFactor(double factor) { kiv::setDpiScaleFactor(factor); }
    ~ScaleFactor() { kiv::setDpiScaleFactor(1.0); }
};

// What a user changes: a hidden extension column and a wider size column on the left, the overview
// pane closed, the splitter moved.
void changeLayout(MainDialog& window)
{
    std::vector<kiv::ColumnAttribute> columns = window.leftGrid->getColumnConfig();
    for (kiv::ColumnAttribute& column : columns)
        if (column.type == static_cast<kiv::ColumnType>(ColumnTypeRim::size))
            column.offset += 33;
    std::rotate(columns.begin(), columns.begin() + 1, columns.end());
    window.leftGrid->setColumnConfig(columns);
    window.gridSplitter->setSashOffset(17);
    Access::pane(window, L"OverviewPanel").Hide();
    Access::updatePanes(window);
}

TEST(MainWindowGlobalSettings, layoutOfEachScaleComesBackAsCollected)
{
    for (const double factor : {1.0, 1.25, 1.5})
    {
        const ScaleFactor scale(factor);
        const int percent = kiv::getDpiScalePercent();
        SCOPED_TRACE(percent);

        GlobalConfig first = test::makeTestGlobalConfig();
        // Wider than the window's minimum, which its bars decide (1075 px at scale 1.0), and narrower
        // than the test display at every scale.
        const kiv::WindowLayout::Rect given{std::max(kiv::dipToPixels(1000), 1100), kiv::dipToPixels(500), kiv::WindowLayout::Position{60, 40}, false};
        first.dpiLayouts[percent].mainWindow = given;
        {
            test::MainWindowFixture fixture({.globalConfig = first});
            ASSERT_TRUE(kiv::test::waitUntilSettled(fixture.window()));
            changeLayout(fixture.window());
            first = Access::collect(fixture.window());
            fixture.destroy();
        }
        ASSERT_TRUE(first.dpiLayouts.contains(percent));
        const DpiLayout& collected = first.dpiLayouts.at(percent);
        EXPECT_EQ(collected.mainWindow, given); // on X11 the place comes back with the size
        EXPECT_NE(collected.fileColumnAttribsLeft, getFileGridDefaultColAttribs());
        EXPECT_EQ(first.sashOffset, 17);

        test::MainWindowFixture fixture({.globalConfig = first});
        MainDialog& window = fixture.window();
        ASSERT_TRUE(kiv::test::waitUntilSettled(window));
        EXPECT_EQ(window.leftGrid->getColumnConfig(), toGridColumnAttributes(collected.fileColumnAttribsLeft, getFileGridDefaultColAttribs()));
        EXPECT_FALSE(Access::pane(window, L"OverviewPanel").IsShown());
        EXPECT_TRUE(Access::pane(window, L"ConfigPanel").IsShown());
        EXPECT_EQ(window.gridSplitter->getSashOffset(), 17);

        const GlobalConfig second = Access::collect(window);
        const DpiLayout& again = second.dpiLayouts.at(percent);
        EXPECT_EQ(again.fileColumnAttribsLeft, collected.fileColumnAttribsLeft);
        EXPECT_EQ(again.fileColumnAttribsRight, collected.fileColumnAttribsRight);
        EXPECT_EQ(again.overviewColumnAttribs, collected.overviewColumnAttribs);
        EXPECT_EQ(again.configColumnAttribs, collected.configColumnAttribs);
        EXPECT_EQ(again.panelLayout, collected.panelLayout);
        EXPECT_EQ(again.mainWindow, given);
    }
}

TEST(MainWindowGlobalSettings, aRestartedWindowOpensWhereTheLastOneWasSaved)
{
    const int percent = kiv::getDpiScalePercent();
    GlobalConfig globalCfg = test::makeTestGlobalConfig();
    globalCfg.dpiLayouts[percent].mainWindow = {kiv::dipToPixels(700), kiv::dipToPixels(500), kiv::WindowLayout::Position{130, 420}, false};
    {
        test::MainWindowFixture fixture({.globalConfig = globalCfg});
        EXPECT_TRUE(kiv::test::waitUntilPlacedAt(fixture.window(), {130, 420}));
        ASSERT_TRUE(fixture.close()); // saves the session
    }
    const GlobalConfig saved =
        readGlobalConfigFile(test::MainWindowFixture::globalConfigFilePath(),
                             makeSettingsEnvironment(getInstallDirPath(), getResourceDirPath(), getConfigDirPath(), isPortableVersion()))
            .config;
    const std::optional<kiv::WindowLayout::Position> savedPosition = saved.dpiLayouts.at(percent).mainWindow.position;
    ASSERT_TRUE(savedPosition);
    EXPECT_EQ(*savedPosition, (kiv::WindowLayout::Position{130, 420}));

    // The ordinary start from the saved settings: there again, and saved as it was, not elsewhere.
    test::MainWindowFixture restarted({.globalConfig = saved, .keepConfigFolder = true, .fromGlobalConfig = true});
    EXPECT_TRUE(kiv::test::waitUntilPlacedAt(restarted.window(), {savedPosition->x, savedPosition->y}))
        << restarted.window().ClientToScreen(wxPoint(0, 0)).x << "," << restarted.window().ClientToScreen(wxPoint(0, 0)).y;
    EXPECT_EQ(Access::collect(restarted.window()).dpiLayouts.at(percent).mainWindow.position, savedPosition);
}

// Started as -DirPair starts it, comparing its folders at once, from a saved place that its display's
// work area cannot hold, or at a size below what the window needs: the window lies within the work
// area, as the window manager has it, once the comparison is done.
TEST(MainWindowGlobalSettings, aWindowStartedToCompareLiesWithinTheWorkArea)
{
    const wxRect area = wxDisplay(0u).GetClientArea();
    const int percent = kiv::getDpiScalePercent();
    const struct
    {
        const char* what;
        kiv::WindowLayout::Rect saved;
    } cases[] = {
        {"saved on a larger screen: the centre on the display, the bottom below it",
         {kiv::dipToPixels(900), kiv::dipToPixels(600), kiv::WindowLayout::Position{area.x + 100, area.GetBottom() - kiv::dipToPixels(400)}, false}},
        {"saved at the right edge, narrower than the window's minimum",
         {kiv::dipToPixels(500), kiv::dipToPixels(500),
          kiv::WindowLayout::Position{area.GetRight() + 1 - kiv::dipToPixels(500), area.y + kiv::dipToPixels(100)}, false}},
    };
    for (const auto& c : cases)
    {
        kiv::test::TempFolder temp;
        std::filesystem::create_directories(temp / "left");
        std::filesystem::create_directories(temp / "right");
        kiv::test::writeFile(temp / "left/a.txt", "a");
        MwrGuiConfig config;
        config.mainCfg.firstPair.folderPhraseLeft = kiv::test::native(temp / "left");
        config.mainCfg.firstPair.folderPhraseRight = kiv::test::native(temp / "right");
        GlobalConfig globalCfg = test::makeTestGlobalConfig();
        globalCfg.dpiLayouts[percent].mainWindow = c.saved;

        test::MainWindowFixture fixture({.config = config, .globalConfig = globalCfg, .startComparison = true});
        MainDialog& window = fixture.window();
        ASSERT_TRUE(kiv::pumpEventsUntil([&] { return Access::compared(window); }, std::chrono::seconds(60))) << c.what;
        ASSERT_TRUE(kiv::test::waitUntilSettled(window)) << c.what;
        const wxRect frame = window.GetRect();
        const wxRect client(window.ClientToScreen(wxPoint(0, 0)), window.GetClientSize()); // where the X server has it
        EXPECT_TRUE(area.Contains(frame)) << c.what << ": frame at " << frame.x << "," << frame.y << " " << frame.width << "x" << frame.height
                                          << ", work area " << area.width << "x" << area.height;
        EXPECT_TRUE(area.Contains(client)) << c.what << ": client area at " << client.x << "," << client.y << " " << client.width << "x"
                                           << client.height;
        EXPECT_GE(frame.width, c.saved.width) << c.what;
    }
}

TEST(MainWindowGlobalSettings, anotherScaleStartsWithDefaultsAndKeepsTheStoredOne)
{
    GlobalConfig globalCfg = test::makeTestGlobalConfig();
    DpiLayout& stored = globalCfg.dpiLayouts[150];
    stored.mainWindow = {1111, 777, std::nullopt, false};
    stored.fileColumnAttribsLeft = {{ColumnTypeRim::size, 300, 0, true}};

    const ScaleFactor scale(1.25);
    test::MainWindowFixture fixture({.globalConfig = globalCfg});
    MainDialog& window = fixture.window();
    EXPECT_EQ(window.leftGrid->getColumnConfig(), toGridColumnAttributes(getFileGridDefaultColAttribs(), getFileGridDefaultColAttribs()));
    EXPECT_NE(window.GetSize(), wxSize(1111, 777));

    const GlobalConfig collected = Access::collect(window);
    EXPECT_EQ(collected.dpiLayouts.at(150), stored);
    ASSERT_TRUE(collected.dpiLayouts.contains(125));
    EXPECT_EQ(collected.dpiLayouts.at(125).fileColumnAttribsLeft, getFileGridDefaultColAttribs());
}

TEST(MainWindowGlobalSettings, storedPanesTakeTheCurrentCaptionsAndStartWithoutSearchAndLog)
{
    GlobalConfig globalCfg = test::makeTestGlobalConfig();
    {
        test::MainWindowFixture fixture;
        MainDialog& window = fixture.window();
        Access::pane(window, L"SearchPanel").Show();
        Access::pane(window, L"LogPanel").Show();
        Access::updatePanes(window);
        globalCfg = Access::collect(window);
        fixture.destroy();
    }
    // As saved in another language.
    std::wstring& panes = globalCfg.dpiLayouts.at(100).panelLayout;
    const std::wstring english = L"caption=" + std::wstring(kiv::translate(L"Main Bar")) + L";";
    ASSERT_NE(panes.find(english), std::wstring::npos);
    panes.replace(panes.find(english), english.size(), L"caption=Hauptleiste;");
    ASSERT_NE(panes.find(L"name=SearchPanel;"), std::wstring::npos);

    test::MainWindowFixture fixture({.globalConfig = globalCfg});
    MainDialog& window = fixture.window();
    EXPECT_EQ(Access::pane(window, L"TopPanel").caption, kiv::translate(L"Main Bar"));
    EXPECT_FALSE(Access::pane(window, L"SearchPanel").IsShown());
    EXPECT_FALSE(Access::pane(window, L"LogPanel").IsShown());
    window.getCompareProgressPanel(); // its pane is made when an operation first asks
    EXPECT_FALSE(Access::pane(window, L"ProgressPanel").IsShown());
    EXPECT_TRUE(Access::pane(window, L"TopPanel").IsShown());

    // A size the program does not know gives the small icons.
    Access::setIconSize(window, GridIconSize::small);
    const int smallRows = window.leftGrid->getRowHeight();
    Access::setIconSize(window, GridIconSize::large);
    EXPECT_GT(window.leftGrid->getRowHeight(), smallRows);
    Access::setIconSize(window, static_cast<GridIconSize>(7));
    EXPECT_EQ(window.leftGrid->getRowHeight(), smallRows);
}
}
