/*
 * Sets up a throwaway installed copy of a built program and starts programs in a controlled
 * environment. The program path and the user environment made here can go into a launch, which is
 * then spawned without waiting: the caller gets the process id and has to reap the child. The tail
 * of its output file can then explain a failure.
 */
#include "bench/gui/bench_installation.h"

#include "kiv/file_access.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <spawn.h>

namespace mwbench
{
namespace fs = std::filesystem;

TempInstallation::TempInstallation(const std::string& programName, const fs::path& buildFolder)
{
    std::string pattern = std::string(kiv::getTempFolderPath().view()) + "/mwbench-XXXXXX";
    // mkdtemp replaces the X's in place, so from here on pattern holds the real folder name.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create " + pattern);
    folder_ = pattern;
    // The destructor does not run for an object whose constructor throws, so both handlers below
    // remove the half-made folder themselves.
    try
    {
        const fs::path built = buildFolder / "Bin" / programName;
        if (!fs::exists(built))
            throw std::runtime_error(built.string() + " is not built");
        const fs::path install = folder_ / "install";
        fs::create_directories(install / "Bin");
        program_ = install / "Bin" / programName;
        fs::copy_file(built, program_);
        // Only names ending in .so match: libx.so is copied, while libx.so.1 has the extension .1
        // and is not.
        for (const fs::directory_entry& entry : fs::directory_iterator(buildFolder / "Bin")) // the window libraries
            if (entry.path().extension() == ".so")
                fs::copy_file(entry.path(), install / "Bin" / entry.path().filename());
        // remove_all deletes this link, not its target, so cleaning up leaves the build's
        // resources in place.
        fs::create_directory_symlink(buildFolder / "Resources", install / "Resources");
        std::FILE* marker = std::fopen((install / "Uninstall").c_str(), "w");
        if (!marker)
            throw std::runtime_error("cannot write " + (install / "Uninstall").string());
        std::fclose(marker);
    }
    catch (const fs::filesystem_error& e)
    {
        fs::remove_all(folder_);
        throw std::runtime_error(e.what());
    }
    catch (...)
    {
        fs::remove_all(folder_);
        throw;
    }
}

TempInstallation::~TempInstallation()
{
    std::error_code ec;
    // The error_code overload reports a failure without throwing, which a destructor must not do.
    fs::remove_all(folder_, ec);
}

std::vector<std::string> TempInstallation::freshUserEnvironment(const fs::path& runFolder)
{
    for (const char* folder : {"home", "cfg", "data", "cache", "tmp"})
        fs::create_directories(runFolder / folder);
    fs::permissions(runFolder / "tmp", fs::perms::owner_all); // as a runtime folder must be
    return {
        "PATH=/usr/local/bin:/usr/bin:/bin",
        "LANG=C.UTF-8",
        "HOME=" + (runFolder / "home").string(),
        "XDG_CONFIG_HOME=" + (runFolder / "cfg").string(),
        "XDG_DATA_HOME=" + (runFolder / "data").string(),
        "XDG_CACHE_HOME=" + (runFolder / "cache").string(),
        "XDG_RUNTIME_DIR=" + (runFolder / "tmp").string(),
        "TMPDIR=" + (runFolder / "tmp").string(),
        "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (runFolder / "no-session-bus").string(),
        "DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + (runFolder / "no-system-bus").string(),
    };
}

pid_t startProgram(const ProgramLaunch& launch)
{
    // Both arrays borrow the strings of launch and end in a null pointer, as posix_spawn expects;
    // launch.argv must hold at least the program's path.
    std::vector<char*> argv;
    for (const std::string& arg : launch.argv)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : launch.environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);

    // The actions run in this order in the child: a relative output path is resolved in the
    // working folder, and standard error duplicates the opened output, sharing one file offset so
    // that neither stream overwrites the other.
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addchdir_np(&actions, launch.workingFolder.c_str());
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, launch.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // The bench's own blocked signals must not reach the child.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    sigset_t none;
    ::sigemptyset(&none);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    const int rv = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number instead of setting errno.
    if (rv != 0)
        throw std::runtime_error("cannot start " + launch.argv[0] + ": " + std::strerror(rv));
    return pid;
}

std::string tailOfFile(const fs::path& filePath)
{
    std::string text;
    if (std::FILE* file = std::fopen(filePath.c_str(), "r"))
    {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), file)) > 0;)
            text.append(buffer, n);
        std::fclose(file);
    }
    // For 5,000 bytes read, substr(3000) keeps the last 2,000; shorter text is returned whole.
    return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}
}
