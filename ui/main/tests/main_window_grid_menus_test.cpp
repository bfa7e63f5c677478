// ctest-labels: gui
// The main window's grid menus, keys and clicks on a real window: the menus' lists with their commands
// (run here, not popped up), a label click's sort, the tree's copy key and selection, the folder-pair
// menu and the first pair's move key, and the log pane coming back at its size.
#include "ui/main/main_dialog.h"

#include "base/tests/model_testutil.h"
#include "ui/grids/file_grid.h"
#include "ui/grids/tree_grid.h"
#include "ui/main/folder_pair.h"
#include "ui/main/grid_menu_items.h"
#include "ui/main/tests/main_window_testutil.h"
#include "wx+/context_menu.h"
#include "wx+/grid.h"
#include "wx+/tests/gui_testutil.h"

#include <wx/aui/framemanager.h>

#include <gtest/gtest.h>

namespace mrq
{
// Opens a real main window for each test and checks its menus by running their commands and
// reading the result back from the grids, the global configuration or the panes. The access struct
// holds a reference to the window and forwards to its menu builders and members. A menu is a list
// of entries made at one moment, so a test that changes something builds the menu again before it
// looks at what is enabled or checked. Entries are mostly found by their exact label, including
// the key text after the tab. Clicks, keys and pane closings are events built by hand and given
// straight to the handlers.
struct MainDialogTestAccess
{
    MainDialog& w;

    MainDialogGenerated& layout() { return w; }
    GlobalConfig& globalConfig() { return w.globalConfig; }
    void showResult(const FolderComparison& result)
    {
        // The result goes into the window first: the call that fills the grids takes no argument
        // and works on the window's own state.
        w.comparisonResult = result;
        w.showComparisonResultInGrids();
    }
    std::vector<ContextMenuItem> gridMenu(const std::vector<FileSystemObject*>& left, const std::vector<FileSystemObject*>& right)
    {
        // The joined list is left followed by right, with duplicates kept: one object given for
        // both sides would stand in it twice. The calls below give the left side alone or nothing.
        std::vector<FileSystemObject*> both = left;
        both.insert(both.end(), right.begin(), right.end());
        return w.makeGridContextMenu({both, left, right, true, false});
    }
    std::vector<ContextMenuItem> treeMenu(const std::vector<FileSystemObject*>& selection)
    {
        // One selection fills the joined, left and right lists alike, so a single object counts as
        // an item on each side.
        return w.makeTreeContextMenu({selection, selection, selection, true, true});
    }
    std::vector<ContextMenuItem> sideLabelMenu(bool leftSide) { return w.makeSideLabelMenu(leftSide); }
    std::vector<ContextMenuItem> centerLabelMenu() { return w.makeCenterLabelMenu(); }
    std::vector<ContextMenuItem> folderPairMenu(size_t p) { return w.makeFolderPairMenu(p); }
    std::vector<FolderPairPanel*>& pairs() { return w.additionalFolderPairs; }
    MwrGuiConfig current() { return w.getCurrentGuiConfig(); }
    void showLogPanel(bool show) { w.showLogPanel(show); }
    wxAuiPaneInfo& logPane() { return w.auiManager.GetPane(&w.logPane()); }
    wxAuiManager& aui() { return w.auiManager; }
};
}

using namespace mrq;

namespace
{
struct GridMenusWindow : testing::Test
{
    // Members are built in the order they are declared: access needs the fixture's window, and
    // layout needs access. Changing the order would bind a reference to something not yet built.
    test::MainWindowFixture fixture;
    MainDialogTestAccess access{fixture.window()};
    MainDialogGenerated& layout = access.layout();

    // The result refers into the given vector. With a menu built in the call itself it is valid
    // only until the end of that statement, so a test that keeps an entry keeps the menu in a
    // variable too.
    static const ContextMenuItem& item(const std::vector<ContextMenuItem>& items, const std::wstring& label)
    {
        for (const ContextMenuItem& i : items)
            if (i.label == label)
                return i;
        ADD_FAILURE() << "no entry " << std::string(wxString(label).utf8_str());
        // A missing label is recorded as a failure and the caller still needs something to refer
        // to; a static entry outlives the call.
        static const ContextMenuItem none;
        return none;
    }
    static std::vector<std::wstring> labels(const std::vector<ContextMenuItem>& items)
    {
        std::vector<std::wstring> out;
        for (const ContextMenuItem& i : items)
            out.push_back(i.label);
        return out;
    }
};
}

