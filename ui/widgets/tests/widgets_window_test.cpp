// ctest-labels: gui
// The widgets on a private display: grid search over a data source, and the Delete key in the open lists of both history boxes (also typed into an open list).
#include "ui/widgets/command_box.h"
#include "ui/widgets/combo_history.h"
#include "ui/widgets/folder_history_box.h"
#include "ui/widgets/grid_search.h"

#include "kiv/utf.h"

#include "ui/widgets/tests/grid_search_testutil.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/vlbox.h>

#include <algorithm>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

using namespace mrq;
using kiv::PathString;

namespace
{
class TableData : public kiv::GridData
{
public:
    size_t getRowCount() const override { return rows; }
    std::wstring getValue(size_t row, kiv::ColumnType colType) const override
    {
        ++valueCalls;
        const auto it = cells.find({row, static_cast<int>(colType)});
        return it != cells.end() ? it->second : L"";
    }
    std::wstring getColumnLabel(kiv::ColumnType) const override { return L""; }

    size_t rows = 20;
    std::map<std::pair<size_t, int>, std::wstring> cells;
    mutable size_t valueCalls = 0;
};

struct FrameFixture : ::testing::Test
{
    FrameFixture() : frame(new wxFrame(nullptr, wxID_ANY, L"widgets", wxDefaultPosition, wxSize(600, 400))) {}
    ~FrameFixture() override
    {
        frame->Destroy();
        kiv::pumpEvents();
    }
    wxFrame* frame;
};

using GridSearch = FrameFixture;

TEST_F(GridSearch, rangeDirectionCaseAndHiddenColumns)
{
    auto* grid = new kiv::Grid(frame);
    EXPECT_EQ(searchGridText(*grid, L"x", true, 0, 0, SearchCase::ignored), -1); // no data source

    auto data = std::make_shared<TableData>();
    data->cells[{7, 0}] = L"C:/dir/file";
    data->cells[{9, 1}] = L"other C:\\DIR\\x";
    data->cells[{10, 0}] = L"C:/dir/late";
    data->cells[{3, 2}] = L"hidden dir";
    grid->setDataSource(data);
    grid->setColumnConfig({{kiv::ColumnType{0}, 100, 0, true}, {kiv::ColumnType{1}, 100, 0, true}, {kiv::ColumnType{2}, 100, 0, false}});

    EXPECT_EQ(searchGridText(*grid, L"\\dir", true, 5, 10, SearchCase::respected), 7);
    EXPECT_EQ(searchGridText(*grid, L"\\dir", true, 5, 10, SearchCase::ignored), 7);
    EXPECT_EQ(searchGridText(*grid, L"\\dir", false, 5, 10, SearchCase::ignored), 9);
    EXPECT_EQ(searchGridText(*grid, L"\\dir", false, 5, 10, SearchCase::respected), 7); // row 9 is "DIR"
    EXPECT_EQ(searchGridText(*grid, L"DIR", true, 0, 9, SearchCase::respected), -1);
    EXPECT_EQ(searchGridText(*grid, L"DIR", true, 0, 9, SearchCase::ignored), 7);
    EXPECT_EQ(searchGridText(*grid, L"hidden", true, 0, 20, SearchCase::ignored), -1);
    EXPECT_EQ(searchGridText(*grid, L"late", false, 0, 10, SearchCase::ignored), -1); // row 10 is outside

    data->valueCalls = 0;
    EXPECT_EQ(searchGridText(*grid, L"dir", true, 5, 5, SearchCase::ignored), -1);
    EXPECT_EQ(data->valueCalls, 0u);

    grid->setColumnConfig({{kiv::ColumnType{0}, 100, 0, false}});
    EXPECT_EQ(searchGridText(*grid, L"dir", true, 0, 20, SearchCase::ignored), -1);
}

// Cells of any script, some that take the Unicode path (marks to compose, code units that are no
// characters): the search finds the rows that the Unicode normalisation of every cell and needle finds.
TEST_F(GridSearch, findsTheRowsOfTheUnicodePathInAnyScript)
{
    const std::vector<std::wstring> names = {
        L"Caf\u00E9 M\u00DCLLER", L"stra\u00DFe", L"STRASSE", L"\u0130stanbul", L"istanbul", L"I\u0307stanbul", L"\u0131\u0307",
        L"\u0391\u03B8\u03AE\u03BD\u03B1", L"\u03B1\u03B8\u03B7\u0301\u03BD\u03B1", L"\u041C\u043E\u0441\u043A\u0432\u0430",
        L"\u0438\u0306", L"\u5317\u4EAC", L"\uF900", L"\u1100\u1161", L"\uAC00", L"\U0001F600 party", L"\U00010428",
        L"e\u0327\u0301", L"\u2126", L"\u03A9", std::wstring{L'x', static_cast<wchar_t>(0xD800), L'y'}, L"x\uFFFDy",
    };
    auto data = std::make_shared<TableData>();
    data->rows = names.size();
    for (size_t row = 0; row < names.size(); ++row)
        data->cells[{row, 0}] = L"C:\\folder\\" + names[row];
    auto* grid = new kiv::Grid(frame);
    grid->setDataSource(data);
    grid->setColumnConfig({{kiv::ColumnType{0}, 100, 0, true}});

    const std::vector<std::wstring> needles = {
        L"\u00E9 m\u00FC", L"STRA\u00DF", L"SS", L"\u0130", L"I\u0307", L"\u0131", L"\u03AE", L"\u03B7\u0301", L"\u0439",
        L"\u4EAC", L"\u8C48", L"\uAC00", L"\U0001F600", L"\U00010400", L"\u1E1D", L"\u03C9", L"x\uFFFD", L"/folder/",
    };
    for (const std::wstring& needle : needles)
        for (const SearchCase searchCase : {SearchCase::respected, SearchCase::ignored})
            for (const bool forward : {true, false})
            {
                std::wstring key = needle;
                impl::normalizeForSearchUnicode(key, searchCase);
                int64_t expected = -1;
                for (size_t i = 0; i < names.size() && expected == -1; ++i)
                {
                    const size_t row = forward ? i : names.size() - 1 - i;
                    std::wstring cell = data->cells[{row, 0}];
                    impl::normalizeForSearchUnicode(cell, searchCase);
                    if (cell.find(key) != std::wstring::npos)
                        expected = static_cast<int64_t>(row);
                }
                EXPECT_EQ(searchGridText(*grid, needle, forward, 0, names.size(), searchCase), expected)
                    << kiv::utfConvert<std::string>(needle) << (searchCase == SearchCase::ignored ? ", case ignored" : "")
                    << (forward ? ", forward" : ", backward");
            }

    data->valueCalls = 0; // once per cell, those that take the Unicode path too
    EXPECT_EQ(searchGridText(*grid, L"nowhere", true, 0, names.size(), SearchCase::ignored), -1);
    EXPECT_EQ(data->valueCalls, names.size());
}

// Cells held in rows, shown to the search without a copy, as a view that keeps its texts does.
class HeldTextData : public kiv::GridData
{
public:
    explicit HeldTextData(std::vector<std::vector<std::wstring>> rows) : rows_(std::move(rows)) {}
    size_t getRowCount() const override { return rows_.size(); }
    std::wstring getValue(size_t row, kiv::ColumnType colType) const override { return rows_[row][static_cast<size_t>(colType)]; }
    std::wstring_view viewValue(size_t row, kiv::ColumnType colType, std::wstring&) const override
    {
        return rows_[row][static_cast<size_t>(colType)];
    }
    std::wstring getColumnLabel(kiv::ColumnType) const override { return L""; }

private:
    const std::vector<std::vector<std::wstring>> rows_;
};

// Thousands of rows, more than the search takes at once, from a data source that copies its texts out
// and from one that shows them: the first row in search order that the Unicode normalisation of each cell
// finds, in every range, also when the match lies in a cell longer than the search takes at once; a text
// that would run from one cell into the next, or from one row into the next, is found in none.
TEST_F(GridSearch, findsTheFirstRowInSearchOrderAmongThousands)
{
    constexpr size_t rowCount = 3000;
    std::vector<std::vector<std::wstring>> rows;
    for (size_t row = 0; row < rowCount; ++row)
        rows.push_back({L"row" + std::to_wstring(row) + L" a", L"b file" + std::to_wstring(row % 7) + L".txt"});
    rows[1500][1] = std::wstring(20'000, L'x') + L"long match";
    rows[2200][0] = L"e\u0301t\u00E9";
    rows[2500][1] = L"x\uFFFDy";
    rows[2700][1] = std::wstring{L'x', static_cast<wchar_t>(0xD800), L'y'};

    const std::vector<std::wstring> needles = {
        L"ab", L"txtrow", L".TXT", L"row1", L"ROW2999 A", L"LONG MATCH", L"\u00C9T\u00C9", std::wstring(1, static_cast<wchar_t>(0xD800)),
        L"file6.txt", L"nowhere",
    };
    const std::pair<size_t, size_t> ranges[] = {{0, rowCount}, {1, rowCount}, {1000, 2600}, {2999, rowCount}, {0, 1}, {1501, 2200}};

    auto copying = std::make_shared<TableData>();
    copying->rows = rowCount;
    for (size_t row = 0; row < rowCount; ++row)
        for (size_t col = 0; col < 2; ++col)
            copying->cells[{row, static_cast<int>(col)}] = rows[row][col];
    const std::shared_ptr<kiv::GridData> sources[] = {copying, std::make_shared<HeldTextData>(rows)};

    auto* grid = new kiv::Grid(frame);
    grid->setColumnConfig({{kiv::ColumnType{0}, 100, 0, true}, {kiv::ColumnType{1}, 100, 0, true}});
    for (const SearchCase searchCase : {SearchCase::respected, SearchCase::ignored})
    {
        std::vector<std::vector<std::wstring>> keys = rows;
        for (std::vector<std::wstring>& cells : keys)
            for (std::wstring& cell : cells)
                impl::normalizeForSearchUnicode(cell, searchCase);
        for (const std::wstring& needle : needles)
        {
            std::wstring key = needle;
            impl::normalizeForSearchUnicode(key, searchCase);
            const auto holds = [&](size_t row) {
                return std::any_of(keys[row].begin(), keys[row].end(), [&](const std::wstring& cell) { return cell.find(key) != std::wstring::npos; });
            };
            for (const auto& [first, end] : ranges)
                for (const bool forward : {true, false})
                {
                    int64_t expected = -1;
                    for (size_t i = 0; i < end - first && expected == -1; ++i)
                        if (const size_t row = forward ? first + i : end - 1 - i; holds(row))
                            expected = static_cast<int64_t>(row);
                    for (const std::shared_ptr<kiv::GridData>& source : sources)
                    {
                        grid->setDataSource(source);
                        EXPECT_EQ(searchGridText(*grid, needle, forward, first, end, searchCase), expected)
                            << kiv::utfConvert<std::string>(needle) << (searchCase == SearchCase::ignored ? ", case ignored" : "") << " in ["
                            << first << ", " << end << ")" << (forward ? ", forward" : ", backward")
                            << (source == copying ? ", copied out" : ", shown");
                    }
                }
        }
    }
}

// Paths whose rows share a folder's head, beside a column of counts that shows only digits, a comma or
// "<none>"; the count column says so, and the path column hands out its head once per folder.
class FolderPathData : public kiv::GridData
{
public:
    struct Row
    {
        size_t folder; // index into the folders; SIZE_MAX: the path has no head
        std::wstring name;
        std::wstring count;
    };
    FolderPathData(std::vector<std::wstring> folders, std::vector<Row> rows) : folders_(std::move(folders)), rows_(std::move(rows)) {}

    size_t getRowCount() const override { return rows_.size(); }
    std::wstring getValue(size_t row, kiv::ColumnType colType) const override
    {
        const Row& r = rows_[row];
        if (colType == kiv::ColumnType{1})
            return r.count;
        return r.folder == SIZE_MAX ? r.name : folders_[r.folder] + r.name;
    }
    TextParts viewValueParts(size_t row, kiv::ColumnType colType, const void* knownHeadKey, std::wstring& headStorage,
                             std::wstring& restStorage) const override
    {
        ++cellReads[static_cast<int>(colType)];
        const Row& r = rows_[row];
        if (colType != kiv::ColumnType{0} || r.folder == SIZE_MAX)
            return {nullptr, restStorage = getValue(row, colType)};
        const void* key = &folders_[r.folder];
        if (key != knownHeadKey)
        {
            headStorage = folders_[r.folder];
            ++headWrites;
        }
        return {key, r.name};
    }
    std::optional<ColumnTextForms> getColumnTextForms(kiv::ColumnType colType) const override
    {
        if (colType != kiv::ColumnType{1})
            return std::nullopt;
        return ColumnTextForms{L"0123456789,", {L"<none>"}};
    }
    std::wstring getColumnLabel(kiv::ColumnType) const override { return L""; }

    mutable std::map<int, size_t> cellReads;
    mutable size_t headWrites = 0;

private:
    const std::vector<std::wstring> folders_;
    const std::vector<Row> rows_;
};

// The search over heads and rests finds the row that the whole texts give: matches within a head, across
// the separator from head into name, within a name or a count, in any range and direction; a column
// that cannot show the needle is not read, and each head is written once per run of its rows.
TEST_F(GridSearch, findsAcrossTheSharedHeadAndSkipsColumnsThatCannotShowTheText)
{
    const std::vector<std::wstring> folders = {L"C:\\Data\\", L"C:/Data/Sub/", L"Caf\u00E9\\", L"Cafe\u0301/x/"};
    const size_t none = SIZE_MAX;
    auto data = std::make_shared<FolderPathData>(folders, std::vector<FolderPathData::Row>{
        {none, L"C:\\Data", L""},
        {0, L"a.txt", L"1,234"},
        {0, L"b.txt", L"<none>"},
        {1, L"report 2024.pdf", L"2,024"},
        {1, L"\u0301x", L"5"},
        {2, L"menu", L"77"},
        {3, L"\u00C4rger.TXT", L"1,000,000"},
        {0, L"late.txt", L"12"},
    });
    auto* grid = new kiv::Grid(frame);
    grid->setDataSource(data);
    grid->setColumnConfig({{kiv::ColumnType{0}, 100, 0, true}, {kiv::ColumnType{1}, 100, 0, true}});
    const size_t rowCount = data->getRowCount();

    const std::vector<std::wstring> needles = {
        L"c:/data/",     L"DATA\\SUB\\REP", L"a/sub", L"/a.", L"SUB/\u0301X", L"b/\u0301",  L"CAF\u00C9/M",     L"\u00E9/MEN",
        L"x/\u00E4RGER", L"\u00E9/x/\u00C4", L"2024", L"2,02", L"1,000,0",    L"<NONE>",   L"one>",           L"e>",
        L"txt",          L"TXT",             L"12",   L",",    L"",           L"nowhere",  L"Data/late.txt1", L"data/",
    };
    test::expectSearchFindsWhatTheWholeTextsHold(*grid, needles);

    const struct
    {
        std::wstring needle;
        int64_t row;
        bool countsRead; // each row's count, or none
    } readings[] = {
        {L"DATA/SUB/REPORT", 3, false},
        {L"12", 7, true},
        {L"rger", 6, false}, // letters that no count holds
        {L"<none", 2, true}, // the fixed text
        {L"1,000", 6, true}, // digits and the comma
        {L"1.000", -1, false},
    };
    for (const auto& r : readings)
    {
        data->cellReads.clear();
        data->headWrites = 0;
        EXPECT_EQ(searchGridText(*grid, r.needle, true, 0, rowCount, SearchCase::ignored), r.row) << kiv::utfConvert<std::string>(r.needle);
        EXPECT_EQ(data->cellReads[1], r.countsRead ? rowCount : 0) << kiv::utfConvert<std::string>(r.needle);
    }
    // rows 1-2, 3-4, 5, 6 and 7 are runs of a head: five writes over the whole range
    EXPECT_EQ(data->headWrites, 5u);
}

// The open list shown with an entry highlighted, as the mouse leaves it.
void highlight(wxOwnerDrawnComboBox& box, int entry)
{
    if (!box.IsPopupShown())
        box.Popup();
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return box.IsPopupShown(); }));
    auto* list = dynamic_cast<wxVListBox*>(box.GetPopupControl()->GetControl());
    ASSERT_NE(list, nullptr);
    list->SetSelection(entry);
}

