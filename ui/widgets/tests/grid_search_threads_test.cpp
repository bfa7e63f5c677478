// ctest-labels: tsan
// A long search shared out to several threads finds the row that one thread in order finds: matches in
// the first rows, on both sides of a share's border, in several shares at once, across a folder's head
// that a share begins within, in any range, direction and case; and (in the thread sanitizer's build)
// without a race between the threads' reads.
#include "ui/widgets/grid_search.h"

#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

using namespace mrq;

namespace
{
constexpr size_t chunk = impl::searchChunkRows;
constexpr size_t rowsPerFolder = 1000;

// Relative paths made from the row number, each run of a thousand rows in a folder of its own that the
// rows share as their head, and a second column; some rows' names carry a mark.
class GeneratedRows : public kiv::GridData
{
public:
    GeneratedRows(size_t rowCount, bool parallel, std::map<size_t, std::wstring> marks) :
        rowCount_(rowCount), parallel_(parallel), marks_(std::move(marks))
    {
        for (size_t folder = 0; folder <= rowCount / rowsPerFolder; ++folder)
            heads_.push_back(L"dir" + std::to_wstring(folder) + L"/");
    }

    size_t getRowCount() const override { return rowCount_; }
    std::wstring getValue(size_t row, kiv::ColumnType colType) const override
    {
        return colType == kiv::ColumnType{0} ? heads_[row / rowsPerFolder] + name(row) : L"size " + std::to_wstring(row % 97);
    }
    TextParts viewValueParts(size_t row, kiv::ColumnType colType, const void* knownHeadKey, std::wstring& headStorage,
                             std::wstring& restStorage) const override
    {
        noteReader();
        if (colType != kiv::ColumnType{0})
            return {nullptr, restStorage = getValue(row, colType)};
        const std::wstring& head = heads_[row / rowsPerFolder];
        if (&head != knownHeadKey)
            headStorage = head;
        return {&head, restStorage = name(row)};
    }
    bool allowsParallelReads(kiv::ColumnType) const override { return parallel_; }
    std::wstring getColumnLabel(kiv::ColumnType) const override { return L""; }

    size_t readerCount() const
    {
        std::lock_guard guard(lockReaders_);
        return readers_.size();
    }

private:
    std::wstring name(size_t row) const
    {
        const auto mark = marks_.find(row);
        return L"file" + std::to_wstring(row) + (mark != marks_.end() ? mark->second : L"") + L".txt";
    }
    void noteReader() const
    {
        std::lock_guard guard(lockReaders_);
        readers_.insert(std::this_thread::get_id());
    }

    const size_t rowCount_;
    const bool parallel_;
    const std::map<size_t, std::wstring> marks_;
    std::vector<std::wstring> heads_;
    mutable std::mutex lockReaders_;
    mutable std::set<std::thread::id> readers_;
};

TEST(GridSearchThreads, findTheRowThatOneThreadInOrderFinds)
{
    constexpr size_t rowCount = 5 * chunk + 1000;
    const std::map<size_t, std::wstring> marks{
        {3, L" Needle"}, {chunk - 1, L" Needle"}, {chunk, L" Needle \u00E9t\u00E9"}, {2 * chunk + 5, L" Needle"},
        {3 * chunk - 1, L" Last"}, {4 * chunk + 100, L" e\u0301t\u00E9"}, {rowCount - 1, L" Needle"},
    };
    const GeneratedRows parallel(rowCount, true, marks);
    const GeneratedRows inOrder(rowCount, false, marks);
    const std::vector<kiv::ColumnType> columns{kiv::ColumnType{0}, kiv::ColumnType{1}};

    // The row each finds where one thread reads the rows in order, as the search of a few rows does.
    struct Case
    {
        std::wstring needle;
        SearchCase searchCase;
        size_t rowFirst, rowEnd;
        bool forward;
        int64_t row;
    };
    const Case cases[] = {
        {L"NEEDLE", SearchCase::ignored, 0, rowCount, true, 3},
        {L"NEEDLE", SearchCase::respected, 0, rowCount, true, -1},
        {L"Needle", SearchCase::respected, 4, rowCount, true, chunk - 1},
        {L"Needle", SearchCase::respected, chunk, rowCount, true, chunk},
        {L"needle", SearchCase::ignored, chunk + 1, rowCount, true, 2 * chunk + 5},
        {L"needle", SearchCase::ignored, 0, rowCount, false, rowCount - 1},
        {L"needle", SearchCase::ignored, 0, rowCount - 1, false, 2 * chunk + 5},
        {L"\u00C9T\u00C9", SearchCase::ignored, 0, rowCount, false, 4 * chunk + 100},
        {L"\u00E9t\u00E9", SearchCase::respected, 0, 4 * chunk, false, chunk},
        {L"dir16/file16384", SearchCase::respected, 0, rowCount, true, chunk}, // a share's first row, within its folder
        {L"LAST", SearchCase::ignored, 0, rowCount, true, 3 * chunk - 1}, // a share's last row
        {L"size 96", SearchCase::respected, 2 * chunk, rowCount, false, rowCount - 1 - ((rowCount - 1 - 96) % 97)},
        {L"nowhere", SearchCase::ignored, 0, rowCount, true, -1},
        {L"nowhere", SearchCase::ignored, 0, rowCount, false, -1},
    };
    for (const Case& c : cases)
    {
        const std::string what = kiv::utfConvert<std::string>(c.needle) + (c.searchCase == SearchCase::ignored ? ", case ignored" : "") + " in [" +
                                 std::to_string(c.rowFirst) + ", " + std::to_string(c.rowEnd) + ")" + (c.forward ? ", forward" : ", backward");
        EXPECT_EQ(searchGridData(inOrder, columns, c.needle, c.forward, c.rowFirst, c.rowEnd, c.searchCase), c.row) << what << ", in order";
        EXPECT_EQ(searchGridData(parallel, columns, c.needle, c.forward, c.rowFirst, c.rowEnd, c.searchCase), c.row) << what << ", shared out";
    }
    EXPECT_EQ(inOrder.readerCount(), 1u);
    if (std::thread::hardware_concurrency() > 1)
    {
        EXPECT_GT(parallel.readerCount(), 1u);
    }
}
}
