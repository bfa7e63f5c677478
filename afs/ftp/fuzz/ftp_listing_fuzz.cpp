// FTP listing parsers on arbitrary server replies. The first byte chooses the parser (MLSD lines, a
// Unix LIST reply, a DOS LIST reply, an MDTM reply, a FEAT reply) and the name decoder (bytes as they
// are, or strict UTF-8 as a UTF-8 server session decodes them); the rest is the reply. Checked:
// - a parser fails only with kiv::SysError, never crashes or throws anything else;
// - the listings never return "." or "..";
// - every returned name is one the traversal accepts, or one that checkListedName refuses with an item
//   error, so no name from a server leaves the listed folder.
#include "afs/ftp/ftp_listing.h"
#include "afs/ftp/ftp_session.h"
#include "afs/listed_name.h"
#include "kiv/utf.h"

#include <cstdlib>
#include <string_view>

namespace
{
void checkNames(const std::vector<mrq::FtpItem>& items)
{
    for (const mrq::FtpItem& item : items)
    {
        if (item.itemName == "." || item.itemName == "..")
            std::abort();
        if (!mrq::isValidListedName(item.itemName.view()) && !mrq::checkListedName(item.itemName.view(), L"ftp://host/dir"))
            std::abort();
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t selector = data[0];
    const std::string_view reply(reinterpret_cast<const char*>(data + 1), size - 1);
    const mrq::FtpNameDecoder decode = (selector & 0x80) != 0 ? mrq::FtpNameDecoder([](std::string_view bytes)
    {
        if (!kiv::isValidUtf8(bytes))
            throw kiv::SysError(L"Invalid character encoding");
        return mrq::PathString(bytes);
    })
                                                               : mrq::FtpNameDecoder([](std::string_view bytes) { return mrq::PathString(bytes); });
    const time_t now = 1'780'000'000; // mid-2026
    try
    {
        switch ((selector & 0x7F) % 5)
        {
            case 0:
            {
                std::vector<mrq::FtpItem> items;
                for (const std::string_view line : mrq::splitLines(reply))
                    if (mrq::FtpItem item = mrq::parseMlstLine(line, decode); item.itemName != "." && item.itemName != "..")
                        items.push_back(std::move(item));
                checkNames(items);
                break;
            }
            case 1:
                checkNames(mrq::parseUnixListing(reply, now, decode));
                break;
            case 2:
                checkNames(mrq::parseDosListing(reply, now, decode));
                break;
            case 3:
                mrq::parseMdtmResponse(reply);
                break;
            case 4:
                mrq::parseFeatResponse(reply);
                break;
        }
    }
    catch (const kiv::SysError&)
    {
    }
    return 0;
}
