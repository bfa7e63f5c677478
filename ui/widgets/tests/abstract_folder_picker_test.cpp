// ctest-labels: gui
// The abstract folder picker over the in-memory device, with its listing counter: each node listed
// once, the tree opened toward the caller's folder, errors as image and tooltip, and a dialog closed
// while its listings are held back by a latch.
#include "ui/widgets/abstract_folder_picker.h"

#include "afs/tests/mem_fs_testutil.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <future>

using namespace mrq;
using mrq::test::MemVolume;

namespace
{
struct Picker
{
    Picker(AbstractPath& path) : dialog(new AbstractFolderPickerDlg(nullptr, path)) {}
    ~Picker()
    {
        dialog->Destroy();
        kiv::pumpEvents();
    }
    wxTreeCtrl& tree() { return dialog->getTree(); }

    // Once nothing shows as loading and no search runs.
    bool settle()
    {
        return kiv::pumpEventsUntil([&] { return !anyLoading(tree().GetRootItem()) && dialog->getStatusText().GetLabel().empty(); });
    }
    bool anyLoading(const wxTreeItemId& node)
    {
        if (tree().GetItemText(node).EndsWith(L"(Loading...)"))
            return true;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree().GetFirstChild(node, cookie); child.IsOk(); child = tree().GetNextChild(node, cookie))
            if (anyLoading(child))
                return true;
        return false;
    }
    std::vector<std::wstring> children(const wxTreeItemId& node)
    {
        std::vector<std::wstring> names;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree().GetFirstChild(node, cookie); child.IsOk(); child = tree().GetNextChild(node, cookie))
            names.push_back(tree().GetItemText(child).ToStdWstring());
        return names;
    }
    wxTreeItemId child(const wxTreeItemId& node, const std::wstring& name)
    {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree().GetFirstChild(node, cookie); item.IsOk(); item = tree().GetNextChild(node, cookie))
            if (tree().GetItemText(item) == name)
                return item;
        return {};
    }

    AbstractFolderPickerDlg* dialog;
};

TEST(AbstractFolderPicker, rootIsListedOnceExpandedAndSortedNaturally)
{
    MemVolume volume("picker");
    for (const char* name : {"a10", "a9", "B", "a10/deep"})
        volume.device.addFolder(kiv::PathString(name));
    volume.device.addFile(kiv::PathString("file.txt"), "x");
    volume.device.addSymlink(kiv::PathString("toFolder"), kiv::PathString("B"), true);
    volume.device.addSymlink(kiv::PathString("toFile"), kiv::PathString("file.txt"), false);
    AbstractPath path = volume.root;
    Picker picker(path);
    ASSERT_TRUE(picker.settle());
    const wxTreeItemId root = picker.tree().GetRootItem();
    EXPECT_EQ(picker.tree().GetItemText(root), L"/");
    EXPECT_TRUE(picker.tree().IsExpanded(root));
    EXPECT_EQ(picker.children(root), (std::vector<std::wstring>{L"a9", L"a10", L"B", L"toFolder"}));
    EXPECT_EQ(picker.tree().GetItemImage(picker.child(root, L"toFolder")), 2); // the link image
    EXPECT_EQ(picker.tree().GetItemImage(picker.child(root, L"B")), 1);

    const wxTreeItemId a9 = picker.child(root, L"a9");
    EXPECT_TRUE(picker.tree().ItemHasChildren(a9)); // until it is listed
    picker.tree().Expand(a9);
    picker.tree().Expand(a9); // while listing: no second listing
    ASSERT_TRUE(picker.settle());
    EXPECT_FALSE(picker.tree().ItemHasChildren(a9)); // no sub-folders: no expand button
    EXPECT_EQ(volume.device.getCallCount("traverseFolders"), 2u);
}

