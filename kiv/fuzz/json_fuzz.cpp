// The JSON parser on arbitrary bytes: it either throws JsonParsingError or returns a value, and the
// compact and the indented text of that value both parse back to the same value.
#include "kiv/json.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    try
    {
        const kiv::JsonValue value = kiv::parseJson(input);
        const std::string compact = kiv::serializeJson(value, "", "");
        if (kiv::serializeJson(kiv::parseJson(compact), "", "") != compact)
            std::abort();
        if (kiv::serializeJson(kiv::parseJson(kiv::serializeJson(value, "\r\n", "\t")), "", "") != compact)
            std::abort();
    }
    catch (const kiv::JsonParsingError&)
    {
    }
    return 0;
}
