#include "ui/view/group_cell_layout.h"

#include "ui/view/tests/file_view_testutil.h"

#include <gtest/gtest.h>

#include <map>

using namespace mrq;
using namespace mrq::test;

namespace
{
// 10 pixels per character; counts how often each text is measured.
class FakeMeasurer : public TextMeasurer
{
public:
    int textWidth(const std::wstring& text) override
    {
        ++measured[text];
        return 10 * static_cast<int>(text.size());
    }
    std::map<std::wstring, int> measured;
};

// A layout without direction marks, so that expected texts read plainly.
GroupLayoutParams plainParams(ItemPathFormat format)
{
    GroupLayoutParams params;
    params.format = format;
    params.spacing = 2;
    params.lineWidth = 1;
    params.iconWidth = 16;
    params.charHeight = 10;
    params.rowHeight = 11; // one line per row
    params.slashBidi = L"/";
    params.backslashBidi = L"\\";
    params.continuationArrow = L">";
    return params;
}

struct Fixture
{
    Tree tree;
    FileView view;
    FakeMeasurer measurer;
    ItemNameWidthCache cache;

    explicit Fixture(const std::vector<TreeItem>& items) : tree(makeTree(items)), view(FolderComparison{tree.base})
    {
        view.updateView([](const FileSystemObject&) { return true; });
    }

    GroupCellLayout layout(size_t row, int width, const GroupLayoutParams& params)
    {
        return getGroupCellLayout<SelectSide::left>(view, row, view.getGroupInfo(row), width, params, measurer, cache);
    }
};
}

TEST(FittingPathPrefix, takesTheLongestSeparatorPrefixThatFits)
{
    FakeMeasurer m;
    struct Case
    {
        std::wstring path;
        int maxWidth;
        size_t expected;
    };
    const Case cases[] = {
        {L"", 100, 0},
        {L"a", 0, 1},
        {L"/abc", 5, 4},           // only separator at the start: the whole text is the only candidate
        {L"ab/cd/ef", 1000, 8},    // everything fits
        {L"ab/cd/ef", 55, 5},      // "ab/cd" = 50
        {L"ab/cd/ef", 49, 2},      // "ab" = 20
        {L"ab/cd/ef", 19, 2},      // nothing fits: the first candidate anyway
        {L"ab/cd/ef", 0, 2},       // no room at all: the first candidate
        {L"ab\\cd/ef", 50, 5},     // both separators count
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::string(c.path.begin(), c.path.end()) << " " << c.maxWidth);
        EXPECT_EQ(getFittingPathPrefix(m, c.path, c.maxWidth), c.expected);
    }
}

TEST(GroupCellLayout, itemNameFormHasNoGroupBlock)
{
    Fixture f({{'d', "F"}, {'f', "F/a.txt"}});
    const GroupCellLayout folderRow = f.layout(0, 1000, plainParams(ItemPathFormat::itemName));
    EXPECT_EQ(folderRow, (GroupCellLayout{L"", L"", L"F", 0, 0}));
    EXPECT_EQ(f.layout(1, 1000, plainParams(ItemPathFormat::itemName)), (GroupCellLayout{L"", L"", L"a.txt", 0, 0}));
}

