// The context menus as data: entries, order, labels with shortcuts, enabled states, images and the
// commands they carry, for the file grids and the overview tree.
#include "ui/view/context_menu_entries.h"

#include "ui/view/tests/file_view_testutil.h"

#include <gtest/gtest.h>

using namespace mrq;
using mrq::test::makeTree;

namespace
{
test::Tree sampleTree()
{
    return makeTree({
        {'d', "sub"},
        {'f', "sub/a.TXT", 'L', 1, 0, ContentResult::equal, SyncDirection::right},
        {'f', "same"},
        {'f', "R&D.doc"},
    });
}

const MenuEntry& entryLabelled(const std::vector<MenuEntry>& menu, const std::wstring& labelStart)
{
    for (const MenuEntry& entry : menu)
        if (entry.label.starts_with(labelStart))
            return entry;
    throw std::runtime_error("no such entry");
}

std::vector<std::wstring> labels(const std::vector<MenuEntry>& menu)
{
    std::vector<std::wstring> out;
    for (const MenuEntry& entry : menu)
        out.push_back(entry.separator ? L"--" : entry.label);
    return out;
}
}

TEST(ContextMenuEntries, gridMenuWithNothingSelected)
{
    const std::vector<MenuEntry> menu = getGridContextMenu({}, {}, {}, false, false, getDefaultExternalApps(PathString()));
    EXPECT_EQ(labels(menu), (std::vector<std::wstring>{
                                L"Set direction: left to right\tAlt+Right", L"Set direction: none\tAlt+Down", L"Set direction: right to left\tAlt+Left", L"--",
                                L"&Include via filter:", L"&Exclude via filter:", L"Exclude temporarily\tSpace", L"--",
                                L"&Synchronize selection\tEnter", L"--", L"Show in file manager\tD-Click, 0", L"Open with default application\t1",
                                L"--", L"&Copy to...\tCtrl+T", L"--", L"&Rename\tF2", L"&Delete\t(Shift+)Del"}));
    for (const MenuEntry& entry : menu)
        if (!entry.separator)
        {
            EXPECT_EQ(entry.enabled, entry.label.starts_with(L"Show in")) << entry.label; // the file manager always; a macro command needs items
            EXPECT_TRUE(entry.submenu.empty());
        }
    EXPECT_EQ(menu[0].operation, SyncOperation::overwriteRight); // fixed images without a selection
    EXPECT_EQ(menu[1].operation, SyncOperation::doNothing);
    EXPECT_EQ(menu[2].operation, SyncOperation::overwriteLeft);
    EXPECT_EQ(menu[10].image, MenuImage::fileManager);
    EXPECT_EQ(menu.back().image, MenuImage::recycleBin);
}