TEST(AbstractFolderPicker, opensLevelByLevelAndSelectsTheFolderWithoutListingIt)
{
    MemVolume volume("picker");
    volume.device.addFolder(kiv::PathString("a/b/c/d"));
    volume.device.addFolder(kiv::PathString("a/B"));
    volume.device.addFile(kiv::PathString("a/b/c/file"), "x");
    for (const char* target : {"a/b/c", "a/b/c/file"})
    {
        volume.device.clearCalls();
        AbstractPath path = volume.at(kiv::PathString(target));
        Picker picker(path);
        ASSERT_TRUE(picker.settle());
        wxTreeCtrl& tree = picker.tree();
        const wxTreeItemId a = picker.child(tree.GetRootItem(), L"a");
        const wxTreeItemId b = picker.child(a, L"b"); // the exact name, not "B"
        const wxTreeItemId c = picker.child(b, L"c");
        ASSERT_TRUE(c.IsOk());
        EXPECT_TRUE(tree.IsExpanded(tree.GetRootItem()) && tree.IsExpanded(a) && tree.IsExpanded(b));
        EXPECT_TRUE(tree.IsSelected(c)) << target; // a file selects its folder
        EXPECT_FALSE(tree.IsExpanded(c));
        EXPECT_TRUE(tree.ItemHasChildren(c));
        EXPECT_EQ(volume.device.getCallCount("traverseFolders"), 3u); // root, a, b: each once
    }
}

TEST(AbstractFolderPicker, missingFolderSearchesUpwardAfterAnErrorPopup)
{
    MemVolume volume("picker");
    volume.device.addFolder(kiv::PathString("a/b"));
    kiv::test::ModalScript popups;
    popups.answer(L"Error", wxID_CANCEL);
    AbstractPath path = volume.at(kiv::PathString("a/b/x/y"));
    Picker picker(path);
    EXPECT_EQ(picker.dialog->getStatusText().GetLabel(), L"Scanning... /a/b/x"); // the parent first
    ASSERT_TRUE(picker.settle());
    const wxTreeItemId b = picker.child(picker.child(picker.tree().GetRootItem(), L"a"), L"b");
    EXPECT_TRUE(picker.tree().IsSelected(b));
    EXPECT_EQ(popups.answered().size(), 1u);

    AbstractPath nothing = volume.at(kiv::PathString("none/x"));
    popups.answer(L"Error", wxID_CANCEL);
    Picker empty(nothing);
    ASSERT_TRUE(empty.settle());
    EXPECT_FALSE(empty.tree().IsExpanded(empty.tree().GetRootItem()));
    EXPECT_EQ(empty.tree().GetItemText(empty.tree().GetRootItem()), L"/"); // never listed
}

TEST(AbstractFolderPicker, failedListingOnTheWayInsertsTheSoughtFolderWithoutAPopup)
{
    MemVolume volume("picker");
    volume.device.addFolder(kiv::PathString("a/m"));
    volume.device.addFolder(kiv::PathString("a/z"));
    volume.device.addFolder(kiv::PathString("a/p"));
    AbstractPath path = volume.at(kiv::PathString("a/p"));
    volume.device.failOn("traverseFolders", kiv::PathString("a"));
    Picker picker(path);
    ASSERT_TRUE(picker.settle());
    const wxTreeItemId a = picker.child(picker.tree().GetRootItem(), L"a");
    EXPECT_EQ(picker.children(a), (std::vector<std::wstring>{L"p"}));
    EXPECT_EQ(picker.tree().GetItemImage(a), 3);
    EXPECT_NE(picker.dialog->getErrorText(a).find(L"Injected failure."), std::wstring::npos);
    EXPECT_EQ(picker.dialog->getErrorText(picker.tree().GetRootItem()), L"");
    EXPECT_TRUE(picker.tree().IsSelected(picker.child(a, L"p")));
}

TEST(AbstractFolderPicker, closingDuringHeldListingsReturnsAndNoContinuationRunsAfter)
{
    MemVolume volume("picker");
    volume.device.addFolder(kiv::PathString("a/b"));
    std::promise<void> latch;
    std::shared_future<void> released = latch.get_future().share();
    volume.device.setHook([released](const std::string& operation, const AfsPath&) {
        if (operation == "traverseFolders" || operation == "getItemType")
            released.wait();
    });
    {
        AbstractPath path = volume.root;
        Picker picker(path); // the root's listing waits at the latch
        kiv::pumpEventsFor(std::chrono::milliseconds(60));
        EXPECT_TRUE(picker.anyLoading(picker.tree().GetRootItem()));
    } // destroyed while the listing is held
    latch.set_value();
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return volume.device.getCallCount("traverseFolders") == 1; }));
    kiv::pumpEventsFor(std::chrono::milliseconds(100)); // a late continuation would run now
}
}
