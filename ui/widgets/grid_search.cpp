#include "ui/widgets/grid_search.h"

#include "kiv/plain_upper_case.h"
#include "kiv/unicode_compare.h"
#include "kiv/utf.h"

#include <algorithm>
#include <span>
#include <string_view>

namespace mrq
{
namespace
{
// The passes over ASCII work in runs of a fixed length, which the compiler vectorises: the search's cost
// is these passes, the copy from the data source and one find.
constexpr size_t RUN = 8;

// The characters before the result are ASCII; the run that starts there holds one of 128 or above.
size_t asciiPrefixLength(std::wstring_view text)
{
    size_t pos = 0;
    for (; pos + RUN <= text.size(); pos += RUN)
    {
        uint32_t all = 0;
        for (size_t i = 0; i < RUN; ++i)
            all |= static_cast<uint32_t>(text[pos + i]);
        if (all >= 128)
            return pos;
    }
    for (; pos < text.size(); ++pos)
        if (static_cast<uint32_t>(text[pos]) >= 128)
            return pos;
    return pos;
}

wchar_t foldAscii(wchar_t ch, SearchCase searchCase)
{
    const bool lower = searchCase == SearchCase::ignored && static_cast<uint32_t>(ch - L'a') < 26;
    return ch == L'\\' ? L'/' : static_cast<wchar_t>(ch - (lower ? 32 : 0));
}

void normalizeAscii(wchar_t* first, wchar_t* last, SearchCase searchCase)
{
    for (; last - first >= static_cast<ptrdiff_t>(RUN); first += RUN)
        for (size_t i = 0; i < RUN; ++i)
            first[i] = foldAscii(first[i], searchCase);
    for (; first != last; ++first)
        *first = foldAscii(*first, searchCase);
}

wchar_t foldPlain(wchar_t ch, SearchCase searchCase)
{
    if (static_cast<uint32_t>(ch) < 128)
        return foldAscii(ch, searchCase);
    return searchCase == SearchCase::ignored ? static_cast<wchar_t>(kiv::getPlainUpperCase(static_cast<kiv::CodePoint>(ch))) : ch;
}
}

void normalizeForSearch(std::wstring& text, SearchCase searchCase)
{
    const size_t asciiLength = asciiPrefixLength(text);
    // Beyond the ASCII prefix, a text in normal form C already (most names of any script) is upper-cased
    // one character at a time, in place.
    if (asciiLength != text.size() && !kiv::isPlainText(std::wstring_view(text).substr(asciiLength)))
    {
        impl::normalizeForSearchUnicode(text, searchCase);
        return;
    }
    normalizeAscii(text.data(), text.data() + asciiLength, searchCase);
    for (wchar_t& ch : std::span(text).subspan(asciiLength))
        ch = foldPlain(ch, searchCase);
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
