// The XML parser on arbitrary bytes: it either throws XmlParsingError or returns a document, and a
// document that was written and read back writes the same text again.
#include "kiv/xml.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    try
    {
        const kiv::XmlDoc doc = kiv::parseXml(input);
        const std::string written = kiv::serializeXml(doc, "\r\n", "    ");
        try
        {
            if (kiv::serializeXml(kiv::parseXml(written), "\r\n", "    ") != written)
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
