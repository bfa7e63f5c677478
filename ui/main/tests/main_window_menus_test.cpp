// ctest-labels: gui
// The main window's settings menus and grid-menu commands on a real window: each command's change of
// the configuration and of the comparison result, the filter's round trip through the clipboard, the
// view filter defaults, the column toggle, the time-span selection, the password request and the end
// of the update check.
#include "ui/main/main_dialog.h"

#include "base/log/status_handler.h"
#include "base/tests/model_testutil.h"
#include "ui/dialogs/update_check.h"
#include "ui/main/folder_pair.h"
#include "ui/main/tests/main_window_testutil.h"
#include "ui/view/settings_menu_rules.h"
#include "wx+/context_menu.h"
#include "wx+/grid.h"
#include "wx+/tests/gui_testutil.h"

#include "kiv/dpi_scale.h"

#include <cmath>

#include <gtest/gtest.h>

namespace mrq
{
// Forwards to members of the wrapped window. The accessors returning references hand out the
// window's own state, so a write through them takes effect at once but runs none of the window's
// commands. An access object must not outlive its window.
struct MainDialogTestAccess
{
    MainDialog& w;

    MwrGuiConfig& config() { return w.currentConfig; }
    GlobalConfig& globalConfig() { return w.globalConfig; }
    FolderComparison& result() { return w.comparisonResult; }
    // A pair of references: assigning to first or second of the returned temporary writes the
    // window's own span, not a copy.
    std::pair<time_t&, time_t&> timeSpan() { return {w.timeSpanFrom, w.timeSpanTo}; }
    // Upcast to the base class, through which the tests reach the buttons and grids by name.
    MainDialogGenerated& layout() { return w; }

    // A menu is a snapshot: its checks and enabled states are those at the time of the call, so
    // tests ask for a new menu after changing the configuration.
    std::vector<LocalMenuEntry> compVariantMenu() { return w.makeCompVariantMenu(); }
    std::vector<LocalMenuEntry> syncVariantMenu() { return w.makeSyncVariantMenu(); }
    // Reads the clipboard at the time of the call, taking a clipboard without text as an empty
    // string. A menu built before the clipboard changes does not learn of the new text.
    std::vector<LocalMenuEntry> globalFilterMenu() { return w.makeGlobalFilterMenu(kiv::getClipboardText().value_or(wxString()).ToStdWstring()); }
    std::vector<LocalMenuEntry> viewFilterMenu() { return w.makeViewFilterMenu(); }
    std::vector<LocalMenuEntry> layoutMenu() { return w.makeLayoutMenu(); }
    void resetLayout() { w.resetLayout(); }
    // Returns the manager's own record of the pane, so Hide() on it changes what the layout menu
    // finds.
    wxAuiPaneInfo& pane(const char* name) { return w.auiManager.GetPane(name); }
    void setViewFilterDefault() { w.setViewFilterDefault(); }
    // The fixed true picks the left grid; the right one keeps its columns.
    void toggleColumn(ColumnTypeRim type) { w.toggleFileGridColumn(true, type); }
    void setItemPathFormat(bool leftSide, ItemPathFormat format) { w.setItemPathFormat(leftSide, format); }
    void resetFileGridDefaults(bool leftSide) { w.resetFileGridDefaults(leftSide); }
    // The index p in this and the two move methods counts the additional pairs from 0; the first
    // pair has no index of its own.
    void addFolderPairBefore(size_t p) { w.addFolderPairBefore(p); }
    void moveFolderPairDown(size_t p) { w.moveFolderPairDown(p); }
    void moveFolderPairUp(size_t p) { w.moveFolderPairUp(p); }
    MwrGuiConfig currentGuiConfig() { return w.getCurrentGuiConfig(); }
    void selectRowsByTimeSpan() { w.selectRowsByTimeSpan(); }
    RequestPasswordFun passwordRequest(StatusHandler& handler) { return w.makePasswordRequest(handler); }
    // Copies the result into a shared object, so the caller's local may change or go away
    // afterwards.
    void updateCheckDone(const UpdateCheckResult& result) { w.onStartupUpdateCheckDone(std::make_shared<const UpdateCheckResult>(result)); }
};
}