std::vector<std::wstring> entries(const wxOwnerDrawnComboBox& box)
{
    std::vector<std::wstring> out;
    for (unsigned int i = 0; i < box.GetCount(); ++i)
        out.push_back(box.GetString(i).ToStdWstring());
    return out;
}

using HistoryBoxes = FrameFixture;

TEST_F(HistoryBoxes, deleteOnAnotherHighlightedEntryForgetsItOnTheTextsOwnDeletesACharacter)
{
    auto* box = new FolderHistoryBox(frame, wxID_ANY);
    auto history = std::make_shared<HistoryList>(std::vector<PathString>{PathString("/b"), PathString("/B"), PathString("/a")}, 5);
    box->setHistory(history);
    int textEvents = 0;
    box->Bind(wxEVT_TEXT, [&](wxCommandEvent&) { ++textEvents; });
    box->setValueAndUpdateList(L"/a");
    EXPECT_EQ(entries(*box), (std::vector<std::wstring>{L"/a", L"/b", L"/B"})); // equal in natural order: history order
    EXPECT_EQ(textEvents, 0);
    frame->Show();
    ASSERT_TRUE(kiv::test::waitUntilShown(*box));

    highlight(*box, 1); // "/b": "/B" is another folder and stays
    kiv::test::sendKeyDown(*box, WXK_DELETE);
    EXPECT_EQ(history->getList(), (std::vector<PathString>{PathString("/B"), PathString("/a")}));
    EXPECT_EQ(entries(*box), (std::vector<std::wstring>{L"/a", L"/B"}));
    EXPECT_EQ(box->GetValue(), L"/a");
    EXPECT_EQ(textEvents, 0) << "the text did not change";

    highlight(*box, 0); // the text's own entry: the key goes on to the text
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_DELETE;
    key.SetEventObject(box);
    EXPECT_FALSE(box->GetEventHandler()->ProcessEvent(key));
    EXPECT_EQ(history->getList().size(), 2u);
    box->Dismiss();
}

