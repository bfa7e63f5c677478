// The web codecs on arbitrary bytes. Decoding never fails; urlDecode undoes urlEncode and
// percentEncodePath; both encoders put out only their safe characters and escapes; a form body built
// from the input (split at NUL into names and values) decodes to the same pairs, and a decoded
// arbitrary body encodes and decodes to itself. The e-mail check takes any text, and HTML escaping leaves
// no bare special character and reads back to the input.
#include "kiv/url_encoding.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace
{
bool isHexDigit(char c) { return ('0' <= c && c <= '9') || ('A' <= c && c <= 'F'); }

// Every byte is one of `plain`, or starts a %XX escape with upper-case digits.
bool onlyPlainOrEscaped(std::string_view text, bool (*plain)(char))
{
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '%')
        {
            if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2]))
                return false;
            i += 2;
        }
        else if (!plain(text[i]))
            return false;
    return true;
}

bool isAlnum(char c) { return ('0' <= c && c <= '9') || ('A' <= c && c <= 'Z') || ('a' <= c && c <= 'z'); }

std::string htmlUnescape(std::string_view text)
{
    static constexpr std::pair<std::string_view, char> entities[] = {{"&quot;", '"'}, {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}};
    std::string out;
    for (size_t i = 0; i < text.size();)
    {
        if (text[i] == '&')
        {
            bool known = false;
            for (const auto& [entity, c] : entities)
                if (text.substr(i).starts_with(entity))
                {
                    out += c;
                    i += entity.size();
                    known = true;
                    break;
                }
            if (!known)
                std::abort(); // a bare '&' left by the escaping
            continue;
        }
        if (text[i] == '"' || text[i] == '<' || text[i] == '>')
            std::abort();
        out += text[i++];
    }
    return out;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const std::string encoded = kiv::urlEncode(input);
    if (!onlyPlainOrEscaped(encoded, [](char c) { return isAlnum(c) || c == '-' || c == '.' || c == '_' || c == '+'; }))
        std::abort();
    if (kiv::urlDecode(encoded) != input)
        std::abort();

    const std::string pathEncoded = kiv::percentEncodePath(input);
    if (!onlyPlainOrEscaped(pathEncoded, [](char c) { return isAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/'; }))
        std::abort();
    if (kiv::urlDecode(pathEncoded) != input)
        std::abort();

    const std::string decoded = kiv::urlDecode(input);
    if (kiv::urlDecode(kiv::urlEncode(decoded)) != decoded)
        std::abort();

    kiv::FormParams params;
    {
        std::string_view rest = input;
        for (bool more = !rest.empty(); more;)
        {
            const size_t nameEnd = rest.find('\0');
            const std::string_view name = rest.substr(0, nameEnd);
            std::string_view value;
            more = false;
            if (nameEnd != std::string_view::npos)
            {
                rest = rest.substr(nameEnd + 1);
                const size_t valueEnd = rest.find('\0');
                value = rest.substr(0, valueEnd);
                more = valueEnd != std::string_view::npos;
                rest = more ? rest.substr(valueEnd + 1) : std::string_view{};
            }
            params.emplace_back(name, value);
        }
    }
    if (kiv::xWwwFormUrlDecode(kiv::xWwwFormUrlEncode(params)) != params)
        std::abort();
    const kiv::FormParams decodedParams = kiv::xWwwFormUrlDecode(input);
    if (kiv::xWwwFormUrlDecode(kiv::xWwwFormUrlEncode(decodedParams)) != decodedParams)
        std::abort();

    (void)kiv::isValidEmail(input);

    if (htmlUnescape(kiv::htmlSpecialChars(input)) != input)
        std::abort();
    return 0;
}
