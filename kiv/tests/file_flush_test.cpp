/*
 * Checks that flushFileToDisk flushes the file it is given, refuses links and copes with a file
 * that its owner cannot open normally. The system calls are traced in a child process, and errors
 * are compared as text.
 */
#include "kiv/file_flush.h"

#include "kiv/tests/sandbox_testutil.h"
#include "kiv/tests/syscall_testutil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace kiv;
using kiv::test::fileErrorText;
using kiv::test::native;
using kiv::test::TempFolder;

TEST(FlushFileToDisk, FlushesTheFileItself)
{
    TempFolder dir;
    test::writeFile(dir / "file", "data");
    const auto calls = test::traceFlushesAndRenamesInChild([&] { flushFileToDisk(native(dir / "file")); });
    if (!calls)
        GTEST_SKIP() << "seccomp user notification not permitted here";
    // Exactly one flush, and of the file: the folder is not flushed by this function.
    EXPECT_EQ(*calls, "fsync(file) ");
}

TEST(FlushFileToDisk, FailuresNameTheFileAndLinksAreNotFollowed)
{
    TempFolder dir;
    test::writeFile(dir / "file", "data");
    ASSERT_EQ(::symlink("file", (dir / "link").c_str()), 0);
    const struct
    {
        const char* name;
        const char* details;
    } cases[] = {
        {"missing", "ENOENT"},
        {"link", "ELOOP"},
    };
    // rfind with position 0 tests for a prefix, so the text after the error's name may vary. The
    // link points to an existing file, so ELOOP shows that it was refused as a link.
    for (const auto& c : cases)
        EXPECT_EQ(fileErrorText([&] { flushFileToDisk(native(dir / c.name)); }).rfind("Cannot write file \"" + dir / c.name + "\".\n\n" + c.details, 0), 0u)
            << c.name;
}

// A copy keeps its source's mode: a file its owner may neither read nor write can still be made durable.
TEST(FlushFileToDisk, FileWithoutAccessForItsOwner)
{
    TempFolder dir;
    test::writeFile(dir / "locked", "data", 0000);
    if (::geteuid() == 0)
    {
        // Gives the file to the user that the body runs as. Otherwise that user would not be the
        // owner, and the case would not be tested.
        ASSERT_EQ(::chown((dir / "locked").c_str(), 65534, 65534), 0);
    }
    const auto body = [&]() -> std::string {
        // If the user can read the file despite mode 0000, the check would prove nothing.
        if (::access((dir / "locked").c_str(), R_OK) == 0)
            return "SKIP: the file stays readable for this user";
        const std::string text = fileErrorText([&] { flushFileToDisk(native(dir / "locked")); });
        return text == "no error" ? "" : text;
    };
    EXPECT_CHILD_PASSES(::geteuid() == 0 ? test::runAsNobody(body) : body());
}
