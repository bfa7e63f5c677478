#include "base/db/tests/db_testutil.h"

#include <stdexcept>

namespace mrq::test
{
std::string fromHex(std::string_view hex)
{
    std::string bytes;
    int high = -1;
    for (const char c : hex)
    {
        if (c == ' ' || c == '\n')
            continue;
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0)
            throw std::invalid_argument("not a hexadecimal digit");
        if (high < 0)
            high = digit;
        else
        {
            bytes += static_cast<char>(high * 16 + digit);
            high = -1;
        }
    }
    if (high >= 0)
        throw std::invalid_argument("odd number of hexadecimal digits");
    return bytes;
}

std::string toHex(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes)
    {
        if (!hex.empty())
            hex += ' ';
        hex += digits[static_cast<unsigned char>(c) >> 4];
        hex += digits[static_cast<unsigned char>(c) & 15];
    }
    return hex;
}

InSyncFile syncFile(int64_t modTimeLeft, int64_t modTimeRight, uint64_t fileSize, uint64_t printLeft, uint64_t printRight,
                    CompareVariant cmpVar)
{
    return {modTimeLeft, printLeft, modTimeRight, printRight, cmpVar, fileSize};
}

}

// Equality of state trees, for the tests (found by argument lookup).
namespace mrq
{
bool operator==(const InSyncFile& lhs, const InSyncFile& rhs)
{
    return lhs.modTimeLeft == rhs.modTimeLeft && lhs.filePrintLeft == rhs.filePrintLeft && lhs.modTimeRight == rhs.modTimeRight &&
           lhs.filePrintRight == rhs.filePrintRight && lhs.cmpVar == rhs.cmpVar && lhs.fileSize == rhs.fileSize;
}

bool operator==(const InSyncSymlink& lhs, const InSyncSymlink& rhs)
{
    return lhs.modTimeLeft == rhs.modTimeLeft && lhs.modTimeRight == rhs.modTimeRight && lhs.cmpVar == rhs.cmpVar;
}

bool operator==(const InSyncFolder& lhs, const InSyncFolder& rhs)
{
    return lhs.files == rhs.files && lhs.symlinks == rhs.symlinks && lhs.folders == rhs.folders;
}
}