TEST(GroupCellLayout, relativeFormPutsParentAndFolderNameInTheFirstShownRow)
{
    Fixture f({{'d', "P"}, {'d', "P/F"}, {'f', "P/F/a"}, {'f', "P/F/b"}, {'f', "P/F/c"}});
    // rows: P, F, a, b, c; the group of F is rows 1-4
    const GroupLayoutParams params = plainParams(ItemPathFormat::relativePath);
    const GroupCellLayout folderRow = f.layout(1, 1000, params);
    EXPECT_EQ(folderRow.parentText, L"P/"); // the separator of the path form appended
    EXPECT_EQ(folderRow.groupName, L"F");
    EXPECT_EQ(folderRow.itemName, L""); // the folder's own row: the name block takes the rest
    EXPECT_EQ(folderRow.parentWidth, 2 + 20);
    EXPECT_EQ(folderRow.groupNameWidth, 2 * 2 + 16 + 10);

    const GroupCellLayout fileRow = f.layout(3, 1000, params);
    EXPECT_EQ(fileRow, (GroupCellLayout{L"", L"", L"b", 22 + 30, 0}));

    // the group's first rows scrolled out of view: the label moves to the top shown row
    GroupLayoutParams scrolled = params;
    scrolled.topRow = 3;
    const GroupCellLayout topRow = f.layout(3, 1000, scrolled);
    EXPECT_EQ(topRow.parentText, L"P/");
    EXPECT_EQ(topRow.groupName, L"F");
    EXPECT_EQ(topRow.itemName, L"b");
}

TEST(GroupCellLayout, fullFormOfABaseFolderFileShowsTheBaseFolderWithASeparator)
{
    Fixture f({{'f', "a"}});
    const GroupCellLayout row = f.layout(0, 1000, plainParams(ItemPathFormat::fullPath));
    EXPECT_EQ(row.groupName, L"");
    ASSERT_FALSE(row.parentText.empty());
    EXPECT_TRUE(row.parentText.back() == L'/' || row.parentText.back() == L'\\') << std::string(row.parentText.begin(), row.parentText.end());
    EXPECT_EQ(row.itemName, L"a");
}

TEST(GroupCellLayout, itemNameWidthIsThe80thPercentileOfTheGroup)
{
    // names of widths 10..70 (seven files): position 8*7/10 = 5 of the sorted widths: 60
    Fixture f({{'d', "P"}, {'d', "P/F"}, {'f', "P/F/a"}, {'f', "P/F/bb"}, {'f', "P/F/ccc"}, {'f', "P/F/dddd"}, {'f', "P/F/eeeee"},
               {'f', "P/F/ffffff"}, {'f', "P/F/ggggggg"}});
    const GroupLayoutParams params = plainParams(ItemPathFormat::relativePath);
    // parent "P/" 22, name block 2*2+16+10 = 30, item column I + separator 5 + icon space 2:
    // with I = 60 everything fits exactly at 119, one pixel less and the parent gives it up
    EXPECT_EQ(f.layout(1, 119, params).parentWidth, 22);
    EXPECT_EQ(f.layout(1, 118, params).parentWidth, 21);
    // measured once per distinct text until the cache goes
    EXPECT_EQ(f.measurer.measured[L"dddd"], 1);
    f.cache.clear();
    f.layout(1, 119, params);
    EXPECT_EQ(f.measurer.measured[L"dddd"], 2);
}

TEST(GroupCellLayout, shrinkingGivesUpTheParentFirstThenTheItemThenTheName)
{
    Fixture f({{'d', "ab"}, {'d', "ab/cd"}, {'d', "ab/cd/Folder"}, {'f', "ab/cd/Folder/x"}});
    // group of Folder: rows 2-3; T "ab/cd/" 60 + 2 = 62, N = 4 + 16 + 60 = 80, C = 10 + 5 + 2 = 17 at its minimum
    const GroupLayoutParams params = plainParams(ItemPathFormat::relativePath);
    struct Case
    {
        int width;
        int parent;
        int name;
    };
    const Case cases[] = {
        {159, 62, 80}, // fits
        {150, 53, 80}, // the parent gives up 9
        {97, 0, 80},   // the parent down to 0: the folder name is shown and the group has two rows
        {90, 0, 73},   // then the name block
        {10, 0, 30},   // which keeps its icon, an ellipsis and its gaps
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        const GroupCellLayout row = f.layout(2, c.width, params);
        EXPECT_EQ(row.parentWidth, c.parent);
        EXPECT_EQ(row.groupNameWidth, c.name);
        // the other row of the group: both blocks as one, no name
        const GroupCellLayout below = f.layout(3, c.width, params);
        EXPECT_EQ(below.parentWidth, c.parent + c.name);
        EXPECT_EQ(below.groupNameWidth, 0);
    }
    // a group of one shown row keeps room for an ellipsis of its parent
    GroupLayoutParams scrolled = params;
    scrolled.topRow = 3;
    EXPECT_EQ(f.layout(3, 10, scrolled).parentWidth, 10 + 2);
}

