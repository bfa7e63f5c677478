// Row and column of a byte position in a text, for the syntax errors of the XML and JSON parsers. Both
// count from 0; every line end counts once, whether CR LF, LF or CR: the row is the larger of the
// numbers of CR and LF bytes before the position, the column the bytes since the last of them.
//
//   "\r\n\r\n@" at 4 => row 2, col 0        "\n\r@" at 2 => row 1, col 0        "ab" at 1 => row 0, col 1
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace kiv
{
struct TextPosition
{
    uint64_t row = 0;
    uint64_t col = 0;
};

inline TextPosition getTextPosition(std::string_view text, size_t pos)
{
    const std::string_view before = text.substr(0, std::min(pos, text.size()));
    const auto crs = static_cast<uint64_t>(std::count(before.begin(), before.end(), '\r'));
    const auto lfs = static_cast<uint64_t>(std::count(before.begin(), before.end(), '\n'));
    const size_t lineEnd = before.find_last_of("\r\n");
    return {std::max(crs, lfs), lineEnd == std::string_view::npos ? before.size() : before.size() - lineEnd - 1};
}
}
