/*
 * Escapes byte strings for URLs, form bodies and HTML, undoes the URL forms, and checks the form
 * of mail addresses. The form codec writes a space as '+' and handles names and values one by one,
 * so a '&' or '=' inside them never mixes with those that join the pairs. The path codec gives '+'
 * no such meaning. Both decoders read a complete escape alike but differ on a broken one: the form
 * decoder keeps it, the path decoder gives up on the whole text.
 */
#include "kiv/url_encoding.h"

#include <algorithm>

#include "kiv/path_string.h"
#include "kiv/string_tools.h"

namespace kiv
{
namespace
{
// Unlike std::isalnum this does not depend on the locale: a byte from 0x80 up is never
// alphanumeric, so both encoders escape it.
bool isAsciiAlnum(unsigned char c)
{
    return ('0' <= c && c <= '9') || ('A' <= c && c <= 'Z') || ('a' <= c && c <= 'z');
}

void appendPercentEscape(std::string& out, unsigned char c)
{
    out += '%';
    appendHexByte(out, c);
}

// Drops a leading "(...)" and a trailing "(...)" comment, as mail addresses may carry them.
std::string_view stripComments(std::string_view part)
{
    if (!part.empty() && part.front() == '(')
    {
        const size_t close = part.find(')');
        // An unclosed comment leaves nothing, which isValidEmail rejects as an empty part:
        // "(x)joe" gives "joe", "(joe" gives "".
        part = close == std::string_view::npos ? std::string_view{} : part.substr(close + 1);
    }
    // Tested again because the step above may have used up the text, and back() needs at least one
    // character.
    if (!part.empty() && part.back() == ')')
    {
        const size_t open = part.rfind('(');
        part = open == std::string_view::npos ? std::string_view{} : part.substr(0, open);
    }
    return part;
}

// Needs a non-empty text, as front() and back() are undefined otherwise; isValidEmail checks that
// first.
bool isValidLocalPart(std::string_view local)
{
    if ((local.front() == '"' && local.back() == '"') || local.find('\\') != std::string_view::npos)
        return true; // quoted or escaped forms are not examined further

    constexpr std::string_view specials = "!#$%&'*+-/=?^_`{|}~";
    bool valid = true;
    split(local, '.', [&](std::string_view atom) {
        if (atom.empty())
            valid = false;
        for (const char c : atom)
            if (!isAsciiAlnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80 &&
                specials.find(c) == std::string_view::npos)
                valid = false;
    });
    return valid;
}

// Needs a non-empty text too. A name without a dot, such as "localhost", fails, while an address
// in brackets passes unexamined.
bool isValidDomain(std::string_view domain)
{
    if (domain.front() == '[' && domain.back() == ']')
        return true; // address literal
    if (domain.find('.') == std::string_view::npos)
        return false;

    bool valid = true;
    split(domain, '.', [&](std::string_view label) {
        if (label.empty() || label.size() > 63)
            valid = false;
        for (const char c : label)
            if (!isAsciiAlnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80 && c != '-')
                valid = false;
    });
    return valid;
}
}

std::string urlEncode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char ch : text)
    {
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ')
            out += '+';
        else if (isAsciiAlnum(c) || c == '-' || c == '.' || c == '_')
            out += ch;
        else
            appendPercentEscape(out, c);
    }
    return out;
}

std::optional<std::string> percentDecodePath(std::string_view path)
{
    std::string out;
    out.reserve(path.size());
    for (size_t i = 0; i < path.size(); ++i)
        if (path[i] != '%')
            out += path[i];
        else if (i + 2 < path.size() && hexDigitValue(path[i + 1]) >= 0 && hexDigitValue(path[i + 2]) >= 0)
        {
            // "%7E" gives 7 * 16 + 14 = 126, '~'. Both digits are then skipped, so a decoded '%'
            // never starts another escape: "%2541" gives "%41".
            out += static_cast<char>(hexDigitValue(path[i + 1]) * 16 + hexDigitValue(path[i + 2]));
            i += 2;
        }
        else
            return std::nullopt;
    return out;
}

bool hasUriScheme(std::string_view text)
{
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || isDigit(text[0]) || text[0] == '+' || text[0] == '-' || text[0] == '.')
        return false;
    // Only the part before the first colon is tested, so the '/' in "/tmp/a:b" rules it out, while
    // anything may follow the colon.
    return std::all_of(text.begin(), text.begin() + colon, isUriSchemeChar);
}

bool isUriSchemeChar(char c) { return isAsciiAlnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'; }

std::string percentEncodePath(std::string_view path)
{
    std::string encoded;
    encoded.reserve(path.size());
    for (const char ch : path)
    {
        // Unlike in urlEncode, '~' and the separator stay, and a space becomes %20.
        const auto c = static_cast<unsigned char>(ch);
        if (isAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || ch == FILE_NAME_SEPARATOR)
            encoded += ch;
        else
            appendPercentEscape(encoded, c);
    }
    return encoded;
}

std::string urlDecode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '+')
            out += ' ';
        else if (c == '%' && i + 2 < text.size() && hexDigitValue(text[i + 1]) >= 0 &&
                 hexDigitValue(text[i + 2]) >= 0)
        {
            out += static_cast<char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2]));
            i += 2;
        }
        else
            out += c;
    }
    return out;
}

std::string xWwwFormUrlEncode(const FormParams& params)
{
    std::string out;
    for (const auto& [name, value] : params)
    {
        out += urlEncode(name);
        out += '=';
        out += urlEncode(value);
        out += '&';
    }
    // Every pair ends in '&', so the last one is surplus; without pairs there is nothing to
    // remove.
    if (!out.empty())
        out.pop_back();
    return out;
}

FormParams xWwwFormUrlDecode(std::string_view text)
{
    FormParams params;
    split(text, '&', [&](std::string_view segment) {
        if (segment.empty())
            return;
        // Splitting comes before decoding, so escaped delimiters stay data: "q=a%26b" gives ("q",
        // "a&b").
        const size_t eq = segment.find('=');
        if (eq == std::string_view::npos)
            params.emplace_back(urlDecode(segment), std::string());
        else
            params.emplace_back(urlDecode(segment.substr(0, eq)), urlDecode(segment.substr(eq + 1)));
    });
    return params;
}

bool isValidEmail(std::string_view address)
{
    // The last '@' separates the parts, as a quoted local part may hold one itself:
    // "a@b"@example.org has the domain example.org.
    const size_t at = address.rfind('@');
    if (at == std::string_view::npos)
        return false;

    const std::string_view local = stripComments(address.substr(0, at));
    const std::string_view domain = stripComments(address.substr(at + 1));

    // The limits count bytes, without the comments.
    if (local.empty() || local.size() > 64 || domain.empty() || domain.size() > 253)
        return false;
    return isValidLocalPart(local) && isValidDomain(domain);
}

std::string htmlSpecialChars(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // One pass over the input, so the '&' of an inserted entity is not escaped again.
    for (const char c : text)
        switch (c)
        {
            case '"': out += "&quot;"; break;
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    return out;
}
}