TEST(ContextMenuEntries, filterSubmenusAndDirections)
{
    const test::Tree tree = sampleTree();
    const std::vector<MenuEntry> one = getGridContextMenu({&tree["sub/a.TXT"]}, {&tree["sub/a.TXT"]}, {}, false, false, {});
    const MenuEntry& include = entryLabelled(one, L"&Include via filter:");
    ASSERT_EQ(include.submenu.size(), 3u);
    EXPECT_EQ(labels(include.submenu), (std::vector<std::wstring>{L"*.TXT", L"*/a.TXT", L"/sub/a.TXT"}));
    EXPECT_EQ(include.submenu[0].phrase, (FilterPhraseChoice{PathString("*.TXT"), false}));
    EXPECT_TRUE(include.submenu[2].include);
    EXPECT_FALSE(entryLabelled(one, L"&Exclude via filter:").submenu[1].include);
    EXPECT_TRUE(one[0].enabled);
    EXPECT_EQ(one[0].operation, SyncOperation::createNewRight); // what the item would get
    EXPECT_EQ(one[2].operation, SyncOperation::deleteLeft);
    EXPECT_TRUE(entryLabelled(one, L"&Synchronize selection").enabled);

    // a name with '&' shows as it is; the phrase keeps the single one
    const std::vector<MenuEntry> ampMenu = getGridContextMenu({&tree["R&D.doc"]}, {}, {&tree["R&D.doc"]}, false, false, {});
    const MenuEntry& amp = entryLabelled(ampMenu, L"&Include via filter:");
    EXPECT_EQ(amp.submenu[1].label, L"*/R&&D.doc");
    EXPECT_EQ(amp.submenu[1].phrase.phrase, PathString("*/R&D.doc"));

    const std::vector<MenuEntry> two = getGridContextMenu({&tree["sub"], &tree["same"]}, {&tree["sub"]}, {&tree["same"]}, false, false, {});
    const MenuEntry& multiple = entryLabelled(two, L"&Include via filter:");
    EXPECT_EQ(multiple.label, L"&Include via filter: <multiple selection>");
    EXPECT_TRUE(multiple.submenu.empty());
    EXPECT_EQ(multiple.phrase, (FilterPhraseChoice{PathString("/sub/\n/same"), true}));
    EXPECT_EQ(entryLabelled(two, L"Multi-&Rename").command, SelectionCommand::rename);

    // all equal: no direction, but rename and delete
    const std::vector<MenuEntry> equal = getGridContextMenu({&tree["same"]}, {&tree["same"]}, {}, true, false, {});
    EXPECT_FALSE(equal[0].enabled);
    EXPECT_FALSE(entryLabelled(equal, L"&Synchronize selection").enabled);
    EXPECT_TRUE(entryLabelled(equal, L"&Rename\tF2").enabled);
    EXPECT_TRUE(entryLabelled(equal, L"&Delete").enabled);
    EXPECT_EQ(equal[0].label, L"Set direction: left to right\tAlt+Left"); // right to left: the keys swap
    EXPECT_EQ(equal[2].label, L"Set direction: right to left\tAlt+Right");
}

TEST(ContextMenuEntries, treeMenu)
{
    const test::Tree tree = sampleTree();
    tree["same"].setActive(false);
    const std::vector<MenuEntry> menu = getTreeContextMenu({&tree["same"]}, false, true);
    EXPECT_EQ(labels(menu), (std::vector<std::wstring>{
                                L"Set direction: left to right\tAlt+Right", L"Set direction: none\tAlt+Down", L"Set direction: right to left\tAlt+Left", L"--",
                                L"&Include via filter:", L"&Exclude via filter:", L"Include temporarily\tSpace", L"--",
                                L"&Synchronize selection\tEnter", L"--", L"Multi-&Rename\tF2", L"&Delete\t(Shift+)Del"}));
    EXPECT_EQ(menu[6].command, SelectionCommand::setIncluded);
    EXPECT_TRUE(menu[6].include);
    EXPECT_EQ(labels(menu[4].submenu), (std::vector<std::wstring>{L"*/same", L"/same"})); // one name on both sides: no right-side entries

    // without excluded items shown it always offers to exclude
    EXPECT_EQ(getTreeContextMenu({&tree["same"]}, false, false)[6].label, L"Exclude temporarily\tSpace");
}

TEST(ContextMenuEntries, externalAppShortcuts)
{
    std::vector<ExternalApp> apps;
    for (int i = 0; i < 11; ++i)
        apps.push_back({L"App " + std::to_wstring(i), PathString("prog %item_path%")});
    const test::Tree tree = sampleTree();
    const std::vector<MenuEntry> menu = getGridContextMenu({&tree["same"]}, {&tree["same"]}, {}, false, false, apps);
    const MenuEntry& first = entryLabelled(menu, L"App 0");
    EXPECT_EQ(first.label, L"App 0\tD-Click, 0");
    EXPECT_EQ(entryLabelled(menu, L"App 1").label, L"App 1\t1");
    EXPECT_EQ(entryLabelled(menu, L"App 8").label, L"App 8\t8");
    EXPECT_EQ(entryLabelled(menu, L"App 9").label, L"App 9");
    EXPECT_EQ(entryLabelled(menu, L"App 10").label, L"App 10");
    EXPECT_EQ(entryLabelled(menu, L"App 10").externalAppIndex, 10u);
    EXPECT_TRUE(first.enabled);
    EXPECT_EQ(first.image, MenuImage::none);
}
