#include "ui/view/file_list_export.h"

#include "base/column_types.h"
#include "kiv/extra_log.h"
#include "kiv/file_error.h"
#include "kiv/file_io.h"
#include "kiv/file_move.h"
#include "kiv/file_remove.h"
#include "kiv/thread.h"
#include "kiv/utf.h"

#include <clocale>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace mrq
{
namespace
{
constexpr std::string_view LINE_END = "\r\n";
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// By the first unit of the text, a wide one or a UTF-8 byte: all that count are ASCII.
bool isFormulaStart(uint32_t first)
{
    switch (first)
    {
        case L'=':
        case L'+':
        case L'-':
        case L'@':
        case L'\t':
            return true;
        default:
            return false;
    }
}
}

char getCsvSeparator(std::string_view decimalPoint)
{
    return decimalPoint == "," ? ';' : ',';
}

char getCsvSeparatorOfLocale()
{
    const std::lconv* conventions = std::localeconv();
    return getCsvSeparator(conventions && conventions->decimal_point ? conventions->decimal_point : ".");
}

namespace
{
// A cell's UTF-8 size and what quoting it needs, from one pass without a branch per character.
struct CellShape
{
    size_t utf8Bytes = 0;
    size_t innerQuotes = 0;
    bool needsQuotes = false;
};

CellShape getCellShape(char separator, std::wstring_view text)
{
    const auto sep = static_cast<uint32_t>(static_cast<unsigned char>(separator));
    size_t bytes = 0;
    size_t quotes = 0;
    uint32_t quoteTriggers = 0;
    for (const wchar_t ch : text)
    {
        const auto c = static_cast<uint32_t>(ch);
        // U+FFFD, written for a surrogate or a unit above U+10FFFF, takes three bytes like U+0800..U+FFFF
        bytes += 1 + (c >= 0x80) + (c >= 0x800) + (c >= 0x10000 && c <= kiv::MAX_CODE_POINT);
        quotes += c == '"';
        quoteTriggers |= (c == sep) | (c == '\r') | (c == '\n');
    }
    return {bytes, quotes, quoteTriggers != 0 || quotes != 0};
}

// Lets kiv::codePointToUtf8 write straight into memory that is already sized.
struct BytePointer
{
    using value_type = char;
    char* it;
    void push_back(char byte) { *it++ = byte; }
};

// The UTF-8 of the text at `it`, inner double quotes doubled when asked; returns the end.
char* writeUtf8(char* it, std::wstring_view text, bool doubleQuotes)
{
    BytePointer out{it};
    for (const wchar_t ch : text)
    {
        const auto c = static_cast<uint32_t>(ch);
        if (c >= 0x80)
            kiv::codePointToUtf8(c, out);
        else
        {
            out.push_back(static_cast<char>(c));
            if (doubleQuotes && c == '"')
                out.push_back('"');
        }
    }
    return out.it;
}

// Printable ASCII other than the separator and the double quote: its own UTF-8, and never a reason to quote.
bool isPlain(uint32_t c, uint32_t separator)
{
    return c - 0x20 < 0x60 && c != '"' && c != separator;
}

#ifdef __SSE2__
// Sixteen or four units at a time: saturating packs keep every unit that is not ASCII outside
// 0x20..0x7F (a unit above 0xFF becomes 0xFF, a negative one 0), so one test of the bytes tells all.
// The mask has a bit per byte that is not plain.
int getOddBytes(__m128i bytes, __m128i separator)
{
    // signed: 0x80..0xFF compare below 0x20 too
    const __m128i odd = _mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)),
                                     _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, separator)));
    return _mm_movemask_epi8(odd);
}

bool narrowBlock16(char* out, const wchar_t* text, __m128i separator)
{
    const auto* units = reinterpret_cast<const __m128i*>(text);
    const __m128i low = _mm_packs_epi32(_mm_loadu_si128(units), _mm_loadu_si128(units + 1));
    const __m128i high = _mm_packs_epi32(_mm_loadu_si128(units + 2), _mm_loadu_si128(units + 3));
    const __m128i bytes = _mm_packus_epi16(low, high);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
    return getOddBytes(bytes, separator) == 0;
}

bool narrowBlock4(char* out, const wchar_t* text, __m128i separator)
{
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    const __m128i words = _mm_packs_epi32(units, units);
    const __m128i bytes = _mm_packus_epi16(words, words);
    const int32_t four = _mm_cvtsi128_si32(bytes);
    std::memcpy(out, &four, sizeof(four));
    return (getOddBytes(bytes, separator) & 0xF) == 0;
}