using namespace mrq;

namespace
{
struct MenusTest : testing::Test
{
    // Declared before access, which binds to this fixture's window: members are initialized in the
    // order of their declaration. googletest creates a new MenusTest for each test, so no test
    // sees another's window.
    test::MainWindowFixture fixture;
    MainDialogTestAccess access{fixture.window()};

    // A comparison result with one file on each side, both included.
    FilePair& giveResult()
    {
        auto base = test::makeBaseFolderPair();
        FilePair& file = base->addFile("a", test::fileAttr(100, 1), "a", test::fileAttr(200, 2));
        // Replaces whatever result was there by a single base pair, so a size of 1 in the tests
        // counts base pairs, not files. The returned file belongs to that pair: use the reference
        // only while the result still holds it.
        access.result() = {base};
        return file;
    }

    // Finds the first entry whose label matches exactly, including the & of its shortcut. The
    // reference points into the passed vector: with a temporary menu, use it within the same
    // statement, as in entry(menu(), label).command().
    static const LocalMenuEntry& entry(const std::vector<LocalMenuEntry>& entries, const std::wstring& label)
    {
        for (const LocalMenuEntry& e : entries)
            if (e.label == label)
                return e;
        // Records the failure without leaving the function, so something still has to be returned.
        ADD_FAILURE() << "no entry " << std::string(wxString(label).utf8_str());
        // Static, because the returned reference must outlive the call.
        static const LocalMenuEntry none;
        return none;
    }
};

// The scale as a whole percentage, the key of dpiLayouts: a factor of 1.25 gives 125. Rounding
// matters, since a product just below 115 would otherwise be cut to 114 and name another entry.
int scalePercentOf() { return static_cast<int>(std::lround(kiv::getDpiScaleFactor() * 100)); }

// Differs from the default filter in include, exclude and size limit, and its exclude part has two
// lines, so a round trip that loses a line break or the limit shows up in the comparison.
FilterConfig someFilter()
{
    FilterConfig filter;
    filter.include = PathString("*.txt");
    filter.exclude = PathString("/cache/\n*.tmp");
    filter.sizeMax = 3;
    filter.sizeMaxUnit = SizeUnit::megabyte;
    return filter;
}

// A handler without a display: only its cancel state counts here.
class TestHandler : public StatusHandler
{
public:
    void updateDataProcessed(int, int64_t) override {}
    void logMessage(const std::wstring&, MsgType) override {}
    void reportWarning(const std::wstring&, bool&) override {}
    Response reportError(const ErrorInfo&) override { return Response::ignore; }
    void reportFatalError(const std::wstring&) override {}
    void initNewPhase(int, int64_t, ProcessPhase) override {}
    void forceUiUpdateNoThrow() override {}
    ErrorStats getErrorStats() const override { return {}; }
};
}

TEST_F(MenusTest, theVariantCommandsDropOrKeepTheResultAsTheirSettingAsks)
{
    giveResult();
    access.config().mainCfg.compareSettings.compareVariant = CompareVariant::content;
    entry(access.compVariantMenu(), L"File content").command(); // the active one drops all the same
    EXPECT_TRUE(access.result().empty());
    entry(access.compVariantMenu(), L"File size").command();
    EXPECT_EQ(access.config().mainCfg.compareSettings.compareVariant, CompareVariant::size);

    // The compare command above dropped the result, so the sync half needs a new one to show that
    // it is kept.
    giveResult();
    DirectionByDiff custom;
    // A combination that matches none of the three presets, so choosing "Two way" has to change
    // the directions.
    custom.leftOnly = SyncDirection::left;
    access.config().mainCfg.syncSettings.directions = custom;
    const std::vector<LocalMenuEntry> syncMenu = access.syncVariantMenu();
    entry(syncMenu, L"Two way").command();
    EXPECT_EQ(access.config().mainCfg.syncSettings.directions, getDefaultDirections(SyncVariant::twoWay));
    EXPECT_EQ(access.result().size(), 1u); // directions are re-applied, the result stays
}

