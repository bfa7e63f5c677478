// ctest-labels: gui
#include "launcher/folder_picker.h"
#include "launcher/tests/launcher_testutil.h"

#include "kiv/tests/child_process_testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <future>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace mrq;
using namespace mrq::test;

namespace
{
// An X server of the test's own: Xvfb picks a free display and names it on a pipe.
class VirtualDisplay
{
public:
    VirtualDisplay()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0)
        {
            ::dup2(fds[1], 3);
            const int devNull = ::open("/dev/null", O_WRONLY);
            ::dup2(devNull, STDERR_FILENO);
            ::execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1024x768x24", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        char number[32] = {};
        ssize_t got = 0;
        for (ssize_t n; got < static_cast<ssize_t>(sizeof(number) - 1) && (n = ::read(fds[0], number + got, sizeof(number) - 1 - got)) > 0;)
        {
            got += n;
            if (number[got - 1] == '\n')
                break;
        }
        ::close(fds[0]);
        if (got > 1)
            display_ = ":" + std::string(number, static_cast<size_t>(got - 1));
    }
    ~VirtualDisplay()
    {
        if (pid_ > 0)
        {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& name() const { return display_; } // empty when no server started

private:
    pid_t pid_ = -1;
    std::string display_;
};

class FolderPicker : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!kiv::test::exists("/usr/bin/Xvfb"))
            GTEST_FAIL() << "Xvfb is not installed";
        if (!runProcess({"/bin/sh", "-c", "command -v xdotool"}, {"PATH=/usr/bin:/bin"}).exited(0))
            GTEST_FAIL() << "xdotool is not installed";
        display = std::make_unique<VirtualDisplay>();
        ASSERT_FALSE(display->name().empty()) << "Xvfb did not start";
        placeLayout(layout, MW_LAUNCHER_PATH, "Mirrorwright", {"Mirrorwright_x64"});
        // GTK without the session's settings store and accessibility bus, which a test has not.
        env = {"DISPLAY=" + display->name(), "HOME=" + layout.tmp.path(), "GSETTINGS_BACKEND=memory", "NO_AT_BRIDGE=1"};
    }

    RunResult xdotool(const std::string& arguments) const
    {
        return runProcess({"/bin/sh", "-c", "exec timeout 20 xdotool " + arguments}, {"PATH=/usr/bin:/bin", "DISPLAY=" + display->name()});
    }

    // Waits for the chooser, then sends the key to it.
    void answerChooser(const std::string& key) const
    {
        const RunResult found = xdotool("search --sync --name '^Select a folder$'");
        ASSERT_TRUE(found.exited(0)) << "no chooser appeared";
        const std::string window = found.output.substr(0, found.output.find('\n'));
        EXPECT_FALSE(xdotool("search --name '^Warning$'").exited(0)) << "a warning was shown";
        ASSERT_TRUE(xdotool("windowfocus --sync " + window + " key --clearmodifiers " + key).exited(0));
    }

    RunResult pick(const std::string& defaultFolder, const std::string& outFile, const std::string& key) const
    {
        std::future<RunResult> run = std::async(std::launch::async, [&] {
            return runProcess({layout.launcher, "mwr_setup_show_folder_picker", defaultFolder, outFile}, env);
        });
        answerChooser(key);
        return run.get();
    }

    std::unique_ptr<VirtualDisplay> display;
    Layout layout;
    std::vector<std::string> env;
};
}

TEST_F(FolderPicker, chosenFolderIsWrittenAsItsBytesAlone)
{
    const std::string folder = layout.tmp / "Bilder \xc3\xa4 2026";
    std::filesystem::create_directory(folder);
    const std::string out = layout.tmp / "out.txt";
    kiv::test::writeFile(out, "an older answer that is longer");

    const RunResult run = pick(folder, out, "Return");
    EXPECT_TRUE(run.exited(0)) << run.errors;
    EXPECT_EQ(kiv::test::readFile(out), folder); // no byte-order mark, no line end

    // blanks around the default folder are no part of it
    std::filesystem::remove(out);
    const RunResult padded = pick("  " + folder + "\t\n", out, "Return");
    EXPECT_TRUE(padded.exited(0)) << padded.errors;
    EXPECT_EQ(kiv::test::readFile(out), folder);
}

TEST_F(FolderPicker, cancelEndsWithOneAndLeavesTheOutputFile)
{
    const std::string out = layout.tmp / "out.txt";
    kiv::test::writeFile(out, "unchanged", 0600);
    const RunResult run = pick(layout.tmp.path(), out, "Escape");
    EXPECT_TRUE(run.exited(1)) << run.errors;
    EXPECT_EQ(kiv::test::readFile(out), "unchanged");

    const std::string missing = layout.tmp / "never.txt";
    EXPECT_TRUE(pick(layout.tmp.path(), missing, "Escape").exited(1));
    EXPECT_FALSE(kiv::test::exists(missing));
}

TEST_F(FolderPicker, blankFileOrMissingDefaultOpensWithoutPresetOrWarning)
{
    kiv::test::writeFile(layout.tmp / "a file", "");
    for (const std::string& defaultFolder : {std::string(""), std::string(" \t "), layout.tmp / "a file", layout.tmp / "missing"})
    {
        SCOPED_TRACE("default \"" + defaultFolder + "\"");
        const RunResult run = pick(defaultFolder, layout.tmp / "out.txt", "Escape");
        EXPECT_TRUE(run.exited(1)) << run.errors;
        EXPECT_EQ(run.errors.find("Cannot open directory"), std::string::npos) << run.errors;
    }
}

TEST_F(FolderPicker, hangingDefaultFolderCheckDoesNotHoldTheChooserUp)
{
    int started[2];
    ASSERT_EQ(::pipe(started), 0);
    const std::string out = layout.tmp / "out.txt";
    std::future<kiv::test::ChildResult> child = std::async(std::launch::async, [&] {
        return kiv::test::runInChild([&] {
            ::setenv("DISPLAY", display->name().c_str(), 1);
            ::setenv("GSETTINGS_BACKEND", "memory", 1);
            ::setenv("NO_AT_BRIDGE", "1", 1);
            // The check says it began, then never answers, as a dead network share would not.
            const auto hangingCheck = [&](const kiv::PathString&) {
                const char ready = 'x';
                (void)::write(started[1], &ready, 1);
                ::pause();
                return true;
            };
            try
            {
                return showFolderPicker(kiv::test::native(layout.tmp.path()), kiv::test::native(out), hangingCheck) ==
                               FolderPickerResult::cancelled
                           ? 1
                           : 0;
            }
            catch (const kiv::FileError&)
            {
                return 4;
            }
        });
    });
    char ready = 0;
    EXPECT_EQ(::read(started[0], &ready, 1), 1); // the check is running and will not end
    answerChooser("Escape");
    const kiv::test::ChildResult result = child.get();
    EXPECT_TRUE(result.exitedNormally);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_FALSE(kiv::test::exists(out));
    ::close(started[0]);
    ::close(started[1]);
}
