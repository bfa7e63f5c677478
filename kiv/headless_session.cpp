#include "kiv/headless_session.h"

#include "kiv/i18n.h"
#include "kiv/utf.h"

#include <cstdlib>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

namespace
{
bool hasValue(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}
}

bool kiv::isHeadlessSession()
{
    if (const char* headless = std::getenv("MIRRORWRIGHT_HEADLESS"); headless && std::string_view(headless) == "1")
        return true;
    return !hasValue("DISPLAY") && !hasValue("WAYLAND_DISPLAY");
}

void kiv::showErrorOnStandardError(const std::wstring& text)
{
    if (::fcntl(STDERR_FILENO, F_GETFD) < 0)
        return;
    const std::string line = utfConvert<std::string>(translate(L"Error") + L": " + text) + "\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
}
