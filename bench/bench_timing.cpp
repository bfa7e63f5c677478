#include "bench/bench_timing.h"

#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>

extern char** environ;

void mwbench::runCp(const std::string& source, const std::string& target)
{
    const char* argv[] = {"cp", "--", source.c_str(), target.c_str(), nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "cp", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
        throw std::runtime_error("cannot start cp");
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("cp failed");
}
