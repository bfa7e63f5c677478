/*
 * Tells from environment variables whether there is a display, and brings error text to standard
 * error or the system log. protectStandardStreams has to run before writeErrorLine: it records a
 * missing standard error in standardErrorMissing before putting /dev/null in its place, where a
 * write would succeed and the text be lost.
 */
#include "kiv/headless_session.h"

#include "kiv/i18n.h"
#include "kiv/utf.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include <fcntl.h>
#include <syslog.h>
#include <unistd.h>

namespace
{
std::atomic<bool> standardErrorMissing{false};

// A variable set to the empty string counts as missing.
bool hasValue(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}
}

bool kiv::isHeadlessSession()
{
    // Exactly "1" forces headless; other values, such as "0" or "true", leave the decision to the
    // display variables.
    if (const char* headless = std::getenv("MIRRORWRIGHT_HEADLESS"); headless && std::string_view(headless) == "1")
        return true;
    return !hasValue("DISPLAY") && !hasValue("WAYLAND_DISPLAY");
}

void kiv::protectStandardStreams()
{
    // In order: each descriptor opened takes the lowest free number, which is the one missing.
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF)
        {
            if (fd == STDERR_FILENO)
                standardErrorMissing = true;
            [[maybe_unused]] const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        }
}

void kiv::writeErrorLine(const std::string& line, const std::string& logName)
{
    if (!standardErrorMissing && ::fcntl(STDERR_FILENO, F_GETFD) != -1)
    {
        const char* data = line.data();
        size_t remaining = line.size();
        while (remaining > 0)
        {
            const ssize_t written = ::write(STDERR_FILENO, data, remaining);
            if (written < 0 && errno == EINTR)
                continue;
            // After a partial write the whole line still goes to the system log, so its start can
            // appear in both places.
            if (written <= 0)
                break;
            data += written;
            remaining -= static_cast<size_t>(written);
        }
        if (remaining == 0)
            return;
    }
    ::openlog(logName.c_str(), LOG_PID, LOG_USER);
    ::syslog(LOG_ERR, "%s", line.c_str());
    ::closelog();
}

void kiv::showErrorOnStandardError(const std::wstring& text)
{
    writeErrorLine(utfConvert<std::string>(translate(L"Error") + L": " + text) + "\n", program_invocation_short_name);
}
