/*
 * Reads a boolean: trims the text, then compares case-sensitively and assigns only on a match.
 */
#include "kiv/xml_convert.h"

bool kiv::readText(const std::string& text, bool& value)
{
    const std::string_view trimmed = trimCopy(std::string_view(text));
    if (trimmed == "true")
        value = true;
    else if (trimmed == "false")
        value = false;
    else
        return false;
    return true;
}