TEST_F(GridMenusWindow, theGridMenuOffersThePhrasesOfOneItemAndBindsEveryCommand)
{
    auto base = test::makeBaseFolderPair();
    // The file lies in a subfolder so that its three filter phrases differ: by extension, by name
    // under any folder, and by its path from the base folder. The extension keeps its capitals.
    FolderPair& sub = base->addFolder("sub", {}, "sub", {});
    FilePair& file = sub.addFile("a.TXT", test::fileAttr(100, 1), "a.TXT", test::fileAttr(100, 1));
    access.showResult({base});

    const std::vector<ContextMenuItem> menu = access.gridMenu({&file}, {});
    const ContextMenuItem& include = item(menu, L"&Include via filter:");
    EXPECT_EQ(labels(include.submenu), (std::vector<std::wstring>{L"*.TXT", L"*/a.TXT", L"/sub/a.TXT"}));
    for (const ContextMenuItem& phrase : include.submenu)
        EXPECT_TRUE(phrase.command);
    EXPECT_TRUE(item(menu, L"&Rename\tF2").enabled);
    EXPECT_TRUE(item(menu, L"&Copy to...\tCtrl+T").command);

    // With nothing selected the entries are still listed, but disabled, and the filter submenu has
    // no phrases.
    const std::vector<ContextMenuItem> empty = access.gridMenu({}, {});
    EXPECT_TRUE(item(empty, L"&Include via filter:").submenu.empty());
    EXPECT_FALSE(item(empty, L"&Include via filter:").enabled);
    EXPECT_FALSE(item(empty, L"&Delete\t(Shift+)Del").enabled);

    // a right-to-left layout shows the arrows' keys swapped, as it swaps the keys
    layout.leftGrid->SetLayoutDirection(wxLayout_RightToLeft);
    // The label is matched with its key text, so the lookup itself fails the test unless the entry
    // shows Alt+Left.
    EXPECT_TRUE(item(access.gridMenu({&file}, {}), L"Set direction: left to right\tAlt+Left").command);
    layout.leftGrid->SetLayoutDirection(wxLayout_LeftToRight);

    // the tree's item on both sides: renaming is for two
    EXPECT_TRUE(item(access.treeMenu({&file}), L"Multi-&Rename\tF2").enabled);
}

TEST_F(GridMenusWindow, theSideLabelMenuHidesAColumnIntoThePathColumnAndBack)
{
    kiv::Grid& grid = *layout.leftGrid;
    // The offsets cancel out on purpose. Hiding the size column hands its 120 to the path column,
    // -120 + 120 = 0, so the columns together keep their width.
    const std::vector<kiv::ColumnAttribute> columns = {{kiv::ColumnType(ColumnTypeRim::path), -120, 1, true},
                                                       {kiv::ColumnType(ColumnTypeRim::size), 120, 0, true}};
    grid.setColumnConfig(columns);

    std::vector<ContextMenuItem> menu = access.sideLabelMenu(true);
    ASSERT_GE(menu.size(), 2u);
    EXPECT_TRUE(menu[0].checked);
    EXPECT_FALSE(menu[0].enabled) << "the path column cannot be hidden";
    ASSERT_EQ(menu[1].kind, ContextMenuItem::Kind::check);
    menu[1].command();
    EXPECT_EQ(grid.getColumnConfig()[0].offset, 0);
    EXPECT_FALSE(grid.getColumnConfig()[1].visible);
    // Built anew, because the first menu was made while the column was visible. Its command takes
    // the 120 back, 0 - 120 = -120, and the whole configuration equals the first one.
    access.sideLabelMenu(true)[1].command();
    EXPECT_EQ(grid.getColumnConfig(), columns);

    item(access.sideLabelMenu(true), L"Show icons:").command();
    EXPECT_FALSE(access.globalConfig().showIcons);
    // The sizes can be chosen only while icons are shown, and the earlier list does not know of
    // the change.
    menu = access.sideLabelMenu(true);
    EXPECT_FALSE(item(menu, L"    Large").enabled);
    access.globalConfig().showIcons = true;
    // Run from the right side's menu, yet it sets the one icon size in the global configuration;
    // the path format below has a value of its own for the right grid.
    item(access.sideLabelMenu(false), L"    Large").command();
    EXPECT_EQ(access.globalConfig().iconSize, GridIconSize::large);
    EXPECT_TRUE(access.globalConfig().showIcons);

    item(access.sideLabelMenu(false), L"Full path").command();
    EXPECT_EQ(access.globalConfig().itemPathFormatRightGrid, ItemPathFormat::fullPath);

    // the view that is not current shows the key that switches to it
    access.centerLabelMenu()[0].command();
    // Entry 0 is Difference and turns the toggle off, entry 1 is Action and turns it on again: an
    // active toggle means the action view.
    EXPECT_FALSE(layout.viewTypeToggle->isActive());
    const std::vector<ContextMenuItem> center = access.centerLabelMenu();
    EXPECT_EQ(labels(center), (std::vector<std::wstring>{L"Difference", L"Action\tF11"}));
    center[1].command();
    EXPECT_TRUE(layout.viewTypeToggle->isActive());
}

