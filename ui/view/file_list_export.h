// The file list as a CSV file for a spreadsheet: the separator that the user's number format leaves
// free, the cells, the head (byte order mark, folder pairs, column labels), the rows, the file's name,
// and writing it through a temporary sibling. All text is UTF-8 and every line ends in CR LF.
// writeFileList raises FileError; nothing else fails.
//
//   decimal point ","  => separator ';'          decimal point "." => separator ','
//   formatCsvValue(',', L"1,024 bytes")           => "\"1,024 bytes\""
//   formatCsvValue(',', L"say \"hi\"")            => "\"say \"\"hi\"\"\""      (a quote, CR or LF: quoted too)
//   formatCsvValue(',', L"=SUM(A1)", nameOrPath)  => "'=SUM(A1)"            (no formula from a file name)
//   getExportFileName({L"A", L"B"}, "3f0c")       => "A + B~3f0c.csv"
#pragma once

#include "kiv/function_ref.h"
#include "kiv/path_string.h"
#include "kiv/window_layout.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace mrq
{
using kiv::PathString;

char getCsvSeparator(std::string_view decimalPoint);
// By the decimal point of the C library's current numeric locale (LC_NUMERIC).
char getCsvSeparatorOfLocale();

enum class CsvCellKind
{
    plain,
    // Texts that come from the file system (names, paths, extensions): one that starts with = + - @
    // or a tab gets a leading "'", so that a spreadsheet shows it and never evaluates it.
    nameOrPath,
};

// Enclosed in double quotes, inner ones doubled, when it holds the separator, a double quote, CR or LF.
std::string formatCsvValue(char separator, std::wstring_view text, CsvCellKind kind = CsvCellKind::plain);

// The columns that are exported of a side grid (the visible ones) or of the centre grid (the visible
// ones but the check box), in their order.
std::vector<int32_t> getExportedColumns(const std::vector<kiv::ColumnAttribute>& columns, bool centerGrid);

enum class CsvGrid
{
    left,
    center,
    right,
};

struct CsvColumn
{
    CsvGrid grid = CsvGrid::left;
    int32_t type = 0;
    std::wstring label;
    CsvCellKind kind = CsvCellKind::plain;
};

struct FolderPairDisplayPaths
{
    std::wstring left;
    std::wstring right;
};

// Byte order mark, the title, one line per folder pair, an empty line and the labels: each followed
// by the separator but the right grid's last one.
std::string getCsvHead(char separator, const std::wstring& title, const std::vector<FolderPairDisplayPaths>& folderPairs,
                       const std::vector<CsvColumn>& columns);

// The text that a grid shows in a cell: as it shows it, or as the UTF-8 bytes that it converts to
// the text it shows (read as kiv::utfConvert<std::wstring> reads them, a broken sequence as U+FFFD).
// The bytes of the common plain cell are copied as they are.
using CsvCellValue = std::variant<std::wstring, std::string_view>;

// The text that a grid shows in a cell of the row being written; empty where the side has no item.
// A std::string_view given stays valid until the next call.
using CsvCellText = kiv::FunctionRef<CsvCellValue(CsvGrid grid, int32_t columnType)>;

// One row: every cell followed by the separator, then CR LF.
void appendCsvRow(std::string& out, char separator, const std::vector<CsvColumn>& columns, CsvCellText cellText);

// The job names joined by " + " ("Mirrorwright" without any), "~", the tag and ".csv".
PathString getExportFileName(const std::vector<std::wstring>& jobNames, std::string_view tag);

// Appends the bytes of one row.
using CsvRowBytes = kiv::FunctionRef<void(size_t row, std::string& out)>;

// Writes the head and the rows into "<filePath>.xxxx.tmp" in large blocks, each written on a second
// thread while the caller builds the next one, then renames it over filePath. On any failure nothing is left of the temporary file; a file
// of that name that existed before is replaced only by a complete one.
void writeFileList(const PathString& filePath, const std::string& head, size_t rowCount, CsvRowBytes appendRow); // throw FileError
}
