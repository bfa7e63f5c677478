/*
 * Checks selectProgramBuild against temporary folders and given machine names, so no test depends
 * on the machine it runs on. Empty files play the builds, since presence and name are what the
 * expected choices differ in. Machines without a build are checked by the whole error text.
 */
#include "launcher/build_choice.h"

#include "kiv/file_error.h"
#include "kiv/tests/sandbox_testutil.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace mrq;
using kiv::test::TempFolder;

TEST(BuildChoice, machineAndPresentBuildsPickTheFile)
{
    struct Case
    {
        const char* machine;
        std::vector<std::string> present;
        const char* expected;
    };
    // x86_64 takes the x86 build only when the x64 one is absent; with neither present the x64
    // path is still returned. The 32-bit names stay with x86 even when only x64 is there.
    const Case cases[] = {
        {"x86_64", {"Mirrorwright_x64", "Mirrorwright_x86"}, "Bin/Mirrorwright_x64"},
        {"x86_64", {"Mirrorwright_x64"}, "Bin/Mirrorwright_x64"},
        {"x86_64", {"Mirrorwright_x86"}, "Bin/Mirrorwright_x86"},
        {"x86_64", {}, "Bin/Mirrorwright_x64"},
        {"x86_64", {"Nightwatcher_x86"}, "Bin/Mirrorwright_x64"}, // another program's build is no choice
        {"i686", {"Mirrorwright_x64", "Mirrorwright_x86"}, "Bin/Mirrorwright_x86"},
        {"i386", {}, "Bin/Mirrorwright_x86"},
        {"i586", {"Mirrorwright_x64"}, "Bin/Mirrorwright_x86"},
    };
    for (const Case& c : cases)
    {
        TempFolder tmp;
        std::filesystem::create_directory(tmp / "Bin");
        for (const std::string& name : c.present)
            kiv::test::writeFile(tmp / ("Bin/" + name), "");
        SCOPED_TRACE(std::string(c.machine) + " with " + std::to_string(c.present.size()) + " builds, " + c.expected);
        EXPECT_EQ(selectProgramBuild("Mirrorwright", kiv::test::native(tmp.path()), c.machine), kiv::test::native(tmp / c.expected));
    }
}

TEST(BuildChoice, machineWithoutBuildIsNamedInTheError)
{
    // Near misses such as x86-64, X86_64 and i786 are refused like foreign machines.
    for (const char* machine : {"aarch64", "armv7l", "riscv64", "x86-64", "X86_64", "i786", ""})
    {
        SCOPED_TRACE(machine);
        EXPECT_EQ(kiv::test::fileErrorText([&] { selectProgramBuild("Nightwatcher", kiv::PathString("/opt/mw"), machine); }),
                  "Cannot start Nightwatcher.\n\nNo build for this machine: " + std::string(machine) + ".");
    }
}
