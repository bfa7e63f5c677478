#include "ui/view/file_list_export.h"

#include "base/column_types.h"
#include "kiv/extra_log.h"
#include "kiv/file_error.h"
#include "kiv/file_io.h"
#include "kiv/file_move.h"
#include "kiv/file_remove.h"
#include "kiv/utf.h"

#include <clocale>
#include <iterator>
#include <optional>

namespace mrq
{
namespace
{
constexpr std::string_view LINE_END = "\r\n";
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

bool startsLikeFormula(std::wstring_view text)
{
    return !text.empty() && std::wstring_view(L"=+-@\t").find(text.front()) != std::wstring_view::npos;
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
// Appends the text as UTF-8: ASCII as it is, everything else through the decoder.
void appendUtf8(std::string& out, std::wstring_view text)
{
    size_t ascii = 0;
    while (ascii < text.size() && static_cast<uint32_t>(text[ascii]) < 0x80)
        ++ascii;
    const size_t start = out.size();
    out.resize(start + ascii);
    for (size_t i = 0; i < ascii; ++i)
        out[start + i] = static_cast<char>(text[i]);
    if (ascii < text.size())
    {
        auto decoder = kiv::impl::makeDecoder(text.substr(ascii));
        while (const std::optional<kiv::CodePoint> cp = decoder.getNext())
            kiv::codePointToUtf8(*cp, out);
    }
}

// The characters that make a cell quoted are all ASCII, so the wide text tells as well as its UTF-8.
void appendCsvValue(std::string& out, char separator, std::wstring_view text, CsvCellKind kind)
{
    const wchar_t quoted[] = {static_cast<wchar_t>(static_cast<unsigned char>(separator)), L'"', L'\r', L'\n'};
    const bool needsQuotes = text.find_first_of(std::wstring_view(quoted, std::size(quoted))) != std::wstring_view::npos;
    if (needsQuotes)
        out += '"';
    if (kind == CsvCellKind::nameOrPath && startsLikeFormula(text))
        out += '\'';
    if (!needsQuotes)
        return appendUtf8(out, text);

    for (size_t quote; (quote = text.find(L'"')) != std::wstring_view::npos; text.remove_prefix(quote + 1))
    {
        appendUtf8(out, text.substr(0, quote));
        out += "\"\"";
    }
    appendUtf8(out, text);
    out += '"';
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

void appendCsvRow(std::string& out, char separator, const std::vector<CsvColumn>& columns, const CsvCellText& cellText)
{
    for (const CsvColumn& column : columns)
    {
        appendCsvValue(out, separator, cellText(column.grid, column.type), column.kind);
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

void writeFileList(const PathString& filePath, const std::string& head, size_t rowCount,
                   const std::function<void(size_t row, std::string& out)>& appendRow)
{
    const PathString tempPath = kiv::makeTempFilePath(filePath);
    {
        kiv::FileOutput output(tempPath); // deletes the unfinished file when it is left open
        std::string buffer = head;
        buffer.reserve(2 * kiv::FILE_IO_BLOCK_SIZE);
        for (size_t row = 0; row < rowCount; ++row)
        {
            appendRow(row, buffer);
            if (buffer.size() >= kiv::FILE_IO_BLOCK_SIZE)
            {
                output.write(buffer.data(), buffer.size());
                buffer.clear();
            }
        }
        output.write(buffer.data(), buffer.size());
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
