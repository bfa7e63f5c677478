/*
 * Starts real processes that open, map or lock a file and checks the text kiv builds about them.
 * Each test makes its file in its own TempFolder and then asks getLockingProcesses, whose second
 * argument decides whether the calling process counts as a holder. A FileHolder is declared after
 * its folder, so it is destroyed first and the folder outlives it. The last test turns to
 * describeLockedFile, which puts the holders in place of a system error text.
 */
#include "kiv/file_lock_holders.h"

#include "kiv/sys_error.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace kiv;
using kiv::test::TempFolder;
using kiv::test::native;

namespace
{
// Splits at line feeds and keeps empty pieces: "a\nb" gives two entries, but "a\n" gives "a" and
// "", so a final line feed shows up in the count. Empty text gives one empty entry, not none.
std::vector<std::string> lines(const std::wstring& text)
{
    std::vector<std::string> result;
    const std::string utf8 = utfConvert<std::string>(text);
    for (size_t start = 0;;)
    {
        const size_t end = utf8.find('\n', start);
        // For the last piece end is npos, and npos - start is never less than what remains, so
        // substr stops at the end of the text.
        result.push_back(utf8.substr(start, end - start));
        if (end == std::string::npos)
            return result;
        start = end + 1;
    }
}

// Compares the two ends only, because the program's folder differs between systems: "sleep
// [/bin/sleep]" and "sleep [/usr/bin/sleep]" both pass.
bool isSleepEntry(const std::string& line)
{
    return line.starts_with("sleep [/") && line.ends_with("sleep]");
}
}

TEST(FileLockHolders, childHoldingTheFileIsNamed)
{
    TempFolder dir;
    test::writeFile(dir / "held", "content");
    const test::FileHolder holder(dir / "held", test::FileHolder::Kind::openBySleep);

    const std::vector<std::string> holders = lines(getLockingProcesses(native(dir / "held"), false));
    ASSERT_EQ(holders.size(), 1u) << utfConvert<std::string>(getLockingProcesses(native(dir / "held"), false));
    EXPECT_TRUE(isSleepEntry(holders[0])) << holders[0];
}

TEST(FileLockHolders, twoHoldersGiveTwoLinesWithoutFinalLineFeed)
{
    TempFolder dir;
    test::writeFile(dir / "held", "content");
    const test::FileHolder first(dir / "held", test::FileHolder::Kind::openBySleep);
    const test::FileHolder second(dir / "held", test::FileHolder::Kind::openBySleep);

    const std::vector<std::string> holders = lines(getLockingProcesses(native(dir / "held"), false));
    ASSERT_EQ(holders.size(), 2u);
    EXPECT_TRUE(isSleepEntry(holders[0]) && isSleepEntry(holders[1])) << holders[0] << '|' << holders[1];
}

TEST(FileLockHolders, selfIsLeftOutOnlyWhenAsked)
{
    TempFolder dir;
    test::writeFile(dir / "own", "content");
    const int fd = ::open((dir / "own").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);

    EXPECT_EQ(getLockingProcesses(native(dir / "own"), false), L"");
    const std::vector<std::string> withSelf = lines(getLockingProcesses(native(dir / "own"), true));
    ASSERT_EQ(withSelf.size(), 1u);
    // The entry ends with the program's file name, so this check depends on the name the test is
    // built under.
    EXPECT_NE(withSelf[0].find("file_lock_holders_test]"), std::string::npos) << withSelf[0];
    ::close(fd);
    EXPECT_EQ(getLockingProcesses(native(dir / "own"), true), L"");
}

TEST(FileLockHolders, memoryMappingHoldsTheFile)
{
    TempFolder dir;
    test::writeFile(dir / "mapped", "content");
    const test::FileHolder holder(dir / "mapped", test::FileHolder::Kind::mappedOnly);
    // The holder is a fork of this program: it is found although the calling process is left out.
    EXPECT_EQ(lines(getLockingProcesses(native(dir / "mapped"), false)).size(), 1u);
}

TEST(FileLockHolders, lockOwnerIsFoundWhereItsDescriptorsAreHidden)
{
    TempFolder dir;
    test::writeFile(dir / "locked", "content");
    const test::FileHolder holder(dir / "locked", test::FileHolder::Kind::lockedOutOfSight);
    // The holder's descriptors and program path cannot be read, but its lock is listed for everyone,
    // named by the kernel's name of the process: the one it inherited from this program.
    std::string kernelName = test::readFile("/proc/self/comm");
    // The kernel ends this text with a line feed, which the holder list does not have.
    kernelName.pop_back();
    EXPECT_CHILD_PASSES(test::runAsNobody([&]() -> std::string {
        const std::string holders = utfConvert<std::string>(getLockingProcesses(native(dir / "locked"), true));
        // Whole texts are compared: with the program path unreadable, the entry is the bare name
        // without a bracketed path.
        return holders == kernelName ? "" : "holders: " + holders;
    }));
}

TEST(FileLockHolders, detailsKeepTheSystemTextWhenNoHolderIsFound)
{
    TempFolder dir;
    test::writeFile(dir / "free", "content");
    EXPECT_EQ(describeLockedFile(native(dir / "free"), true, L"EBUSY: busy [unlink]"), L"EBUSY: busy [unlink]");
    EXPECT_EQ(describeLockedFile(native(dir / "missing"), true, L"EBUSY: busy [unlink]"), L"EBUSY: busy [unlink]");
    // The inner function throws for a missing file, while describeLockedFile above must swallow
    // that and return the text it was given.
    EXPECT_THROW(getLockingProcessesImpl(native(dir / "missing"), true), SysError);

    const test::FileHolder holder(dir / "free", test::FileHolder::Kind::openBySleep);
    const std::wstring details = describeLockedFile(native(dir / "free"), true, L"EBUSY: busy [unlink]");
    // rfind from position 0 can match only at the start, so the path and whatever follows it may
    // vary.
    EXPECT_EQ(details.rfind(L"The file is locked by another process:\nsleep [", 0), 0u) << utfConvert<std::string>(details);

    EXPECT_TRUE(isFileLockedError(EBUSY));
    EXPECT_TRUE(isFileLockedError(ETXTBSY));
    EXPECT_FALSE(isFileLockedError(EACCES));
}
