// The history and command boxes' list rules, without a display.
#include "ui/widgets/combo_history.h"
#include "ui/widgets/command_history.h"
#include "ui/widgets/folder_history.h"
#include "ui/widgets/grid_search.h"

#include "kiv/utf.h"

#include <gtest/gtest.h>

using namespace mrq;
using kiv::PathString;

namespace
{
const std::wstring line = getHistorySeparationLine();

std::vector<PathString> paths(std::initializer_list<const char*> items)
{
    std::vector<PathString> out;
    for (const char* item : items)
        out.emplace_back(item);
    return out;
}
}

TEST(HistoryList, addItemTrimsPutsInFrontAndKeepsCaseVariantsApart)
{
    HistoryList history(paths({"/b", "/A", "/c"}), 3);
    history.addItem(PathString("  /a \t"));
    // "/A" is another folder on Linux: it stays, the oldest goes.
    EXPECT_EQ(history.getList(), paths({"/a", "/b", "/A"}));
    history.addItem(PathString("/b"));
    EXPECT_EQ(history.getList(), paths({"/b", "/a", "/A"}));

    for (const char* nothing : {"", "   ", "\t\n"})
    {
        history.addItem(PathString(nothing));
        EXPECT_EQ(history.getList(), paths({"/b", "/a", "/A"}));
    }
    history.addItem(kiv::utfConvert<PathString>(line));
    EXPECT_EQ(history.getList(), paths({"/b", "/a", "/A"}));

    history.removeItem(PathString("/a"));
    EXPECT_EQ(history.getList(), paths({"/b", "/A"}));
    EXPECT_EQ(HistoryList(paths({"1", "2", "3", "4"}), 2).getList(), paths({"1", "2"}));
}

