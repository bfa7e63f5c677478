/*
 * Runs the sync on single items and checks what the model says about them afterwards, without a
 * new comparison. Each table row has a function that puts an item on the volumes of a fresh
 * fixture and adds its row to the model; the test then sets the direction right, runs the sync and
 * compares the row with the expected state. One test covers the times of links, the other the
 * followed-link flags of folders and files together with the content of the right volume.
 */
#include "base/sync/tests/sync_testutil.h"

#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <functional>

using namespace mrq;
using namespace mrq::test;

namespace
{
struct LinkTimes
{
    // Write times as the model holds them; 0 stands for a side without the link.
    int64_t left;
    int64_t right;
    // Lets EXPECT_EQ compare both sides in one step.
    bool operator==(const LinkTimes&) const = default;
};

struct Flags
{
    bool left;
    bool right;
    bool operator==(const Flags&) const = default;
};
}

// After a link is written, the model holds the times each side now has: a copied link the source's
// time on both sides, a renamed one its own; a side that went away holds none.
TEST(SyncedAttributes, LinkTimesAfterEachOperation)
{
    const struct
    {
        const char* name;
        // Returns the row to be synced. The reference stays valid because the model belongs to the
        // fixture, which outlives the run.
        std::function<SymlinkPair&(SyncFixture&)> setUp;
        LinkTimes after;
    } cases[] = {
        {"create", [](SyncFixture& f) -> SymlinkPair& {
             // The volume is given no time here; the expected 500 is the one in the model row.
             f.left.device.addSymlink("l", "t", false);
             return f.base->addSymlinkLeftOnly("l", {500});
         }, {500, 500}},
        {"update", [](SyncFixture& f) -> SymlinkPair& {
             f.left.device.addSymlink("l", "new", false, 700);
             f.right.device.addSymlink("l", "old", false, 300);
             // The times 700 and 300 match those on the volumes. The right link is rewritten, so
             // its 300 must give way to 700.
             SymlinkPair& link = f.base->addSymlink("l", {700}, "l", {300});
             link.setContentResult(ContentResult::leftNewer);
             return link;
         }, {700, 700}},
        {"rename", [](SyncFixture& f) -> SymlinkPair& {
             f.left.device.addSymlink("L", "t", false);
             f.right.device.addSymlink("l", "t", false);
             SymlinkPair& link = f.base->addSymlink("L", {700}, "l", {300});
             // Equal links whose names differ only in case leave a rename. It does not rewrite the
             // link, so the right side keeps 300.
             link.setContentResult(ContentResult::equal);
             return link;
         }, {700, 300}},
        {"create, source gone", [](SyncFixture& f) -> SymlinkPair& { return f.base->addSymlinkLeftOnly("l", {500}); }, {0, 0}},
        {"delete", [](SyncFixture& f) -> SymlinkPair& {
             // Present on the right only, so the direction right deletes it and both times end at
             // 0.
             f.right.device.addSymlink("l", "t", false, 300);
             return f.base->addSymlinkRightOnly("l", {300});
         }, {0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SyncFixture f;
        SymlinkPair& link = c.setUp(f);
        link.setSyncDir(SyncDirection::right);
        f.run();

        // This holds for the vanished source as well: its link is in the model but was never put
        // on the volume, and the run empties the row instead of reporting an error.
        EXPECT_TRUE(f.callback.errors.empty());
        EXPECT_EQ((LinkTimes{link.getLastWriteTime<SelectSide::left>(), link.getLastWriteTime<SelectSide::right>()}), c.after);
        // A row whose right side is gone has no names or times left to compare.
        if (!link.isEmpty<SelectSide::right>())
        {
            EXPECT_EQ(link.getCategory(), CompareCategory::equal);
            // Shows the rename: the right side has taken over the left name L.
            EXPECT_EQ(link.getItemName<SelectSide::right>(), link.getItemName<SelectSide::left>());
        }
    }
}

// The followed-link flags after a folder or file is written: a created item is a plain one on the
// target; a renamed folder and a file overwritten through a link keep what each side was. The old
// content behind a followed link goes as the file it is.
TEST(SyncedAttributes, FollowedLinkFlagsAfterEachOperation)
{
    const struct
    {
        const char* name;
        std::function<FileSystemObject&(SyncFixture&)> setUp;
        Flags after;
        // The complete right volume after the run, in the form that describe gives.
        std::vector<std::string> rightAfter;
    } cases[] = {
        {"create folder from a followed link", [](SyncFixture& f) -> FileSystemObject& {
             f.left.device.addFolder("t");
             f.left.device.addSymlink("d", "t", true);
             // The left item is a link to the folder t, but the right side receives a real folder,
             // so only the left flag is set.
             return f.base->addFolderLeftOnly("d", {true});
         }, {true, false}, {"d/"}},
        {"rename a followed folder", [](SyncFixture& f) -> FileSystemObject& {
             f.left.device.addFolder("D");
             f.right.device.addFolder("t");
             f.right.device.addSymlink("d", "t", true);
             // Only the letter case differs. The link itself is renamed and its target t stays as
             // it was, which gives D->t and t/.
             return f.base->addFolder("D", {false}, "d", {true});
         }, {false, true}, {"D->t", "t/"}},
        {"create file from a followed link", [](SyncFixture& f) -> FileSystemObject& {
             f.left.device.addFile("t", "data", 1000);
             f.left.device.addSymlink("a", "t", false);
             // Time, size and, as the last value, the followed-link flag. The size 4 is that of
             // the target's "data", not of the link.
             return f.base->addFileLeftOnly("a", {1000, 4, 0, true});
         }, {true, false}, {"a=data"}},
        {"overwrite through a followed link", [](SyncFixture& f) -> FileSystemObject& {
             f.left.device.addFile("a", "newer", 2000);
             f.right.device.addFile("t", "old", 1000);
             f.right.device.addSymlink("a", "t", false);
             // Size 3 is the length of "old" behind the link, size 5 that of "newer", which
             // replaces it.
             FilePair& file = f.base->addFile("a", fileAttr(2000, 5), "a", {1000, 3, 0, true});
             file.setContentResult(ContentResult::leftNewer);
             return file;
         }, {false, true}, {"a->t", "t=newer"}}, // the data goes into the link's target
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SyncFixture f;
        FileSystemObject& item = c.setUp(f);
        item.setSyncDir(SyncDirection::right);
        f.run();

        // The message reads errors[0] only when the assertion fails, that is, when there is at
        // least one error.
        ASSERT_TRUE(f.callback.errors.empty()) << kiv::utfConvert<std::string>(f.callback.errors[0].msg);
        Flags flags{};
        // Folders and files each have their own flag accessors, so the item is visited by its real
        // type. The link branch does nothing and would leave both flags false.
        visitFSObject(item, [&](const FolderPair& folder) { flags = {folder.isFollowedSymlink<SelectSide::left>(), folder.isFollowedSymlink<SelectSide::right>()}; },
                      [&](const FilePair& file) { flags = {file.isFollowedSymlink<SelectSide::left>(), file.isFollowedSymlink<SelectSide::right>()}; },
                      [](const SymlinkPair&) {});
        EXPECT_EQ(flags, c.after);
        EXPECT_EQ(describe(f.right), c.rightAfter);
        EXPECT_EQ(item.getSyncOperation(), SyncOperation::equal);
    }
}