// The open list as the user opens it: a click on the box's button, the highlight moved with the arrow
// keys (the list has the keyboard then), then Delete.
void highlightWithRealKeys(wxOwnerDrawnComboBox& box, int downPresses)
{
    ASSERT_TRUE(kiv::test::waitUntilSettled(box));
    const wxSize size = box.GetSize();
    kiv::test::simulateClick(box, {size.x - box.GetButtonSize().x / 2, size.y / 2});
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return box.IsPopupShown(); }));
    for (int i = 0; i < downPresses; ++i)
        kiv::test::simulateKey(WXK_DOWN);
}

void deleteWithRealKeys(wxOwnerDrawnComboBox& box, int downPresses)
{
    highlightWithRealKeys(box, downPresses);
    kiv::test::simulateKey(WXK_DELETE);
}

TEST_F(HistoryBoxes, deleteTypedInTheOpenListForgetsTheHighlightedEntry)
{
    auto* folderBox = new FolderHistoryBox(frame, wxID_ANY, wxEmptyString, {10, 10}, {300, -1});
    auto history = std::make_shared<HistoryList>(std::vector<PathString>{PathString("/b"), PathString("/c")}, 5);
    folderBox->setHistory(history);
    folderBox->setValueAndUpdateList(L"/a"); // entries /a, /b, /c
    auto* commandBox = new CommandBox(frame, wxID_ANY, wxEmptyString, {10, 100}, {300, -1});
    commandBox->setHistory({PathString("b"), PathString("c")}, 5);
    commandBox->setValue(PathString("x")); // entries x, separation line, b, c
    frame->Show();

    deleteWithRealKeys(*folderBox, 1);
    EXPECT_EQ(history->getList(), (std::vector<PathString>{PathString("/c")}));
    EXPECT_EQ(entries(*folderBox), (std::vector<std::wstring>{L"/a", L"/c"}));
    EXPECT_EQ(folderBox->GetValue(), L"/a");
    folderBox->Dismiss();

    deleteWithRealKeys(*commandBox, 3);
    EXPECT_EQ(commandBox->getHistory(), (std::vector<PathString>{PathString("b")}));
    EXPECT_EQ(entries(*commandBox), (std::vector<std::wstring>{L"x", getHistorySeparationLine(), L"b"}));
    EXPECT_EQ(commandBox->GetValue(), L"x");
    commandBox->Dismiss();
}

