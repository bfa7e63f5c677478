// Operations on selected items: the search for a non-equal item, the expansion for a partial
// synchronisation with move partners, directions and inclusion set through a selection, and the
// clipboard texts.
#include "ui/view/selection_operations.h"

#include "ui/view/tests/file_view_testutil.h"

#include <gtest/gtest.h>

#include <set>

using namespace mrq;
using mrq::test::makeTree;

namespace
{
// sub (equal) holds an equal file and, deeper, a left-only file set to go right
test::Tree sampleTree()
{
    return makeTree({
        {'d', "sub"},
        {'f', "sub/same"},
        {'d', "sub/deep"},
        {'f', "sub/deep/new", 'L', 1, 0, ContentResult::equal, SyncDirection::right},
        {'f', "top"},
        {'l', "link"},
        {'d', "eq"},
        {'f', "eq/x"},
    });
}

std::set<std::string> namesOf(const std::vector<FileSystemObject*>& items)
{
    std::set<std::string> names;
    for (const FileSystemObject* item : items)
        names.insert(std::string(item->getRelativePath<SelectSide::left>().view()));
    return names;
}
}

TEST(SelectionOperations, nonEqualItemIsFoundAtAnyDepth)
{
    const test::Tree tree = sampleTree();
    EXPECT_TRUE(selectionIncludesNonEqualItem({&tree["sub"]}));
    EXPECT_TRUE(selectionIncludesNonEqualItem({&tree["top"], &tree["sub/deep/new"]}));
    EXPECT_FALSE(selectionIncludesNonEqualItem({&tree["top"], &tree["link"], &tree["eq"]}));
    EXPECT_FALSE(selectionIncludesNonEqualItem({}));

    tree["sub/deep/new"].setActive(false); // excluded items count like the others
    EXPECT_TRUE(selectionIncludesNonEqualItem({&tree["sub"]}));
}

TEST(SelectionOperations, expansionTakesContentAndMovePartners)
{
    const test::Tree tree = makeTree({
        {'d', "a"},
        {'f', "a/old", 'L', 5, 0, ContentResult::equal, SyncDirection::right},
        {'f', "b", 'R', 5, 0, ContentResult::equal, SyncDirection::right},
        {'f', "c"},
    });
    auto& from = dynamic_cast<FilePair&>(tree["b"]);
    auto& to = dynamic_cast<FilePair&>(tree["a/old"]);
    from.setMovePartner(&to);
    ASSERT_NE(from.getSyncOperation(), SyncOperation::createNewRight); // a move now

    EXPECT_EQ(namesOf(expandSelectionForPartialSync({&tree["b"]})), (std::set<std::string>{"a/old", "b"}));
    const std::vector<FileSystemObject*> expanded = expandSelectionForPartialSync({&tree["a"], &tree["a/old"], &tree["c"], &tree["a"]});
    EXPECT_EQ(expanded.size(), 4u); // each once
    EXPECT_EQ(namesOf(expanded), (std::set<std::string>{"a", "a/old", "b", "c"}));
}

TEST(SelectionOperations, directionAndInclusionThroughASelection)
{
    const test::Tree tree = sampleTree();
    tree["sub/deep/new"].setActive(false);

    EXPECT_EQ(setSyncDirectionOfSelection({&tree["top"], &tree["eq"]}, SyncDirection::left), DirectionChange::none); // all equal
    EXPECT_EQ(tree["eq/x"].getSyncDir(), SyncDirection::none);

    EXPECT_EQ(setSyncDirectionOfSelection({&tree["sub"]}, SyncDirection::none), DirectionChange::inclusion);
    EXPECT_EQ(tree["sub/deep/new"].getSyncOperation(), SyncOperation::doNothing);
    EXPECT_TRUE(tree["sub/deep/new"].isActive()); // a direction also includes

    EXPECT_FALSE(setIncludedOfSelection({}, false));
    EXPECT_TRUE(setIncludedOfSelection({&tree["sub"]}, false));
    EXPECT_FALSE(tree["sub/same"].isActive());
    EXPECT_FALSE(tree["sub/deep/new"].isActive());
    EXPECT_TRUE(tree["top"].isActive());
}

TEST(SelectionOperations, clipboardTexts)
{
    const test::Tree tree = sampleTree();
    EXPECT_EQ(getClipboardTextOfItemPaths({&tree["top"], &tree["sub/deep/new"]}, {&tree["sub/deep/new"]}),
              L"mem:left/top\nmem:left/sub/deep/new\nmem:right/sub/deep/new"); // a would-be path where it is missing
    EXPECT_EQ(getClipboardTextOfItemPaths({}, {}), L"");

    const auto cell = [](size_t row, int32_t type) { return std::to_wstring(row) + L":" + std::to_wstring(type); };
    EXPECT_EQ(getClipboardTextOfGridRows({1, 4}, {2, 0}, cell), L"1:2\t1:0\n4:2\t4:0\n");
    EXPECT_EQ(getClipboardTextOfGridRows({}, {2, 0}, cell), L"");
}

TEST(SelectionOperations, aDirectionReachesEveryItemOfNestedSelections)
{
    const test::Tree tree = makeTree({
        {'d', "sub", 'L'},
        {'f', "sub/a", 'L', 1},
        {'d', "sub/deep", 'L'},
        {'f', "sub/deep/b", 'L', 1},
        {'d', "other"},
        {'f', "other/c", 'L', 1},
        {'f', "other/d", 'L', 1},
    });
    // folder rows with their own rows, rows below a selected folder's unselected child, a row whose folder is not selected
    EXPECT_EQ(setSyncDirectionOfSelection({&tree["sub/deep/b"], &tree["sub"], &tree["sub/a"], &tree["other/c"]}, SyncDirection::right),
              DirectionChange::directions);
    for (const char* path : {"sub", "sub/a", "sub/deep", "sub/deep/b", "other/c"})
        EXPECT_EQ(tree[path].getSyncOperation(), SyncOperation::createNewRight) << path;
    EXPECT_NE(tree["other/d"].getSyncOperation(), SyncOperation::createNewRight);

    // An excluded item reached through its selected folder, whichever comes first, is reported.
    for (const auto& selection : {std::vector<FileSystemObject*>{&tree["sub"], &tree["sub/deep/b"]},
                                  std::vector<FileSystemObject*>{&tree["sub/deep/b"], &tree["sub/deep"], &tree["sub"]}})
    {
        tree["sub/deep/b"].setActive(false);
        EXPECT_EQ(setSyncDirectionOfSelection(selection, SyncDirection::left), DirectionChange::inclusion);
        EXPECT_TRUE(tree["sub/deep/b"].isActive());
        EXPECT_EQ(tree["sub/deep/b"].getSyncOperation(), SyncOperation::deleteLeft);
        EXPECT_EQ(setSyncDirectionOfSelection(selection, SyncDirection::right), DirectionChange::directions);
        EXPECT_EQ(tree["sub/deep/b"].getSyncOperation(), SyncOperation::createNewRight);
    }
}
