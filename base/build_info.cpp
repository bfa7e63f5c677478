#include "base/build_info.h"

#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"

namespace mrq
{
std::wstring getVersionText()
{
    const std::string version = MW_VERSION;
    // The build version has three numbers; the shown version is the first two.
    const size_t firstDot = version.find('.');
    const size_t secondDot = firstDot == std::string::npos ? std::string::npos : version.find('.', firstDot + 1);
    return kiv::utfConvert<std::wstring>(version.substr(0, secondDot));
}

std::string getVersionTextUtf8()
{
    return kiv::utfConvert<std::string>(getVersionText());
}

std::wstring getBuildArchitectureText()
{
    return sizeof(void*) == 8 ? L"64-bit" : L"32-bit";
}

kiv::TimeComp parseBuildTime(const std::string& stamp)
{
    return kiv::parseTime("%b %d %Y %H:%M:%S", stamp);
}

kiv::TimeComp getCompileTime()
{
    return parseBuildTime(MW_BUILD_STAMP);
}

std::wstring buildInfoLine(const std::wstring& versionText, const std::wstring& architectureText, const kiv::TimeComp& buildTime)
{
    std::wstring details = versionText + L" \u2022 \u200E" + architectureText;
    // An unreadable stamp would show as some day in year 0: better no date than a wrong one.
    if (kiv::isValid(buildTime))
        details += L" \u2022 " + kiv::formatTime(L"%x", buildTime);
    return kiv::replaceCopy(kiv::translate(L"Version: %x"), L"%x", details);
}

std::wstring buildInfoLine()
{
    return buildInfoLine(getVersionText(), getBuildArchitectureText(), getCompileTime());
}
}