TEST(GroupCellLayout, aLongParentWrapsBeforeSeparatorsWithTheArrowAndTheLastRowTakesTheRest)
{
    Fixture f({{'d', "aa"}, {'d', "aa/bb"}, {'d', "aa/bb/cc"}, {'d', "aa/bb/cc/F"}, {'f', "aa/bb/cc/F/x"}, {'f', "aa/bb/cc/F/y"},
               {'f', "aa/bb/cc/F/z"}});
    // group of F: rows 3-6; T = "aa/bb/cc/" (90 + 2); name block 30; item 10 + 5 + 2 = 17
    const GroupLayoutParams params = plainParams(ItemPathFormat::relativePath);
    const int width = 50 + 30 + 17; // P shrinks to 50: room for pieces of 50 - 2 - 10 = 38 in row F, 68 below
    std::vector<std::wstring> texts;
    for (size_t row = 3; row < 7; ++row)
        texts.push_back(f.layout(row, width, params).parentText);
    // row F: "aa" (20) fits in 38; row 4: "/bb/cc" (60) fits in 68; row 5: the rest "/" unchanged
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"aa>", L"/bb/cc>", L"/", L""}));
}

TEST(GroupCellLayout, theLastRowOfTheGroupTakesTheWholeRest)
{
    Fixture f({{'d', "aaaa"}, {'d', "aaaa/bbbb"}, {'d', "aaaa/bbbb/F"}, {'f', "aaaa/bbbb/F/x"}});
    // group of F: rows 2-3; T = "aaaa/bbbb/" 100 + 2; P shrinks to 22: 10 in row F (nothing fits: skipped)
    const GroupLayoutParams params = plainParams(ItemPathFormat::relativePath);
    const int width = 22 + 30 + 17;
    EXPECT_EQ(f.layout(2, width, params).parentText, L"");
    EXPECT_EQ(f.layout(3, width, params).parentText, L"aaaa/bbbb/");
}

TEST(GroupCellLayout, placedLinesOfTheFolderRowSitAtTheBottom)
{
    Fixture f({{'d', "a"}, {'d', "a/bbbbbbbbbb"}, {'d', "a/bbbbbbbbbb/F"}, {'f', "a/bbbbbbbbbb/F/x"}});
    GroupLayoutParams params = plainParams(ItemPathFormat::relativePath);
    params.rowHeight = 31; // three lines per row
    // T = "a/bbbbbbbbbb/" (130 + 2); P shrinks to 42: pieces of 30 in row F: "a" fits, "/bbbbbbbbbb" does not
    const int width = 42 + 30 + 17;
    EXPECT_EQ(f.layout(2, width, params).parentText, L"\n\na>");
    // the last row: each line takes at least its first piece, its last line the rest
    EXPECT_EQ(f.layout(3, width, params).parentText, L"/bbbbbbbbbb>\n/");
}

TEST(GroupCellLayout, namesWithControlCharactersAreShownAsSymbols)
{
    Fixture f({{'d', "F\n"}, {'f', "F\n/a\tb"}});
    const GroupCellLayout row = f.layout(1, 1000, plainParams(ItemPathFormat::itemName));
    EXPECT_EQ(row.itemName, L"a\u2409b");
    const GroupCellLayout folder = f.layout(0, 1000, plainParams(ItemPathFormat::relativePath));
    EXPECT_EQ(folder.groupName, L"F\u240A");
}
