#include "ui/widgets/grid_search.h"

#include "kiv/unicode_compare.h"
#include "kiv/utf.h"

#include <algorithm>

namespace mrq
{
namespace
{
// Branch-free passes over the whole text, which the compiler can vectorise: the search's cost is these
// passes, the copy from the data source and one find.
bool isAscii(const std::wstring& text)
{
    uint32_t all = 0;
    for (const wchar_t ch : text)
        all |= static_cast<uint32_t>(ch);
    return all < 128;
}

void normalizeAscii(std::wstring& text, SearchCase searchCase)
{
    if (searchCase == SearchCase::ignored)
        for (wchar_t& ch : text)
        {
            const bool lower = static_cast<uint32_t>(ch - L'a') < 26;
            ch = ch == L'\\' ? L'/' : static_cast<wchar_t>(ch - (lower ? 32 : 0));
        }
    else
        for (wchar_t& ch : text)
            ch = ch == L'\\' ? L'/' : ch;
}
}

void normalizeForSearch(std::wstring& text, SearchCase searchCase)
{
    if (isAscii(text))
    {
        normalizeAscii(text, searchCase);
        return;
    }
    // Invalid code points become U+FFFD in the conversion to UTF-8, as the Unicode forms expect.
    const kiv::Utf8String utf8 = kiv::utfConvert<kiv::Utf8String>(text);
    const kiv::Utf8String key = searchCase == SearchCase::ignored ? kiv::getUpperCase(kiv::replaceInvalidCodePoints(utf8))
                                                                  : kiv::getUnicodeNormalForm(kiv::replaceInvalidCodePoints(utf8));
    text = kiv::utfConvert<std::wstring>(key);
    std::replace(text.begin(), text.end(), L'\\', L'/');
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
    if (columns.empty() || rowFirst >= rowEnd)
        return -1;

    std::wstring needle = searchText;
    normalizeForSearch(needle, searchCase);

    const auto rowMatches = [&](size_t row) {
        for (const kiv::ColumnType colType : columns)
        {
            std::wstring cell = data->getValue(row, colType);
            normalizeForSearch(cell, searchCase);
            if (cell.find(needle) != std::wstring::npos)
                return true;
        }
        return false;
    };
    if (forward)
    {
        for (size_t row = rowFirst; row < rowEnd; ++row)
            if (rowMatches(row))
                return static_cast<int64_t>(row);
    }
    else
        for (size_t row = rowEnd; row-- > rowFirst;)
            if (rowMatches(row))
                return static_cast<int64_t>(row);
    return -1;
}
}
