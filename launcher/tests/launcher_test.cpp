/*
 * Runs the real launcher programs as child processes and checks what reaches the build they start.
 * The Launcher tests place a launcher copy beside a Bin folder of fake builds, run it, and read
 * the JSON report in which the fake build notes its arguments, environment, folder, process id and
 * open descriptors. An old report would pass for a new one, so it is deleted between runs that are
 * compared through it. Launch failures show as exit code 4 and a text on standard error. The last
 * test runs the CMake install script and the installed Uninstall.
 */
#include "launcher/tests/launcher_testutil.h"

#include "kiv/shell_execute.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include <sys/utsname.h>
#include <sys/wait.h>

using namespace mrq::test;

namespace
{
std::string machine()
{
    // Zeroed, so a failing uname leaves an empty name, which counts as "not x86_64" and skips the
    // test that asks.
    utsname name{};
    ::uname(&name);
    return name.machine;
}

// Quotes with the same kiv::quoteCommandArg that the product library offers, so expectations built
// from it check that each item is quoted on its own and joined by one blank, not the quoting rules
// themselves.
std::string commandText(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : " ") + std::string(kiv::quoteCommandArg(kiv::Utf8String(item)).view());
    return text;
}

// items is the command that was tried: the build's path first, then the launcher's own arguments.
// The ENOENT line fits only a build that does not exist; other causes need their own check.
std::string cannotStart(const std::vector<std::string>& items)
{
    return "Error: Cannot start " + commandText(items) + "\n\nENOENT: No such file or directory [execv]\n";
}
}

TEST(Launcher, argumentsEnvironmentFolderAndProcessPassUnchanged)
{
    Layout layout;
    placeLayout(layout, MW_LAUNCHER_PATH, "Mirrorwright", {"Mirrorwright_x64"});
    const std::string build = layout.bin("Mirrorwright_x64");
    const std::string report = layout.tmp / "report.json";
    const std::string workFolder = layout.tmp / "work folder";
    std::filesystem::create_directory(workFolder);

    std::vector<std::string> env = fakeEnvironment(report);
    // An empty value and bytes that are not UTF-8 must survive too, so the launcher may not
    // convert or filter the environment.
    env.insert(env.end(), {"LANG=C.UTF-8", "WITH_BLANKS=a b", "EMPTY=", "RAW=\xff\xfe"});

    // No arguments and one empty argument are different cases: the build must see one item in the
    // first and two in the second. The shell characters would change if a shell stood in between.
    // The last three lists are near misses of the helper mode words (a letter more, a leading
    // blank, upper case) and must reach the build as ordinary arguments.
    const std::vector<std::vector<std::string>> argumentLists = {
        {},
        {""},
        {"a b"},
        {"\"quoted\""},
        {"$(x)", "`y`", "'single'"},
        {"line\nbreak"},
        {"\xc3\x28 invalid UTF-8 \xff"},
        {"-leading", "--help", "-Edit"},
        {"mwr_setup_convert_jpg_to_bmpX", "a"},
        {" mwr_setup_convert_jpg_to_bmp", "a"},
        {"MWR_SETUP_SHOW_FOLDER_PICKER", "a", "b"},
    };
    for (const std::vector<std::string>& arguments : argumentLists)
    {
        SCOPED_TRACE(commandText(arguments));
        // Without this, a run that starts no build would be judged by the report of the round
        // before.
        std::filesystem::remove(report);
        std::vector<std::string> argv{layout.launcher};
        argv.insert(argv.end(), arguments.begin(), arguments.end());

        const RunResult run = runProcess(argv, env, workFolder);
        ASSERT_TRUE(run.exited(0)) << run.errors;
        const kiv::JsonValue got = readReport(report);
        // The first item must be the build's path and not the launcher's: for the list {"a b"} the
        // build sees {"<tmp>/Bin/Mirrorwright_x64", "a b"}.
        std::vector<std::string> expectedArgv{build};
        expectedArgv.insert(expectedArgv.end(), arguments.begin(), arguments.end());
        EXPECT_EQ(reportStrings(got, "argv"), expectedArgv);
        // Compared as an ordered list, so an added, dropped or moved variable fails the test.
        EXPECT_EQ(reportStrings(got, "env"), env);
        EXPECT_EQ(got.getChildText("cwd"), workFolder);
        EXPECT_EQ(got.getChildText("pid"), std::to_string(run.pid)); // the launcher became the build
        EXPECT_EQ(run.errors, "");
    }

    // The launcher leaves no descriptor of its own open in the build.
    const auto openDescriptors = [&](const std::string& program) {
        std::filesystem::remove(report);
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a lambda
        // returning a vector does not allow.
        EXPECT_TRUE(runProcess({program}, env).exited(0));
        std::vector<std::string> fds;
        const kiv::JsonValue got = readReport(report);
        if (const kiv::JsonValue* list = got.getChild("fds"))
            for (const kiv::JsonValue& fd : list->items)
                fds.push_back(fd.text);
        return fds;
    };
    // The build started directly gives the yardstick: descriptors inherited from the test process
    // appear in both runs, so a difference comes from the launcher.
    const std::vector<std::string> direct = openDescriptors(build);
    // Two missing lists would compare equal below, so the first must hold something.
    EXPECT_FALSE(direct.empty());
    EXPECT_EQ(openDescriptors(layout.launcher), direct);
}