// Whole blocks, then one last block that overlaps the one before it and writes the same bytes again.
template <size_t blockSize, bool (*narrowBlock)(char*, const wchar_t*, __m128i)>
bool narrowInBlocks(char* out, std::wstring_view text, char separator)
{
    const __m128i sep = _mm_set1_epi8(separator);
    bool plain = true;
    size_t i = 0;
    for (; i + blockSize <= text.size(); i += blockSize)
        plain &= narrowBlock(out + i, text.data() + i, sep);
    if (i < text.size())
        plain &= narrowBlock(out + text.size() - blockSize, text.data() + text.size() - blockSize, sep);
    return plain;
}
#endif

// The common cell, all of it plain units, is written as its narrowed text: narrows the text to `out`
// (text.size() bytes) and tells whether every unit was plain; when not, the bytes written are of no use.
bool narrowIfPlain(char* out, std::wstring_view text, char separator)
{
#ifdef __SSE2__
    if (text.size() >= 16)
        return narrowInBlocks<16, narrowBlock16>(out, text, separator);
    if (text.size() >= 4)
        return narrowInBlocks<4, narrowBlock4>(out, text, separator);
#endif
    const auto sep = static_cast<uint32_t>(static_cast<unsigned char>(separator));
    bool plain = true;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const auto c = static_cast<uint32_t>(text[i]);
        out[i] = static_cast<char>(c);
        plain &= isPlain(c, sep);
    }
    return plain;
}

// The UTF-8 form of narrowIfPlain: copies the bytes to `out` (bytes.size()) and tells whether every
// one is plain, and so already the cell.
bool copyIfPlain(char* out, std::string_view bytes, char separator)
{
    if (bytes.empty()) // an empty cell's view may hold no address at all
        return true;
    std::memcpy(out, bytes.data(), bytes.size());
#ifdef __SSE2__
    if (bytes.size() >= 16)
    {
        const __m128i sep = _mm_set1_epi8(separator);
        const auto oddBytesAt = [&](size_t i) { return getOddBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i)), sep); };
        int odd = 0;
        size_t i = 0;
        for (; i + 16 <= bytes.size(); i += 16)
            odd |= oddBytesAt(i);
        if (i < bytes.size())
            odd |= oddBytesAt(bytes.size() - 16);
        return odd == 0;
    }
#endif
    const auto sep = static_cast<uint32_t>(static_cast<unsigned char>(separator));
    bool plain = true;
    for (const char byte : bytes)
        plain &= isPlain(static_cast<unsigned char>(byte), sep); // a byte of a longer sequence is no plain one
    return plain;
}

// The characters that make a cell quoted are all ASCII, so the wide text tells as well as its UTF-8.
void appendCsvValue(std::string& out, char separator, std::wstring_view text, CsvCellKind kind)
{
    const bool formulaGuard = kind == CsvCellKind::nameOrPath && !text.empty() && isFormulaStart(static_cast<uint32_t>(text.front()));
    const size_t start = out.size();
    out.resize(start + text.size());
    if (!formulaGuard && narrowIfPlain(out.data() + start, text, separator))
        return;

    const CellShape shape = getCellShape(separator, text);
    out.resize(start + shape.utf8Bytes + formulaGuard + (shape.needsQuotes ? 2 + shape.innerQuotes : 0));
    char* it = out.data() + start;
    if (shape.needsQuotes)
        *it++ = '"';
    if (formulaGuard)
        *it++ = '\'';
    it = writeUtf8(it, text, shape.needsQuotes);
    if (shape.needsQuotes)
        *it = '"';
}

// Plain bytes are their own cell; any other text takes the wide path, which reads it as the grid does.
void appendCsvValue(std::string& out, char separator, std::string_view utf8, CsvCellKind kind)
{
    const size_t start = out.size();
    out.resize(start + utf8.size());
    const bool formulaGuard = kind == CsvCellKind::nameOrPath && !utf8.empty() && isFormulaStart(static_cast<unsigned char>(utf8.front()));
    if (!formulaGuard && copyIfPlain(out.data() + start, utf8, separator))
        return;
    out.resize(start);
    appendCsvValue(out, separator, kiv::utfConvert<std::wstring>(utf8), kind);
}
}

std::string formatCsvValue(char separator, std::wstring_view text, CsvCellKind kind)
{
    std::string cell;
    appendCsvValue(cell, separator, text, kind);
    return cell;
}

std::vector<int32_t> getExportedColumns(const std::vector<kiv::ColumnAttribute>& columns, bool centerGrid)
{
    constexpr int32_t checkBoxColumn = static_cast<int32_t>(ColumnTypeCenter::checkbox);
    std::vector<int32_t> types;
    for (const kiv::ColumnAttribute& column : columns)
        if (column.visible && !(centerGrid && static_cast<int32_t>(column.type) == checkBoxColumn))
            types.push_back(static_cast<int32_t>(column.type));
    return types;
}

