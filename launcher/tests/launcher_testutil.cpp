/*
 * Builds the temporary launcher layout, runs processes in it and reads back what they leave. A
 * StartedProcess sends the child's output into files in its own temporary folder and hands the
 * process to a guard; the files are read once the child has ended. runProcess joins start and wait
 * for tests that need no step in between. The report readers turn a missing report into an empty
 * list, so a comparison fails instead of crashing.
 */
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
// Makes real copies, since a launcher reached through a link looks beside the link's target,
// outside this layout. Bin exists even when builds is empty. copy_file throws if the target
// exists, so a layout is filled once.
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
    // The exit code is meaningful only after a normal exit; a process ended by a signal gives
    // false for every code.
    return WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == code;
}

// Files take the output instead of pipes, so a child that writes much cannot block while nobody
// reads.
StartedProcess::StartedProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& cwd)
{
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (streams_ / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (streams_ / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Changes the folder in the child only. The actions run in the order added, so a relative
    // argv[0] would be looked up from cwd.
    if (!cwd.empty())
        ::posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());

    // The pointers borrow the strings of argv and env, which outlive the spawn call; both arrays
    // must end with a null pointer.
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<char*> vars;
    for (const std::string& var : env)
        vars.push_back(const_cast<char*>(var.c_str()));
    vars.push_back(nullptr);

    const int rv = ::posix_spawn(&pid_, argv[0].c_str(), &actions, nullptr, args.data(), vars.data());
    ::posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself and leaves errno out of it. Throwing here comes
    // before the guard gets a process id, so it never holds a process that was not started.
    if (rv != 0)
        throw std::runtime_error("posix_spawn " + argv[0] + " failed: " + std::to_string(rv));
    child_ = kiv::test::ChildGuard(pid_);
}

RunResult StartedProcess::resultOf(int waitStatus) const
{
    RunResult result;
    result.pid = pid_;
    result.waitStatus = waitStatus;
    result.errors = kiv::test::readFile(streams_ / "stderr");
    result.output = kiv::test::readFile(streams_ / "stdout");
    return result;
}

std::optional<RunResult> StartedProcess::waitForEnd(std::chrono::milliseconds timeout)
{
    if (const std::optional<int> status = child_.waitForEnd(timeout))
        return resultOf(*status);
    return std::nullopt;
}

// Waits without a limit, so a program that hangs holds the test.
RunResult StartedProcess::waitForEnd() { return resultOf(child_.waitForEnd()); }

RunResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& cwd)
{
    // The temporary object, and with it the stream folder, lives until the result has been built.
    return StartedProcess(argv, env, cwd).waitForEnd();
}

std::vector<std::string> fakeEnvironment(const std::string& reportPath, const std::optional<std::string>& end)
{
    std::vector<std::string> env{"MW_FAKE_REPORT=" + reportPath};
    // Without end the variable is absent; with "TERM" the list gains "MW_FAKE_END=TERM".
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

// A missing name and an empty list both give an empty vector; a test that must tell them apart has
// to check more.
std::vector<std::string> reportStrings(const kiv::JsonValue& report, const char* name)
{
    std::vector<std::string> strings;
    if (const kiv::JsonValue* list = report.getChild(name))
        for (const kiv::JsonValue& item : list->items)
            strings.push_back(item.text);
    return strings;
}
}
