/*
 * Runs SyncStateUpdater::execute on small hand-built comparisons and checks which in-sync records
 * the tree holds afterwards. In the table test each case starts from an empty InSyncFolder: its
 * set-up fills the comparison and any stored records, one update changes the tree in place, and
 * the check reads it. Stored records without a counterpart in the comparison matter as much as the
 * pairs, since the filter decides whether absence means deletion.
 */
#include "base/db/db_state_update.h"

#include "afs/tests/mem_fs_testutil.h"
#include "base/db/tests/db_testutil.h"
#include "base/path_filter.h"
#include "base/tests/model_testutil.h"

#include <gtest/gtest.h>

namespace mrq
{
namespace
{
using test::fileAttr;
using test::syncFile;

std::shared_ptr<BaseFolderPair> makePair(const FilterRef& filter)
{
    return std::make_shared<BaseFolderPair>(test::MemFs::makeRoot("left"), FolderAvailability::available, test::MemFs::makeRoot("right"),
                                            FolderAvailability::available, filter, CompareVariant::content, 2, std::vector<unsigned int>{});
}

// Prints 7 and 8 differ between the sides, so an exchange would show in the record; callers tell
// their files apart by times and size.
FilePair& addEqualFile(ContainerObject& parent, const PathString& name, int64_t timeL, int64_t timeR, uint64_t size)
{
    FilePair& file = parent.addFile(name, fileAttr(timeL, size, 7), name, fileAttr(timeR, size, 8));
    file.setContentResult(ContentResult::equal);
    return file;
}

TEST(SyncStateUpdater, recordsFollowTheComparisonResultWithinTheFilter)
{
    // Its values 1, 1, 1 differ from the attributes of the pairs that must not overwrite it, so a
    // kept record cannot be mistaken for a rewritten one.
    const InSyncFile oldRecord = syncFile(1, 1, 1);
    const struct
    {
        const char* name;
        FilterRef filter;
        std::function<void(BaseFolderPair&, InSyncFolder&)> setUp;
        std::function<void(const InSyncFolder&)> check;
    } cases[] = {
        {"equal file without record gets one: the pair's variant, the left size", std::make_shared<NullFilter>(),
         [](BaseFolderPair& base, InSyncFolder&)
         {
             // Sizes 5 and 6 differ although the result is set to equal, so the expected record
             // (10, 20, 5, 7, 8) proves that the size came from the left.
             FilePair& file = base.addFile("f", fileAttr(10, 5, 7), "f", fileAttr(20, 6, 8));
             file.setContentResult(ContentResult::equal);
         },
         [](const InSyncFolder& state) { EXPECT_EQ(state.files.at("f"), syncFile(10, 20, 5, 7, 8, CompareVariant::content)); }},

        {"newer on one side keeps the old record", std::make_shared<NullFilter>(),
         [&](BaseFolderPair& base, InSyncFolder& state)
         {
             state.files["f"] = oldRecord;
             // Not in sync, so the record has to stay at 1, 1, 1; an update from this pair would
             // show as times 10 and 20 and size 5.
             base.addFile("f", fileAttr(10, 5), "f", fileAttr(20, 5)).setContentResult(ContentResult::rightNewer);
         },
         [&](const InSyncFolder& state) { EXPECT_EQ(state.files.at("f"), oldRecord); }},

        {"deleted on both sides loses its record", std::make_shared<NullFilter>(),
         [&](BaseFolderPair& base, InSyncFolder& state)
         {
             state.files["f"] = oldRecord;
             FilePair& file = addEqualFile(base, "f", 1, 1, 1);
             file.removeLeftSide();
             file.removeRightSide();
         },
         [](const InSyncFolder& state) { EXPECT_TRUE(state.files.empty()); }},

        {"record of a file the filter excludes survives", std::make_shared<NameFilter>("*", "*.tmp"),
         [&](BaseFolderPair&, InSyncFolder& state)
         {
             // Neither file is in the comparison. For x.tmp that says nothing, as the filter hides
             // it; gone.txt passes the filter, so its absence means it was deleted.
             state.files["x.tmp"] = oldRecord;
             state.files["gone.txt"] = oldRecord;
         },
         [](const InSyncFolder& state)
         {
             EXPECT_EQ(state.files.count(PathString("x.tmp")), 1u);
             EXPECT_EQ(state.files.count(PathString("gone.txt")), 0u);
         }},

        {"vanished excluded folder whose children might match: included records below go", std::make_shared<NameFilter>("/d/in*", ""),
         [&](BaseFolderPair&, InSyncFolder& state)
         {
             // The filter matches /d/in* but not d itself, so the update can neither drop d whole
             // nor keep it whole: it has to go in and judge in.txt and out.txt one by one.
             InSyncFolder& d = state.folders["d"];
             d.files["in.txt"] = oldRecord;
             d.files["out.txt"] = oldRecord;
         },
         [](const InSyncFolder& state)
         {
             ASSERT_EQ(state.folders.count(PathString("d")), 1u);
             const InSyncFolder& d = state.folders.at("d");
             EXPECT_EQ(d.files.count(PathString("in.txt")), 0u);
             EXPECT_EQ(d.files.count(PathString("out.txt")), 1u);
         }},

        {"vanished included folder goes with everything below", std::make_shared<NullFilter>(),
         [&](BaseFolderPair&, InSyncFolder& state) { state.folders["d"].folders["e"].files["f"] = oldRecord; },
         [](const InSyncFolder& state) { EXPECT_TRUE(state.folders.empty()); }},

        {"left-only folder: its record stays and its children are updated; one without record gets none",
         std::make_shared<NullFilter>(),
         [&](BaseFolderPair& base, InSyncFolder& state)
         {
             state.folders["old"].files["stale"] = oldRecord;
             FolderPair& old = base.addFolderLeftOnly("old", {});
             old.addFileLeftOnly("new", fileAttr(1, 1));
             FolderPair& fresh = base.addFolderLeftOnly("fresh", {});
             // Equal on both sides, yet below a folder that has no record and gets none, so its
             // record has no place in the tree: state.folders ends with "old" alone.
             addEqualFile(fresh, "f", 1, 1, 1);
         },
         [](const InSyncFolder& state)
         {
             ASSERT_EQ(state.folders.size(), 1u);
             EXPECT_TRUE(state.folders.at("old").files.empty()); // "stale" vanished, "new" is not in sync
         }},

        {"names differing in case only keep the old records under both names", std::make_shared<NullFilter>(),
         [&](BaseFolderPair& base, InSyncFolder& state)
         {
             state.files["a"] = oldRecord;
             state.files["A"] = oldRecord;
             // The pair is equal, but its two names are different keys, so neither entry takes the
             // new times and size of 5.
             base.addFile("a", fileAttr(5, 5), "A", fileAttr(5, 5)).setContentResult(ContentResult::equal);
         },
         [&](const InSyncFolder& state)
         {
             EXPECT_EQ(state.files.size(), 2u);
             EXPECT_EQ(state.files.at("a"), oldRecord);
             EXPECT_EQ(state.files.at("A"), oldRecord);
         }},

        {"two names of one normal form share a record: the last in-sync one wins", std::make_shared<NullFilter>(),
         [](BaseFolderPair& base, InSyncFolder&)
         {
             // Both names become the same key, the composed form. The first pair writes size 1
             // under it, the second overwrites that with size 2.
             addEqualFile(base, "\xc3\xa9", 1, 1, 1);
             addEqualFile(base, "e\xcc\x81", 2, 2, 2);
         },
         [](const InSyncFolder& state)
         {
             ASSERT_EQ(state.files.size(), 1u);
             EXPECT_EQ(state.files.at("\xc3\xa9").fileSize, 2u);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<BaseFolderPair> base = makePair(c.filter);
        InSyncFolder state;
        c.setUp(*base, state);
        SyncStateUpdater::execute(*base, state);
        c.check(state);
    }
}

TEST(SyncStateUpdater, equalFoldersAreRecordedWithTheirContent)
{
    const std::shared_ptr<BaseFolderPair> base = makePair(std::make_shared<NullFilter>());
    // Present on both sides, so the folder gets a record of its own although the state starts
    // empty, and the file and link are stored below it.
    FolderPair& folder = base->addFolder("d", {}, "d", {});
    addEqualFile(folder, "f", 3, 4, 9);
    SymlinkPair& link = folder.addSymlink("l", {5}, "l", {6});
    link.setContentResult(ContentResult::equal);
    InSyncFolder state;
    SyncStateUpdater::execute(*base, state);

    const InSyncFolder& d = state.folders.at("d");
    EXPECT_EQ(d.files.at("f"), syncFile(3, 4, 9, 7, 8, CompareVariant::content));
    EXPECT_EQ(d.symlinks.at("l"), (InSyncSymlink{5, 6, CompareVariant::content}));
}
}
}