std::string getCsvHead(char separator, const std::wstring& title, const std::vector<FolderPairDisplayPaths>& folderPairs,
                       const std::vector<CsvColumn>& columns)
{
    std::string head(BYTE_ORDER_MARK);
    head += formatCsvValue(separator, title);
    head += LINE_END;
    for (const FolderPairDisplayPaths& pair : folderPairs)
    {
        head += formatCsvValue(separator, pair.left, CsvCellKind::nameOrPath);
        head += separator;
        head += formatCsvValue(separator, pair.right, CsvCellKind::nameOrPath);
        head += LINE_END;
    }
    head += LINE_END;

    size_t lastRightColumn = columns.size();
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].grid == CsvGrid::right)
            lastRightColumn = i;
    for (size_t i = 0; i < columns.size(); ++i)
    {
        head += formatCsvValue(separator, columns[i].label);
        if (i != lastRightColumn)
            head += separator;
    }
    head += LINE_END;
    return head;
}

void appendCsvRow(std::string& out, char separator, const std::vector<CsvColumn>& columns, CsvCellText cellText)
{
    for (const CsvColumn& column : columns)
    {
        std::visit([&](const auto& text) { appendCsvValue(out, separator, text, column.kind); }, cellText(column.grid, column.type));
        out += separator;
    }
    out += LINE_END;
}

PathString getExportFileName(const std::vector<std::wstring>& jobNames, std::string_view tag)
{
    std::wstring baseName;
    for (const std::wstring& jobName : jobNames)
    {
        if (!baseName.empty())
            baseName += L" + ";
        baseName += jobName;
    }
    if (baseName.empty())
        baseName = L"Mirrorwright";

    const std::string name = kiv::utfConvert<std::string>(baseName) + "~" + std::string(tag) + ".csv";
    return PathString(name.c_str(), name.size());
}

namespace
{
// Large blocks: the file system takes them in few calls, and the hand-overs between the threads stay rare.
constexpr size_t WRITE_BLOCK_SIZE = 1024 * 1024;

// Writes full blocks on a second thread while the caller builds the next one, so that the file
// system's time overlaps the conversion; at most one block is in flight. A write's FileError reaches
// the caller at its next hand-over or at finish(). Destroying the writer waits for a write in flight.
class BackgroundBlockWriter
{
public:
    explicit BackgroundBlockWriter(kiv::FileOutput& output) : output_(output), thread_([this] { writeBlocks(); }) {}

    // Takes the bytes of the block; the caller gets an empty buffer (of the capacity of the one written before).
    void write(std::string& block) // throw FileError
    {
        std::unique_lock lock(mutex_);
        waitUntilIdle(lock);
        inFlight_.swap(block);
        block.clear();
        busy_ = true;
        lock.unlock();
        changed_.notify_all();
    }

    void finish() // throw FileError
    {
        std::unique_lock lock(mutex_);
        waitUntilIdle(lock);
    }

private:
    void waitUntilIdle(std::unique_lock<std::mutex>& lock)
    {
        kiv::interruptibleWait(changed_, lock, [this] { return !busy_; });
        if (error_)
            std::rethrow_exception(error_);
    }

    void writeBlocks()
    {
        for (;;)
        {
            std::unique_lock lock(mutex_);
            kiv::interruptibleWait(changed_, lock, [this] { return busy_; }); // ends the thread on its stop request
            lock.unlock();

            std::exception_ptr error;
            try
            {
                output_.write(inFlight_.data(), inFlight_.size());
            }
            catch (const kiv::FileError&)
            {
                error = std::current_exception();
            }
            lock.lock();
            error_ = error;
            busy_ = false;
            lock.unlock();
            changed_.notify_all();
        }
    }

    kiv::FileOutput& output_;
    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::string inFlight_; // owned by the writing thread while busy_
    bool busy_ = false;
    std::exception_ptr error_;
    kiv::InterruptibleThread thread_; // last: stopped and joined before the rest goes
};
}

void writeFileList(const PathString& filePath, const std::string& head, size_t rowCount, CsvRowBytes appendRow)
{
    const PathString tempPath = kiv::makeTempFilePath(filePath);
    {
        kiv::FileOutput output(tempPath); // deletes the unfinished file when it is left open
        {
            BackgroundBlockWriter writer(output);
            std::string block;
            block.reserve(2 * WRITE_BLOCK_SIZE);
            block = head;
            for (size_t row = 0; row < rowCount; ++row)
            {
                appendRow(row, block);
                if (block.size() >= WRITE_BLOCK_SIZE)
                {
                    writer.write(block);
                    block.reserve(2 * WRITE_BLOCK_SIZE);
                }
            }
            if (!block.empty())
                writer.write(block);
            writer.finish();
        }
        output.close();
    }
    try
    {
        kiv::moveAndRename(tempPath, filePath, true /*replaceExisting*/);
    }
    catch (const kiv::FileError&)
    {
        try
        {
            kiv::removeFilePlain(tempPath);
        }
        catch (const kiv::FileError& e)
        {
            kiv::logExtraError(e.toString());
        }
        throw;
    }
}
}
