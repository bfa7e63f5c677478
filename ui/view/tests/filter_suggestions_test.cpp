/*
 * Checks how filter texts are adapted to a job's folders: an item that starts with a folder's path
 * is cut to the part below it, and an item on a drive letter is dropped. Most tests go through
 * suggestFilterChanges, with a recording callback in place of the question to the user; the table
 * test calls the rewriting step directly. The three possible answers are covered, as is the case
 * where nothing is asked.
 */
#include "ui/view/filter_suggestions.h"

#include "afs/native/native.h"

#include <gtest/gtest.h>

using namespace mrq;

namespace
{
// An entry without characters becomes the null path, so a test can include a folder that is not
// set.
std::vector<AbstractPath> folders(std::initializer_list<const char*> paths)
{
    std::vector<AbstractPath> out;
    for (const char* path : paths)
        out.push_back(*path ? createNativeItemPathFromPhrase(PathString(path)) : getNullPath());
    return out;
}

// Stands in for the user: it returns the preset answer and records how often it was asked and with
// which text. The callback captures this object by pointer, so the object has to outlive it and
// stay in place.
struct Asked
{
    FilterChangeAnswer answer = FilterChangeAnswer::change;
    int count = 0;
    std::wstring details;
    ConfirmFilterChanges confirm()
    {
        return [this](const std::wstring& text) {
            ++count;
            details = text;
            return answer;
        };
    }
};

TEST(FilterSuggestions, absolutePathIsCutAndDriveItemRemoved)
{
    FilterConfig filter;
    filter.include = "readme.txt|/SRV/data/work/Temp/old.bak|D:\\Other\\x";
    Asked asked;
    EXPECT_TRUE(suggestFilterChanges(filter, folders({"/srv/Data/Work"}), asked.confirm()));
    // The prefix matches regardless of case, and the rest keeps its leading slash and its own
    // spelling. The removed last item leaves the '|' before it in place.
    EXPECT_EQ(filter.include.view(), "readme.txt|/Temp/old.bak|");
    EXPECT_EQ(asked.count, 1);
    EXPECT_EQ(asked.details, L"/SRV/data/work/Temp/old.bak \u2192 /Temp/old.bak\nRemove: D:\\Other\\x");
}

TEST(FilterSuggestions, itemsRewrittenOneByOne)
{
    struct Case
    {
        std::vector<const char*> folders;
        const char* text;
        const char* expected;
    };
    // A removed item takes the separator after it along, not the one before: "a|C:\x|b" becomes
    // "a|b", "C:\x|b" becomes "b", but "a|C:\x" becomes "a|".
    const Case cases[] = {
        {{"/srv/Data/Work"}, "/srv/Data/Work", "/srv/Data/Work"}, // the folder itself: no prefix, no drive
        {{"/srv/Data/Work"}, "/srv/Data/Work/", "/"},
        {{"/srv/A", "/srv/A/B"}, "/srv/A/B/x", "/B/x"}, // the shorter prefix sorts first and wins
        {{"/srv/A/B", "/srv/A"}, "/srv/A/B/x", "/B/x"},
        {{}, "a|C:\\x", "a|"},
        {{}, "C:\\x|b", "b"},
        {{}, "a|C:\\x|b", "a|b"},
        {{}, "a\nc:/x\nb", "a\nb"},
        {{}, "C:", ""},
        {{}, "a:notes/|x:y", "a:notes/|x:y"}, // Linux names, not drives
        {{"/srv/Data"}, "\\SRV\\data\\Sub|/srv/DATA/x", "\\Sub|/x"}, // case and separators do not matter
        {{"/srv/Data"}, "  /srv/Data/a  |b", "  /a  |b"},          // white space around the item stays
        {{"/srv/\u00C4rger"}, "/SRV/\u00E4RGER/x", "/x"},          // linguistic upper case
        {{"/\u00C9t\u00E9"}, "/E\u0301T\u00C9/x|/E\u0301x", "/x|/E\u0301x"}, // compared in composed form
        {{"/srv/Data"}, "\\\\host\\srv\\Data\\x", "\\\\host\\srv\\Data\\x"}, // a network path is not removed
        {{"/"}, "/Temp|Temp/x", "/Temp|Temp/x"}, // a root-folder job keeps its filter
        {{"", "/srv/Data"}, "/srv/Data/x", "/x"},  // the null device is skipped
        {{"/srv/Other"}, "/srv/Data/x", "/srv/Data/x"},
        {{}, "|||", "|||"},
    };
    for (const Case& c : cases)
    {
        std::vector<AbstractPath> affected;
        for (const char* f : c.folders)
            affected.push_back(*f ? createNativeItemPathFromPhrase(PathString(f)) : getNullPath());
        PathString text(c.text);
        std::vector<FilterSuggestion> suggestions;
        rewriteFilterText(text, getFilterFolderPrefixes(affected), suggestions);
        EXPECT_EQ(text.view(), c.expected) << c.text;
        // A suggestion is reported exactly when the text changes, so an untouched text must leave
        // the list empty.
        EXPECT_EQ(suggestions.empty(), std::string_view(c.text) == c.expected) << c.text;
    }
}

TEST(FilterSuggestions, excludeTreatedLikeIncludeInOrder)
{
    FilterConfig filter;
    filter.include = " \t ";
    filter.exclude = "/srv/w/tmp\nE:\\y";
    Asked asked;
    EXPECT_TRUE(suggestFilterChanges(filter, folders({"/srv/w"}), asked.confirm()));
    EXPECT_EQ(filter.include.view(), "*"); // silently, without a suggestion of its own
    EXPECT_EQ(filter.exclude.view(), "/tmp\n");
    EXPECT_EQ(asked.details, L"/srv/w/tmp \u2192 /tmp\nRemove: E:\\y");
}

TEST(FilterSuggestions, noSuggestionAsksNothingAndDeclineIsReported)
{
    FilterConfig filter;
    filter.include = "";
    filter.exclude = "*.tmp";
    Asked asked;
    // Nothing to suggest counts as success, so the caller may go on without a question having been
    // shown.
    EXPECT_TRUE(suggestFilterChanges(filter, folders({"/srv/w", ""}), asked.confirm()));
    EXPECT_EQ(asked.count, 0);
    EXPECT_EQ(filter.include.view(), "*");

    filter.exclude = "C:\\x";
    asked.answer = FilterChangeAnswer::cancel;
    // Drive items are found even without any folder, so this text still leads to a question. Only
    // the cancel answer gives false here; keep, tested below, gives true.
    EXPECT_FALSE(suggestFilterChanges(filter, {}, asked.confirm()));
    EXPECT_EQ(asked.count, 1);
}

TEST(FilterSuggestions, keptItemsStayAsTyped)
{
    // pair /data -> /backup: "/data/cache/" may well mean the folder data/cache below /data
    FilterConfig filter;
    filter.include = " ";
    filter.exclude = "/data/cache/|D:\\x";
    Asked asked;
    asked.answer = FilterChangeAnswer::keep;
    EXPECT_TRUE(suggestFilterChanges(filter, folders({"/data", "/backup"}), asked.confirm()));
    EXPECT_EQ(asked.count, 1);
    // The details list what a rewrite would do even though the answer then leaves the exclude text
    // as typed.
    EXPECT_EQ(asked.details, L"/data/cache/ \u2192 /cache/\nRemove: D:\\x");
    EXPECT_EQ(filter.exclude.view(), "/data/cache/|D:\\x");
    EXPECT_EQ(filter.include.view(), "*") << "an empty include is no suggestion: it is always the match-all";
}
}
