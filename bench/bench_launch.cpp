// mwbench launch [FOLDER] [STARTS]: starts of "Mirrorwright --help" through the launcher against
// starts of FOLDER/Bin/Mirrorwright_x64 --help directly, interleaved in one run, without a display;
// medians per start. Without FOLDER the layout is made in the temporary folder, with the launcher's
// test stand-in as the build; give the build folder once the program is built there.
// mwbench jpgbmp [WIDTH HEIGHT]: the launcher's JPEG to BMP mode on a WIDTHxHEIGHT picture (6000x4000)
// against djpeg -bmp of the same picture, alternating, three times each; the fastest time counts.
#include "bench/bench_registry.h"
#include "bench/bench_timing.h"

#include "kiv/file_access.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
// Runs the program with its output to /dev/null; the seconds it took.
double timedRun(const std::vector<std::string>& argv, char* const* env)
{
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    // The pointers refer to the strings in argv, which outlive the spawn; the cast only satisfies
    // the parameter type.
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    // The clock starts once the argument list is ready, so the time covers the spawn and the wait
    // for the exit.
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    // posix_spawn does not search PATH, so argv[0] must be a path. It returns the error number
    // instead of setting errno, hence strerror(rv) below.
    const int rv = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env);
    ::posix_spawn_file_actions_destroy(&actions);
    if (rv != 0)
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(rv));
    int status = 0;
    // A signal can interrupt the wait; only then is it repeated.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            throw std::runtime_error("waitpid failed");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A failed run must not count as a fast one. The message shows the raw wait status, so exit
    // code 1 appears as 256.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(argv[0] + " failed with status " + std::to_string(status));
    return seconds;
}

std::string makeTempFolder(const char* name)
{
    // mkdtemp replaces the six X in place, so the same string then holds the real name. Removing
    // the folder is up to the caller.
    std::string pattern = std::string(kiv::getTempFolderPath().view()) + "/mwbench-" + name + "-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create " + pattern);
    return pattern;
}

int runLaunch(const std::vector<std::string>& args)
{
    const size_t starts = args.size() > 1 ? std::stoul(args[1]) : 500;
    std::string folder = args.empty() ? std::string() : args[0];
    // Noted before folder is filled in, because it decides about the removal at the end: a folder
    // named by the user is left alone. An empty FOLDER followed by STARTS still makes the layout.
    const bool ownLayout = folder.empty();
    if (ownLayout)
    {
        folder = makeTempFolder("launch");
        std::filesystem::create_directory(folder + "/Bin");
        std::filesystem::copy_file(MW_LAUNCHER_PATH, folder + "/Mirrorwright");
        std::filesystem::copy_file(MW_LAUNCHER_STANDIN_PATH, folder + "/Bin/Mirrorwright_x64");
    }
    const std::string launcher = folder + "/Mirrorwright";
    const std::string build = folder + "/Bin/Mirrorwright_x64";

    // headless: no display reaches the program
    std::vector<std::string> variables;
    // The compared prefixes include the equals sign, so a variable whose name merely begins with
    // DISPLAY is kept.
    for (char** var = environ; *var; ++var)
        if (std::strncmp(*var, "DISPLAY=", 8) != 0 && std::strncmp(*var, "WAYLAND_DISPLAY=", 16) != 0)
            variables.emplace_back(*var);
    std::vector<char*> env;
    // These pointers lead into the strings of variables, which must not change or grow while env
    // is in use.
    for (std::string& var : variables)
        env.push_back(var.data());
    env.push_back(nullptr);

    std::vector<double> viaLauncher;
    std::vector<double> direct;
    for (int i = 0; i < 10; ++i) // warm the page cache
        timedRun({launcher, "--help"}, env.data());
    for (size_t i = 0; i < starts; ++i)
    {
        // One start of each kind per round, so that load on the machine falls on both series
        // alike.
        viaLauncher.push_back(timedRun({launcher, "--help"}, env.data()));
        direct.push_back(timedRun({build, "--help"}, env.data()));
    }
    if (ownLayout)
        std::filesystem::remove_all(folder);

    // A few starts held up by other work hardly move a median, while they would shift a mean.
    const double medianLauncher = mwbench::median(viaLauncher);
    const double medianDirect = mwbench::median(direct);
    std::printf("%s: %zu starts of --help each%s\n", folder.c_str(), starts, ownLayout ? " (the test stand-in as the build)" : "");
    std::printf("  through the launcher: %.3f ms median\n", medianLauncher * 1000);
    std::printf("  build directly:       %.3f ms median\n", medianDirect * 1000);
    std::printf("  ratio %.3fx, the launcher adds %.3f ms per start\n", medianLauncher / medianDirect, (medianLauncher - medianDirect) * 1000);
    return 0;
}