// GTK hides menu pictures by default: the variant in force is a checked check item, the others unchecked.
std::vector<std::optional<bool>> checksOf(const std::vector<LocalMenuEntry>& entries)
{
    // Keeps the optional: an entry that is no check item yields an empty value, which is unequal
    // to false. Comparing with {false, true, false} thus also proves that there are exactly three
    // entries and that all are check items.
    std::vector<std::optional<bool>> checks;
    for (const LocalMenuEntry& e : entries)
        checks.push_back(e.checked);
    return checks;
}

TEST_F(MenusTest, theVariantMenusCheckTheVariantInForce)
{
    using Checks = std::vector<std::optional<bool>>;
    access.config().mainCfg.compareSettings.compareVariant = CompareVariant::content;
    EXPECT_EQ(checksOf(access.compVariantMenu()), (Checks{false, true, false}));

    access.config().mainCfg.syncSettings.directions = getDefaultDirections(SyncVariant::mirror);
    EXPECT_EQ(checksOf(access.syncVariantMenu()), (Checks{false, true, false}));
    DirectionByDiff custom;
    custom.leftOnly = SyncDirection::left;
    access.config().mainCfg.syncSettings.directions = custom;
    EXPECT_EQ(checksOf(access.syncVariantMenu()), (Checks{false, false, false})) << "custom directions are none of the three";
}

TEST_F(MenusTest, theGlobalFilterGoesThroughTheClipboardAndBack)
{
    giveResult();
    // Text that does not parse as a filter, so that Paste has a reason to be disabled although the
    // clipboard is not empty.
    kiv::setClipboardText(L"no filter here");
    std::vector<LocalMenuEntry> menu = access.globalFilterMenu();
    ASSERT_EQ(menu.size(), 4u);
    EXPECT_TRUE(menu[2].label.empty()); // the separator before "Cu&t"
    EXPECT_FALSE(entry(menu, L"&Copy").enabled); // the default filter filters nothing
    EXPECT_FALSE(entry(menu, L"&Paste").enabled);
    EXPECT_FALSE(entry(menu, L"Cu&t").enabled);

    access.config().mainCfg.globalFilter = someFilter();
    // Cut does two things: it puts the filter on the clipboard, where Paste finds it below, and
    // resets the configured one to the default.
    entry(access.globalFilterMenu(), L"Cu&t").command();
    EXPECT_EQ(access.config().mainCfg.globalFilter, FilterConfig());
    EXPECT_EQ(access.layout().filterButton->GetToolTipText(), L"Filter (F7)");
    EXPECT_EQ(access.result().size(), 1u); // filtered again, not dropped

    // Built anew, since Paste is enabled according to the clipboard, which now holds the cut
    // filter.
    menu = access.globalFilterMenu();
    ASSERT_TRUE(entry(menu, L"&Paste").enabled);
    entry(menu, L"&Paste").command();
    // Compares the whole filter, including the 3 MB limit, which the expected tooltip below does
    // not mention.
    EXPECT_EQ(access.config().mainCfg.globalFilter, someFilter());
    EXPECT_EQ(access.layout().filterButton->GetToolTipText(),
              L"Filter (F7)\n\nInclude:\n    *.txt\n\nExclude:\n    /cache/\n    *.tmp");

    // Overwrites what Cut left behind, so the filter read back below can come only from Copy.
    kiv::setClipboardText(L"");
    entry(access.globalFilterMenu(), L"&Copy").command();
    EXPECT_EQ(filterFromClipboardText(kiv::getClipboardText().value_or(wxString()).ToStdWstring()), someFilter());
}

