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
    };
    for (const Case& c : cases)
    {
        std::wstring text = c.text;
        normalizeForSearch(text, c.searchCase);
        EXPECT_EQ(text, c.expected);
    }
}