int runJpgBmp(const std::vector<std::string>& args)
{
    // Both numbers are needed; a single argument leaves the default size.
    const int width = args.size() >= 2 ? std::stoi(args[0]) : 6000;
    const int height = args.size() >= 2 ? std::stoi(args[1]) : 4000;
    const std::string folder = makeTempFolder("jpgbmp");
    const std::string ppm = folder + "/picture.ppm";
    const std::string jpeg = folder + "/picture.jpg";
    {
        // The block closes the stream, so the picture is completely written before cjpeg reads it.
        std::ofstream out(ppm, std::ios::binary);
        // Header of a binary PPM: size and highest channel value, followed by three bytes per
        // pixel, red, green and blue.
        out << "P6\n" << width << " " << height << "\n255\n";
        std::string row(static_cast<size_t>(width) * 3, '\0');
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                // Red is a ramp that wraps at 256: x = 37, y = 0 gives 259, stored as 3. Green is
                // a checkerboard of 40-pixel squares, 40 at the origin and 200 from x = 40. Blue
                // grows downwards: row 2000 of 4000 gives 127.
                row[x * 3] = static_cast<char>((x * 7 + y) & 0xFF);
                row[x * 3 + 1] = static_cast<char>(((x / 40 + y / 40) % 2) ? 200 : 40);
                row[x * 3 + 2] = static_cast<char>((y * 255) / height);
            }
            out.write(row.data(), static_cast<std::streamsize>(row.size()));
        }
    }
    // Making the JPEG is preparation and its time is ignored.
    timedRun({"/usr/bin/cjpeg", "-quality", "90", "-outfile", jpeg, ppm}, environ);
    std::filesystem::remove(ppm);

    double ours = 1e9;
    double djpeg = 1e9;
    for (int i = 0; i < 3; ++i)
    {
        // The launcher is given only the JPEG; its result is expected beside it as picture.bmp,
        // whose size is read below. djpeg writes under another name, so neither overwrites the
        // other's picture.
        ours = std::min(ours, timedRun({MW_LAUNCHER_PATH, "mwr_setup_convert_jpg_to_bmp", jpeg}, environ));
        djpeg = std::min(djpeg, timedRun({"/usr/bin/djpeg", "-bmp", "-outfile", folder + "/djpeg.bmp", jpeg}, environ));
    }
    // The size has to be read before the folder goes.
    const uintmax_t size = std::filesystem::file_size(folder + "/picture.bmp");
    std::filesystem::remove_all(folder);
    std::printf("%dx%d JPEG to a %ju-byte BMP, fastest of 3\n", width, height, size);
    std::printf("  mwr_setup_convert_jpg_to_bmp: %.1f ms (written through a temporary file, synced to disk)\n", ours * 1000);
    std::printf("  djpeg -bmp:                   %.1f ms\n", djpeg * 1000);
    // Below 1 the launcher's mode was the faster one.
    std::printf("  ratio %.2fx\n", ours / djpeg);
    return 0;
}

const mwbench::BenchCommand launchCommand{"launch", "[FOLDER] [STARTS]: Mirrorwright --help through the launcher, against the build directly",
                                          runLaunch};
const mwbench::BenchCommand jpgBmpCommand{"jpgbmp", "[WIDTH HEIGHT]: the launcher's JPEG to BMP mode, against djpeg -bmp", runJpgBmp};
}
