/*
 * Loads and saves XML documents held as whole strings. loadXml reads through readFileCheckedAsXml,
 * whose read callback inspects the opening bytes while the file is still coming in, and then hands
 * the text to parseXml; saveXml serializes first and compares before it writes.
 */
#include "kiv/xml_file.h"

#include "kiv/file_access.h"
#include "kiv/file_error.h"
#include "kiv/file_io.h"
#include "kiv/format_unit.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/unbuffered_load.h"
#include "kiv/xml.h"

#include <algorithm>

namespace
{
// Three bytes of UTF-8 byte-order mark plus the seven of "<?xml?>", the longest opening that
// startsWithXmlDeclaration has to see: 3 + 7 = 10.
constexpr size_t headerCheckLength = 10;

bool startsWithXmlDeclaration(std::string_view header)
{
    if (header.starts_with("\xEF\xBB\xBF"))
        header.remove_prefix(3);
    return header.starts_with("<?xml ") || header.starts_with("<?xml?>");
}
}

std::string kiv::readFileCheckedAsXml(const PathString& filePath)
{
    FileInput input(filePath);
    std::string header; // the first bytes, until there are enough of them to decide
    return unbufferedLoad(
        [&](void* buffer, size_t bytesToRead)
        {
            const size_t bytesRead = input.tryRead(buffer, bytesToRead);
            // One read may bring fewer than 10 bytes, so the header is collected across calls:
            // after reads of 4 and 50 bytes it takes 4, then min(50, 6) = 6. Once it holds 10,
            // this block is skipped, so the check runs once.
            if (header.size() < headerCheckLength)
            {
                header.append(static_cast<const char*>(buffer), std::min(bytesRead, headerCheckLength - header.size()));
                if (header.size() == headerCheckLength && !startsWithXmlDeclaration(header))
                    throw FileError(replaceCopy(translate(L"File %x does not contain a valid configuration."), L"%x", quotePath(filePath)));
            }
            return bytesRead;
        },
        FILE_IO_BLOCK_SIZE);
}

kiv::XmlDoc kiv::loadXml(const PathString& filePath)
{
    const std::string content = readFileCheckedAsXml(filePath);
    try
    {
        return parseXml(content);
    }
    catch (const XmlParsingError& e)
    {
        std::wstring message = translate(L"Error parsing file %x, row %y, column %z.");
        message = replaceCopy(message, L"%x", quotePath(filePath));
        message = replaceCopy(message, L"%y", formatNumber(static_cast<int64_t>(e.row + 1)));
        message = replaceCopy(message, L"%z", formatNumber(static_cast<int64_t>(e.col + 1)));
        throw FileError(message);
    }
}

void kiv::saveXml(const XmlDoc& doc, const PathString& filePath, mode_t newFileMode)
{
    const std::string text = serializeXml(doc, "\r\n", "    ");
    // Only the comparison is guarded; an error of setFileContent below reaches the caller.
    try
    {
        // the size comes first: it costs no read
        if (getFileSize(filePath) == text.size() && getFileContent(filePath, nullptr) == text)
            return;
    }
    catch (const FileError&) // a vanished, locked or unreadable file is simply written
    {
    }
    setFileContent(filePath, text, nullptr, newFileMode);
}