// Both boxes with the entries "/a, /b, /c" and "x, separation line, b, c"; the case names the entry
// Delete forgets (its row, reached with Down from the text's), the rows left and the one to click.
struct ForgetCase
{
    wxOwnerDrawnComboBox* box;
    int downPresses;
    std::vector<std::wstring> rowsLeft;
    int clickedRow;
};

std::vector<ForgetCase> makeForgetCases(wxFrame& frame)
{
    auto* folderBox = new FolderHistoryBox(&frame, wxID_ANY, wxEmptyString, {10, 10}, {300, -1});
    folderBox->setHistory(std::make_shared<HistoryList>(std::vector<PathString>{PathString("/b"), PathString("/c")}, 5));
    folderBox->setValueAndUpdateList(L"/a");
    auto* commandBox = new CommandBox(&frame, wxID_ANY, wxEmptyString, {10, 100}, {300, -1});
    commandBox->setHistory({PathString("b"), PathString("c")}, 5);
    commandBox->setValue(PathString("x"));
    return {{folderBox, 1, {L"/a", L"/c"}, 1}, {commandBox, 2, {L"x", getHistorySeparationLine(), L"c"}, 2}};
}

wxVListBox& openList(wxOwnerDrawnComboBox& box)
{
    return *dynamic_cast<wxVListBox*>(box.GetPopupControl()->GetControl());
}