TEST(Launcher, exitCodeAndEndBySignalAreTheBuilds)
{
    Layout layout;
    placeLayout(layout, MW_LAUNCHER_PATH, "Mirrorwright", {"Mirrorwright_x64"});
    const std::string report = layout.tmp / "report.json";
    // 4 is also the launcher's code for a failed start, so that case alone would prove little; the
    // other codes show that the value really comes from the build.
    for (const int code : {0, 1, 3, 4, 200})
    {
        const RunResult run = runProcess({layout.launcher}, fakeEnvironment(report, std::to_string(code)));
        EXPECT_TRUE(run.exited(code)) << code << ": status " << run.waitStatus << " " << run.errors;
    }

    // The wait status itself must tell of the signal. A launcher that stayed as parent and turned
    // the signal into an exit code would fail here.
    const RunResult killed = runProcess({layout.launcher}, fakeEnvironment(report, "TERM"));
    EXPECT_TRUE(WIFSIGNALED(killed.waitStatus) && WTERMSIG(killed.waitStatus) == SIGTERM) << killed.waitStatus;

    // The same end as a calling shell sees it: the launcher's path arrives as $0, and the shell
    // reports 128 + 15 (SIGTERM) = 143.
    const RunResult shell = runProcess({"/bin/sh", "-c", "\"$0\"; echo $?", layout.launcher}, fakeEnvironment(report, "TERM"));
    EXPECT_EQ(shell.output, "143\n");
}

TEST(Launcher, missingBuildIsReportedWithItsCommandLine)
{
    Layout layout;
    placeLayout(layout, MW_LAUNCHER_PATH, "Mirrorwright", {});
    const RunResult bare = runProcess({layout.launcher}, {});
    EXPECT_TRUE(bare.exited(4));
    EXPECT_EQ(bare.errors, cannotStart({layout.bin("Mirrorwright_x64")}));

    // The empty last argument must still be visible in the message, which only quoting can
    // achieve.
    const RunResult withArguments = runProcess({layout.launcher, "x", "y z", ""}, {});
    EXPECT_TRUE(withArguments.exited(4));
    EXPECT_EQ(withArguments.errors, cannotStart({layout.bin("Mirrorwright_x64"), "x", "y z", ""}));

    // A build that is there but cannot run is named the same way, with its own cause.
    kiv::test::writeFile(layout.bin("Mirrorwright_x64"), "not a program", 0644);
    // The file exists with mode 0644, so starting it fails for another reason than ENOENT. The
    // check below takes only the beginning, up to the E of the error name; rfind with position 0
    // tests for a prefix and gives 0 when it matches.
    const RunResult notRunnable = runProcess({layout.launcher}, {});
    EXPECT_TRUE(notRunnable.exited(4));
    EXPECT_EQ(notRunnable.errors.rfind("Error: Cannot start " + layout.bin("Mirrorwright_x64") + "\n\nE", 0), 0u) << notRunnable.errors;
}

