/*
 * Tests which relative paths a filter lets through, how filters compare and combine, and how
 * single masks match. Rows of phrases and paths run through checkCase, which also watches the flag
 * telling whether anything below a rejected folder could still match. Combined and narrowed
 * filters are compared with a directly built NameFilter where one can express the same rule, and
 * probed with paths otherwise. The mask matcher is held against a table and against a slow
 * recursive reading of the rules on random input, and is finally timed on a mask with many stars.
 */
#include "base/path_filter.h"

#include "kiv/unicode_compare.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <random>
#include <string>

namespace mrq
{
namespace
{
enum class Kind
{
    file,
    folder
};

// One row: the two phrases build a NameFilter, and kind selects whether relPath is asked as a file
// or as a folder.
struct FilterCase
{
    const char* include;
    const char* exclude;
    Kind kind;
    const char* relPath; // as a traversal hands it over: upper-cased, '/' separated
    bool passes;
    std::optional<bool> childItemMightMatch = std::nullopt; // folders: the answer expected, when it matters
};

std::string describe(const FilterCase& c)
{
    return std::string("include \"") + c.include + "\" exclude \"" + c.exclude + "\" " + (c.kind == Kind::file ? "file " : "folder ") +
           c.relPath;
}

void checkCase(const PathFilter& filter, const FilterCase& c)
{
    const PathString path(c.relPath);
    if (c.kind == Kind::file)
    {
        EXPECT_EQ(filter.passFileFilter(path), c.passes) << describe(c);
        return;
    }
    // Starts as true because a filter may leave the flag untouched, as NullFilter does further
    // down. An expected true is therefore met by no write as well as by a written true, while an
    // expected false needs a write.
    bool childItemMightMatch = true;
    EXPECT_EQ(filter.passDirFilter(path, &childItemMightMatch), c.passes) << describe(c);
    // Rows that leave the field unset do not care about the flag, so it goes unchecked for them.
    if (c.childItemMightMatch)
    {
        EXPECT_EQ(childItemMightMatch, *c.childItemMightMatch) << describe(c) << " (child item might match)";
    }
    // The flag is optional for the caller: a null pointer must be accepted and must not change the
    // answer.
    EXPECT_EQ(filter.passDirFilter(path, nullptr), c.passes) << describe(c);
}
}

TEST(NameFilter, EdgeCases)
{
    const FilterCase cases[] = {
        // '*' spans separators, '?' takes one character
        {"*", "*.tmp", Kind::file, "A.TMP", false},
        {"*", "*.tmp", Kind::file, "SUB/DIR/A.TMP", false},
        {"*", "*.tmp", Kind::file, "A.TMPX", true},
        {"?.tmp", "", Kind::file, "A.TMP", true},
        {"?.tmp", "", Kind::file, "AB.TMP", false},
        {"?.tmp", "", Kind::file, "SUB/A.TMP", false},
        {"a?b", "", Kind::file, "A/B", false}, // '?' never takes the separator
        // a folder directly in the base folder, with everything inside it
        {"*", "\\temp\\", Kind::folder, "TEMP", false, false},
        {"*", "\\temp\\", Kind::file, "TEMP/A.TXT", false},
        {"*", "\\temp\\", Kind::folder, "TEMP/SUB", false, false},
        {"*", "\\temp\\", Kind::folder, "SUB/TEMP", true},
        {"*", "\\temp\\", Kind::file, "TEMP", true}, // a folder mask leaves files alone
        {"*", "temp\\", Kind::folder, "TEMP", false, false},
        {"*", "temp\\", Kind::folder, "SUB/TEMP", true},
        {"*", "temp/*", Kind::folder, "TEMP", false, false},
        {"*", "*\\temp\\", Kind::folder, "TEMP", false, false},
        {"*", "*\\temp\\", Kind::folder, "SUB/TEMP", false, false},
        {"*", "*\\temp\\", Kind::file, "A/B/TEMP/C.TXT", false},
        {"*", "*\\temp\\", Kind::folder, "SUB/XTEMP", true},
        // file masks
        {"*", "file.txt:", Kind::file, "FILE.TXT", false},
        {"*", "file.txt:", Kind::file, "SUB/FILE.TXT", true},
        {"*", "file.txt:", Kind::folder, "FILE.TXT", true},
        // separators of masks
        {"*", "a;b", Kind::file, "A;B", false},
        {"*", "a;b", Kind::file, "A", true},
        {"*", "a|b", Kind::file, "A", false},
        {"*", "a|b", Kind::file, "B", false},
        {"*", "a\nb", Kind::file, "B", false},
        {"*", "a\r\nb \t", Kind::file, "A", false},
        {"*", "a\r\nb \t", Kind::file, "B", false},
        // an empty include lets nothing pass
        {"", "", Kind::file, "A.TXT", false},
        {"", "", Kind::folder, "A", false, false},
        {" | \n", "", Kind::folder, "A", false, false},
        // includes of a subfolder
        {"docs\\*.txt", "", Kind::file, "DOCS/A.TXT", true},
        {"docs\\*.txt", "", Kind::file, "A.TXT", false},
        {"docs\\*.txt", "", Kind::folder, "DOCS", false, true},
        {"docs\\*.txt", "", Kind::folder, "OTHER", false, false},
        {"docs\\", "", Kind::folder, "DOCS", true},
        {"docs\\", "", Kind::folder, "DOCS/SUB", true},
        {"docs\\", "", Kind::file, "DOCS/SUB/A.TXT", true},
        {"docs\\", "", Kind::file, "DOCS", false},
        {"x\\y\\z.txt", "", Kind::folder, "X", false, true},
        {"x\\y\\z.txt", "", Kind::folder, "X/Y", false, true},
        {"x\\y\\z.txt", "", Kind::folder, "X/Y/Z.TXT", true},
        {"x\\y\\z.txt", "", Kind::file, "X/Y/Z.TXT", true},
        {"x\\y\\z.txt", "", Kind::folder, "Y", false, false},
        // a mask ending with the folder path says nothing about its children
        {"ab*", "", Kind::folder, "AB", true},
        {"ab:", "", Kind::folder, "AB", false, false},
        {"ab:", "", Kind::file, "AB", true},
        // exclude wins over include; exclude file masks never affect folders
        {"*.txt", "sub\\", Kind::file, "SUB/A.TXT", false},
        {"*", "*", Kind::folder, "A", false, false},
        {"*", "*.txt", Kind::folder, "A.TXT", false, false}, // the mask went to the folder group too
        {"*", "*.txt:", Kind::folder, "A.TXT", true},
        // on Linux both separators read as one, and '/' in a phrase is fine
        {"*", "/temp/", Kind::folder, "TEMP", false, false},
        {"*", "sub/a.txt", Kind::file, "SUB/A.TXT", false},
        {"*", "sub\\a.txt", Kind::file, "SUB/A.TXT", false},
        // masks of every kind of ending in one group: a literal, '?', a trailing '*', a parent's end
        {"*", "*.tmp|*b?|x*|*\\q\\", Kind::file, "DIR/AB1", false},
        {"*", "*.tmp|*b?|x*|*\\q\\", Kind::file, "DIR/XB", true},
        {"*", "*.tmp|*b?|x*|*\\q\\", Kind::file, "XYZ", false},
        {"*", "*.tmp|*b?|x*|*\\q\\", Kind::file, "S/Q/SUB/F", false},
        {"*", "*.tmp|*b?|x*|*\\q\\", Kind::file, "S/QX/F", true},
        {"*", "*.tmp|*b?|x*|*\\q\\", Kind::folder, "S/Q/SUB", false, false},
        {"*", "*.tmp|*b?|x*|*\\q\\", Kind::file, "A.TMP/F", false}, // '*.tmp' went to the folder group too
        // masks are upper-cased, paths arrive upper-cased
        {"*", "\xC3\xA4rger.txt", Kind::file, "\xC3\x84RGER.TXT", false},
    };
    for (const FilterCase& c : cases)
        checkCase(NameFilter(PathString(c.include), PathString(c.exclude)), c);
}

// Filters are equal when their masks are, however the phrases were written. Case, kind of
// separator, blanks around a mask, a leading separator, order and duplicates do not count: "a|b"
// equals "  b \n a\r\n". But "a" differs from "a:", which leaves folders alone.
TEST(NameFilter, EqualPhrasesGiveEqualFilters)
{
    const struct
    {
        const char* include1;
        const char* exclude1;
        const char* include2;
        const char* exclude2;
        bool equal;
    } cases[] = {
        {"*.TXT", "TEMP\\", "*.txt", "temp\\", true},
        {"*", "sub\\temp\\", "*", "SUB/TEMP/", true},
        {"*", "a|b", "*", "  b \n a\r\n", true},
        {"*|*", "", "*", "", true},
        {"*", "\\temp", "*", "temp", true},
        {"*", "a", "*", "a|a", true},
        {"*", "a", "*", "b", false},
        {"*", "a", "*", "a:", false},
        {"*", "a*", "*", "a?", false},
        {"a", "", "*", "", false},
    };
    for (const auto& c : cases)
    {
        const NameFilter f1(PathString(c.include1), PathString(c.exclude1));
        const NameFilter f2(PathString(c.include2), PathString(c.exclude2));
        EXPECT_EQ(f1 == f2, c.equal) << c.include1 << " / " << c.exclude1 << " vs " << c.include2 << " / " << c.exclude2;
        // Both directions must agree on whether the two filters are equivalent.
        EXPECT_EQ((f1 <=> f2) == 0, (f2 <=> f1) == 0);
        if (!c.equal)
        {
            // For unequal filters one direction must say less and the other greater; the same
            // result both ways would break sorted containers.
            EXPECT_NE(f1 <=> f2, f2 <=> f1);
        }
    }
}

TEST(NameFilter, NullFiltersAndPhrasePairs)
{
    EXPECT_TRUE(NameFilter(PathString("*"), PathString()).isNull());
    // Both masks collapse into a single "*" and the exclude holds only blanks, so nothing is left
    // to filter.
    EXPECT_TRUE(NameFilter(PathString("* | *"), PathString(" \n")).isNull());
    EXPECT_FALSE(NameFilter(PathString("*"), PathString("a")).isNull());
    EXPECT_FALSE(NameFilter(PathString("a"), PathString()).isNull());

    EXPECT_TRUE(NameFilter::isNullPhrasePair(PathString("  *\n"), PathString(" \t")));
    // The check on the phrases is narrower than isNull(): "* | *" is refused here, although the
    // filter built from the same text above is null.
    EXPECT_FALSE(NameFilter::isNullPhrasePair(PathString("* | *"), PathString()));
    EXPECT_FALSE(NameFilter::isNullPhrasePair(PathString("*"), PathString("a")));

    const FilterRef combined = combineFilters(PathString("*"), PathString(), PathString("*"), PathString());
    // The concrete type is tested because isNull() alone would also hold for a NameFilter made
    // from "*".
    EXPECT_NE(dynamic_cast<const NullFilter*>(combined.get()), nullptr);
    EXPECT_TRUE(combined->isNull());
    EXPECT_TRUE(combined->passFileFilter(PathString("ANY/THING")));

    // Starts as false, the opposite of checkCase, so that a write of true by the passing filter
    // would be noticed.
    bool childItemMightMatch = false;
    const NullFilter nullFilter;
    EXPECT_TRUE(nullFilter.passDirFilter(PathString("A"), &childItemMightMatch));
    EXPECT_FALSE(childItemMightMatch); // never written
    EXPECT_EQ(nullFilter, NullFilter());
}

TEST(CombineFilters, GlobalAndLocalPhrases)
{
    // global include null: one name filter with both excludes
    FilterRef f = combineFilters(PathString("*"), PathString("*.tmp"), PathString("docs\\"), PathString("*.bak"));
    ASSERT_NE(dynamic_cast<const NameFilter*>(f.get()), nullptr);
    // The excludes of both levels add up, and a newline separates masks just as '|' does.
    EXPECT_EQ(*f, NameFilter(PathString("docs\\"), PathString("*.tmp\n*.bak")));

    // local include null: the global include with both excludes
    f = combineFilters(PathString("src\\"), PathString("*.tmp"), PathString(" * "), PathString("*.bak"));
    // The local include " * " counts as null despite its blanks.
    EXPECT_EQ(*f, NameFilter(PathString("src\\"), PathString("*.tmp\n*.bak")));

    // both includes given: both must pass
    f = combineFilters(PathString("*.txt"), PathString("old\\"), PathString("docs\\"), PathString("*.bak"));
    // One include list passes whatever any of its masks matches, so "*.txt" and "docs\" in a
    // single list would admit A.TXT outside DOCS. Requiring both takes two filters: DOCS/A.DOC
    // fails the first and SRC/A.TXT the second.
    ASSERT_NE(dynamic_cast<const CombinedFilter*>(f.get()), nullptr);
    EXPECT_TRUE(f->passFileFilter(PathString("DOCS/A.TXT")));
    EXPECT_FALSE(f->passFileFilter(PathString("DOCS/A.DOC")));
    EXPECT_FALSE(f->passFileFilter(PathString("SRC/A.TXT")));
    EXPECT_FALSE(f->passFileFilter(PathString("OLD/DOCS/A.TXT")));
    EXPECT_FALSE(f->isNull());

    // the first fails a folder but its children might match: the second is asked for its answer too
    bool childItemMightMatch = true;
    EXPECT_FALSE(f->passDirFilter(PathString("OTHER"), &childItemMightMatch));
    EXPECT_FALSE(childItemMightMatch); // "*.txt" might match below OTHER, "docs\" cannot
    // "*.txt" fails DOCS itself but might match below it; "docs\" passes it
    childItemMightMatch = true;
    EXPECT_FALSE(f->passDirFilter(PathString("DOCS"), &childItemMightMatch));
    EXPECT_TRUE(childItemMightMatch);
}

TEST(CombinedFilter, DirectoryAnswersAndExclusion)
{
    // The first part admits A and what lies below it, the second removes A/B again. So A passes
    // both, A/B fails the second and C fails the first.
    const CombinedFilter f(NameFilter(PathString("a\\"), PathString()), NameFilter(PathString("*"), PathString("a\\b\\")));
    bool childItemMightMatch = true;
    EXPECT_TRUE(f.passDirFilter(PathString("A"), &childItemMightMatch));
    EXPECT_TRUE(childItemMightMatch);
    EXPECT_FALSE(f.passDirFilter(PathString("A/B"), &childItemMightMatch));
    // The exclusion covers the whole subtree, so a traversal need not enter A/B.
    EXPECT_FALSE(childItemMightMatch);
    // The previous call left false behind. Without this reset the check after the next call would
    // succeed even if the filter wrote nothing.
    childItemMightMatch = true;
    EXPECT_FALSE(f.passDirFilter(PathString("C"), &childItemMightMatch));
    EXPECT_FALSE(childItemMightMatch);

    const FilterRef narrowed = f.copyFilterAddingExclusion(PathString("a\\x.txt"));
    // Asked after the copy was made: the source filter must still pass the file that the narrowed
    // one rejects.
    EXPECT_TRUE(f.passFileFilter(PathString("A/X.TXT")));
    EXPECT_FALSE(narrowed->passFileFilter(PathString("A/X.TXT")));
    EXPECT_TRUE(narrowed->passFileFilter(PathString("A/Y.TXT")));
    EXPECT_NE(*narrowed, f);
    // A combination is null when both of its parts are.
    EXPECT_TRUE(CombinedFilter(NameFilter(PathString("*"), PathString()), NameFilter(PathString("*"), PathString())).isNull());
}

TEST(PathFilter, AddingAnExclusion)
{
    const FilterRef fromNull = NullFilter().copyFilterAddingExclusion(PathString("*.tmp"));
    EXPECT_EQ(*fromNull, NameFilter(PathString("*"), PathString("*.tmp")));
    // A blank exclusion adds no mask, so the result stays a NullFilter instead of turning into a
    // NameFilter that filters nothing.
    EXPECT_NE(dynamic_cast<const NullFilter*>(NullFilter().copyFilterAddingExclusion(PathString(" ")).get()), nullptr);

    const NameFilter original(PathString("*"), PathString("a"));
    const FilterRef narrowed = original.copyFilterAddingExclusion(PathString("b"));
    // The new mask joins the existing exclude "a" rather than replacing it.
    EXPECT_EQ(*narrowed, NameFilter(PathString("*"), PathString("a|b")));
    EXPECT_TRUE(original.passFileFilter(PathString("B"))); // the original is unchanged
}

TEST(PathFilter, OrderAcrossTypes)
{
    const NullFilter null;
    const NameFilter name(PathString("*"), PathString("a"));
    // Both parts are the same filter, so this one rejects the same paths as name, yet it must not
    // compare equal to it because the type differs.
    const CombinedFilter combined(name, name);
    const PathFilter* const filters[] = {&null, &name, &combined};
    for (const PathFilter* a : filters)
        for (const PathFilter* b : filters)
        {
            // The right-hand side compares addresses: among these three filters, each equals
            // itself and no other.
            EXPECT_EQ(*a == *b, a == b);
            // Swapping the operands must reverse the order across types as well. For a filter
            // paired with itself both sides are false.
            EXPECT_EQ((*a <=> *b) < 0, (*b <=> *a) > 0);
        }
}

TEST(PathFilter, PhrasesAreWrittenWithSlashes)
{
    // Only the separators change; case and the '|' between masks stay as typed.
    EXPECT_EQ(normalizeFilterPhrase(PathString("\\temp\\|*\\sub\\*.tmp")), "/temp/|*/sub/*.tmp");
    const PathString unchanged("a/b");
    // A phrase without backslashes comes back on the same buffer, so no new string is allocated.
    EXPECT_TRUE(normalizeFilterPhrase(unchanged).sharesBufferWith(unchanged));
}

TEST(MatchesMask, Table)
{
    // The column whole expects the entire path to match; orParent also accepts a match of a parent
    // folder, meaning a prefix that ends just before a '/'. For "ABXB/C" and "A*B" the star must
    // not settle for the first B, which is followed by X, but go on to the second, which is
    // followed by '/'. In "ABA" the mask "*AB*AB" fails because its parts may not overlap.
    const struct
    {
        const char* path;
        const char* mask;
        bool whole;
        bool orParent;
    } cases[] = {
        {"A.TXT", "*.TXT", true, true},
        {"A/B.TXT", "*.TXT", true, true},
        {"A.TXT/B", "*.TXT", false, true},
        {"A", "?", true, true},
        {"/", "?", false, false},
        {"AB", "?", false, false},
        {"A/B", "A?B", false, false},
        {"A/B/C", "A/B", false, true},
        {"A/BC", "A/B", false, false},
        {"A/BC", "A/B*", true, true},
        {"A", "A*", true, true},
        {"A", "A*B", false, false},
        {"AB", "A**B", true, true},
        {"AXXB", "A*B", true, true},
        {"AXBXB", "A*B", true, true},
        {"ABXB/C", "A*B", false, true},
        {"AB/CB", "*B", true, true},
        {"", "*", true, true},
        {"X/Y/Z", "*/Y", false, true},
        {"XYZ", "*Y*", true, true},
        {"ABAB", "*AB*AB", true, true},
        {"ABA", "*AB*AB", false, false},
        {"AAB", "*A?B", true, true},
        {"", "", true, true},
        {"A", "", false, false},
        {"A", "**", true, true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(matchesMask(c.path, c.mask), c.whole) << c.path << " ~ " << c.mask;
        EXPECT_EQ(matchesMaskOrParent(c.path, c.mask), c.orParent) << c.path << " ~ " << c.mask << " (or parent)";
    }
}

namespace
{
// The matching rules read literally, backtracking over every place a '*' could end.
bool matchesByTheRules(std::string_view path, std::string_view mask, bool orParent)
{
    // The mask is used up. A whole match needs the path used up too, while a parent match also
    // accepts a separator next: "A/B/C" against "A/B" leaves "/C". The first character is read
    // only if the path is not empty.
    if (mask.empty())
        return path.empty() || (orParent && path[0] == '/');
    if (mask[0] == '*')
    {
        // A run of stars means the same as one, so it is skipped in one go. If the mask holds
        // nothing but stars, rest becomes empty and whatever is left of the path matches.
        const std::string_view rest = mask.substr(mask.find_first_not_of('*') == mask.npos ? mask.size() : mask.find_first_not_of('*'));
        if (rest.empty())
            return true;
        // The star takes zero characters first, then one more each round, separators included. For
        // "AXBXB" and "A*B" the path after A is "XBXB": skipping one reaches a B but leaves "XB"
        // over, and skipping three leaves just the final "B", which matches.
        for (size_t skip = 0; skip <= path.size(); ++skip)
            if (matchesByTheRules(path.substr(skip), rest, orParent))
                return true;
        return false;
    }
    // The emptiness test comes first because both alternatives read path[0]. A '?' refuses only
    // the separator; other characters must be identical, including case.
    if (path.empty() || (mask[0] == '?' ? path[0] == '/' : mask[0] != path[0]))
        return false;
    return matchesByTheRules(path.substr(1), mask.substr(1), orParent);
}
}

// The matcher places the parts between the stars without backtracking; short masks and paths of a
// small alphabet reach every way that could go wrong.
TEST(MatchesMask, AgreesWithTheRulesOnGeneratedMasks)
{
    // The standard fixes the number sequence of mt19937, and taking plain remainders avoids the
    // library distributions, whose results may differ between implementations.
    std::mt19937 random(20261221); // fixed: every run checks the same cases
    for (int i = 0; i < 50'000; ++i)
    {
        std::string mask;
        std::string path;
        // Masks get 0 to 9 characters and paths 0 to 11. Empty strings are thus covered, and the
        // recursive reference stays fast enough for all rounds.
        for (size_t n = random() % 10; n > 0; --n)
            mask += "AB/*?"[random() % 5];
        for (size_t n = random() % 12; n > 0; --n)
            path += "AB/"[random() % 3];
        // ASSERT leaves the test at the first disagreement, so one short counterexample is printed
        // instead of possibly thousands.
        ASSERT_EQ(matchesMask(path, mask), matchesByTheRules(path, mask, false)) << path << " ~ " << mask;
        ASSERT_EQ(matchesMaskOrParent(path, mask), matchesByTheRules(path, mask, true)) << path << " ~ " << mask << " (or parent)";
    }
}

TEST(MatchesMask, ManyStarsDoNotBacktrackExponentially)
{
    // Without a B in the path the mask must fail, but only after the five A parts have found a
    // place. Trying each choice of five out of 4000 positions would mean about 8.5 * 10^15
    // attempts.
    const std::string path(4000, 'A');
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(matchesMask(path, "*A*A*A*A*A*B"));
    EXPECT_FALSE(matchesMaskOrParent(path, "*A*A*A*A*A*B"));
    // With a B appended the same mask matches, so the quick failures above do not come from giving
    // up early.
    EXPECT_TRUE(matchesMask(path + "B", "*A*A*A*A*A*B"));
    // a generous bound: exponential backtracking would take longer than the age of the universe
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}
}
