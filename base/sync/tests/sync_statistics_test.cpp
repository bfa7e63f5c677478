/*
 * Builds folder pairs in memory row by row and checks the figures derived from them: operations
 * per side, bytes to process, space needed, conflict texts and whether the two sides differ
 * strikingly. No sync runs here. Each test adds its rows, sets a compare result, direction or
 * conflict on them where it needs one, and constructs SyncStatistics last, from the finished
 * model. The free functions for space, moves and striking differences are checked on the same kind
 * of rows.
 */
#include "base/sync/sync_statistics.h"
#include "base/tests/model_testutil.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

using namespace mrq;
using namespace mrq::test;

TEST(SyncStatistics, CountsBytesAndSpacePerOperation)
{
    // one file per row: its sizes, the direction, the counts and the space it needs
    struct Case
    {
        const char* name;
        // A size of 0 means that the file is missing on that side, so this table cannot describe
        // an empty file.
        uint64_t sizeL;
        uint64_t sizeR;
        ContentResult result;
        SyncDirection dir;
        int createR, updateR, deleteR;
        int64_t bytes;
        // Signed: the bytes written minus the bytes given back. The overwrite writes 4,000,000 and
        // replaces 10,000,000, which makes -6,000,000, while the bytes to process stay at
        // 4,000,000.
        int64_t spaceR;
    };
    const Case cases[] = {
        {"create", 5, 0, ContentResult::notCompared, SyncDirection::right, 1, 0, 0, 5, 5},
        {"delete", 0, 7, ContentResult::notCompared, SyncDirection::right, 0, 0, 1, 0, -7},
        {"shrinking overwrite 10 MB by 4 MB", 4'000'000, 10'000'000, ContentResult::leftNewer, SyncDirection::right, 0, 1, 0, 4'000'000, -6'000'000},
        {"equal", 3, 3, ContentResult::equal, SyncDirection::none, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::shared_ptr<BaseFolderPair> base = makeBaseFolderPair();
        FilePair& file = c.sizeL == 0 ? base->addFileRightOnly("a", fileAttr(1, c.sizeR))
                        : c.sizeR == 0 ? base->addFileLeftOnly("a", fileAttr(1, c.sizeL))
                                       : base->addFile("a", fileAttr(2, c.sizeL), "a", fileAttr(1, c.sizeR));
        // One-sided rows have nothing to compare and keep the result the model gives them.
        if (c.result != ContentResult::notCompared)
            file.setContentResult(c.result);
        file.setSyncDir(c.dir);

        const SyncStatistics stats(*base);
        EXPECT_EQ(stats.createCount<SelectSide::right>(), c.createR);
        EXPECT_EQ(stats.updateCount<SelectSide::right>(), c.updateR);
        EXPECT_EQ(stats.deleteCount<SelectSide::right>(), c.deleteR);
        EXPECT_EQ(stats.getBytesToProcess(), c.bytes);
        EXPECT_EQ(getSpaceRequirements(*base).second, c.spaceR);
        // The equal row counts as a row too, although it adds nothing to the other figures.
        EXPECT_EQ(stats.rowCount(), 1u);
    }
}

TEST(SyncStatistics, MoveCountsOnceWithoutBytes)
{
    std::shared_ptr<BaseFolderPair> base = makeBaseFolderPair();
    FilePair& dest = base->addFileLeftOnly("new", fileAttr(1, 100));
    FilePair& from = base->addFileRightOnly("old", fileAttr(1, 100));
    dest.setSyncDir(SyncDirection::right);
    from.setSyncDir(SyncDirection::right);
    // The link turns two rows into one operation. Without it they would be a creation of 100 bytes
    // and a deletion, as in the test above.
    dest.setMovePartner(&from);

    const SyncStatistics stats(*base);
    EXPECT_EQ(stats.getUpdateCount(), 1);
    EXPECT_EQ(stats.updateCount<SelectSide::right>(), 1);
    EXPECT_EQ(stats.getBytesToProcess(), 0);
    // The pair holds the number of operations and then the bytes: one rename on the target and no
    // data to copy.
    EXPECT_EQ(getCUD(dest, from), (std::pair<int, int64_t>{1, 0}));
}

TEST(SyncStatistics, FirstTwentyFiveConflictsArePreviewedInTraversalOrder)
{
    std::shared_ptr<BaseFolderPair> base = makeBaseFolderPair();
    for (int i = 0; i < 30; ++i)
    {
        // Starting at 100 gives every name three digits, so f100 to f129 have the same order by
        // text as by insertion, and the 25th is f124.
        const std::string name = "f" + std::to_string(100 + i);
        base->addFile(PathString(name), fileAttr(1, 1), PathString(name), fileAttr(2, 1)).setSyncDirConflict(Utf8String("why"));
    }
    // names that differ only in normal form give one path; otherwise both lines
    base->addFile("e\xCC\x81", fileAttr(1, 1), "\xC3\xA9", fileAttr(2, 1));

    const SyncStatistics stats(*base);
    // The count covers all 30 conflicts, only the preview stops at 25. The row added after the
    // loop has no conflict set and is not counted.
    EXPECT_EQ(stats.conflictCount(), 30);
    ASSERT_EQ(stats.getConflictsPreview().size(), 25u);
    EXPECT_EQ(stats.getConflictsPreview()[0], L"f100: why");
    EXPECT_EQ(stats.getConflictsPreview()[24], L"f124: why");

    std::shared_ptr<BaseFolderPair> named = makeBaseFolderPair();
    // The left name is an e followed by a combining accent, the right name the single accented
    // letter. The bytes differ, the normalised names do not.
    named->addFile("e\xCC\x81", fileAttr(1, 1), "\xC3\xA9", fileAttr(2, 1)).setSyncDirConflict(Utf8String("x"));
    named->addFile("a", fileAttr(1, 1), "b", fileAttr(2, 1)).setSyncDirConflict(Utf8String("y"));
    const SyncStatistics namedStats(*named);
    ASSERT_EQ(namedStats.getConflictsPreview().size(), 2u);
    // The one path shown has the left side's spelling.
    EXPECT_EQ(namedStats.getConflictsPreview()[0], L"e\u0301: x");
    EXPECT_EQ(namedStats.getConflictsPreview()[1], L"a\nb: y");
}

// A file on one side and a folder of its name on the other, each in the other's way, carry one text:
// one conflict, previewed once. Items of one side with one text stay two, as do items of two levels.
TEST(SyncStatistics, TheTwoHalvesOfATypeClashAreOneConflict)
{
    const Utf8String clash("The name \"x\" is used by a file on the left side and by a folder on the right side.");
    std::shared_ptr<BaseFolderPair> base = makeBaseFolderPair();
    base->addFileLeftOnly("x", fileAttr(1, 1)).setSyncDirConflict(clash);
    FolderPair& folder = base->addFolderRightOnly("x", {});
    folder.setSyncDirConflict(clash);
    folder.addFileRightOnly("in", fileAttr(1, 1)).setSyncDirConflict(clash); // a level below: a conflict of its own
    base->addFileLeftOnly("y", fileAttr(1, 1)).setSyncDirConflict(Utf8String("same text, same side"));
    // A file and a link with one text, but both on the left: they are not two halves of a clash
    // and must not be merged.
    base->addSymlinkLeftOnly("z", {}).setSyncDirConflict(Utf8String("same text, same side"));

    const SyncStatistics stats(*base);
    // Five items carry a conflict; the file x and the folder x merge into one, which leaves 4.
    EXPECT_EQ(stats.conflictCount(), 4);
    // Everything on the base level comes before the content of the folder x, so x/in is last
    // although it was added before y and z.
    EXPECT_EQ(stats.getConflictsPreview(),
              (std::vector<std::wstring>{L"x: " + kiv::utfConvert<std::wstring>(clash), L"y: same text, same side", L"z: same text, same side",
                                         L"x/in: " + kiv::utfConvert<std::wstring>(clash)}));
    EXPECT_EQ(stats.rowCount(), 5u) << "every item is a row";
}

TEST(SyncStatistics, StrikingDifference)
{
    const struct
    {
        // The number of one-sided rows. They are right-only files, deleted by the direction right,
        // or with createOnly left-only files, which the same direction creates.
        int deletions;
        int equalRows;
        bool createOnly;
        bool striking;
    } cases[] = {
        {12, 8, false, true},  // 12 of 20 rows
        {9, 11, false, false}, // fewer than 10
        {12, 20, false, false}, // not more than half
        {40, 0, true, false},  // creations on one side only, however many
    };
    for (const auto& c : cases)
    {
        std::shared_ptr<BaseFolderPair> base = makeBaseFolderPair();
        for (int i = 0; i < c.deletions; ++i)
        {
            FilePair& f = c.createOnly ? base->addFileLeftOnly(PathString("d" + std::to_string(i)), fileAttr(1, 1))
                                       : base->addFileRightOnly(PathString("d" + std::to_string(i)), fileAttr(1, 1));
            f.setSyncDir(SyncDirection::right);
        }
        // Equal rows only raise the total that the deletions are measured against: 12 deletions
        // are striking among 20 rows, but not among 32.
        for (int i = 0; i < c.equalRows; ++i)
            base->addFile(PathString("e" + std::to_string(i)), fileAttr(1, 1), PathString("e" + std::to_string(i)), fileAttr(1, 1))
                .setContentResult(ContentResult::equal);
        EXPECT_EQ(isStrikinglyDifferent(SyncStatistics(*base)), c.striking) << c.deletions << " of " << c.deletions + c.equalRows;
    }
}

TEST(SyncStatistics, DeletedFollowedFolderLinkFreesNoSpace)
{
    std::shared_ptr<BaseFolderPair> base = makeBaseFolderPair();
    // The attribute true marks the folder as a followed link, so the 1000 bytes below it belong to
    // the link's target.
    FolderPair& folder = base->addFolderRightOnly("linked", {true});
    folder.addFileRightOnly("big", fileAttr(1, 1000));
    folder.setSyncDir(SyncDirection::right);
    folder.files()[0]->setSyncDir(SyncDirection::right);

    const SyncStatistics stats(*base);
    EXPECT_EQ(stats.deleteCount<SelectSide::right>(), 2);
    // Both rows count as deletions, yet removing a link leaves its target in place. Counting the
    // file's size here would promise 1000 bytes that never become free.
    EXPECT_EQ(getSpaceRequirements(*base).second, 0);
}