TEST_F(MenusTest, savingTheViewFilterAsDefaultKeepsTheFlagsOfHiddenButtons)
{
    // A reference to the stored defaults: the save command further down writes to this same
    // object, which the last check reads.
    ViewFilterDefault& defaults = access.globalConfig().viewFilterDefault;
    defaults = ViewFilterDefault();
    defaults.leftOnly = true;
    defaults.equal = true;
    // Goes from the stored defaults to the buttons; "Save as default" goes the other way.
    access.setViewFilterDefault();
    MainDialogGenerated& layout = access.layout();
    EXPECT_TRUE(layout.leftOnlyToggle->isActive());
    EXPECT_TRUE(layout.equalToggle->isActive());
    EXPECT_FALSE(layout.excludedToggle->isActive());

    // the action view shows no category buttons
    for (kiv::ToggleButton* toggle : {layout.leftOnlyToggle, layout.rightOnlyToggle, layout.leftNewerToggle, layout.rightNewerToggle,
                                      layout.differentToggle})
    {
        // Inverted rather than set, so that each hidden button disagrees with its stored flag
        // whatever that flag is. If saving read hidden buttons too, the comparison at the end
        // would fail.
        toggle->setActive(!toggle->isActive());
        toggle->Hide();
    }
    // shown as with equal and excluded rows in the result (without rows a button is hidden)
    layout.equalToggle->Show();
    layout.excludedToggle->Show();
    layout.equalToggle->setActive(false);
    layout.excludedToggle->setActive(true);
    entry(access.viewFilterMenu(), L"&Save as default").command();

    // leftOnly stays true although its hidden button now says false; equal and excluded follow
    // their visible buttons, from true to false and from false to true. The remaining flags keep
    // their initial values.
    ViewFilterDefault expected;
    expected.leftOnly = true;
    expected.equal = false;
    expected.excluded = true;
    EXPECT_EQ(defaults, expected);
}

TEST_F(MenusTest, theLayoutMenuOffersTheHiddenPanesButLogSearchAndProgress)
{
    std::vector<LocalMenuEntry> menu = access.layoutMenu();
    ASSERT_EQ(menu.size(), 1u) << "the log, search and progress panes start hidden but are never offered";
    EXPECT_EQ(menu[0].label, L"&Reset layout");

    // Hidden in the reverse of the order expected below, so the menu cannot pass by listing panes
    // in the order they were hidden.
    access.pane("OverviewPanel").Hide();
    access.pane("TopPanel").Hide();
    menu = access.layoutMenu();
    // Reset layout, a separator and one entry for each of the two hidden panes.
    ASSERT_EQ(menu.size(), 4u);
    EXPECT_TRUE(menu[1].label.empty());
    EXPECT_EQ(menu[2].label, L"Show \"Main Bar\""); // in the manager's order
    EXPECT_EQ(menu[3].label, L"Show \"Overview\"");
    menu[3].command();
    EXPECT_TRUE(access.pane("OverviewPanel").IsShown());
    EXPECT_FALSE(access.pane("TopPanel").IsShown());
}

TEST_F(MenusTest, resettingTheLayoutBringsBackTheDefaultPanesAndForgetsTheProgressDialogSize)
{
    access.pane("OverviewPanel").Hide();
    access.pane("ConfigPanel").Hide();
    DpiLayouts& layouts = access.globalConfig().dpiLayouts;
    // Indexed by scale percentage: on a 100% screen this fills entry 100, which the reset must
    // clear, while the next line fills entry 150, which must survive.
    layouts[scalePercentOf()].progressDlg = {640, 480, true};
    layouts[150].progressDlg = {900, 700, false};
    entry(access.layoutMenu(), L"&Reset layout").command();
    EXPECT_TRUE(access.pane("OverviewPanel").IsShown());
    EXPECT_TRUE(access.pane("ConfigPanel").IsShown());
    EXPECT_FALSE(access.pane("LogPanel").IsShown()); // as the log button says
    const int scalePercent = scalePercentOf();
    EXPECT_EQ(layouts[scalePercent].progressDlg, ProgressDialogLayout());
    // On a 150% screen both writes above went to the same entry, which the reset clears, so there
    // is no other scale to check.
    if (scalePercent != 150)
    {
        EXPECT_EQ(layouts[150].progressDlg, (ProgressDialogLayout{900, 700, false})); // other scales keep theirs
    }
}

