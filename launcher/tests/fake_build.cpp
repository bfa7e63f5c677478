// Stands in for a program build behind the launcher. It writes what it received as JSON into the file
// named by MW_FAKE_REPORT: {"pid":N,"cwd":"...","argv":[...],"env":[...],"fds":[...]}, strings as
// their raw bytes with only '"', '\' and control characters escaped. Then it ends as MW_FAKE_END
// says: a number is the exit code, "TERM" kills it with SIGTERM; 0 without the variable. "--help"
// as the first argument prints a short usage text first.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

extern char** environ;

namespace
{
std::string jsonString(const char* text)
{
    std::string out = "\"";
    for (const char* p = text; *p; ++p)
    {
        const unsigned char ch = static_cast<unsigned char>(*p);
        if (ch == '"' || ch == '\\')
            out += std::string("\\") + static_cast<char>(ch);
        else if (ch < 0x20)
        {
            char escape[8];
            std::snprintf(escape, sizeof(escape), "\\u%04x", ch);
            out += escape;
        }
        else
            out += static_cast<char>(ch);
    }
    return out + "\"";
}

std::string openDescriptors()
{
    std::string list;
    if (DIR* folder = ::opendir("/proc/self/fd"))
    {
        const int own = ::dirfd(folder);
        while (const dirent* entry = ::readdir(folder))
            if (entry->d_name[0] != '.' && std::atoi(entry->d_name) != own)
                list += (list.empty() ? "" : ",") + std::string(entry->d_name);
        ::closedir(folder);
    }
    return list;
}
}

int main(int argc, char* argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0)
        std::fputs("Usage: Mirrorwright [job files] [-Edit] [-DirPair left right] [-Config file]\n", stdout);

    if (const char* reportPath = std::getenv("MW_FAKE_REPORT"))
    {
        const std::string fds = openDescriptors();
        char cwd[4096] = "";
        if (!::getcwd(cwd, sizeof(cwd)))
            return 101;
        std::string report = "{\"pid\":" + std::to_string(::getpid()) + ",\"cwd\":" + jsonString(cwd) + ",\"argv\":[";
        for (int i = 0; i < argc; ++i)
            report += (i ? "," : "") + jsonString(argv[i]);
        report += "],\"env\":[";
        for (char** var = environ; *var; ++var)
            report += (var != environ ? "," : "") + jsonString(*var);
        report += "],\"fds\":[" + fds + "]}\n";
        FILE* file = std::fopen(reportPath, "w");
        if (!file || std::fputs(report.c_str(), file) < 0 || std::fclose(file) != 0)
            return 102;
    }

    const char* end = std::getenv("MW_FAKE_END");
    if (end && std::strcmp(end, "TERM") == 0)
    {
        ::signal(SIGTERM, SIG_DFL);
        ::raise(SIGTERM);
    }
    return end ? std::atoi(end) : 0;
}
