#include "ui/widgets/grid_search.h"

#include "kiv/plain_upper_case.h"
#include "kiv/thread.h"
#include "kiv/unicode_compare.h"
#include "kiv/utf.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace mrq
{
namespace
{
// The passes over ASCII take runs of characters as one vector value (the vector extension of GCC and
// Clang), a few instructions per run: the search's cost is these passes, the read of each text and one
// find per batch of rows.
constexpr size_t RUN = 8;
constexpr size_t LANES = 4; // 16 bytes: a vector of the base instruction set
using Lanes = uint32_t __attribute__((vector_size(LANES * sizeof(uint32_t))));
static_assert(sizeof(wchar_t) == sizeof(uint32_t));

bool anyLane(Lanes lanes)
{
    std::array<uint64_t, 2> halves;
    std::memcpy(halves.data(), &lanes, sizeof(halves));
    return (halves[0] | halves[1]) != 0;
}

struct Run
{
    Lanes low;
    Lanes high;
};

Run loadRun(const wchar_t* first)
{
    Run run;
    std::memcpy(&run.low, first, sizeof(run.low));
    std::memcpy(&run.high, first + LANES, sizeof(run.high));
    return run;
}

bool isAscii(const Run& run) { return !anyLane((run.low | run.high) & ~0x7Fu); }
bool hasBackslash(const Run& run) { return anyLane(reinterpret_cast<Lanes>(run.low == uint32_t{L'\\'}) | reinterpret_cast<Lanes>(run.high == uint32_t{L'\\'})); }

// Signed lanes: the base instruction set compares signed values in one instruction, and ASCII is one.
template <SearchCase searchCase>
void normalizeAsciiRun(const wchar_t* first, wchar_t* target)
{
    using SignedLanes = int32_t __attribute__((vector_size(LANES * sizeof(int32_t))));
    for (size_t lane = 0; lane != RUN; lane += LANES)
    {
        SignedLanes lanes;
        std::memcpy(&lanes, first + lane, sizeof(lanes));
        if constexpr (searchCase == SearchCase::ignored)
            lanes -= (lanes >= int32_t{L'a'}) & (lanes <= int32_t{L'z'}) & 32;
        lanes ^= (lanes == int32_t{L'\\'}) & (int32_t{L'\\'} ^ int32_t{L'/'});
        std::memcpy(target + lane, &lanes, sizeof(lanes));
    }
}

// Texts in normal form C already (most names of any script) are upper-cased from a table of the code
// points' properties, in one pass, into target[0, text.size()): runs of ASCII as vectors, the other runs
// one look-up per character. False when the text needs the Unicode path.
template <SearchCase searchCase>
bool normalizePlain(std::wstring_view text, wchar_t* target)
{
    // A backslash is its own upper case: the few runs that hold one have it replaced afterwards.
    const auto store = [&](size_t i, kiv::CodePoint upper)
    { target[i] = searchCase == SearchCase::ignored ? static_cast<wchar_t>(upper) : text[i]; };
    const auto normalizeRun = [&](size_t first)
    {
        const Run run = loadRun(&text[first]);
        if (isAscii(run))
        {
            normalizeAsciiRun<searchCase>(&text[first], target + first);
            return true;
        }
        if (!kiv::plainUpperCaseRun(text, first, RUN, store))
            return false;
        if (hasBackslash(run))
            std::replace(target + first, target + first + RUN, L'\\', L'/');
        return true;
    };
    if (text.size() < RUN)
    {
        if (!kiv::plainUpperCaseRun(text, 0, text.size(), store))
            return false;
        std::replace(target, target + text.size(), L'\\', L'/');
        return true;
    }
    size_t first = 0;
    for (; text.size() - first >= RUN; first += RUN)
        if (!normalizeRun(first))
            return false;
    // The last run overlaps the one before: its characters come out the same again.
    return first == text.size() || normalizeRun(text.size() - RUN);
}

bool normalizePlain(std::wstring_view text, wchar_t* target, SearchCase searchCase)
{
    return searchCase == SearchCase::ignored ? normalizePlain<SearchCase::ignored>(text, target)
                                             : normalizePlain<SearchCase::respected>(text, target);
}

// The normalised texts of consecutive rows in search order, each cell's followed by a code unit that no
// normalised text holds (a lone surrogate: the normalisation replaces each), so that one find over the
// batch gives the first matching row and no match spans two cells. The buffer stays from batch to batch:
// the search allocates nothing per cell.
class NormalizedRows
{
public:
    explicit NormalizedRows(SearchCase searchCase) : searchCase_(searchCase) {}

    // Text already normalised, the start of the next cell.
    void addNormalized(std::wstring_view text)
    {
        std::copy(text.begin(), text.end(), roomFor(text.size()));
        used_ += text.size();
    }
    void addCell(std::wstring_view text)
    {
        if (normalizePlain(text, roomFor(text.size() + 1), searchCase_))
            used_ += text.size();
        else
        {
            unicodeCell_.assign(text);
            impl::normalizeForSearchUnicode(unicodeCell_, searchCase_);
            std::copy(unicodeCell_.begin(), unicodeCell_.end(), roomFor(unicodeCell_.size() + 1));
            used_ += unicodeCell_.size();
        }
        buffer_[used_++] = CELL_END;
    }
    void endRow() { rowEnds_.push_back(used_); }

    size_t size() const { return used_; }
    void clear()
    {
        used_ = 0;
        rowEnds_.clear();
    }

    // The index in the batch of the first row that holds the needle.
    std::optional<size_t> findRow(std::wstring_view needle) const
    {
        const size_t pos = std::wstring_view(buffer_.data(), used_).find(needle);
        if (pos == std::wstring_view::npos)
            return std::nullopt;
        return std::upper_bound(rowEnds_.begin(), rowEnds_.end(), pos) - rowEnds_.begin();
    }

private:
    static constexpr wchar_t CELL_END = 0xD800;

    wchar_t* roomFor(size_t count)
    {
        if (buffer_.size() < used_ + count)
            buffer_.resize(std::max(used_ + count, 2 * buffer_.size()));
        return buffer_.data() + used_;
    }

    const SearchCase searchCase_;
    std::wstring buffer_; // its size is its capacity: it only grows, so the batch writes each code unit once
    size_t used_ = 0;
    std::vector<size_t> rowEnds_; // where the cells of each row end in the buffer
    std::wstring unicodeCell_;
};

// Code units per batch: the batch stays in the processor's first-level cache between its normalisation
// and its find.
constexpr size_t BATCH_SIZE = 4096;
}

namespace
{
// normalizeForSearch's text in place of target's earlier content: target keeps its capacity.
void normalizeInto(std::wstring_view text, std::wstring& target, SearchCase searchCase)
{
    target.resize(text.size());
    if (!normalizePlain(text, target.data(), searchCase))
    {
        target.assign(text);
        impl::normalizeForSearchUnicode(target, searchCase);
    }
}
}

void normalizeForSearch(std::wstring& text, SearchCase searchCase)
{
    std::wstring normalized;
    normalizeInto(text, normalized, searchCase);
    text.swap(normalized);
}

namespace impl
{
void normalizeForSearchUnicode(std::wstring& text, SearchCase searchCase)
{
    // Invalid code points become U+FFFD in the conversion to UTF-8, as the Unicode forms expect.
    const kiv::Utf8String utf8 = kiv::utfConvert<kiv::Utf8String>(text);
    const kiv::Utf8String key = searchCase == SearchCase::ignored ? kiv::getUpperCase(kiv::replaceInvalidCodePoints(utf8))
                                                                  : kiv::getUnicodeNormalForm(kiv::replaceInvalidCodePoints(utf8));
    text = kiv::utfConvert<std::wstring>(key);
    std::replace(text.begin(), text.end(), L'\\', L'/');
}
}

namespace
{
// Whether a column whose texts take these forms may show the normalised needle: a needle with a
// character that no text of the column holds need not be looked for there.
bool mayShow(const kiv::GridData::ColumnTextForms& forms, std::wstring_view needle, SearchCase searchCase)
{
    std::wstring characters;
    for (const wchar_t c : forms.characters)
    {
        std::wstring normalized(1, c);
        normalizeForSearch(normalized, searchCase);
        characters += normalized;
    }
    if (needle.find_first_not_of(characters) == std::wstring_view::npos)
        return true;
    return std::any_of(forms.texts.begin(), forms.texts.end(), [&](std::wstring text) {
        normalizeForSearch(text, searchCase);
        return text.find(needle) != std::wstring::npos;
    });
}

// One column as the search reads it: the head its rows share (see viewValueParts) is normalised once,
// and each row adds what of the head a match could begin in before its own part. Normal form C and
// the upper case of a text that ends in a separator are those of its parts: a separator is a character
// of its own, which combines with nothing.
class ColumnReader
{
public:
    ColumnReader(kiv::ColumnType colType, std::wstring_view needle, SearchCase searchCase) :
        colType_(colType), needle_(needle), searchCase_(searchCase)
    {
    }

    void addCell(const kiv::GridData& data, size_t row, NormalizedRows& batch)
    {
        const kiv::GridData::TextParts parts = data.viewValueParts(row, colType_, headKey_, headStorage_, restStorage_);
        if (parts.headKey != headKey_)
        {
            headKey_ = parts.headKey;
            if (headKey_)
                takeHead();
        }
        if (headKey_)
            batch.addNormalized(std::wstring_view(head_).substr(headShownFrom_));
        batch.addCell(parts.rest);
    }

private:
    void takeHead()
    {
        normalizeInto(headStorage_, head_, searchCase_);
        // A match within the head is found in its first row; a match that runs into the rest begins
        // fewer characters than the needle's before it.
        headShownFrom_ = 0;
        if (head_.find(needle_) == std::wstring::npos)
            headShownFrom_ = head_.size() - std::min(head_.size(), std::max<size_t>(needle_.size(), 1) - 1);
    }

    const kiv::ColumnType colType_;
    const std::wstring_view needle_;
    const SearchCase searchCase_;
    const void* headKey_ = nullptr; // of the head in head_
    std::wstring headStorage_;
    std::wstring head_;
    size_t headShownFrom_ = 0; // what of head_ each row adds
    std::wstring restStorage_; // of the cell's own part, for a data source that holds none
};
}

namespace
{
// The rows of [indexFirst, indexEnd) in search order, batch by batch: the index of the first whose
// cells hold the needle, none when no row does or once abandon says so (asked between batches).
template <class RowAt, class Abandon>
std::optional<size_t> searchRowRange(const kiv::GridData& data, const std::vector<kiv::ColumnType>& columnTypes, std::wstring_view needle,
                                     SearchCase searchCase, RowAt rowAt, size_t indexFirst, size_t indexEnd, Abandon abandon)
{
    std::vector<ColumnReader> columns;
    for (const kiv::ColumnType colType : columnTypes)
        columns.emplace_back(colType, needle, searchCase);
    NormalizedRows batch(searchCase);
    for (size_t batchFirst = indexFirst, next = indexFirst; batchFirst != indexEnd; batchFirst = next)
    {
        if (abandon())
            return std::nullopt;
        batch.clear();
        for (; next != indexEnd && batch.size() < BATCH_SIZE; ++next)
        {
            for (ColumnReader& column : columns)
                column.addCell(data, rowAt(next), batch);
            batch.endRow();
        }
        if (const std::optional<size_t> found = batch.findRow(needle))
            return batchFirst + *found;
    }
    return std::nullopt;
}

// The rows after the first chunk, shared out in chunks to the calling thread and helpers: each takes
// the next chunk in search order, and a chunk after one that has matched is not read (or no longer).
// The result is the match of the earliest chunk that holds one, as one thread in order would find it:
// every chunk before it was read to its end without a match.
template <class RowAt>
std::optional<size_t> searchChunksInParallel(const kiv::GridData& data, const std::vector<kiv::ColumnType>& columnTypes, std::wstring_view needle,
                                             SearchCase searchCase, RowAt rowAt, size_t indexFirst, size_t indexEnd, size_t threadCount)
{
    const size_t chunkCount = (indexEnd - indexFirst + impl::searchChunkRows - 1) / impl::searchChunkRows;
    std::vector<std::optional<size_t>> matches(chunkCount); // each written by the one thread that read its chunk
    std::atomic<size_t> nextChunk{0};
    std::atomic<size_t> firstMatchedChunk{chunkCount};
    std::mutex lockFailure;
    std::exception_ptr firstFailure;

    const auto readChunks = [&]
    {
        try
        {
            for (size_t chunk; (chunk = nextChunk++) < std::min(chunkCount, firstMatchedChunk.load());)
            {
                const size_t first = indexFirst + chunk * impl::searchChunkRows;
                const size_t end = std::min(first + impl::searchChunkRows, indexEnd);
                matches[chunk] = searchRowRange(data, columnTypes, needle, searchCase, rowAt, first, end,
                                                [&] { return firstMatchedChunk.load(std::memory_order_relaxed) < chunk; });
                if (matches[chunk])
                    for (size_t earliest = firstMatchedChunk.load(); chunk < earliest && !firstMatchedChunk.compare_exchange_weak(earliest, chunk);)
                        ;
            }
        }
        catch (...)
        {
            std::lock_guard guard(lockFailure);
            if (!firstFailure)
                firstFailure = std::current_exception();
            firstMatchedChunk = 0; // the others stop: the search has failed
        }
    };
    if (const size_t helperCount = std::min(threadCount, chunkCount) - 1; helperCount == 0)
        readChunks();
    else
    {
        kiv::ThreadGroup<std::function<void()>> helpers(helperCount, "Grid search");
        size_t helpersStarted = 0;
        try
        {
            for (; helpersStarted != helperCount; ++helpersStarted)
                helpers.run(readChunks);
        }
        catch (const std::system_error&) // no more threads: the calling thread reads what they would have
        {
        }
        readChunks();
        if (helpersStarted != 0) // a task still queued then goes to a helper that has started
            helpers.wait();
    }
    if (firstFailure)
        std::rethrow_exception(firstFailure);
    if (firstMatchedChunk == chunkCount)
        return std::nullopt;
    return matches[firstMatchedChunk];
}
}

int64_t searchGridData(const kiv::GridData& data, const std::vector<kiv::ColumnType>& columns, const std::wstring& searchText, bool forward,
                       size_t rowFirst, size_t rowEnd, SearchCase searchCase)
{
    std::wstring needle = searchText;
    normalizeForSearch(needle, searchCase);

    std::vector<kiv::ColumnType> readColumns;
    for (const kiv::ColumnType colType : columns)
        if (const std::optional<kiv::GridData::ColumnTextForms> forms = data.getColumnTextForms(colType);
            !forms || mayShow(*forms, needle, searchCase))
            readColumns.push_back(colType);
    if (readColumns.empty() || rowFirst >= rowEnd)
        return -1;

    // Rows are counted in search order from here on.
    const auto rowAt = [&](size_t index) { return forward ? rowFirst + index : rowEnd - 1 - index; };
    const auto found = [&](size_t index) { return static_cast<int64_t>(rowAt(index)); };
    const size_t rowCount = rowEnd - rowFirst;
    // The first chunk alone first: a match near the start, the common case, costs no thread.
    const size_t firstChunkEnd = std::min(rowCount, impl::searchChunkRows);
    if (const std::optional<size_t> index = searchRowRange(data, readColumns, needle, searchCase, rowAt, 0, firstChunkEnd, [] { return false; }))
        return found(*index);
    if (firstChunkEnd == rowCount)
        return -1;

    const bool parallel =
        std::all_of(readColumns.begin(), readColumns.end(), [&](kiv::ColumnType colType) { return data.allowsParallelReads(colType); });
    const size_t threadCount = parallel ? std::max(1u, std::thread::hardware_concurrency()) : 1;
    const std::optional<size_t> index =
        threadCount > 1 ? searchChunksInParallel(data, readColumns, needle, searchCase, rowAt, firstChunkEnd, rowCount, threadCount)
                        : searchRowRange(data, readColumns, needle, searchCase, rowAt, firstChunkEnd, rowCount, [] { return false; });
    return index ? found(*index) : -1;
}

int64_t searchGridText(const kiv::Grid& grid, const std::wstring& searchText, bool forward, size_t rowFirst, size_t rowEnd,
                       SearchCase searchCase)
{
    const std::shared_ptr<kiv::GridData>& data = grid.getDataSource();
    if (!data)
        return -1;
    std::vector<kiv::ColumnType> columns;
    for (const kiv::ColumnAttribute& attribute : grid.getColumnConfig())
        if (attribute.visible)
            columns.push_back(attribute.type);
    return searchGridData(*data, columns, searchText, forward, rowFirst, rowEnd, searchCase);
}
}