TEST_F(MenusTest, aClickOnAViewFilterButtonInvertsItButNotItsDefault)
{
    kiv::ToggleButton& toggle = *access.layout().conflictToggle;
    const bool before = toggle.isActive();
    // A click without a mouse: the event names the button by id and object, and ProcessWindowEvent
    // runs the handlers before it returns, so the state can be checked right away.
    wxCommandEvent click(wxEVT_BUTTON, toggle.GetId());
    click.SetEventObject(&toggle);
    toggle.ProcessWindowEvent(click);
    EXPECT_EQ(toggle.isActive(), !before);
    EXPECT_EQ(access.globalConfig().viewFilterDefault.conflict, ViewFilterDefault().conflict); // the default stays until saved
}

TEST_F(MenusTest, hidingAColumnAndShowingItAgainRestoresThePathWidth)
{
    kiv::Grid& grid = *access.layout().leftGrid;
    // The path column stretches over the grid less 120 pixels, just what the size column takes;
    // the hidden date column's 172 do not count. Hiding size must raise the offset from -120 to 0,
    // and showing it again must bring it back to -120.
    const std::vector<kiv::ColumnAttribute> columns = {{kiv::ColumnType(ColumnTypeRim::path), -120, 1, true},
                                                       {kiv::ColumnType(ColumnTypeRim::size), 120, 0, true},
                                                       {kiv::ColumnType(ColumnTypeRim::date), 172, 0, false}};
    grid.setColumnConfig(columns);
    access.toggleColumn(ColumnTypeRim::size);
    EXPECT_EQ(grid.getColumnConfig()[0].offset, 0);
    EXPECT_FALSE(grid.getColumnConfig()[1].visible);
    access.toggleColumn(ColumnTypeRim::size);
    EXPECT_EQ(grid.getColumnConfig(), columns);
}

TEST_F(MenusTest, theDefaultEntryResetsOneGridsColumnsAndPathFormat)
{
    access.setItemPathFormat(true, ItemPathFormat::fullPath);
    access.setItemPathFormat(false, ItemPathFormat::itemName);
    access.toggleColumn(ColumnTypeRim::size);
    // Taken after all the changes, to prove that resetting the left grid leaves the right one's
    // columns alone.
    const std::vector<kiv::ColumnAttribute> changedRight = access.layout().rightGrid->getColumnConfig();

    access.resetFileGridDefaults(true);
    EXPECT_EQ(access.globalConfig().itemPathFormatLeftGrid, ItemPathFormat::relativePath);
    EXPECT_EQ(access.globalConfig().itemPathFormatRightGrid, ItemPathFormat::itemName);
    std::vector<kiv::ColumnAttribute> defaults;
    // Translates the defaults to the grid's own attribute type, which holds the column type as a
    // general kiv::ColumnType.
    for (const ColAttribRim& attr : getFileGridDefaultColAttribs())
        defaults.push_back({kiv::ColumnType(attr.type), attr.offset, attr.stretch, attr.visible});
    EXPECT_EQ(access.layout().leftGrid->getColumnConfig(), defaults);
    EXPECT_EQ(access.layout().rightGrid->getColumnConfig(), changedRight);
}

