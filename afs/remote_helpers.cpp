#include "afs/remote_helpers.h"

#include "kiv/protected.h"
#include "kiv/secret_store.h"
#include "kiv/serialize.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"

#include <cerrno>
#include <climits>

#include <iconv.h>

namespace kiv
{
PathString encodeBase64Utf8(const std::wstring& text)
{
    return PathString(encodeBase64(utfConvert<std::string>(text)).c_str());
}

std::wstring decodeBase64Utf8(const PathString& text)
{
    return utfConvert<std::wstring>(decodeBase64(std::string_view(text.c_str(), text.size())));
}

PathString encodeStoredPassword(const PathString& password)
{
    return PathString(encodeBase64(sealSecret(password.view())).c_str());
}

std::optional<PathString> decodeStoredPassword(const PathString& pass64)
{
    const std::string bytes = decodeBase64(pass64.view());
    if (isSealedSecret(bytes))
    {
        if (const std::optional<std::string> plain = openSecret(bytes))
            return PathString(*plain);
        return std::nullopt;
    }
    // CryptProtectData's blob: version 1, then the provider GUID df9d8cd0-1501-11d1-8c7a-00c04fc297eb.
    static constexpr std::string_view dpapiHeader("\x01\x00\x00\x00\xd0\x8c\x9d\xdf\x01\x15\xd1\x11\x8c\x7a\x00\xc0\x4f\xc2\x97\xeb", 20);
    if (bytes.starts_with(dpapiHeader))
        return std::nullopt;
    return PathString(bytes);
}

namespace
{
Protected<std::string>& legacyCharset()
{
    static Protected<std::string> charset(std::string("WINDOWS-1252"));
    return charset;
}
}

void setLegacyCharset(const std::string& charsetName)
{
    legacyCharset().access([&](std::string& charset) { charset = charsetName; });
}

std::string getLegacyCharset()
{
    return legacyCharset().access([](const std::string& charset) { return charset; });
}

namespace
{
// Strict conversion between two character sets: a character the target lacks, or a byte sequence the
// source does not define, fails with "Conversion failed." naming functionText.
std::string convertCharset(std::string input, const char* fromCharset, const char* toCharset, const std::string& functionText)
{
    // Without "//TRANSLIT" iconv refuses what the target set lacks instead of finding a look-alike.
    const iconv_t converter = ::iconv_open(toCharset, fromCharset);
    if (converter == reinterpret_cast<iconv_t>(-1))
        KIV_THROW_LAST_SYS_ERROR(functionText);
    struct CloseConverter
    {
        iconv_t converter;
        ~CloseConverter() { ::iconv_close(converter); }
    } closeConverter{converter};

    std::string output(input.size() * 4 + 16, '\0'); // no character set needs more than 4 bytes per code point
    char* in = input.data();
    size_t inLeft = input.size();
    char* out = output.data();
    size_t outLeft = output.size();
    for (;;)
    {
        if (::iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1))
        {
            // the shift sequence that returns a stateful set to its initial state
            if (::iconv(converter, nullptr, nullptr, &out, &outLeft) == static_cast<size_t>(-1))
                KIV_THROW_LAST_SYS_ERROR(functionText);
            break;
        }
        if (errno == E2BIG)
        {
            const size_t used = out - output.data();
            output.resize(output.size() * 2);
            out = output.data() + used;
            outLeft = output.size() - used;
            continue;
        }
        if (errno == EILSEQ || errno == EINVAL)
            throw SysError(formatSystemErrorText(functionText, L"", L"Conversion failed."));
        KIV_THROW_LAST_SYS_ERROR(functionText);
    }
    output.resize(out - output.data());
    return output;
}
}

std::string wideToAnsi(const std::wstring& text)
{
    if (text.empty())
        return {};
    std::string input = utfConvert<std::string>(text);
    const std::string charset = getLegacyCharset();
    const std::string functionText = "iconv(" + input + ", UTF-8 -> " + charset + ")";
    return convertCharset(std::move(input), "UTF-8", charset.c_str(), functionText);
}

std::string ansiToUtf8(std::string_view bytes)
{
    if (bytes.empty())
        return {};
    const std::string charset = getLegacyCharset();
    const std::string functionText = "iconv(" + utfConvert<std::string>(utfConvert<std::wstring>(bytes)) + ", " + charset + " -> UTF-8)";
    return convertCharset(std::string(bytes), charset.c_str(), "UTF-8", functionText);
}

std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t pos = 0; pos <= text.size(); ++pos)
        if (pos == text.size() || text[pos] == '\0' || text[pos] == '\n' || text[pos] == '\r')
        {
            if (pos > start)
                lines.push_back(text.substr(start, pos - start));
            start = pos + 1;
        }
    return lines;
}
}

namespace mrq
{
PathString decodePercentEscapes(PathString text)
{
    kiv::replace(text, "%40", '@');
    kiv::replace(text, "%3A", ':');
    kiv::replace(text, "%3a", ':');
    kiv::replace(text, "%25", '%');
    return text;
}

std::optional<ServerPort> splitServerPort(const PathString& server)
{
    std::string_view text = kiv::trimCopy(std::string_view(server.c_str(), server.size()));
    std::string_view address = text;
    int port = 0;

    if (text.starts_with('['))
    {
        const size_t closing = text.rfind(']');
        if (text.size() == 1 || closing == text.npos)
            return std::nullopt;
        address = text.substr(1, closing - 1);

        const std::string_view rest = text.substr(closing + 1);
        if (!rest.empty())
        {
            if (rest[0] != ':')
                return std::nullopt;
            const std::string_view portText = rest.substr(1);
            if (!kiv::isDigitString(portText)) // an empty port text is port 0
                return std::nullopt;
            for (const char digit : portText)
            {
                port = port * 10 + (digit - '0');
                if (port > 65535) // no port; reading on would overflow
                    return std::nullopt;
            }
        }
    }

    if (address.find(':') == address.npos)
        return std::nullopt;
    for (const char ch : address)
        if (!(kiv::isHexDigit(ch) || ch == ':'))
            return std::nullopt;

    return ServerPort{PathString(address.data(), address.size()), port};
}

PathString toServerPath(const AfsPath& afsPath)
{
    return PathString("/") + afsPath.value;
}

std::wstring getFtpDisplayPath(const PathString& server, int /*port*/, const PathString& userName, const AfsPath& afsPath)
{
    std::wstring displayPath = L"ftp://";
    if (!userName.empty())
        displayPath += kiv::utfConvert<std::wstring>(userName) + L"@";
    displayPath += kiv::utfConvert<std::wstring>(server);
    if (!afsPath.value.empty())
        displayPath += kiv::utfConvert<std::wstring>(toServerPath(afsPath));
    return displayPath;
}
}