TEST(Launcher, buildChoiceFollowsTheMachineAndTheBuildsPresent)
{
    // The file names expected below hold only for a 64-bit x86 kernel; an empty or different
    // machine name skips the test.
    if (machine() != "x86_64")
        GTEST_SKIP() << "the build choice cases are written for an x86_64 machine, this one is " << machine();
    Layout layout;
    placeLayout(layout, MW_LAUNCHER_PATH, "Mirrorwright", {"Mirrorwright_x86"});
    const std::string report = layout.tmp / "report.json";

    // only the 32-bit build is there: that one starts
    ASSERT_TRUE(runProcess({layout.launcher, "a"}, fakeEnvironment(report)).exited(0));
    EXPECT_EQ(reportStrings(readReport(report), "argv"), (std::vector<std::string>{layout.bin("Mirrorwright_x86"), "a"}));

    // a 32-bit personality wants the 32-bit build, also when the 64-bit one is there
    if (!runProcess({"/usr/bin/setarch", "i686", "/bin/true"}, {}).exited(0))
        GTEST_SKIP() << "setarch i686 is refused here";
    // From here both builds are present, so the choice is made by the personality and not by what
    // is missing.
    std::filesystem::copy_file(MW_FAKE_BUILD_PATH, layout.bin("Mirrorwright_x64"));
    std::filesystem::remove(report);
    // setarch sets the personality and then executes the launcher, which inherits it; uname then
    // reports a 32-bit machine.
    ASSERT_TRUE(runProcess({"/usr/bin/setarch", "i686", layout.launcher}, fakeEnvironment(report)).exited(0));
    EXPECT_EQ(reportStrings(readReport(report), "argv"), std::vector<std::string>{layout.bin("Mirrorwright_x86")});

    // The 64-bit build stays in place, yet the error must name the 32-bit one: falling back works
    // from 64 to 32 bits as tested above, but not the other way.
    std::filesystem::remove(layout.bin("Mirrorwright_x86"));
    const RunResult missing32 = runProcess({"/usr/bin/setarch", "i686", layout.launcher}, {});
    EXPECT_TRUE(missing32.exited(4));
    EXPECT_EQ(missing32.errors, cannotStart({layout.bin("Mirrorwright_x86")}));
}

TEST(Launcher, linkInAnotherFolderStartsTheBuildBesideTheRealFile)
{
    Layout layout;
    placeLayout(layout, MW_LAUNCHER_PATH, "Mirrorwright", {"Mirrorwright_x64"});
    const std::string report = layout.tmp / "report.json";
    // An empty Bin beside the links: a launcher that searched next to the link and not next to the
    // real file would find no build and end with 4.
    std::filesystem::create_directories(layout.tmp / "elsewhere/Bin");
    // A relative target counts from the link's own folder, so elsewhere/mw leads to
    // <tmp>/Mirrorwright.
    std::filesystem::create_symlink("../Mirrorwright", layout.tmp / "elsewhere/mw");
    std::filesystem::create_symlink(layout.tmp / "elsewhere/mw", layout.tmp / "elsewhere/mw2"); // a chain of links

    for (const char* link : {"elsewhere/mw", "elsewhere/mw2"})
    {
        std::filesystem::remove(report);
        ASSERT_TRUE(runProcess({layout.tmp / link}, fakeEnvironment(report)).exited(0)) << link;
        EXPECT_EQ(reportStrings(readReport(report), "argv"), std::vector<std::string>{layout.bin("Mirrorwright_x64")});
    }

    // the launcher's own file name does not matter either
    std::filesystem::rename(layout.launcher, layout.tmp / "renamed");
    std::filesystem::remove(report);
    ASSERT_TRUE(runProcess({layout.tmp / "renamed"}, fakeEnvironment(report)).exited(0));
    EXPECT_EQ(reportStrings(readReport(report), "argv"), std::vector<std::string>{layout.bin("Mirrorwright_x64")});
}

TEST(Launcher, nightwatcherStartsItsOwnBuildAndHasNoHelperModes)
{
    Layout layout;
    // Mirrorwright's build lies there as well, so a launcher that picked the wrong program would
    // start it and show its path in the report.
    placeLayout(layout, MW_NIGHTWATCHER_LAUNCHER_PATH, "Nightwatcher", {"Nightwatcher_x64", "Mirrorwright_x64"});
    const std::string report = layout.tmp / "report.json";
    // These words select a helper mode in the Mirrorwright launcher; here they must arrive at the
    // build like any other argument.
    for (const char* mode : {"mwr_setup_convert_jpg_to_bmp", "mwr_setup_show_folder_picker"})
    {
        std::filesystem::remove(report);
        ASSERT_TRUE(runProcess({layout.launcher, mode}, fakeEnvironment(report)).exited(0)) << mode;
        EXPECT_EQ(reportStrings(readReport(report), "argv"), (std::vector<std::string>{layout.bin("Nightwatcher_x64"), mode}));
    }

    // Mirrorwright_x64 is still in Bin and must not be taken as a replacement.
    std::filesystem::remove(layout.bin("Nightwatcher_x64"));
    const RunResult missing = runProcess({layout.launcher, "job.mwr_real"}, {});
    EXPECT_TRUE(missing.exited(4));
    EXPECT_EQ(missing.errors, cannotStart({layout.bin("Nightwatcher_x64"), "job.mwr_real"}));
}

