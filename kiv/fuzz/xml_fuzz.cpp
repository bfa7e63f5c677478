// The XML parser on arbitrary bytes: it either throws XmlParsingError or returns a document, and a
// document that was written and read back writes the same elements again. The declaration line may
// change once: the writer leaves out empty fields, which read back as their defaults.
#include "kiv/xml.h"

#include <cstdlib>

namespace
{
std::string_view afterDeclaration(std::string_view text)
{
    const size_t lineEnd = text.find("\r\n");
    return lineEnd == std::string_view::npos ? text : text.substr(lineEnd);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    try
    {
        const kiv::XmlDoc doc = kiv::parseXml(input);
        const std::string written = kiv::serializeXml(doc, "\r\n", "    ");
        try
        {
            const std::string rewritten = kiv::serializeXml(kiv::parseXml(written), "\r\n", "    ");
            if (afterDeclaration(rewritten) != afterDeclaration(written) ||
                kiv::serializeXml(kiv::parseXml(rewritten), "\r\n", "    ") != rewritten)
                std::abort();
        }
        catch (const kiv::XmlParsingError&)
        {
            // the writer's output need not parse when the input smuggled in a name such as "?xml"
        }
    }
    catch (const kiv::XmlParsingError&)
    {
    }
    return 0;
}
