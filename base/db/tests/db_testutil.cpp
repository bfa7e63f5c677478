#include "base/db/tests/db_testutil.h"

#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace mrq::test
{
std::string fromHex(std::string_view hex)
{
    std::string bytes;
    int high = -1;
    for (const char c : hex)
    {
        if (c == ' ' || c == '\n')
            continue;
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0)
            throw std::invalid_argument("not a hexadecimal digit");
        if (high < 0)
            high = digit;
        else
        {
            bytes += static_cast<char>(high * 16 + digit);
            high = -1;
        }
    }
    if (high >= 0)
        throw std::invalid_argument("odd number of hexadecimal digits");
    return bytes;
}

std::string toHex(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes)
    {
        if (!hex.empty())
            hex += ' ';
        hex += digits[static_cast<unsigned char>(c) >> 4];
        hex += digits[static_cast<unsigned char>(c) & 15];
    }
    return hex;
}

ChildOfThisTest::ChildOfThisTest(const std::string& testName, const std::string& variable, const std::string& value)
{
    std::vector<std::string> envStrings;
    for (char** env = environ; *env; ++env)
        envStrings.emplace_back(*env);
    envStrings.push_back(variable + "=" + value);
    std::vector<char*> envp;
    for (std::string& entry : envStrings)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string filter = "--gtest_filter=" + testName;
    std::string name = "child";
    char* argv[] = {name.data(), filter.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rv = ::posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rv != 0)
        throw std::runtime_error("posix_spawn failed");
    pid_ = pid;
}

ChildOfThisTest::~ChildOfThisTest() { kill(); }

void ChildOfThisTest::kill()
{
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

InSyncFile syncFile(int64_t modTimeLeft, int64_t modTimeRight, uint64_t fileSize, uint64_t printLeft, uint64_t printRight,
                    CompareVariant cmpVar)
{
    return {modTimeLeft, printLeft, modTimeRight, printRight, cmpVar, fileSize};
}

}
