#include "kiv/string_tools.h"

#include <cstdarg>

namespace kiv
{
int impl::printInto(char* buffer, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    return length;
}

int impl::printInto(wchar_t* buffer, size_t size, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const int length = std::vswprintf(buffer, size, format, args);
    va_end(args);
    return length;
}

std::string rotatePrintableAscii(std::string str, int shift)
{
    constexpr int printableCount = 126 - 32 + 1;
    int s = shift % printableCount;
    if (s < 0)
        s += printableCount;

    for (char& ch : str)
    {
        const int byte = static_cast<unsigned char>(ch);
        if (32 <= byte && byte <= 126)
            ch = static_cast<char>(32 + (byte - 32 + s) % printableCount);
    }
    return str;
}
}
