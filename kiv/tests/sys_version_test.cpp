/*
 * Parsing is checked first on literal texts, and parseKernelRelease then supplies the expected
 * value for the live kernel query from uname's release string. The remaining tests query the
 * running process and real paths, so they need a mounted /proc and an existing /bin/sh. A failed
 * file version query is expected as a FileError whose text starts with the path.
 */
#include "kiv/sys_version.h"

#include "kiv/file_error.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <sys/utsname.h>
#include <unistd.h>

using namespace kiv;

TEST(SysVersion, KernelReleaseNumbers)
{
    const struct { const char* release; OsVersion version; } cases[] = {
        {"6.1.0-18-amd64", {6, 1, 0}},
        {"5.15", {5, 15, 0}},
        {"4.19.260+", {4, 19, 260}},
        {"6.8.0-rc1", {6, 8, 0}},
        {"6.10.14-linuxkit", {6, 10, 14}},
        {"10.2.3.4", {10, 2, 3}},
        {"3", {3, 0, 0}},
        {"", {0, 0, 0}},
        {"generic", {0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseKernelRelease(c.release), c.version) << c.release;
}

TEST(SysVersion, OsReleaseFields)
{
    // After C++ unescaping, VARIANT_ID still holds backslashes before its inner quotes, which the
    // parser has to remove. The \r before one line end must not reach versionId.
    const OsRelease release = parseOsRelease(
        "# comment\n"
        "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
        "NAME='Debian GNU/Linux'\n"
        "VERSION_ID=\"12\"\r\n"
        "ID=debian\n"
        "VARIANT_ID=\"with \\\"quotes\\\" and \\\\\"\n"
        "garbage line\n"
        "HOME_URL=\"https://www.debian.org/\"\n");
    EXPECT_EQ(release.prettyName, "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(release.name, "Debian GNU/Linux");
    EXPECT_EQ(release.versionId, "12");
    EXPECT_EQ(release.id, "debian");
    EXPECT_EQ(release.variantId, "with \"quotes\" and \\");

    const OsRelease empty = parseOsRelease("");
    EXPECT_TRUE(empty.id.empty() && empty.name.empty() && empty.prettyName.empty());
}

TEST(SysVersion, OsVersionIsTheRunningKernel)
{
    struct utsname info {};
    ASSERT_EQ(::uname(&info), 0);
    const OsVersion expected = parseKernelRelease(info.release);
    const OsVersion version = getOsVersion();
    EXPECT_EQ(compareVersion(version, expected), std::strong_ordering::equal);
    EXPECT_GE(version.major, 3u);
    EXPECT_EQ(getOsVersion(), version); // kept
    // The release text says nothing about a server, so this flag is compared with os-release
    // instead.
    EXPECT_EQ(version.server, getOsRelease().variantId == "server");
}

TEST(SysVersion, WindowsOnlyQuestions)
{
    EXPECT_FALSE(isWindowsPE());
    if constexpr (sizeof(void*) == 8)
    {
        EXPECT_FALSE(runningWow64());
    }
}

TEST(SysVersion, FileVersionOfTheRunningProgramAndOfOtherFiles)
{
    char self[PATH_MAX] = {};
    // readlink writes no terminator; the byte held back from the zeroed buffer provides it.
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
    const FileVersion own = getFileVersion(PathString(self));
    EXPECT_EQ(std::to_string(own.major) + "." + std::to_string(own.minor) + "." + std::to_string(own.build), MW_VERSION);

    try
    {
        getFileVersion(PathString("/bin/sh"));
        ADD_FAILURE() << "no version resource expected";
    }
    catch (const FileError& e)
    {
        // Position 0 makes this a prefix check, leaving the detail after the blank line open.
        EXPECT_EQ(e.toString().find(L"Cannot read file attributes of \"/bin/sh\".\n\n"), 0u) << utfConvert<std::string>(e.toString());
    }

    try
    {
        getFileVersion(PathString("/nonexistent/mw-file"));
        ADD_FAILURE() << "missing file accepted";
    }
    catch (const FileError& e)
    {
        const std::wstring text = e.toString();
        EXPECT_EQ(text.find(L"Cannot read file attributes of \"/nonexistent/mw-file\".\n\n"), 0u);
        EXPECT_NE(text.find(L"ENOENT"), std::wstring::npos) << utfConvert<std::string>(text);
        EXPECT_NE(text.find(L"[stat]"), std::wstring::npos);
    }
}
