#include "launcher/tests/launcher_testutil.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mrq::test
{
void placeLayout(Layout& layout, const std::string& launcherSource, const std::string& programName,
                 const std::vector<std::string>& builds)
{
    std::filesystem::create_directories(layout.tmp / "Bin");
    layout.launcher = layout.tmp / programName;
    std::filesystem::copy_file(launcherSource, layout.launcher);
    for (const std::string& build : builds)
        std::filesystem::copy_file(MW_FAKE_BUILD_PATH, layout.bin(build));
}

bool RunResult::exited(int code) const
{
    return WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == code;
}

RunResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& cwd)
{
    kiv::test::TempFolder streams;
    const std::string errPath = streams / "stderr";
    const std::string outPath = streams / "stdout";

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!cwd.empty())
        ::posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());

    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<char*> vars;
    for (const std::string& var : env)
        vars.push_back(const_cast<char*>(var.c_str()));
    vars.push_back(nullptr);

    RunResult result;
    pid_t pid = -1;
    const int rv = ::posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), vars.data());
    ::posix_spawn_file_actions_destroy(&actions);
    if (rv != 0)
        throw std::runtime_error("posix_spawn " + argv[0] + " failed: " + std::to_string(rv));
    result.pid = pid;
    while (::waitpid(pid, &result.waitStatus, 0) < 0)
        if (errno != EINTR)
            throw std::runtime_error("waitpid failed");
    result.errors = kiv::test::readFile(errPath);
    result.output = kiv::test::readFile(outPath);
    return result;
}

std::vector<std::string> fakeEnvironment(const std::string& reportPath, const std::optional<std::string>& end)
{
    std::vector<std::string> env{"MW_FAKE_REPORT=" + reportPath};
    if (end)
        env.push_back("MW_FAKE_END=" + *end);
    return env;
}

kiv::JsonValue readReport(const std::string& reportPath)
{
    if (!kiv::test::exists(reportPath))
        return kiv::JsonValue();
    return kiv::parseJson(kiv::test::readFile(reportPath));
}

std::vector<std::string> reportStrings(const kiv::JsonValue& report, const char* name)
{
    std::vector<std::string> strings;
    if (const kiv::JsonValue* list = report.getChild(name))
        for (const kiv::JsonValue& item : list->items)
            strings.push_back(item.text);
    return strings;
}
}
