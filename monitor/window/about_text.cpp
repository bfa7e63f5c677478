#include "monitor/window/about_text.h"

#include "base/build_info.h"
#include "kiv/i18n.h"

namespace nwt
{
std::wstring defaultWindowTitle()
{
    return L"Nightwatcher " + mrq::getVersionText() + L" \u2013 " + kiv::translate(L"Automated Synchronization");
}

std::wstring aboutMainText()
{
    return L"Nightwatcher\n\n" + mrq::buildInfoLine();
}

const char* aboutImageName(bool darkAppearance)
{
    return darkAppearance ? "nwt-logo-dark" : "nwt-logo-light";
}
}