TEST_F(GridMenusWindow, aSizeLabelClickSortsTheLargestFirstThenToggles)
{
    auto base = test::makeBaseFolderPair();
    base->addFile("small", test::fileAttr(1, 1), "small", test::fileAttr(1, 1));
    base->addFile("large", test::fileAttr(1, 900), "large", test::fileAttr(1, 900));
    access.showResult({base});
    FileView& view = filegrid::getDataView(*layout.centerGrid);

    const auto clickSize = [&](kiv::Grid& grid) {
        kiv::GridLabelClickEvent click(kiv::GRID_EVT_LABEL_LEFT_CLICK, kiv::ColumnType(ColumnTypeRim::size), wxPoint(5, 5));
        grid.GetEventHandler()->ProcessEvent(click);
        // The left name of the first row serves for clicks on either grid, as both files have the
        // same name on both sides.
        return std::string(view.getObject(0)->getItemName<SelectSide::left>().c_str());
    };
    EXPECT_EQ(clickSize(*layout.leftGrid), "large");
    EXPECT_EQ(clickSize(*layout.leftGrid), "small");
    // Toggling on from "small" would give "large" as well, so the check of the sorted side below
    // is needed to tell a new sort from a third toggle.
    EXPECT_EQ(clickSize(*layout.rightGrid), "large") << "the other side starts again";
    EXPECT_FALSE(view.getSortInfo()->onLeft);
}

TEST_F(GridMenusWindow, theTreeCopiesItsRowsByCtrlAltCAndItsSelectionClearsTheGrids)
{
    auto base = test::makeBaseFolderPair();
    base->addFolder("sub", {}, "sub", {}).addFileLeftOnly("x", test::fileAttr(1, 1));
    access.showResult({base});
    kiv::Grid& tree = *layout.overviewGrid;
    ASSERT_GE(tree.getRowCount(), 1u);

    // Selected without an event, so that only the tree's selection below notifies the window. The
    // end row is not included: 0, 1 is the first row alone.
    layout.leftGrid->selectRange(0, 1, true, std::nullopt, kiv::SelectEventMode::silent);
    tree.selectRange(0, 1, true); // notifies
    EXPECT_TRUE(layout.leftGrid->getSelectedRows().empty());

    // Emptied first, so that text left from before cannot pass for the copied rows.
    kiv::setClipboardText(L"");
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = 'C';
    key.SetControlDown(true);
    key.SetAltDown(true);
    key.SetEventObject(&tree);
    tree.GetEventHandler()->ProcessEvent(key);
    const std::wstring copied = kiv::getClipboardText().value_or(wxString()).ToStdWstring();
    EXPECT_FALSE(copied.empty());
    EXPECT_EQ(copied.back(), L'\n');
}