TEST_F(HistoryBoxes, theOpenListLosesAForgottenEntryAtOnceAndTheUnchangedTextSendsNoEvent)
{
    const std::vector<ForgetCase> cases = makeForgetCases(*frame);
    frame->Show();
    for (const ForgetCase& c : cases)
    {
        SCOPED_TRACE(c.box->GetValue().ToStdString());
        const wxString text = c.box->GetValue();
        int textEvents = 0;
        c.box->Bind(wxEVT_TEXT, [&](wxCommandEvent&) { ++textEvents; });
        highlightWithRealKeys(*c.box, c.downPresses);
        wxVListBox& list = openList(*c.box);
        kiv::pumpEventsFor(std::chrono::milliseconds(100)); // the highlight's own repaint
        int paints = 0;
        list.Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
            ++paints;
            event.Skip();
        });
        kiv::test::simulateKey(WXK_DELETE); // the pointer rests on the box's button
        EXPECT_EQ(entries(*c.box), c.rowsLeft);
        EXPECT_EQ(list.GetItemCount(), c.rowsLeft.size()) << "the open list keeps a row of the forgotten entry";
        EXPECT_TRUE(kiv::pumpEventsUntil([&] { return paints > 0; })) << "the open list still shows the forgotten entry";
        EXPECT_EQ(c.box->GetValue(), text);
        EXPECT_EQ(textEvents, 0);
        c.box->Dismiss();
    }
}

