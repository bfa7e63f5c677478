#include "kiv/format_unit.h"

#include "kiv/globals.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <langinfo.h>
#include <locale.h>

namespace kiv
{
namespace impl
{
namespace
{
// POSIX grouping bytes: each a group size from the right; CHAR_MAX ends grouping, 0 or the end of the
// text repeats the previous size.
//   "\3"      => {3}, repeating      "\3\2" => {3, 2}, repeating      "\177" or "" => no grouping
std::vector<int> parseGrouping(const char* grouping, bool& lastRepeats)
{
    std::vector<int> sizes;
    lastRepeats = true;
    for (const char* it = grouping; *it != 0; ++it)
    {
        const int size = static_cast<signed char>(*it);
        if (size == CHAR_MAX || size < 0)
        {
            lastRepeats = false;
            break;
        }
        sizes.push_back(size);
    }
    return sizes;
}

// The separator text is in the locale's own character set, nearly always UTF-8; decoding UTF-8
// directly also serves LC_NUMERIC=fr_FR.UTF-8 with the C locale's LC_CTYPE.
std::wstring decodeLocaleText(const char* text, locale_t locale)
{
    if (isValidUtf8(text))
        return utfConvert<std::wstring>(text);

    const locale_t previous = ::uselocale(locale);
    std::mbstate_t state{};
    const char* source = text;
    std::wstring result(std::strlen(text), L'\0');
    const size_t length = std::mbsrtowcs(result.data(), &source, result.size(), &state);
    ::uselocale(previous);

    if (length == static_cast<size_t>(-1))
        return {};
    result.resize(length);
    return result;
}
}

std::unique_ptr<const IntegerFormat> readIntegerFormat(const char* localeName)
{
    const int savedErrno = errno;
    const locale_t locale = ::newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, localeName, static_cast<locale_t>(nullptr));
    errno = savedErrno;
    if (locale == static_cast<locale_t>(nullptr))
        return nullptr;

    auto format = std::make_unique<IntegerFormat>();
    bool lastRepeats = true;
    format->grouping = parseGrouping(::nl_langinfo_l(GROUPING, locale), lastRepeats);
    if (!lastRepeats && !format->grouping.empty())
        format->grouping.push_back(INT_MAX); // the rest stays in one group
    format->thousandsSeparator = decodeLocaleText(::nl_langinfo_l(THOUSEP, locale), locale);
    ::freelocale(locale);
    return format;
}

std::wstring formatInteger(int64_t number, const IntegerFormat& format)
{
    const std::wstring plain = numberTo<std::wstring>(number);
    const bool negative = number < 0;
    const std::wstring_view digits = std::wstring_view(plain).substr(negative ? 1 : 0);

    if (format.grouping.empty() || format.thousandsSeparator.empty())
        return plain;

    // Cut groups from the right, then join them left to right.
    std::vector<std::wstring_view> groups;
    size_t end = digits.size();
    for (size_t i = 0; end > 0; ++i)
    {
        const int size = format.grouping[std::min(i, format.grouping.size() - 1)];
        const size_t taken = size <= 0 ? end : std::min(end, static_cast<size_t>(size));
        groups.push_back(digits.substr(end - taken, taken));
        end -= taken;
    }

    std::wstring result = negative ? L"-" : L"";
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
    {
        if (it != groups.rbegin())
            result += format.thousandsSeparator;
        result += *it;
    }
    return result;
}
}

namespace
{
constinit Global<const impl::IntegerFormat> globalIntegerFormat;
[[maybe_unused]] const bool integerFormatExitRegistered = registerGlobalExit<globalIntegerFormat>();
constinit std::atomic<bool> integerFormatFailed{false};

std::shared_ptr<const impl::IntegerFormat> getIntegerFormat()
{
    if (integerFormatFailed.load())
        return nullptr;
    return globalIntegerFormat.getOrCreate([]
    {
        // A locale named by the environment but not installed falls back to plain digits, as the C
        // library does for setlocale.
        std::unique_ptr<const impl::IntegerFormat> format = impl::readIntegerFormat("");
        if (!format)
            format = impl::readIntegerFormat("C");
        if (!format)
            integerFormatFailed = true;
        return format;
    });
}
}

std::wstring formatNumber(int64_t number)
{
    if (const std::shared_ptr<const impl::IntegerFormat> format = getIntegerFormat())
        return impl::formatInteger(number, *format);
    return numberTo<std::wstring>(number) + L" (Error)";
}
}
