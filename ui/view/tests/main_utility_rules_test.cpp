/*
 * Checks plain functions on values: the summary text of a filter, the search for item macros in a
 * command line, the search for configuration files in a list of paths, and the default
 * configuration built around a filter. The larger tests loop over a braced list of cases and
 * stream the input into the failure message, so a failing row can be told from its neighbours. One
 * helper builds filters from two C strings and leaves their other fields at the defaults.
 */
#include "ui/view/main_utility_rules.h"

#include <gtest/gtest.h>

namespace mrq
{
namespace
{
using kiv::PathString;

// Sets the two phrases only, so the summary of such a filter depends on them and on the defaults
// of the other fields.
FilterConfig phrases(const char* include, const char* exclude)
{
    FilterConfig filter;
    filter.include = PathString(include);
    filter.exclude = PathString(exclude);
    return filter;
}

TEST(FilterSummary, listsTrimmedNonEmptyLinesOfRestrictingPhrasesOnly)
{
    struct Case
    {
        const char* include;
        const char* exclude;
        std::wstring summary;
    };
    // The braced list is a temporary array that lives until the loop ends, so the reference c
    // stays valid. In the third row the exclude text splits into "*.tmp", "  /cache/ " and an
    // empty last line: blanks are trimmed, the empty line is dropped, and the "*" include phrase
    // adds no block.
    for (const Case& c : {
             Case{"*", "", L""},
             Case{" \t*\r\n ", " \n\t\n\r\n", L""}, // "*" with blanks around restricts nothing; blank lines are empty
             Case{"*", "*.tmp\n  /cache/ \n", L"\n\nExclude:\n    *.tmp\n    /cache/"},
             Case{"/docs/\r\n\n*.txt", "", L"\n\nInclude:\n    /docs/\n    *.txt"},
             Case{"a", "b", L"\n\nInclude:\n    a\n\nExclude:\n    b"},
             Case{"*\n/x/", "", L"\n\nInclude:\n    *\n    /x/"}, // "*" on a line of its own is no longer the whole phrase
         })
        EXPECT_EQ(formatFilterSummary(phrases(c.include, c.exclude)), c.summary) << c.include << " | " << c.exclude;
}

TEST(FilterSummary, leavesOutTimeAndSizeLimits)
{
    // The phrases keep their defaults here, so the empty result also shows that default phrases
    // count as no restriction.
    FilterConfig filter;
    filter.timeSpan = 3;
    filter.timeSpanUnit = TimeSpanUnit::lastDays;
    filter.sizeMin = 1;
    filter.sizeMinUnit = SizeUnit::megabyte;
    EXPECT_EQ(formatFilterSummary(filter), L"");
}

TEST(ItemMacro, isFoundOnlyAsExactLowerCaseSubstring)
{
    struct Case
    {
        const char* commandLine;
        bool hasMacro;
    };
    for (const Case& c : {
             // Text may touch the macro on both sides, but the closing percent sign belongs to
             // what is searched for: "%item_path" without it does not match.
             Case{"xdg-open %item_path%", true},
             Case{"meld %item_path% %item_path2%", true},
             Case{"cat %local_paths%", true},
             Case{"echo %parent_path2%!", true},
             Case{"x%item_names%x", true},
             Case{"viewer %ITEM_PATH%", false},
             Case{"viewer %item_path", false},
             Case{"viewer %folder_path%", false},
             Case{"", false},
         })
        EXPECT_EQ(hasItemMacro(PathString(c.commandLine)), c.hasMacro) << c.commandLine;
}

TEST(ConfigurationFileDrop, judgesTheExtensionOfTheNameAfterTheLastSlash)
{
    struct Case
    {
        std::vector<PathString> paths;
        bool hasConfig;
    };
    const auto P = [](const char* path) { return PathString(path); };
    // One matching path is enough, and letter case does not matter. The failure message names the
    // last path; the empty list is handled first because back() on an empty vector is undefined.
    for (const Case& c : {
             Case{{}, false},
             Case{{P("/jobs/x.MWR_BATCH")}, true},
             Case{{P("/jobs/x.mwr_gui")}, true},
             Case{{P("Mixed.Mwr_Gui")}, true},
             Case{{P("/a.mwr_gui/f")}, false},       // the folder's extension does not count
             Case{{P("/jobs/x.mwr_gui.bak")}, false}, // only the last extension
             Case{{P("/jobs/mwr_gui")}, false},       // a name without a dot has no extension
             Case{{P("/jobs/a\\b.mwr_gui")}, true},   // '\' is an ordinary character of a Linux name
             Case{{P("/data/photo.jpg"), P("/jobs/y.mwr_batch")}, true},
             Case{{P("/data/photo.jpg"), P("/data/notes.txt")}, false},
             Case{{P("sftp://host/jobs/x.mwr_gui"), P("mtp:/Phone/y.mwr_batch")}, false}, // a server's or a device's item opens no file
         })
        EXPECT_EQ(containsConfigurationFile(c.paths), c.hasConfig) << (c.paths.empty() ? "(none)" : c.paths.back().c_str());
}

TEST(DefaultConfigWithFilter, copiesTheWholeFilterAndKeepsEverythingElseDefault)
{
    // Phrases, time span and size limit are all set, so a field lost in the copy would show up as
    // a difference.
    FilterConfig filter = phrases("/a/", "*.bak");
    filter.timeSpan = 2;
    filter.timeSpanUnit = TimeSpanUnit::lastDays;
    filter.sizeMax = 10;
    filter.sizeMaxUnit = SizeUnit::kilobyte;
    const MainConfiguration config = makeDefaultConfigWithFilter(filter);
    EXPECT_EQ(config.globalFilter, filter);

    // Only the filter differs from a default-constructed configuration, so the comparison of the
    // whole object also catches a change to some other member.
    MainConfiguration expected;
    expected.globalFilter = filter;
    EXPECT_EQ(config, expected);
}
}
}