// What the user clicks in the open list after Delete is an entry it shows, never an empty text.
TEST_F(HistoryBoxes, aRowClickedAfterDeleteChoosesTheEntryShownThere)
{
    const std::vector<ForgetCase> cases = makeForgetCases(*frame);
    frame->Show();
    for (const ForgetCase& c : cases)
    {
        SCOPED_TRACE(c.box->GetValue().ToStdString());
        std::vector<std::wstring> texts;
        c.box->Bind(wxEVT_TEXT, [&](wxCommandEvent& event) { texts.push_back(event.GetString().ToStdWstring()); });
        deleteWithRealKeys(*c.box, c.downPresses);
        wxVListBox& list = openList(*c.box);
        ASSERT_TRUE(kiv::test::waitUntilSettled(list));
        const wxRect row = list.GetItemRect(c.clickedRow);
        ASSERT_FALSE(row.IsEmpty());
        kiv::test::simulateClick(list, {row.x + row.width / 2, row.y + row.height / 2});
        EXPECT_TRUE(kiv::pumpEventsUntil([&] { return !c.box->IsPopupShown(); }));
        EXPECT_EQ(c.box->GetValue(), c.rowsLeft[c.clickedRow]);
        EXPECT_EQ(texts, std::vector<std::wstring>{c.rowsLeft[c.clickedRow]});
    }
}

