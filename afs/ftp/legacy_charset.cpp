#include "afs/ftp/legacy_charset.h"

#include "kiv/protected.h"
#include "kiv/sys_error.h"
#include "kiv/utf.h"

#include <cerrno>

#include <iconv.h>

namespace mrq
{
namespace
{
kiv::Protected<std::string>& legacyCharset()
{
    static kiv::Protected<std::string> charset(std::string("WINDOWS-1252"));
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
            throw kiv::SysError(kiv::formatSystemErrorText(functionText, L"", L"Conversion failed."));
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
    std::string input = kiv::utfConvert<std::string>(text);
    const std::string charset = getLegacyCharset();
    const std::string functionText = "iconv(" + input + ", UTF-8 -> " + charset + ")";
    return convertCharset(std::move(input), "UTF-8", charset.c_str(), functionText);
}

std::string ansiToUtf8(std::string_view bytes)
{
    if (bytes.empty())
        return {};
    const std::string charset = getLegacyCharset();
    const std::string functionText = "iconv(" + kiv::utfConvert<std::string>(kiv::utfConvert<std::wstring>(bytes)) + ", " + charset + " -> UTF-8)";
    return convertCharset(std::string(bytes), charset.c_str(), "UTF-8", functionText);
}
}
