// Filter phrases of selected items: anchored phrases without repeats, the submenu choices per grid and
// for the tree, and the separator rules by which a phrase joins a filter text.
#include "ui/view/filter_phrases.h"

#include "ui/view/tests/file_view_testutil.h"

#include <gtest/gtest.h>

using namespace mrq;
using mrq::test::makeTree;

namespace
{
std::vector<FilterPhraseChoice> choices(std::initializer_list<std::pair<const char*, bool>> list)
{
    std::vector<FilterPhraseChoice> out;
    for (const auto& [phrase, newLine] : list)
        out.push_back({PathString(phrase), newLine});
    return out;
}
}

TEST(FilterPhrases, selectionGivesAnchoredPhrasesOnceEach)
{
    const test::Tree tree = makeTree({
        {'d', "sub"},
        {'f', "sub/a.TXT"},
        {'f', "sub/A.txt", 'R'},
        {'f', "b"},
    });
    // the same item from both grids, and a second item differing only in case: one phrase each
    EXPECT_EQ(getFilterPhrasesOfSelection({&tree["sub/a.TXT"], &tree["sub"]}, {&tree["sub/a.TXT"], &tree["sub/A.txt"], &tree["b"]}),
              PathString("/sub/a.TXT\n/sub/\n/b"));
    EXPECT_EQ(getFilterPhrasesOfSelection({}, {}), PathString());
}

TEST(FilterPhrases, choicesOfOneItem)
{
    const test::Tree tree = makeTree({
        {'d', "sub"},
        {'f', "sub/a.TXT"},
        {'f', "sub/noext"},
        {'f', "sub/Case.doc", 'B', 0, 0, ContentResult::equal, SyncDirection::none, "case.DOC"},
        {'f', "sub/x.a", 'B', 0, 0, ContentResult::equal, SyncDirection::none, "x.b"},
    });
    EXPECT_EQ(getFilterPhraseChoices(tree["sub/a.TXT"], SelectSide::left), choices({{"*.TXT", false}, {"*/a.TXT", true}, {"/sub/a.TXT", true}}));
    EXPECT_EQ(getFilterPhraseChoices(tree["sub"], SelectSide::right), choices({{"*/sub/", true}, {"/sub/", true}}));
    EXPECT_EQ(getFilterPhraseChoices(tree["sub/noext"], SelectSide::left), choices({{"*/noext", true}, {"/sub/noext", true}}));

    // the tree adds the right side's choices only where they differ other than in case
    EXPECT_EQ(getFilterPhraseChoicesBothSides(tree["sub/Case.doc"]), choices({{"*.doc", false}, {"*/Case.doc", true}, {"/sub/Case.doc", true}}));
    EXPECT_EQ(getFilterPhraseChoicesBothSides(tree["sub/x.a"]),
              choices({{"*.a", false}, {"*.b", false}, {"*/x.a", true}, {"*/x.b", true}, {"/sub/x.a", true}, {"/sub/x.b", true}}));
}

TEST(FilterPhrases, appendFollowsTheSeparatorRules)
{
    const struct
    {
        const char* include;
        const char* exclude;
        bool include_;
        bool newLine;
        const char* phrase;
        const char* expected;
    } cases[] = {
        {"*", "", true, false, "*.TXT", "*.TXT |"},              // "*" emptied first
        {" * \n", "", true, true, "/a", "/a"},
        {"*.TXT |", "", true, false, "*.doc", "*.TXT | *.doc"},  // joins the last line
        {"*.TXT | *.doc\n \n", "", true, false, "*.x", "*.TXT | *.doc | *.x"},
        {"a\nb", "", true, false, "*.x", "a\nb\n*.x |"},         // a last line without '|' : a new line
        {"*", "x |  \n", false, true, "/sub/", "x\n/sub/"},      // trailing separator and blanks dropped
        {"*", "", false, true, "/sub/", "/sub/"},
        {"*", "", false, false, "*.x", "*.x |"},
        {"*", "a | b", false, false, "*.x", "a | b | *.x"},
        {"a", "", true, true, "/b", "a\n/b"},
    };
    for (const auto& c : cases)
    {
        FilterConfig filter;
        filter.include = PathString(c.include);
        filter.exclude = PathString(c.exclude);
        appendToGlobalFilter(filter, PathString(c.phrase), c.include_, c.newLine);
        EXPECT_EQ(c.include_ ? filter.include : filter.exclude, PathString(c.expected)) << c.include << "|" << c.exclude << "+" << c.phrase;
        EXPECT_EQ(c.include_ ? filter.exclude : filter.include, PathString(c.include_ ? c.exclude : c.include)); // the other text untouched
    }
}

TEST(FilterPhrases, excludingAPhraseKeepsHandMadeExclusions)
{
    const test::Tree tree = makeTree({
        {'d', "sub"},
        {'f', "sub/a.TXT"},
        {'f', "b.txt"},
        {'f', "c.doc"},
        {'f', "d.doc"},
    });
    tree["d.doc"].setActive(false);
    excludeByFilterPhrase({tree.base}, PathString("*.txt\n/sub/"));
    EXPECT_FALSE(tree["sub/a.TXT"].isActive());
    EXPECT_FALSE(tree["b.txt"].isActive());
    EXPECT_TRUE(tree["c.doc"].isActive());
    EXPECT_FALSE(tree["d.doc"].isActive()); // not included again
}