TEST_F(HistoryBoxes, folderBoxSetWithoutItsListShowsTheCurrentHistoryWhenItOpens)
{
    auto* box = new FolderHistoryBox(frame, wxID_ANY);
    auto history = std::make_shared<HistoryList>(std::vector<PathString>{PathString("/b")}, 5);
    box->setHistory(history);
    int textEvents = 0;
    box->Bind(wxEVT_TEXT, [&](wxCommandEvent&) { ++textEvents; });
    box->setValue(L"/a");
    history->addItem(PathString("/c")); // added elsewhere after the text was set
    EXPECT_EQ(box->GetValue(), L"/a");
    frame->Show();
    ASSERT_TRUE(kiv::test::waitUntilShown(*box));

    box->Popup();
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return box->IsPopupShown(); }));
    EXPECT_EQ(entries(*box), (std::vector<std::wstring>{L"/a", L"/b", L"/c"}));
    EXPECT_EQ(box->GetValue(), L"/a");
    EXPECT_EQ(textEvents, 0);
    box->Dismiss();
}

TEST_F(HistoryBoxes, folderBoxesTakeTheColoursOfAnOwnerDrawnBoxAlsoWhenTheThemeIsReadOnce)
{
    auto* plain = new wxOwnerDrawnComboBox(frame, wxID_ANY);
    for (auto* box : {new FolderHistoryBox(frame, wxID_ANY), new FolderHistoryBox(frame, wxID_ANY)})
    {
        EXPECT_EQ(box->GetForegroundColour(), plain->GetForegroundColour());
        EXPECT_EQ(box->GetBackgroundColour(), plain->GetBackgroundColour());
        EXPECT_EQ(box->GetTextCtrl()->GetForegroundColour(), plain->GetTextCtrl()->GetForegroundColour());
        EXPECT_EQ(box->GetTextCtrl()->GetBackgroundColour(), plain->GetTextCtrl()->GetBackgroundColour());
    }
}

TEST_F(HistoryBoxes, commandBoxForgetsHistoryEntriesAndIgnoresArrowsAndWheel)
{
    auto* box = new CommandBox(frame, wxID_ANY);
    box->setHistory({PathString("b"), PathString("a10"), PathString("a9")}, 5);
    box->setValue(PathString("  x "));
    EXPECT_EQ(entries(*box), (std::vector<std::wstring>{L"x", getHistorySeparationLine(), L"a9", L"a10", L"b"}));
    EXPECT_EQ(box->getValue(), PathString("x"));
    frame->Show();
    ASSERT_TRUE(kiv::test::waitUntilShown(*box));

    highlight(*box, 3); // "a10"
    kiv::test::sendKeyDown(*box, WXK_DELETE);
    EXPECT_EQ(box->getHistory(), (std::vector<PathString>{PathString("b"), PathString("a9")}));
    EXPECT_EQ(entries(*box), (std::vector<std::wstring>{L"x", getHistorySeparationLine(), L"a9", L"b"}));
    EXPECT_EQ(box->GetValue(), L"x");
    box->Dismiss();
    kiv::pumpEventsUntil([&] { return !box->IsPopupShown(); });

    for (int keyCode : {WXK_UP, WXK_DOWN, WXK_PAGEUP, WXK_PAGEDOWN, WXK_NUMPAD_DOWN})
    {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = keyCode;
        key.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(key);
    }
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = -120;
    wheel.m_wheelDelta = 120;
    box->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(box->GetValue(), L"x");

    box->addItemHistory();
    EXPECT_EQ(box->getHistory(), (std::vector<PathString>{PathString("x"), PathString("b"), PathString("a9")}));
}
}