TEST(HistoryList, choicesForTextAliasesAndHistory)
{
    const std::vector<PathString> history = paths({"Folder10", "folder2", "Folder1"});
    struct Case
    {
        const wchar_t* text;
        std::vector<PathString> aliases;
        const std::vector<PathString>* history;
        std::vector<std::wstring> expected;
    };
    const std::vector<PathString> empty;
    const Case cases[] = {
        {L"/x", {}, nullptr, {L"/x"}},
        {L"/x", {}, &history, {L"/x", L"Folder1", L"folder2", L"Folder10"}}, // no aliases: no line
        {L"/x/", paths({"/x", "%HOME%/x"}), &empty, {L"/x/", L"%HOME%/x"}},  // empty history: no line
        {L"/x/", paths({"/X", "%HOME%/x"}), &history, {L"/x/", L"%HOME%/x", line, L"Folder1", L"folder2", L"Folder10"}},
        {L"folder2", {}, &history, {L"Folder1", L"folder2", L"Folder10"}}, // the text is an entry
        {L"Folder2", {}, &history, {L"Folder2", L"Folder1", L"folder2", L"Folder10"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(buildFolderHistoryChoices(c.text, c.aliases, c.history), c.expected) << c.text;
}

TEST(CommandHistory, choicesAndHistoryUpdate)
{
    EXPECT_EQ(buildCommandChoices(paths({"b", "a10", "a9"}), L"x"), (std::vector<std::wstring>{L"x", line, L"a9", L"a10", L"b"}));
    EXPECT_EQ(buildCommandChoices(paths({"b", "a10", "a9"}), L"a10"), (std::vector<std::wstring>{L"a9", L"a10", L"b"}));
    EXPECT_EQ(buildCommandChoices({}, L"x"), (std::vector<std::wstring>{L"x"}));
    EXPECT_EQ(buildCommandChoices({}, L""), (std::vector<std::wstring>{L""}));
    EXPECT_EQ(buildCommandChoices(paths({"a"}), L""), (std::vector<std::wstring>{L"", L"a"}));

    struct Case
    {
        std::vector<PathString> history;
        const char* value;
        size_t maxLength;
        std::vector<PathString> expected;
    };
    const Case cases[] = {
        {paths({"Cmd", "other"}), "cmd", 5, paths({"cmd", "other"})},
        {paths({"Cmd", "other"}), "   ", 5, paths({"Cmd", "other"})},
        {paths({"a", "b"}), "c", 2, paths({"c", "a"})},
        {paths({"a", "b"}), " c ", 0, {}},
    };
    for (const Case& c : cases)
    {
        std::vector<PathString> history = c.history;
        addCommandToHistory(history, PathString(c.value), c.maxLength);
        EXPECT_EQ(history, c.expected) << c.value;
    }
    std::vector<PathString> history = paths({"a"});
    addCommandToHistory(history, kiv::utfConvert<PathString>(line), 5);
    EXPECT_EQ(history, paths({"a"}));
}

TEST(ComboHistory, deleteForgetsOnlyAnotherHighlightedEntry)
{
    EXPECT_TRUE(isForgettableHighlight(1, 3, L"b", L"a"));
    EXPECT_FALSE(isForgettableHighlight(0, 3, L"a", L"a")); // deletes a character instead
    EXPECT_TRUE(isForgettableHighlight(0, 3, L"a", L""));
    EXPECT_FALSE(isForgettableHighlight(-1, 3, L"b", L"a"));
    EXPECT_FALSE(isForgettableHighlight(3, 3, L"b", L"a"));
}

TEST(SearchNormalisation, slashesCaseAndUnicodeForms)
{
    struct Case
    {
        std::wstring text;
        SearchCase searchCase;
        std::wstring expected;
    };
    const Case cases[] = {
        {L"C:\\Dir/x", SearchCase::respected, L"C:/Dir/x"},
        {L"C:\\Dir/x", SearchCase::ignored, L"C:/DIR/X"},
        {L"e\u0301\\x", SearchCase::respected, L"\u00E9/x"},   // composed, slash
        {L"e\u0301\\x", SearchCase::ignored, L"\u00C9/X"},     // and upper case
        {L"stra\u00DFe", SearchCase::ignored, L"STRA\u00DFE"}, // one-to-one mapping only
        {L"\u00FF \u00B5 \u03C2", SearchCase::ignored, L"\u0178 \u039C \u03A3"},     // upper case in another block
        {L"\u2126 \u212B", SearchCase::respected, L"\u03A9 \u00C5"},                 // singletons: Ohm, Angstrom
        {L"\u0131\u0307 i\u0307 I\u0307", SearchCase::ignored, L"I\u0307 I\u0307 \u0130"}, // composed before upper-cased
        {L"abcdefgI\u0307", SearchCase::ignored, L"ABCDEFG\u0130"},
        {std::wstring{L'a', static_cast<wchar_t>(0xD800), L'\u00E9'}, SearchCase::ignored, L"A\uFFFD\u00C9"},
    };
    for (const Case& c : cases)
    {
        std::wstring text = c.text;
        normalizeForSearch(text, c.searchCase);
        EXPECT_EQ(text, c.expected);
    }
}

// Every text must normalise exactly as through the Unicode library, whichever path it takes: texts of
// each script, with combining marks in and out of canonical order, letters whose upper case lies
// elsewhere or is longer, and code units that are no characters; each alone, after ASCII that ends
// before, at and after the boundary of the ASCII passes' runs, and between backslashes.
TEST(SearchNormalisation, fastPathsEqualTheUnicodePath)
{
    const std::wstring names[] = {
        L"Caf\u00E9 M\u00FCller \u00C6r\u00F8sk\u00F8bing \u00E0\u00E9\u00EE\u00F5\u00FC\u00FF",
        L"\u0141\u00F3d\u017A Dvo\u0159\u00E1k \u01C5emal \u01C8 \u0149 \u017F \u00B5 \uFB01le \u1E9E",
        L"\u0391\u03B8\u03AE\u03BD\u03B1 \u03C2 \u0390 \u1FB3 \u03B1\u0345 \u2126 \u212B \u212A \u0378",
        L"\u041C\u043E\u0441\u043A\u0432\u0430 \u0451\u043B\u043A\u0430 \u04CF \u0439 \u0438\u0306",
        L"\u5317\u4EAC\u5E02 \u6771\u4EAC \uF900 \uFF76\uFF80\uFF76\uFF85 \u304B\u3099 \u304C",
        L"\uC11C\uC6B8 \u1100\u1161 \uAC00\u11A8 \uAC01\u11A8",
        L"\u0928\u093C \u092B\u093C\u093E\u0907\u0932 \u0B95\u0BBE \u0BC6\u0BBE \u1EA1\u0302 \u00E9\u0323",
        L"\u0130stanbul \u0131i I\u0130 \u0131\u0307 i\u0307 I\u0307",
        L"Stra\u00DFe STRASSE \u1E9E",
        L"\U0001F600 party \U0001F389 \U0001F44D\U0001F3FD \U0001F1E9\U0001F1EA \U0001F468\u200D\U0001F469\u200D\U0001F467",
        L"\U00010428\U0001042F \U0001E922 \U00020000 \uE000",
        L"e\u0301 e\u0301\u0327 e\u0327\u0301 a\u0308\u0304 \u0958",
        L"\u0939\u093F\u0928\u094D\u0926\u0940 \u05E9\u05B8\u05C1 \u05E9\u05C1\u05B8 \u0645\u064F\u062D\u064E\u0645\u0651\u062F \u0E2A\u0E38\u0E02",
        L"\u0301 leading mark, \uFFFD, \uFDD0 \uFFFE \U0001FFFF",
        std::wstring{static_cast<wchar_t>(0xD800), L'x', static_cast<wchar_t>(0xDC00), static_cast<wchar_t>(0x110000),
                     static_cast<wchar_t>(0x80000000), L'\u00E9'},
    };
    const std::wstring prefixes[] = {L"", L"abcdefg", L"abcdefgh", L"C:\\Folder\\Sub folder\\"};
    for (const std::wstring& name : names)
        for (const std::wstring& prefix : prefixes)
            for (const SearchCase searchCase : {SearchCase::respected, SearchCase::ignored})
            {
                const std::wstring text = prefix + name + L"\\" + name + L".txt";
                std::wstring fast = text;
                normalizeForSearch(fast, searchCase);
                std::wstring general = text;
                impl::normalizeForSearchUnicode(general, searchCase);
                EXPECT_EQ(fast, general) << kiv::utfConvert<std::string>(text) << (searchCase == SearchCase::ignored ? " (case ignored)" : "");
            }
}
