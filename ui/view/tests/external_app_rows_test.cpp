/*
 * Checks the functions behind an editable table of external programs: turning stored rows into
 * shown ones and back, fitting the row count, copying cells as text and splitting the width. The
 * round trip hinges on a DescriptionByTranslation map owned by the caller: getShownRows fills it
 * and getStoredRows looks shown descriptions up in it, so both calls need the same map.
 */
#include "ui/view/external_app_rows.h"

#include <gtest/gtest.h>

using namespace mrq;

namespace
{
// The test language: the built-in descriptions have German texts, others none.
std::wstring translateToGerman(const std::wstring& text)
{
    if (text == L"Show in file manager")
        return L"Im Dateimanager zeigen";
    if (text == L"Open with default application")
        return L"Mit Standardanwendung öffnen";
    return text;
}

TEST(ExternalAppRows, builtInDescriptionsAreShownTranslatedAndStoredUntranslated)
{
    const std::vector<ExternalAppRow> stored{
        {L"Show in file manager", L"xdg-open \"$(dirname %item_path%)\""},
        {L"Open with default application", L"xdg-open %item_path%"},
        {L"My viewer", L"viewer %item_path%"},
    };
    DescriptionByTranslation map;
    std::vector<ExternalAppRow> rows = getShownRows(stored, translateToGerman, map);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].description, L"Im Dateimanager zeigen");
    EXPECT_EQ(rows[1].description, L"Mit Standardanwendung öffnen");
    EXPECT_EQ(rows[2], stored[2]);
    EXPECT_EQ(getStoredRows(rows, map), stored) << "untouched rows give back what went in";

    rows[1].commandLine = L"gio open %item_path%"; // a changed command keeps its stored description
    rows[2].description = L"Viewer, renamed";       // an edited description is stored as typed
    rows.push_back({});                              // the room for a new entry
    rows.push_back({L"", L"only a command"});
    rows.push_back({L"only a description ", L""});
    // Six rows go in and five come out: the row with both fields empty is dropped, while a row
    // with one filled field stays. The blank at the end of the description is kept, so nothing is
    // trimmed.
    const std::vector<ExternalAppRow> expected{
        stored[0],
        {L"Open with default application", L"gio open %item_path%"},
        {L"Viewer, renamed", L"viewer %item_path%"},
        {L"", L"only a command"},
        {L"only a description ", L""},
    };
    EXPECT_EQ(getStoredRows(rows, map), expected);
}

TEST(ExternalAppRows, aLaterFillKeepsEarlierTranslationsAndTheLastOneWins)
{
    DescriptionByTranslation map;
    getShownRows({{L"Show in file manager", L"a"}}, translateToGerman, map);
    getShownRows({{L"Open with default application", L"b"}}, translateToGerman, map);
    // The first text is still found after the second call: filling adds to the map and does not
    // clear it.
    EXPECT_EQ(getStoredRows({{L"Im Dateimanager zeigen", L"x"}}, map), (std::vector<ExternalAppRow>{{L"Show in file manager", L"x"}}));

    getShownRows({{L"Im Dateimanager zeigen", L"c"}}, translateToGerman, map); // stored as the shown text
    // The shown text now maps to itself, which has replaced the entry leading to the English text.
    EXPECT_EQ(getStoredRows({{L"Im Dateimanager zeigen", L"x"}}, map), (std::vector<ExternalAppRow>{{L"Im Dateimanager zeigen", L"x"}}));
}

TEST(ExternalAppRows, emptyListsAndRowCounts)
{
    DescriptionByTranslation map;
    EXPECT_TRUE(getShownRows({}, translateToGerman, map).empty());
    EXPECT_TRUE(getStoredRows({{}}, map).empty()) << "one empty row stores an empty list";

    // Surplus rows go from the top, lacking ones come at the end: 5 rows with 3 wanted delete 2, 1
    // row with 4 wanted appends 3.
    const struct
    {
        int rowCount, wanted;
        RowCountChange expected;
    } cases[] = {{5, 3, {2, 0}}, {1, 4, {0, 3}}, {3, 3, {0, 0}}, {0, 1, {0, 1}}};
    for (const auto& c : cases)
    {
        const RowCountChange change = getRowCountChange(c.rowCount, c.wanted);
        EXPECT_EQ(change.deleteAtTop, c.expected.deleteAtTop) << c.rowCount << " " << c.wanted;
        EXPECT_EQ(change.appendAtEnd, c.expected.appendAtEnd) << c.rowCount << " " << c.wanted;
    }
}

TEST(ExternalAppRows, selectedBlocksAreCopiedRowByRow)
{
    const auto cell = [](int row, int col) { return std::wstring(1, static_cast<wchar_t>(L'a' + col)) + std::to_wstring(row); };
    const struct
    {
        // A block reads top row, left column, bottom row, right column, both ends included: {2, 0,
        // 4, 1} spans rows 2 to 4 and columns 0 to 1.
        std::vector<CellBlock> blocks;
        const wchar_t* expected;
    } cases[] = {
        {{{2, 0, 4, 1}}, L"a2\tb2\na3\tb3\na4\tb4\n"}, // three whole rows
        {{{1, 1, 1, 1}}, L"b1\n"},                     // the cursor's cell
        {{{0, 0, 0, 1}, {3, 0, 3, 0}}, L"a0\tb0\na3\n"},
        {{}, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getCellBlocksText(c.blocks, cell), c.expected);
}

TEST(ExternalAppRows, theDescriptionTakesTwoFifths)
{
    EXPECT_EQ(getColumnWidths(500), (std::pair{200, 300}));
    // Two fifths of 502 are 200.8, cut down to 200; the second column takes the remaining 302, so
    // no pixel is lost.
    EXPECT_EQ(getColumnWidths(502), (std::pair{200, 302}));
    EXPECT_EQ(getColumnWidths(0), (std::pair{0, 0}));
}
}
