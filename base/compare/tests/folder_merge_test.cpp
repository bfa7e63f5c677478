/*
 * Checks how mergeFolderLevel joins two scanned folder trees into one tree of paired items. The
 * tests fill two ScannedFolder objects by hand, merge them into a fresh base folder pair, and
 * mostly let describe print the tree as text lines to hold against expected ones. Beside the tree
 * they look at ItemsToCompare, which takes the files present on both sides that are still active.
 * The last tests also pass release flags and look at what the merge leaves of the scans. A
 * process-wide malloc_trim that counts its calls serves the final test.
 */
#include "base/compare/folder_merge.h"

#include "base/tests/model_testutil.h"
#include "kiv/unicode_compare.h"

#include <gtest/gtest.h>

#include <atomic>
#include <dlfcn.h>
#include <string>

namespace mrq
{
namespace
{
// Atomic because any thread of the process may call malloc_trim. The function below sits outside
// the namespace but can still name the counter, as both are in one translation unit.
std::atomic<int> heapTrims{0};
}
}

// Counts the heap trims of the test process, each passed on to the allocator.
extern "C" int malloc_trim(size_t pad)
{
    ++mrq::heapTrims;
    // RTLD_NEXT searches past this object, so the lookup finds the allocator's own function; a
    // plain call by name would come back here without end. The static keeps the result of the
    // first lookup.
    static const auto next = reinterpret_cast<int (*)(size_t)>(::dlsym(RTLD_NEXT, "malloc_trim"));
    return next ? next(pad) : 0;
}

