#include "monitor/window/about_text.h"

#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/time.h"
#include "kiv/utf.h"

namespace nwt
{
std::wstring programVersion()
{
    return kiv::utfConvert<std::wstring>(std::string(MW_VERSION));
}

std::wstring defaultWindowTitle()
{
    return L"Nightwatcher " + programVersion() + L" \u2013 " + kiv::translate(L"Automated Synchronization");
}

std::wstring aboutVersionDetails(const std::wstring& version, const std::string& buildStamp)
{
    const std::wstring wordSize = sizeof(void*) == 8 ? L"64 Bit" : L"32 Bit";
    const kiv::TimeComp built = kiv::parseTime("%b %d %Y %H:%M:%S", buildStamp);
    const std::wstring date = kiv::isValid(built) ? kiv::formatTime(L"%x", built) : L"";
    return version + L" \u2022 \u200E" + wordSize + L" \u2022 " + date;
}

std::wstring aboutMainText()
{
    return L"Nightwatcher\n\n" + kiv::replaceCopy(kiv::translate(L"Version: %x"), L"%x", aboutVersionDetails(programVersion(), MW_BUILD_STAMP));
}
}