TEST_F(GridMenusWindow, theFolderPairMenuAndTheFirstPairsKeyMovePairs)
{
    MwrGuiConfig cfg;
    cfg.mainCfg.firstPair.folderPhraseLeft = PathString("/a");
    cfg.mainCfg.additionalPairs.resize(2);
    cfg.mainCfg.additionalPairs[0].folderPhraseLeft = PathString("/b");
    cfg.mainCfg.additionalPairs[1].folderPhraseLeft = PathString("/c");
    // A second window, started with three pairs; the fixture's own window plays no part in this
    // test.
    test::MainWindowFixture withPairs{{.config = cfg}};
    MainDialogTestAccess pairs{withPairs.window()};
    // Reads the pairs back from the window's configuration, the first pair and then the others,
    // with a space between them. A pair with an empty left folder shows as two spaces in a row.
    const auto leftPhrases = [&] {
        const MainConfiguration mainCfg = pairs.current().mainCfg;
        std::string phrases = mainCfg.firstPair.folderPhraseLeft.c_str();
        for (const LocalPairConfig& pair : mainCfg.additionalPairs)
            phrases += std::string(" ") + pair.folderPhraseLeft.c_str();
        return phrases;
    };

    EXPECT_FALSE(item(pairs.folderPairMenu(1), L"Move down\tAlt+Page Down").enabled) << "the last pair";
    // The index counts the additional pairs only: 0 is /b and 1 is /c. After this move /b is at 1,
    // which is why the next command takes it from there.
    item(pairs.folderPairMenu(0), L"Move down\tAlt+Page Down").command();
    EXPECT_EQ(leftPhrases(), "/a /c /b");
    item(pairs.folderPairMenu(1), L"Move up\tAlt+Page Up").command();
    EXPECT_EQ(leftPhrases(), "/a /b /c");

    wxKeyEvent key(wxEVT_CHAR_HOOK);
    // The number pad's Page Down has a key code of its own and must work like the other one. From
    // the first pair it swaps /a with the first additional pair.
    key.m_keyCode = WXK_NUMPAD_PAGEDOWN;
    key.SetAltDown(true);
    key.SetEventObject(pairs.layout().firstPairLeftPanel);
    pairs.layout().firstPairLeftPanel->GetEventHandler()->ProcessEvent(key);
    EXPECT_EQ(leftPhrases(), "/b /a /c");

    // Index 1 is /c by now. The new empty pair goes in before it, hence the two spaces between /a
    // and /c.
    item(pairs.folderPairMenu(1), L"Add folder pair").command();
    EXPECT_EQ(leftPhrases(), "/b /a  /c");
}

TEST_F(GridMenusWindow, theLogPaneReopensAtItsSize)
{
    access.showLogPanel(true);
    // The pane has its final size only after the layout has settled; read earlier, the size would
    // not be the one that hiding stores.
    kiv::test::waitUntilSettled(access.layout());
    const wxSize shown = access.logPane().window->GetSize();
    access.showLogPanel(false);
    EXPECT_EQ(access.logPane().best_size, shown);
    EXPECT_FALSE(layout.showLogToggle->isActive());
    access.showLogPanel(true);
    EXPECT_TRUE(access.logPane().IsShown());
}

TEST_F(GridMenusWindow, closingAPaneKeepsItsSizeAndTheLogPaneHidesThroughItsButton)
{
    wxAuiPaneInfo& overview = access.aui().GetPane("OverviewPanel");
    ASSERT_TRUE(overview.IsOk());
    const wxSize size = overview.window->GetSize();
    // The event the pane manager sends when a pane's close button is clicked, sent here without
    // the click.
    wxAuiManagerEvent close(wxEVT_AUI_PANE_CLOSE);
    close.SetManager(&access.aui());
    close.SetPane(&overview);
    access.aui().ProcessEvent(close);
    EXPECT_EQ(overview.best_size, size);

    // Shown first, so that the checks for a hidden pane and an inactive toggle below mean
    // something.
    access.showLogPanel(true);
    wxAuiManagerEvent closeLog(wxEVT_AUI_PANE_CLOSE);
    closeLog.SetManager(&access.aui());
    closeLog.SetPane(&access.logPane());
    access.aui().ProcessEvent(closeLog);
    // The veto keeps the manager from closing the log pane on its own; the pane is hidden all the
    // same, and the toggle follows.
    EXPECT_TRUE(closeLog.GetVeto());
    EXPECT_FALSE(access.logPane().IsShown());
    EXPECT_FALSE(layout.showLogToggle->isActive());
}