namespace mrq
{
namespace
{
// One line per item: "L|R|active|note", names as stored ("" where missing), in tree order.
std::vector<std::string> describe(const ContainerObject& c, const std::string& prefix = {})
{
    std::vector<std::string> lines;
    const auto line = [&](const FileSystemObject& item)
    {
        lines.push_back(prefix + kiv::toStdString(item.getStoredItemName<SelectSide::left>()) + "|" +
                        kiv::toStdString(item.getStoredItemName<SelectSide::right>()) + "|" + (item.isActive() ? "on" : "off") + "|" +
                        kiv::toStdString(item.getCategoryNote()));
    };
    for (const auto& f : c.files())
        line(*f);
    for (const auto& l : c.symlinks())
        line(*l);
    // A folder's own line comes before its contents, and each level adds two spaces to the prefix,
    // so ok inside fine gives "  ok|ok|on|".
    for (const auto& d : c.subfolders())
    {
        line(*d);
        for (const std::string& sub : describe(*d, prefix + "  "))
            lines.push_back(sub);
    }
    return lines;
}

ScannedFolder filesNamed(std::initializer_list<const char*> names)
{
    ScannedFolder f;
    for (const char* n : names)
        f.files.add(n, FileAttributes{10, 1, 0, false});
    return f;
}

// As the scan leaves a folder whose listing is complete.
void sealAll(ScannedFolder& folder)
{
    // Takes the folder by reference because the sealing has to reach the caller's own lists; the
    // recursion does the same for the levels below.
    folder.files.seal();
    folder.symlinks.seal();
    for (auto& [name, sub] : folder.folders)
        sealAll(sub.content);
}

// NFC takes two bytes for the letter and NFD three, so as bytes they are different names that can
// stand side by side in one scan, though they read the same.
const std::string NFC = "\xC3\xA9.txt";  // é precomposed
const std::string NFD = "e\xCC\x81.txt"; // e + combining acute

TEST(FolderMerge, NameMatchingTable)
{
    const std::string clash = "The name \"" + NFD + "\" is used by more than one item in the folder.";
    struct Case
    {
        const char* what;
        std::vector<std::string> left;
        std::vector<std::string> right;
        std::vector<std::string> expected; // sorted
        size_t toCompare;
    };
    // An exact spelling wins over a match without case. With Report.txt and report.txt on the
    // left, a right report.txt pairs with its equal and one file is left to compare. A right
    // REPORT.TXT could go with either, so nothing is paired: three lines, nothing to compare.
    const Case cases[] = {
        {"case twins one pair", {"Report.txt"}, {"report.TXT"}, {"Report.txt|report.TXT|on|"}, 1},
        {"two case variants against nothing", {"Report.txt", "report.txt"}, {}, {"Report.txt||on|", "report.txt||on|"}, 0},
        {"two case variants against a third", {"Report.txt", "report.txt"}, {"REPORT.TXT"},
         {"Report.txt||on|", "report.txt||on|", "|REPORT.TXT|on|"}, 0},
        {"two case variants against one of them", {"Report.txt", "report.txt"}, {"report.txt"},
         {"Report.txt||on|", "report.txt|report.txt|on|"}, 1},
        {"surrounding white space", {" notes"}, {"notes"}, {" notes|notes|on|"}, 1},
        {"normal forms clash", {NFC, NFD}, {}, {NFC + "||off|" + clash, NFD + "||off|" + clash}, 0},
        {"backslash is part of a name", {"a\\b"}, {"b", "A\\B"}, {"a\\b|A\\B|on|", "|b|on|"}, 1},
        {"invalid UTF-8 stays byte-exact", {"x\xFF"}, {"x\xFE"}, {"x\xFF||on|", "|x\xFE|on|"}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScannedFolder left, right;
        for (const std::string& n : c.left)
            left.files.add(n, FileAttributes{10, 1, 0, false});
        for (const std::string& n : c.right)
            right.files.add(n, FileAttributes{10, 1, 0, false});
        auto base = test::makeBaseFolderPair();
        ItemsToCompare toCompare;
        const ReadErrorMap none;
        mergeFolderLevel(left, right, {none, none}, nullptr, *base, toCompare);
        std::vector<std::string> got = describe(*base);
        std::vector<std::string> expected = c.expected;
        // The table fixes which lines appear, not their order, so both lists are sorted; the next
        // test covers order.
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected);
        EXPECT_EQ(toCompare.files.size(), c.toCompare);
    }
}

// A level's items are listed in the byte order of their keys, wherever two keys first differ: in
// their first bytes, past the eighth, in bytes above 0x7F, or where one key is the other's start.
TEST(FolderMerge, ItemsAreListedInTheByteOrderOfTheirKeys)
{
    // The lengths 7, 8 and 9 of abcdefg, abcdefgh and abcdefghi surround the eight-byte mark.
    // Report-2024-1.txt and report-2024-10.txt differ, case aside, first at byte 14: '.' is 0x2E
    // and '0' is 0x30, so the former comes first.
    const std::vector<std::string> names = {"report-2024-10.txt", "Report-2024-1.txt", "report-2024-", "b", "B2", "a\xFF", "a\x7F", "a\xC3\xA9",
                                            "ab", " zebra", "zebra2", "report-2024-10.txt.bak", "0", "~", "abcdefgh", "abcdefg", "abcdefghi"};
    ScannedFolder left, right;
    // The 17 names are each added once per side, because 7 and 5 share no factor with 17. The left
    // starts with indexes 0, 7, 14, 4 and the right with 3, 8, 13, 1. With a number of names
    // divisible by 5 or 7, some would repeat and others be left out.
    for (size_t i = 0; i < names.size(); ++i)
    {
        left.files.add(names[(i * 7) % names.size()], FileAttributes{10, 1, 0, false}); // in an order of their own on each side
        right.files.add(names[(i * 5 + 3) % names.size()], FileAttributes{10, 1, 0, false});
    }
    auto base = test::makeBaseFolderPair();
    ItemsToCompare toCompare;
    const ReadErrorMap none;
    mergeFolderLevel(left, right, {none, none}, nullptr, *base, toCompare);

    std::vector<std::string> byKey = names;
    std::sort(byKey.begin(), byKey.end(), [](const std::string& lhs, const std::string& rhs)
    {
        return matchKey(PathString(lhs.c_str())).view() < matchKey(PathString(rhs.c_str())).view();
    });
    std::vector<std::string> listed;
    for (const FilePair* file : base->files())
        listed.push_back(kiv::toStdString(file->getItemName<SelectSide::left>()));
    EXPECT_EQ(listed, byKey);
    // Both sides hold the same names, so each one forms a pair. A wrong count stops the test here,
    // since the loop below indexes both lists up to names.size().
    ASSERT_EQ(toCompare.files.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(toCompare.files[i], base->files()[i]);
}

TEST(FolderMerge, AsciiNamesMakeNoIcuCall)
{
    ScannedFolder left = filesNamed({"alpha.txt", "Beta.TXT", " gamma "});
    ScannedFolder right = filesNamed({"ALPHA.txt", "beta.txt"});
    left.folders[ScanString("Sub")].content = filesNamed({"x"});
    right.folders[ScanString("sub")].content = filesNamed({"X"});
    auto base = test::makeBaseFolderPair();
    ItemsToCompare toCompare;
    const ReadErrorMap none;
    // Read after the scans are built, so that the merge alone lies between the two readings.
    const uint64_t before = kiv::impl::threadIcuCallCount();
    mergeFolderLevel(left, right, {none, none}, nullptr, *base, toCompare);
    EXPECT_EQ(kiv::impl::threadIcuCallCount(), before);
    // The pairs are alpha, beta and x inside sub; " gamma " has no partner. The count shows that
    // names were matched without regard to case while no ICU call was made.
    EXPECT_EQ(toCompare.files.size(), 3u);
}

TEST(FolderMerge, ClashingFolderTakesItsSubtreeWithIt)
{
    ScannedFolder left;
    left.folders[ScanString(NFC)].content.folders[ScanString("deep")].content = filesNamed({"f"});
    left.folders[ScanString(NFD)];
    auto base = test::makeBaseFolderPair();
    ItemsToCompare toCompare;
    const ReadErrorMap none;
    ScannedFolder right;
    mergeFolderLevel(left, right, {none, none}, nullptr, *base, toCompare);
    const std::vector<std::string> lines = describe(*base);
    // The two clashing folders plus deep and f below the first one. The lower two have no clash of
    // their own and get the note from the folder above.
    ASSERT_EQ(lines.size(), 4u);
    for (const std::string& l : lines)
        EXPECT_NE(l.find("|off|The name \"" + NFD + "\" is used by more than one item"), std::string::npos) << l;
}

TEST(FolderMerge, FailedReadsMakeInactiveConflicts)
{
    ScannedFolder left, right;
    left.files.add("both.txt", FileAttributes{});
    right.files.add("both.txt", FileAttributes{});
    left.files.add("lonly.txt", FileAttributes{});
    left.folders[ScanString("bad")].content = filesNamed({"inner"});
    left.folders[ScanString("bad")].content.folders[ScanString("deeper")].content = filesNamed({"x"});
    right.folders[ScanString("bad")];
    left.folders[ScanString("fine")].content = filesNamed({"ok"});
    right.folders[ScanString("fine")].content = filesNamed({"ok"});

    // Keyed by relative path, with the text that is to appear as the note. Nothing below bad is
    // entered here, so inner, deeper and x must take their note from the folder.
    ReadErrorMap failedLeft{{PathString("both.txt"), Utf8String("left read failed")}, {PathString("bad"), Utf8String("folder failed")}};
    // The right read of lonly.txt failed, so its absence there proves nothing, and it may not pass
    // for a left-only item.
    ReadErrorMap failedRight{{PathString("lonly.txt"), Utf8String("right read failed")}};
    auto base = test::makeBaseFolderPair();
    ItemsToCompare toCompare;
    mergeFolderLevel(left, right, {failedLeft, failedRight}, nullptr, *base, toCompare);

    const std::vector<std::string> expected = {
        "both.txt|both.txt|off|left read failed",
        "lonly.txt||off|right read failed",
        "bad|bad|off|folder failed",
        "  inner||off|folder failed",
        "  deeper||off|folder failed",
        "    x||off|folder failed",
        "fine|fine|on|",
        "  ok|ok|on|",
    };
    EXPECT_EQ(describe(*base), expected);
    ASSERT_EQ(toCompare.files.size(), 1u) << "only fine/ok is left to categorise";
    EXPECT_EQ(toCompare.files[0]->getItemName<SelectSide::left>(), PathString("ok"));
}

TEST(FolderMerge, BaseErrorMakesEveryItemAnInactiveConflict)
{
    ScannedFolder left = filesNamed({"a"});
    left.folders[ScanString("d")].content = filesNamed({"b"});
    ScannedFolder right = filesNamed({"a", "c"});
    const Utf8String baseError("cannot read base");
    auto base = test::makeBaseFolderPair();
    ItemsToCompare toCompare;
    const ReadErrorMap none;
    // A base error covers the level as a whole: both error maps are empty, yet a, c, d and b come
    // out inactive with this text.
    mergeFolderLevel(left, right, {none, none}, &baseError, *base, toCompare);
    for (const std::string& l : describe(*base))
        EXPECT_NE(l.find("|off|cannot read base"), std::string::npos) << l;
    EXPECT_TRUE(toCompare.files.empty());
}

TEST(FolderMerge, OneSidedSubtreeIsOrderedWithoutCaseAndEmptyFolderPairStaysEmpty)
{
    ScannedFolder left;
    left.folders[ScanString("one")].content = filesNamed({"b", "A", "c"});
    ScannedFolder right;
    right.folders[ScanString("empty")];
    left.folders[ScanString("empty")];
    auto base = test::makeBaseFolderPair();
    ItemsToCompare toCompare;
    const ReadErrorMap none;
    mergeFolderLevel(left, right, {none, none}, nullptr, *base, toCompare);
    // Compared unsorted: empty comes before one although one was added first, and b, A, c come out
    // as A, b, c. No line follows for the inside of the empty pair.
    const std::vector<std::string> expected = {"empty|empty|on|", "one||on|", "  A||on|", "  b||on|", "  c||on|"};
    EXPECT_EQ(describe(*base), expected);
}
// The releasing merge builds the same tree and leaves released scans empty; a scan merged with itself
// is read whole before it goes, and a side that is not released stays as it was.
TEST(FolderMerge, ReleasingMergeBuildsTheSameTreeAndEmptiesOnlyReleasedScans)
{
    // A function rather than one object, because a releasing merge empties its scan and the later
    // runs need fresh ones with the same content.
    const auto makeLeft = []
    {
        ScannedFolder f = filesNamed({"both", "left only"});
        f.folders[ScanString("sub")].content = filesNamed({"x", "y"});
        f.folders[ScanString("sub")].content.folders[ScanString("deep")].content = filesNamed({"z"});
        f.folders[ScanString(NFC)].content = filesNamed({"n"});
        f.folders[ScanString(NFD)];
        f.symlinks.add("link", LinkAttributes{5});
        return f;
    };
    const auto makeRight = []
    {
        ScannedFolder f = filesNamed({"BOTH", "right only"});
        f.folders[ScanString("SUB")].content = filesNamed({"x"});
        f.folders[ScanString("right tree")].content = filesNamed({"r"});
        return f;
    };
    const ReadErrorMap none;
    const auto merged = [&](auto merge)
    {
        auto base = test::makeBaseFolderPair();
        ItemsToCompare toCompare;
        merge(*base, toCompare);
        return std::pair(describe(*base), toCompare.files.size());
    };
    ScannedFolder keptLeft = makeLeft();
    ScannedFolder keptRight = makeRight();
    const auto expected = merged([&](ContainerObject& out, ItemsToCompare& tc) { mergeFolderLevel(keptLeft, keptRight, {none, none}, nullptr, out, tc); });
    // The merge gives 14 lines here; without this check two empty results would also count as
    // equal.
    ASSERT_GT(expected.first.size(), 10u);

    for (const bool sealed : {false, true})
    {
        SCOPED_TRACE(sealed ? "sealed listings" : "listings still open");
        ScannedFolder left = makeLeft();
        ScannedFolder right = makeRight();
        if (sealed)
        {
            sealAll(left);
            sealAll(right);
        }
        EXPECT_EQ(merged([&](ContainerObject& out, ItemsToCompare& tc) { mergeFolderLevel(left, right, {none, none}, nullptr, out, tc, {true, false}); }),
                  expected);
        EXPECT_TRUE(left.files.empty() && left.symlinks.empty() && left.folders.empty());
        EXPECT_EQ(right.files.size(), 2u);
        EXPECT_EQ(right.folders.at(ScanString("right tree")).content.files.size(), 1u);
    }

    ScannedFolder keptSame = makeLeft();
    const auto expectedSame =
        merged([&](ContainerObject& out, ItemsToCompare& tc) { mergeFolderLevel(keptSame, keptSame, {none, none}, nullptr, out, tc); });
    ScannedFolder same = makeLeft();
    // Both sides are one object here, so what is released as left is still needed as right; the
    // result has to match the merge that releases nothing.
    EXPECT_EQ(merged([&](ContainerObject& out, ItemsToCompare& tc) { mergeFolderLevel(same, same, {none, none}, nullptr, out, tc, {true, true}); }),
              expectedSame);
    EXPECT_TRUE(same.files.empty() && same.folders.empty());
}
// The released scan goes back to the system as the merge lets go of it: no trim of the heap, which
// walks every free chunk, however large the scan.
TEST(FolderMerge, AReleasingMergeNeverTrimsTheHeap)
{
    const auto scanOf = [](const char* sidePrefix)
    {
        ScannedFolder root;
        for (int folder = 0; folder < 200; ++folder)
        {
            ScannedFolder& content = root.folders[ScanString(("folder" + std::to_string(folder)).c_str())].content;
            // 200 folders of 100 files give 20,000 files per side. The file names differ between
            // the sides in case alone, file0 against FILE0, so every file finds a partner.
            for (int file = 0; file < 100; ++file)
                content.files.add(sidePrefix + std::to_string(file), FileAttributes{10, 1, 0, false});
        }
        sealAll(root);
        return root;
    };
    ScannedFolder left = scanOf("file");
    ScannedFolder right = scanOf("FILE");
    const ReadErrorMap none;
    auto base = test::makeBaseFolderPair();
    ItemsToCompare toCompare;
    // Reset after the scans are built, so trims during setup do not count.
    heapTrims = 0;
    mergeFolderLevel(left, right, {none, none}, nullptr, *base, toCompare, {true, true});
    EXPECT_EQ(toCompare.files.size(), 20'000u);
    EXPECT_EQ(heapTrims, 0);
    EXPECT_TRUE(left.folders.empty() && right.folders.empty());
}
}
}
