#include "ui/widgets/grid_search.h"

#include "kiv/plain_upper_case.h"
#include "kiv/unicode_compare.h"
#include "kiv/utf.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace mrq
{
namespace
{
// The passes over ASCII take runs of characters as one vector value (the vector extension of GCC and
// Clang), a few instructions per run: the search's cost is these passes, the copy from the data source
// and one find.
constexpr size_t RUN = 8;
constexpr size_t LANES = 4; // 16 bytes: a vector of the base instruction set
using Lanes = uint32_t __attribute__((vector_size(LANES * sizeof(uint32_t))));
static_assert(sizeof(wchar_t) == sizeof(uint32_t));

bool isAsciiRun(const wchar_t* first)
{
    std::array<uint64_t, RUN / 2> pairs;
    std::memcpy(pairs.data(), first, sizeof(pairs));
    return ((pairs[0] | pairs[1] | pairs[2] | pairs[3]) & 0xFFFF'FF80'FFFF'FF80u) == 0;
}

void normalizeAsciiRun(const wchar_t* first, wchar_t* target, SearchCase searchCase)
{
    for (size_t lane = 0; lane != RUN; lane += LANES)
    {
        Lanes lanes;
        std::memcpy(&lanes, first + lane, sizeof(lanes));
        if (searchCase == SearchCase::ignored)
            lanes -= reinterpret_cast<Lanes>(lanes - uint32_t{L'a'} < 26u) & 32u;
        const auto backslash = reinterpret_cast<Lanes>(lanes == uint32_t{L'\\'});
        lanes = (lanes & ~backslash) | (backslash & uint32_t{L'/'});
        std::memcpy(target + lane, &lanes, sizeof(lanes));
    }
}

// Texts in normal form C already (most names of any script) are upper-cased one character at a time, in
// one pass, into the first text.size() characters of a buffer that the caller keeps from text to text.
// False when the text needs the Unicode path.
bool normalizePlain(std::wstring_view text, std::wstring& target, SearchCase searchCase)
{
    if (target.size() < text.size())
        target.resize(text.size());
    kiv::PlainTextFolder folder;
    const auto fold = [&](wchar_t ch, wchar_t& folded)
    {
        const kiv::CodePoint upper = folder.next(static_cast<kiv::CodePoint>(ch));
        folded = ch == L'\\' ? L'/' : searchCase == SearchCase::ignored ? static_cast<wchar_t>(upper) : ch;
        return upper != kiv::NOT_PLAIN;
    };
    const wchar_t* it = text.data();
    const wchar_t* const end = it + text.size();
    wchar_t* out = target.data();
    for (; end - it >= static_cast<ptrdiff_t>(RUN); it += RUN, out += RUN)
        if (isAsciiRun(it))
        {
            normalizeAsciiRun(it, out, searchCase);
            folder.skippedAscii(static_cast<kiv::CodePoint>(it[RUN - 1]));
        }
        else
            for (size_t i = 0; i < RUN; ++i)
                if (!fold(it[i], out[i]))
                    return false;
    for (; it != end; ++it, ++out)
        if (!fold(*it, *out))
            return false;
    return true;
}
}

void normalizeForSearch(std::wstring& text, SearchCase searchCase)
{
    std::wstring folded;
    if (normalizePlain(text, folded, searchCase))
        text.swap(folded);
    else
        impl::normalizeForSearchUnicode(text, searchCase);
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

    std::wstring folded; // of every cell in turn, so that the search allocates nothing per cell
    const auto rowMatches = [&](size_t row) {
        for (const kiv::ColumnType colType : columns)
        {
            std::wstring cell = data->getValue(row, colType);
            if (normalizePlain(cell, folded, searchCase))
            {
                if (std::wstring_view(folded.data(), cell.size()).find(needle) != std::wstring_view::npos)
                    return true;
                continue;
            }
            impl::normalizeForSearchUnicode(cell, searchCase);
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
