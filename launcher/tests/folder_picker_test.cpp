// ctest-labels: gui
#include "launcher/folder_picker.h"
#include "launcher/tests/launcher_testutil.h"

#include "kiv/tests/child_process_testutil.h"
#include "kiv/tests/x_window_testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

using namespace mrq;
using namespace mrq::test;

namespace
{
using kiv::test::X_STEP_TIME_LIMIT;
using kiv::test::XWindowId;

// The chooser runs on an X server without a window manager: it is found once the server shows it,
// and a key is pressed into it once the server has given it the focus.
class FolderPicker : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!kiv::test::exists("/usr/bin/Xvfb"))
            GTEST_FAIL() << "Xvfb is not installed";
        display = std::make_unique<kiv::test::BareXServer>();
        ASSERT_FALSE(display->name().empty()) << "Xvfb did not start";
        x = std::make_unique<kiv::test::XClient>(display->name());
        ASSERT_TRUE(x->connected()) << "cannot connect to " << display->name();
        placeLayout(layout, MW_LAUNCHER_PATH, "Mirrorwright", {"Mirrorwright_x64"});
        // GTK without the session's settings store and accessibility bus, which a test has not.
        env = {"DISPLAY=" + display->name(), "HOME=" + layout.tmp.path(), "GSETTINGS_BACKEND=memory", "NO_AT_BRIDGE=1"};
    }

    // Waits for the chooser while the child runs, then presses the key in it.
    testing::AssertionResult answerChooser(const std::string& key, const std::function<bool()>& childRuns) const
    {
        bool warned = false;
        const std::optional<XWindowId> chooser = x->waitForShownWindow("Select a folder", [&] {
            warned = x->findShownWindow("Warning").has_value();
            return !warned && childRuns();
        });
        if (warned)
            return testing::AssertionFailure() << "a warning was shown";
        if (!chooser)
            return testing::AssertionFailure() << "no chooser appeared";
        return x->pressKey(*chooser, key);
    }

    // The launcher's picker answered with the key; none (the test failed, the picker ended) when a
    // step could not be made.
    std::optional<RunResult> pick(const std::string& defaultFolder, const std::string& outFile, const std::string& key) const
    {
        StartedProcess picker({layout.launcher, "mwr_setup_show_folder_picker", defaultFolder, outFile}, env);
        if (const testing::AssertionResult answered = answerChooser(key, [&] { return picker.running(); }); !answered)
        {
            const std::optional<RunResult> ended = picker.waitForEnd(std::chrono::milliseconds(0));
            ADD_FAILURE() << answered.message() << (ended ? "; the picker ended: " + ended->errors : std::string());
            return std::nullopt;
        }
        std::optional<RunResult> run = picker.waitForEnd(X_STEP_TIME_LIMIT);
        if (!run)
            ADD_FAILURE() << "the chooser did not close on " << key;
        return run;
    }

    std::unique_ptr<kiv::test::BareXServer> display;
    std::unique_ptr<kiv::test::XClient> x;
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

    const std::optional<RunResult> run = pick(folder, out, "Return");
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->exited(0)) << run->errors;
    EXPECT_EQ(kiv::test::readFile(out), folder); // no byte-order mark, no line end

    // blanks around the default folder are no part of it
    std::filesystem::remove(out);
    const std::optional<RunResult> padded = pick("  " + folder + "\t\n", out, "Return");
    ASSERT_TRUE(padded);
    EXPECT_TRUE(padded->exited(0)) << padded->errors;
    EXPECT_EQ(kiv::test::readFile(out), folder);
}

TEST_F(FolderPicker, cancelEndsWithOneAndLeavesTheOutputFile)
{
    const std::string out = layout.tmp / "out.txt";
    kiv::test::writeFile(out, "unchanged", 0600);
    const std::optional<RunResult> run = pick(layout.tmp.path(), out, "Escape");
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->exited(1)) << run->errors;
    EXPECT_EQ(kiv::test::readFile(out), "unchanged");

    const std::string missing = layout.tmp / "never.txt";
    const std::optional<RunResult> cancelled = pick(layout.tmp.path(), missing, "Escape");
    ASSERT_TRUE(cancelled);
    EXPECT_TRUE(cancelled->exited(1)) << cancelled->errors;
    EXPECT_FALSE(kiv::test::exists(missing));
}

TEST_F(FolderPicker, blankFileOrMissingDefaultOpensWithoutPresetOrWarning)
{
    kiv::test::writeFile(layout.tmp / "a file", "");
    for (const std::string& defaultFolder : {std::string(""), std::string(" \t "), layout.tmp / "a file", layout.tmp / "missing"})
    {
        SCOPED_TRACE("default \"" + defaultFolder + "\"");
        const std::optional<RunResult> run = pick(defaultFolder, layout.tmp / "out.txt", "Escape");
        ASSERT_TRUE(run);
        EXPECT_TRUE(run->exited(1)) << run->errors;
        EXPECT_EQ(run->errors.find("Cannot open directory"), std::string::npos) << run->errors;
    }
}

TEST_F(FolderPicker, hangingDefaultFolderCheckDoesNotHoldTheChooserUp)
{
    int started[2];
    ASSERT_EQ(::pipe(started), 0);
    const std::string out = layout.tmp / "out.txt";
    kiv::test::ChildGuard child = kiv::test::startInChild([&] {
        ::close(started[0]);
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
            return showFolderPicker(kiv::test::native(layout.tmp.path()), kiv::test::native(out), hangingCheck) == FolderPickerResult::cancelled ? 1
                                                                                                                                                 : 0;
        }
        catch (const kiv::FileError&)
        {
            return 4;
        }
    });
    ::close(started[1]); // a child that ends before its check began ends the read below
    char ready = 0;
    EXPECT_EQ(::read(started[0], &ready, 1), 1); // the check is running and will not end
    ::close(started[0]);
    ASSERT_TRUE(answerChooser("Escape", [&] { return child.running(); }));
    const std::optional<int> status = child.waitForEnd(X_STEP_TIME_LIMIT);
    ASSERT_TRUE(status) << "the chooser did not close on Escape";
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    EXPECT_FALSE(kiv::test::exists(out));
}