TEST(Launcher, helperModeNeedsItsExactWordAndItemCount)
{
    Layout layout;
    placeLayout(layout, MW_LAUNCHER_PATH, "Mirrorwright", {"Mirrorwright_x64"});
    const std::string report = layout.tmp / "report.json";
    struct Case
    {
        std::vector<std::string> arguments;
        std::string shownCommand; // in double quotes unless quoted items hold quotes of their own
    };
    // The words are exact but the number of items is wrong: none and two after the first word, one
    // and three after the second. Such a call must fail and not fall through to a normal start
    // with these arguments.
    const Case cases[] = {
        {{"mwr_setup_convert_jpg_to_bmp"}, "\"mwr_setup_convert_jpg_to_bmp\""},
        {{"mwr_setup_convert_jpg_to_bmp", "a b", "c"}, "mwr_setup_convert_jpg_to_bmp 'a b' c"},
        {{"mwr_setup_show_folder_picker", "/tmp"}, "\"mwr_setup_show_folder_picker /tmp\""},
        {{"mwr_setup_show_folder_picker", "", "out", "x"}, "mwr_setup_show_folder_picker '' out x"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shownCommand);
        std::vector<std::string> argv{layout.launcher};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const RunResult run = runProcess(argv, fakeEnvironment(report));
        EXPECT_TRUE(run.exited(4));
        EXPECT_EQ(run.errors, "Error: Command " + c.shownCommand + " failed.\n");
        // No case here may create the report, so it needs no deletion between rounds; one wrong
        // start would also fail the cases after it.
        EXPECT_FALSE(kiv::test::exists(report)); // the program was not started
    }
}

TEST(InstallLayout, launchersLieBesideBinAndUninstallRemovesThem)
{
    kiv::test::TempFolder tmp;
    const std::string prefix = tmp / "prefix";
    const std::string installDir = prefix + "/lib/mirrorwright";
    // Runs the generated install script directly, limited to the launchers component and with a
    // prefix in the temporary folder, so nothing is written to the real system.
    const RunResult install = runProcess({MW_CMAKE_COMMAND, "-DCMAKE_INSTALL_PREFIX=" + prefix, "-DCMAKE_INSTALL_COMPONENT=launchers", "-P",
                                          MW_INSTALL_SCRIPT},
                                         {"PATH=/usr/bin:/bin"});
    ASSERT_TRUE(install.exited(0)) << install.errors;
    ASSERT_TRUE(kiv::test::exists(installDir + "/Mirrorwright"));
    ASSERT_TRUE(kiv::test::exists(installDir + "/Nightwatcher"));

    const std::string report = tmp / "report.json";
    // The test supplies Bin and a fake build itself, then starts the installed launcher to show
    // that it finds Bin beside it in this layout too.
    std::filesystem::create_directories(installDir + "/Bin");
    std::filesystem::copy_file(MW_FAKE_BUILD_PATH, installDir + "/Bin/Mirrorwright_x64");
    ASSERT_TRUE(runProcess({installDir + "/Mirrorwright", "x"}, fakeEnvironment(report)).exited(0));
    EXPECT_EQ(reportStrings(readReport(report), "argv"), (std::vector<std::string>{installDir + "/Bin/Mirrorwright_x64", "x"}));

    // what the user put into Bin stays, with its folder; the launchers go
    ASSERT_TRUE(runProcess({installDir + "/Uninstall"}, {"PATH=/usr/bin:/bin"}).exited(0));
    EXPECT_FALSE(kiv::test::exists(installDir + "/Mirrorwright"));
    EXPECT_FALSE(kiv::test::exists(installDir + "/Nightwatcher"));
    EXPECT_TRUE(kiv::test::exists(installDir + "/Bin/Mirrorwright_x64"));
}
