// Preloaded into the program by the tests of a process without standard error: what it sends to the
// system log is appended to the file MW_TEST_SYSLOG_FILE as "<name>: <message>" instead.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
std::string logName;

void capture(const char* format, va_list arguments)
{
    const char* path = std::getenv("MW_TEST_SYSLOG_FILE");
    if (!path)
        return;
    if (FILE* file = std::fopen(path, "a"))
    {
        std::fprintf(file, "%s: ", logName.c_str());
        std::vfprintf(file, format, arguments);
        std::fclose(file);
    }
}
}

extern "C" void openlog(const char* name, int /*option*/, int /*facility*/)
{
    logName = name ? name : "";
}

extern "C" void closelog() {}

extern "C" void syslog(int /*priority*/, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    capture(format, arguments);
    va_end(arguments);
}

extern "C" void __syslog_chk(int /*priority*/, int /*flag*/, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    capture(format, arguments);
    va_end(arguments);
}
