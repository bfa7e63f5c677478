// ctest-labels: tsan
#include "base/compare/comparison_buffer.h"

#include "afs/tests/mem_fs_testutil.h"
#include "afs/native/tests/native_paths.h"
#include "base/compare/tests/compare_testutil.h"
#include "kiv/format_unit.h"
#include "kiv/tests/environment_testutil.h"
#include "kiv/unicode_compare.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace mrq
{
namespace
{
using test::MemVolume;

// Runs one comparison with a callback that watches its calling thread. The result is also kept
// here, so the trees live as long as the run.
struct BufferRun
{
    test::ScriptedProcessCallback cb;
    FolderStatus status;
    FolderComparison result;

    // Every folder given as existing exists; the rest as the test sets them.
    FolderComparison execute(const ComparisonWorkload& workload, int tolerance = 2, const DeviceParallelOps& ops = {})
    {
        ComparisonBuffer buffer(tolerance, status, ops, cb);
        result = buffer.execute(workload);
        EXPECT_EQ(cb.callsOffThread, 0) << "the callback was called off the calling thread";
        return result;
    }
};

// Searches the files directly in c, not those in its subfolders. The pointer belongs to the tree,
// so the comparison result must outlive it.
const FilePair* findFile(const ContainerObject& c, const char* name)
{
    for (const auto& f : c.files())
        if (f->getItemName<SelectSide::left>() == PathString(name))
            return f;
    return nullptr;
}

// Like findFile, for one level of subfolders; deeper folders are reached by chaining calls.
const FolderPair* findFolder(const ContainerObject& c, const char* name)
{
    for (const auto& f : c.subfolders())
        if (f->getItemName<SelectSide::left>() == PathString(name))
            return f;
    return nullptr;
}

TEST(ComparisonBuffer, SharedScanKeyIsListedOnceAndBothTreesGetItsItems)
{
    MemVolume left("shl"), right1("shr1"), right2("shr2");
    left.device.addFile(PathString("a"), "1", 10);
    BufferRun run;
    run.status.existing = {left.root, right1.root, right2.root};
    // The two pairs differ in variant but not in filter or link handling, so the variant must not
    // be part of what tells scans apart.
    const auto result = run.execute({{{left.root, right1.root}, test::makePairCfg(CompareVariant::timeAndSize)},
                                     {{left.root, right2.root}, test::makePairCfg(CompareVariant::size)}});
    EXPECT_EQ(left.device.getCallCount("traverseFolders"), 1u);
    ASSERT_EQ(result.size(), 2u);
    for (const auto& tree : result)
        EXPECT_NE(findFile(*tree, "a"), nullptr);

    ASSERT_FALSE(run.cb.rec.logMessages.empty());
    // The left file is counted once, though it appears in two trees.
    EXPECT_EQ(run.cb.rec.logMessages[0].first, L"1 item found | Time elapsed: 00:00:00");
}

// A scan is emptied after the last tree that needs it: a folder compared with itself, and then again
// in a later pair, is whole in both trees.
TEST(ComparisonBuffer, FolderComparedWithItselfAndAgainIsWholeInEveryTree)
{
    MemVolume same("self"), other("other");
    same.device.addFile(PathString("a"), "1", 10);
    same.device.addFile(PathString("sub/b"), "22", 10);
    BufferRun run;
    run.status.existing = {same.root, other.root};
    // In the first pair one scan supplies both sides, and the second pair needs it once more on
    // the right. Emptying it after its first use would leave "a" without a right side.
    const auto result = run.execute({{{same.root, same.root}, test::makePairCfg(CompareVariant::timeAndSize)},
                                     {{other.root, same.root}, test::makePairCfg(CompareVariant::timeAndSize)}});
    ASSERT_EQ(result.size(), 2u);
    const FilePair* a = findFile(*result[0], "a");
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->isEmpty<SelectSide::left>() || a->isEmpty<SelectSide::right>());
    const FolderPair* sub = findFolder(*result[0], "sub");
    ASSERT_NE(sub, nullptr);
    EXPECT_NE(findFile(*sub, "b"), nullptr);

    ASSERT_EQ(result[1]->files().size(), 1u);
    EXPECT_EQ(result[1]->files()[0]->getItemName<SelectSide::right>(), PathString("a"));
    // The other volume has no files, so the second tree holds the shared items on the right alone.
    EXPECT_TRUE(result[1]->files()[0]->isEmpty<SelectSide::left>());
    ASSERT_EQ(result[1]->subfolders().size(), 1u);
    EXPECT_EQ(result[1]->subfolders()[0]->files().size(), 1u);
}

TEST(ComparisonBuffer, MissingAndFailedBaseFolders)
{
    MemVolume left("mfl"), right("mfr");
    right.device.addFile(PathString("r"), "1");
    // Without a file here, a needless scan of the left folder could not show up in the second
    // tree.
    left.device.addFile(PathString("l"), "1");
    BufferRun run;
    run.status.existing = {right.root, left.root};
    const AbstractPath missing = left.at(PathString("gone"));
    const AbstractPath failed = right.at(PathString("unreachable"));
    run.status.notExisting = {missing};
    run.status.failedChecks.emplace(failed, kiv::FileError(L"Cannot reach it."));

    // The first pair lacks its left folder, the second has a left folder that exists but a right
    // one whose check failed. Only the right folder of the first pair is left to scan.
    const auto result = run.execute({{{missing, right.root}, test::makePairCfg(CompareVariant::timeAndSize)},
                                     {{left.root, failed}, test::makePairCfg(CompareVariant::content)}});
    ASSERT_EQ(result.size(), 2u);
    // the missing folder is not scanned; the right side's items are right-only
    EXPECT_EQ(result[0]->getFolderAvailability<SelectSide::left>(), FolderAvailability::missing);
    ASSERT_EQ(result[0]->files().size(), 1u);
    EXPECT_EQ(result[0]->files()[0]->getCategory(), CompareCategory::rightOnly);
    // a failed check: nothing scanned on either side, an empty tree whose filter takes nothing
    EXPECT_EQ(result[1]->getFolderAvailability<SelectSide::right>(), FolderAvailability::checkFailed);
    EXPECT_TRUE(result[1]->files().empty());
    EXPECT_FALSE(result[1]->getFilter()->passFileFilter(PathString("L")));
    // Neither left folder is read: one is missing, the other has a partner that could not be
    // checked.
    EXPECT_EQ(left.device.getCallCount("traverseFolders"), 0u);
    // The failed check is already recorded in the status; the comparison does not report it again.
    EXPECT_TRUE(run.cb.rec.errors.empty());
}

TEST(ComparisonBuffer, MixedVariantsKeepConfigurationOrder)
{
    MemVolume l("mvl"), r("mvr");
    BufferRun run;
    run.status.existing = {l.root, r.root};
    // The content pairs are separated by a size pair, so a result grouped by variant would not
    // match this order.
    const CompareVariant order[] = {CompareVariant::timeAndSize, CompareVariant::content, CompareVariant::size, CompareVariant::content};
    ComparisonWorkload workload;
    for (CompareVariant v : order)
        workload.push_back({{l.root, r.root}, test::makePairCfg(v)});
    const auto result = run.execute(workload);
    ASSERT_EQ(result.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(result[i]->getCompVariant(), order[i]) << i;
    EXPECT_TRUE(run.cb.phases.empty()) << "nothing to read: no content phase";
    ASSERT_EQ(run.cb.rec.logMessages.size(), 1u) << "nor its log line";
    EXPECT_EQ(run.cb.rec.logMessages[0].first, L"0 items found | Time elapsed: 00:00:00");
}

TEST(ComparisonBuffer, HardFilterPassKeepsFoldersWithPassingContentInactive)
{
    MemVolume l("hfl"), r("hfr");
    l.device.addFile(PathString("keep/deep/a.txt"), "a");
    l.device.addFolder(PathString("hollow/deep"));
    r.device.addFolder(PathString("hollow/deep"));
    BufferRun run;
    run.status.existing = {l.root, r.root};
    // Both patterns name .txt files, so none of the folders passes by itself. The scan must still
    // enter them, since a file further down may match.
    const auto result = run.execute({{{l.root, r.root}, test::makePairCfg(CompareVariant::timeAndSize,
                                                                          test::nameFilter("/keep/deep/*.txt|/hollow/deep/*.txt", ""))}});
    const BaseFolderPair& tree = *result[0];
    const FolderPair* keep = findFolder(tree, "keep");
    ASSERT_NE(keep, nullptr);
    // It stays in the tree just to lead to a.txt, and being inactive shows that it did not pass
    // the filter.
    EXPECT_FALSE(keep->isActive());
    ASSERT_NE(findFolder(*keep, "deep"), nullptr);
    EXPECT_TRUE(findFile(*findFolder(*keep, "deep"), "a.txt")->isActive());
    EXPECT_EQ(findFolder(tree, "hollow"), nullptr) << "failing folders with nothing passing go, bottom-up";
}

TEST(ComparisonBuffer, FailedReadsAreExcludedByPathWithSpecialCharactersMasked)
{
    MemVolume l("frl"), r("frr");
    l.device.addFile(PathString("a|b\\c/x"), "1");
    r.device.addFile(PathString("a|b\\c/x"), "1");
    r.device.addFile(PathString("abbc/y"), "1");
    // Only the left listing of this folder fails; the right one is read in full, which leaves the
    // two sides unequal.
    l.device.failOn("traverseFolders", PathString("a|b\\c"));
    BufferRun run;
    run.status.existing = {l.root, r.root};
    const auto result = run.execute({{{l.root, r.root}, test::makePairCfg(CompareVariant::timeAndSize)}});
    ASSERT_EQ(run.cb.rec.errors.size(), 1u);
    // In a filter phrase '|' separates patterns, so the folder's name cannot be used as it stands.
    // It becomes a mask like a?b?c, which needs five characters: "A|B\C" fits and is excluded,
    // while "ABBC" has four and passes.
    const PathFilter& filter = *result[0]->getFilter();
    EXPECT_FALSE(filter.passDirFilter(PathString("A|B\\C"), nullptr));
    EXPECT_TRUE(filter.passDirFilter(PathString("ABBC"), nullptr)) << "'?' in place of '\\' and '|', the rest exact";
    const FolderPair* failed = findFolder(*result[0], "a|b\\c");
    ASSERT_NE(failed, nullptr);
    // The left file x exists but was never listed, so the right x looks as if it had no partner.
    // Conflict and inactive state keep that gap from being taken for a real difference.
    EXPECT_FALSE(failed->isActive());
    EXPECT_EQ(failed->getCategory(), CompareCategory::conflict);
    ASSERT_EQ(failed->files().size(), 1u);
    EXPECT_FALSE(failed->files()[0]->isActive()) << "the right side's item below the failed folder";
}

TEST(ComparisonBuffer, CategoriesByTimeAndSize)
{
    // The categories must come out the same in both zones, while the dates in the notes follow the
    // zone.
    for (const char* zone : {"UTC", "Europe/Berlin"})
    {
        SCOPED_TRACE(zone);
        kiv::test::ScopedTimeZone tz(zone);
        const int64_t future = getFileTimeLimit() + 35 * 24 * 3600; // beyond program start + 365 days

        struct Case
        {
            const char* name;
            int64_t timeLeft;
            size_t sizeLeft;
            int64_t timeRight;
            size_t sizeRight;
            CompareCategory expected;
        };
        // With a tolerance of 2 seconds, 1000 against 1002 is equal and 1000 against 1003 is not.
        // Equal times with sizes 10 and 11 contradict each other and count as an invalid date.
        // Equal times also come before the check for impossible dates: -1 against -1 is equal, -1
        // against 1000 is invalid.
        const Case noShift[] = {
            {"within_tolerance", 1000, 1, 1002, 1, CompareCategory::equal},
            {"beyond_tolerance", 1000, 1, 1003, 1, CompareCategory::rightNewer},
            {"left_later", 1003, 1, 1000, 1, CompareCategory::leftNewer},
            {"same_date_sizes_differ", 1000, 10, 1000, 11, CompareCategory::invalidDate},
            {"left_negative", -1, 1, 1000, 1, CompareCategory::invalidDate},
            {"both_negative", -1, 1, -1, 1, CompareCategory::equal},
            {"right_in_future", 1000, 1, future, 1, CompareCategory::invalidDate},
        };
        // A shift of 60 minutes is 3600 seconds, and the tolerance applies on top: 3601 is off by
        // 1 and still equal. For 1000 against 8200 the difference is 7200, which leaves 3600 after
        // the shift, so the right file is newer.
        const Case withShift[] = {
            {"one_hour", 3600, 1, 0, 1, CompareCategory::equal},
            {"one_hour_and_a_second", 3601, 1, 0, 1, CompareCategory::equal},
            {"two_hours", 1000, 1, 8200, 1, CompareCategory::rightNewer},
        };
        // The arrays have different lengths and so different types; copied into vectors, both fit
        // one list of pairs. The second set runs with the shift of 60 minutes, the first with
        // none.
        for (const auto& [cases, shifts] : {std::pair{std::vector<Case>(std::begin(noShift), std::end(noShift)), std::vector<unsigned>{}},
                                           std::pair{std::vector<Case>(std::begin(withShift), std::end(withShift)), std::vector<unsigned>{60}}})
        {
            // New volumes for each set keep the files of one from appearing in the tree of the
            // other.
            MemVolume l("tsl"), r("tsr");
            for (const Case& c : cases)
            {
                l.device.addFile(PathString(c.name), std::string(c.sizeLeft, 'x'), c.timeLeft);
                r.device.addFile(PathString(c.name), std::string(c.sizeRight, 'x'), c.timeRight);
            }
            BufferRun run;
            run.status.existing = {l.root, r.root};
            FolderPairCfg cfg = test::makePairCfg(CompareVariant::timeAndSize);
            cfg.ignoreTimeShiftMinutes = shifts;
            const auto result = run.execute({{{l.root, r.root}, cfg}});
            for (const Case& c : cases)
            {
                const FilePair* file = findFile(*result[0], c.name);
                ASSERT_NE(file, nullptr) << c.name;
                EXPECT_EQ(file->getCategory(), c.expected) << c.name;
            }
            // The files whose notes are checked below belong to the set without a shift; findFile
            // would return null for them here.
            if (!shifts.empty())
                continue;

            // Built with the same conversion under the zone set above, so the expected text holds
            // for both zones. The two files share the date 1000 and thus this line.
            const std::wstring dateL = L"Date: " + kiv::utcToLocalTimeString(1000);
            EXPECT_EQ(kiv::utfConvert<std::wstring>(findFile(*result[0], "same_date_sizes_differ")->getCategoryNote()),
                      L"Files have the same date but a different size.\n" + dateL + L"    Size: 10 <-\n" + dateL + L"    Size: 11 ->");
            // The note names the left file, the side whose date is invalid, although the right one
            // has a valid date.
            EXPECT_EQ(kiv::utfConvert<std::wstring>(findFile(*result[0], "left_negative")->getCategoryNote()),
                      L"File \"" + kiv::utfConvert<std::wstring>(l.display(PathString("left_negative"))) + L"\" has an invalid date.\nDate: " +
                          kiv::utcToLocalTimeString(-1));
            // Here it is the right file that has the impossible date, so its path must be the one
            // in the note.
            EXPECT_NE(kiv::utfConvert<std::wstring>(findFile(*result[0], "right_in_future")->getCategoryNote())
                          .find(kiv::utfConvert<std::wstring>(r.display(PathString("right_in_future")))),
                      std::wstring::npos);
        }
    }
}

TEST(ComparisonBuffer, CategoriesBySize)
{
    MemVolume l("szl"), r("szr");
    // Equal sizes of 3 bytes outweigh both different content and dates far apart.
    l.device.addFile(PathString("same"), "abc", 0);
    r.device.addFile(PathString("same"), "xyz", 999999);
    // The reverse: the dates agree, and 2 against 3 bytes alone makes the files different.
    l.device.addFile(PathString("other"), "ab", 5);
    r.device.addFile(PathString("other"), "abc", 5);
    BufferRun run;
    run.status.existing = {l.root, r.root};
    const auto result = run.execute({{{l.root, r.root}, test::makePairCfg(CompareVariant::size)}});
    EXPECT_EQ(findFile(*result[0], "same")->getCategory(), CompareCategory::equal);
    EXPECT_EQ(findFile(*result[0], "other")->getCategory(), CompareCategory::differentContent);
}

TEST(ComparisonBuffer, LocalTreesWithTwinsAndUnusualNames)
{
    kiv::test::TempFolder left, right;
    // The same visible name in two Unicode forms: é as one code point, and e followed by a
    // combining accent. The bytes differ, so a local folder can hold both.
    const std::string nfc = "\xC3\xA9.txt", nfd = "e\xCC\x81.txt";
    // The left folder holds twins by case and by Unicode form, a name with a backslash, which is
    // an ordinary character in a Linux file name, and a name that is not valid UTF-8.
    for (const std::string& name : {std::string("Report.txt"), std::string("report.txt"), nfc, nfd, std::string("a\\b"), std::string("x\xFF")})
        kiv::test::writeFile(left / name, "1");
    // REPORT.TXT differs in case from both left twins and so has no exact partner. The name ending
    // in byte FE tests that two invalid names are not taken for the same one.
    for (const std::string& name : {std::string("REPORT.TXT"), std::string("a\\b"), std::string("x\xFF"), std::string("x\xFE")})
        kiv::test::writeFile(right / name, "1");
    // These two exist on both sides. Their write times could lie further apart than the tolerance
    // on a slow machine, so both sides get the same fixed time.
    for (const std::string& name : {std::string("a\\b"), std::string("x\xFF")})
    {
        const timespec times[2] = {{1000, 0}, {1000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (left / name).c_str(), times, 0), 0);
        ASSERT_EQ(::utimensat(AT_FDCWD, (right / name).c_str(), times, 0), 0);
    }

    BufferRun run;
    const AbstractPath l = test::nativePath(left.path()), r = test::nativePath(right.path());
    run.status.existing = {l, r};
    const auto result = run.execute({{{l, r}, test::makePairCfg(CompareVariant::timeAndSize)}});
    std::map<std::string, std::pair<CompareCategory, bool>> got;
    // The key joins the stored names of both sides, and a side without the file adds an empty
    // name: "Report.txt|" is a file on the left alone.
    for (const auto& f : result[0]->files())
        got[kiv::toStdString(f->getStoredItemName<SelectSide::left>()) + "|" + kiv::toStdString(f->getStoredItemName<SelectSide::right>())] = {
            f->getCategory(), f->isActive()};
    // With two left candidates for REPORT.TXT none is chosen, and all three stay active as
    // one-sided files. The twins by Unicode form become inactive conflicts instead. The name with
    // a backslash and the invalid one pair with their exact equals.
    const std::map<std::string, std::pair<CompareCategory, bool>> expected = {
        {"Report.txt|", {CompareCategory::leftOnly, true}},
        {"report.txt|", {CompareCategory::leftOnly, true}},
        {"|REPORT.TXT", {CompareCategory::rightOnly, true}},
        {nfc + "|", {CompareCategory::conflict, false}},
        {nfd + "|", {CompareCategory::conflict, false}},
        {"a\\b|a\\b", {CompareCategory::equal, true}},
        {"x\xFF|x\xFF", {CompareCategory::equal, true}},
        {"|x\xFE", {CompareCategory::rightOnly, true}},
    };
    EXPECT_EQ(got, expected);
}

TEST(ComparisonBuffer, LinksByContent)
{
    kiv::test::TempFolder tmp;
    // The target does not exist and need not: the link is compared as a link and not followed.
    ASSERT_EQ(::symlink("target", (tmp / "link").c_str()), 0);
    MemVolume mem("lnk"), mem2("lnk2"), mem3("lnk3");
    for (const MemVolume* v : {&mem, &mem2, &mem3})
        v->device.addSymlink(PathString("link"), PathString("target"), false);
    // The failing device is on the left of the second pair, so the first pair is not affected.
    mem2.device.failOn("equalSymlinkContent");

    BufferRun run;
    const AbstractPath local = test::nativePath(tmp.path());
    run.status.existing = {local, mem.root, mem2.root, mem3.root};
    // Links must be asked for here, because makePairCfg excludes them by default.
    const FolderPairCfg cfg = test::makePairCfg(CompareVariant::size, test::nullFilter(), SymlinkHandling::direct);
    // In the first pair both links name "target", yet the local and the in-memory device cannot
    // compare links with each other, so they count as different. The second pair has two devices
    // of one kind, so the comparison is tried and fails.
    const auto result = run.execute({{{local, mem.root}, cfg}, {{mem2.root, mem3.root}, cfg}});
    ASSERT_EQ(result[0]->symlinks().size(), 1u);
    EXPECT_EQ(result[0]->symlinks()[0]->getCategory(), CompareCategory::differentContent) << "devices of two kinds";
    // The different kinds are noticed before the device is asked, so this pair reports no error
    // either.
    EXPECT_EQ(mem.device.getCallCount("equalSymlinkContent"), 0u);

    // an ignored error: a conflict with its text, still active
    ASSERT_EQ(result[1]->symlinks().size(), 1u);
    const SymlinkPair& failed = *result[1]->symlinks()[0];
    EXPECT_EQ(failed.getCategory(), CompareCategory::conflict);
    EXPECT_TRUE(failed.isActive());
    // The single error comes from the second pair, and its text becomes the note of the link.
    ASSERT_EQ(run.cb.rec.errors.size(), 1u);
    EXPECT_EQ(kiv::utfConvert<std::wstring>(failed.getCategoryNote()), run.cb.rec.errors[0].msg);
}
}
}