TEST_F(MenusTest, theFolderPairMenuAddsAnEmptyPairAndMovesPairsDown)
{
    MwrGuiConfig cfg;
    cfg.mainCfg.firstPair.folderPhraseLeft = PathString("/a");
    cfg.mainCfg.additionalPairs.resize(2);
    cfg.mainCfg.additionalPairs[0].folderPhraseLeft = PathString("/c");
    cfg.mainCfg.additionalPairs[1].folderPhraseLeft = PathString("/e");
    // A second window beside the fixture's own, because the pairs have to be in the configuration
    // it starts with.
    test::MainWindowFixture withPairs{{.config = cfg}};
    MainDialogTestAccess pairs{withPairs.window()};
    const auto leftPhrases = [&] {
        // Asks the window for its current configuration rather than reading the stored one through
        // config(). The first pair is kept apart from the additional ones, so the list joins them
        // in display order.
        const MainConfiguration mainCfg = pairs.currentGuiConfig().mainCfg;
        std::vector<std::string> phrases = {std::string(mainCfg.firstPair.folderPhraseLeft.c_str())};
        for (const LocalPairConfig& pair : mainCfg.additionalPairs)
            phrases.push_back(std::string(pair.folderPhraseLeft.c_str()));
        return phrases;
    };
    // Index 1 is "/e", as "/c" has index 0, so the empty pair lands between the two. Moving index
    // 0 down then swaps "/c" with the empty pair.
    pairs.addFolderPairBefore(1);
    EXPECT_EQ(leftPhrases(), (std::vector<std::string>{"/a", "/c", "", "/e"}));
    pairs.moveFolderPairDown(0);
    EXPECT_EQ(leftPhrases(), (std::vector<std::string>{"/a", "", "/c", "/e"}));
    pairs.moveFolderPairUp(0); // the first additional pair trades places with the first pair
    EXPECT_EQ(leftPhrases(), (std::vector<std::string>{"", "/a", "/c", "/e"}));
}

TEST_F(MenusTest, theTimeSpanChangesTheActiveStatesOnlyWhenConfirmed)
{
    FilePair& file = giveResult();
    // A span from 1 to 2 misses both file times of giveResult(), 100 and 200, so confirming it
    // must deactivate the row.
    access.timeSpan().first = 1;
    access.timeSpan().second = 2;
    {
        kiv::test::ModalScript script;
        // Queued before the call, which returns only after its modal dialog has been answered.
        script.answer(L"", static_cast<int>(kiv::ConfirmationButton::cancel));
        access.selectRowsByTimeSpan();
        // Proves that the dialog did open; otherwise the file would still be active simply because
        // nothing happened.
        EXPECT_EQ(script.answered().size(), 1u);
    }
    EXPECT_TRUE(file.isActive());
    {
        kiv::test::ModalScript script;
        script.answer(L"", static_cast<int>(kiv::ConfirmationButton::accept));
        access.selectRowsByTimeSpan();
    }
    EXPECT_FALSE(file.isActive()); // no time lies in the span
}

TEST_F(MenusTest, aCancelledPasswordPromptCancelsTheComparison)
{
    // Declared before the request made from it, so it is still alive whenever the request runs.
    TestHandler handler;
    const RequestPasswordFun request = access.passwordRequest(handler);
    kiv::test::ModalScript script;
    script.answer(L"", static_cast<int>(kiv::ConfirmationButton::cancel));
    // Cancelling has two effects, both checked: the exception ends the caller's work, and the
    // handler remembers that the user asked for it.
    EXPECT_THROW(request(L"sftp://host", L""), CancelProcess);
    EXPECT_EQ(handler.taskCancelled(), CancelReason::userRequest);
}

TEST_F(MenusTest, anOfflineUpdateCheckLeavesTheStoredTimeAlone)
{
    // A recognizable value: the failed check must leave it, the successful one must replace it.
    access.globalConfig().lastUpdateCheck = 12345;
    UpdateCheckResult offline;
    offline.error = kiv::SysError(L"no network");
    access.updateCheckDone(offline);
    EXPECT_EQ(access.globalConfig().lastUpdateCheck, 12345);

    UpdateCheckResult current;
    current.onlineVersion = access.globalConfig().lastOnlineVersion = "0.0.1"; // announced before: no popup
    current.internetIsAlive = true;
    access.updateCheckDone(current);
    // Checks only that the time was replaced, not what the new one is.
    EXPECT_NE(access.globalConfig().lastUpdateCheck, 12345);
}
