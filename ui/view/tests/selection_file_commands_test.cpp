// Copy, delete and rename of the selection before their dialogs: items of their own side only, the
// item list, and the old names in normal form C.
#include "ui/view/selection_file_commands.h"

#include "ui/view/tests/file_view_testutil.h"

#include <gtest/gtest.h>

using namespace mrq;
using mrq::test::makeTree;

TEST(SelectionFileCommands, onlyItemsOfTheirOwnSide)
{
    const test::Tree tree = makeTree({
        {'f', "both"},
        {'f', "rightOnly", 'R'},
        {'f', "e\u0301", 'L'}, // decomposed é
        {'f', "bad\xFF", 'L'},
    });
    EXPECT_TRUE(getExistingSelection({&tree["rightOnly"]}, {}).empty()); // no dialog

    const ExistingSelection selection = getExistingSelection({&tree["both"], &tree["rightOnly"], &tree["e\u0301"]}, {&tree["both"], &tree["rightOnly"]});
    EXPECT_EQ(selection.count(), 4u);
    EXPECT_EQ(getItemListText(selection), L"mem:left/both\nmem:left/e\u0301\nmem:right/both\nmem:right/rightOnly\n");
    EXPECT_EQ(getRenameOldNames(selection), (std::vector<std::wstring>{L"both", L"\u00E9", L"both", L"rightOnly"}));

    EXPECT_EQ(getRenameOldNames(getExistingSelection({&tree["bad\xFF"]}, {})), std::vector<std::wstring>{L"bad\uFFFD"});
}
