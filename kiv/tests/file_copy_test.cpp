// tests-on-vfat: *FileOver4GiBOntoAFatVolumeSaysWhy*
#include "kiv/file_copy.h"

#include "kiv/file_error.h"
#include "kiv/format_unit.h"
#include "kiv/stream_copy.h"
#include "kiv/tests/child_process_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/tests/syscall_testutil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <dirent.h>

#include <numeric>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace kiv;
using kiv::test::TempFolder;

namespace
{
// Thrown from progress callbacks. It is a type of its own with no link to FileError, so a test
// that expects it shows that the copy lets a callback's exception out as it was thrown.
struct Cancelled
{
};

using CopyFunction = NativeCopyResult (*)(const PathString&, const PathString&, const IoCallback&);

// As the local device copies: through an unnamed file where the folder can hold one, else by name.
NativeCopyResult copyUnnamedElseNamed(const PathString& source, const PathString& target, const IoCallback& callback)
{
    // An empty optional means that the unnamed way was not possible here, and the named copy then
    // starts from the beginning. A failure of the unnamed copy arrives as an exception instead. It
    // passes through this function and does not start a second attempt.
    if (std::optional<NativeCopyResult> result = copyNewFileUnnamed(source, target, callback))
        return *result;
    return copyNewFile(source, target, callback);
}

// One way of copying, with what the tests need to know about it. All tests of the fixture run once
// per variant.
struct CopyVariant
{
    // Becomes the last part of the test's name, so it must be unique among the variants and hold
    // only letters, digits and underscores.
    const char* name;
    CopyFunction function;
    // Tells whether the target's path can be seen from a progress callback. Tests whose outcome
    // depends on it compare it with what they observed, so a named copy that hides its target
    // fails just like an unnamed one that shows it.
    bool targetNamedWhileWritten;
};

// Every behaviour holds for the copy with fallbacks, for the stream copy alone and for the copy
// through an unnamed file.
class FileCopy : public testing::TestWithParam<CopyVariant>
{
protected:
    // Copies in the test's own process with the function of the current variant. Tests that copy
    // in a child process take the bare function pointer from GetParam() before they start the
    // child.
    NativeCopyResult copy(const std::string& source, const std::string& target, const IoCallback& callback = nullptr)
    {
        return GetParam().function(test::native(source), test::native(target), callback);
    }

    // Each test gets a fixture object of its own and so a fresh folder. Names such as "src" and
    // "dst" can be used again in every test.
    TempFolder tmp;
};

// The empty prefix and the name function give test names such as FileCopy.EmptySource/copyNewFile,
// which can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(, FileCopy,
                         testing::Values(CopyVariant{"copyNewFile", &copyNewFile, true}, CopyVariant{"copyFileViaStreams", &copyFileViaStreams, true},
                                         CopyVariant{"copyNewFileUnnamed", &copyUnnamedElseNamed, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Fills the data so that a block that is missing, repeated or in the wrong place changes the
// content. i * 7 alone repeats every 256 bytes, and i / 251 shifts it: byte 0 is 0, but byte 256
// is 1792 + 1 = 1793, which is 1 as a byte. At 262144, one I/O block further, the shift is 1044,
// so that block starts with 20 and not with 0.
std::string patternData(size_t size)
{
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>(i * 7 + i / 251);
    return data;
}

void setModTime(const std::string& path, time_t sec, long nsec)
{
    // The first entry is the access time, which UTIME_OMIT leaves alone. The second is the
    // modification time.
    const timespec times[2] = {{.tv_sec = 0, .tv_nsec = UTIME_OMIT}, {.tv_sec = sec, .tv_nsec = nsec}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// A file of `size` bytes whose only data are 4 KiB at the start and 4 KiB at 40 MiB.
void writeSparseFile(const std::string& path, off_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const std::string block = patternData(4096);
    ASSERT_EQ(::pwrite(fd, block.data(), block.size(), 0), 4096);
    // Writing past the end leaves a gap between 4 KiB and 40 MiB that takes no space where the
    // file system supports holes.
    ASSERT_EQ(::pwrite(fd, block.data(), block.size(), 40 << 20), 4096);
    // Extends the file, so the rest after the second block is a hole as well. `size` must be at
    // least 40 MiB + 4 KiB, or this would cut the second block off.
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}
}

TEST_P(FileCopy, CopiesDataTimeAndModeAndReportsTheWholeSize)
{
    // Three full blocks and 17 bytes, 786,449 in total, so the end of the data does not fall on a
    // block boundary.
    const std::string data = patternData(3 * FILE_IO_BLOCK_SIZE + 17);
    test::writeFile(tmp / "src", data);
    ASSERT_EQ(::chmod((tmp / "src").c_str(), 0640), 0);
    setModTime(tmp / "src", 1'600'000'000, 123'456'789);

    int64_t reported = 0;
    // The callback receives the bytes since its last call and not a running total, hence the sum.
    const NativeCopyResult result = copy(tmp / "src", tmp / "dst", [&](int64_t delta) { reported += delta; });

    EXPECT_EQ(test::readFile(tmp / "dst"), data);
    EXPECT_EQ(reported, static_cast<int64_t>(data.size()));
    EXPECT_EQ(result.fileSize, data.size());
    EXPECT_FALSE(result.errorModTime);
    const struct stat src = test::lstatItem(tmp / "src");
    const struct stat dst = test::lstatItem(tmp / "dst");
    EXPECT_EQ(dst.st_mtim.tv_sec, 1'600'000'000);
    EXPECT_EQ(dst.st_mtim.tv_nsec, 123'456'789);
    // The result hands out the time along with the file, down to the nanosecond. A copy that kept
    // whole seconds would fail here and in the check above.
    EXPECT_EQ(result.lastWriteTime.tv_nsec, 123'456'789);
    EXPECT_EQ(dst.st_mode & 0777, 0640u);
    // The file indexes in the result are inode numbers. They must belong to the two items as they
    // are found by path after the copy.
    EXPECT_EQ(result.sourceFileIndex, src.st_ino);
    EXPECT_EQ(result.targetFileIndex, dst.st_ino);
}

// The umask is for files a user creates from nothing; a copy has the source's bits. While the data is
// written, nobody but the owner may read it: the source may be a secret that is only later opened up.
TEST_P(FileCopy, ModeIgnoresTheUmaskAndIsPrivateUntilTheDataIsWritten)
{
    // The umask belongs to the whole process, and umask() returns the old value only while setting
    // a new one. The destructor puts it back even if an ASSERT leaves the test early or the copy
    // throws, so later tests are not affected.
    struct UmaskRestorer
    {
        mode_t old = ::umask(0);
        ~UmaskRestorer() { ::umask(old); }
    } umaskRestorer;
    // With a umask of 077, a file created with mode 0755 gets 0700, so passing the source's mode
    // to open() is not enough. A mode of 0444 adds a target that its owner may not write to in the
    // end, although the data must get into it first.
    for (const mode_t umask : {077u, 0u})
        for (const mode_t mode : {0755u, 0644u, 0600u, 0444u, 0711u})
        {
            ::umask(umask);
            // Each combination needs a target of its own, because the copy refuses one that
            // exists. The numbers in the name are decimal: umask 077 with mode 0755 gives
            // "dst63-493".
            const std::string target = tmp / ("dst" + std::to_string(umask) + "-" + std::to_string(mode));
            test::writeFile(tmp / "src", patternData(3 * FILE_IO_BLOCK_SIZE));
            ASSERT_EQ(::chmod((tmp / "src").c_str(), mode), 0);

            std::optional<mode_t> modeWhileWriting; // none while an unnamed target has no name
            // Runs between the steps of the copy and looks the target up by its path, as another
            // process would. Each call overwrites the mode seen before, so the one from the last
            // report that found the target is kept.
            copy(tmp / "src", target, [&](int64_t) {
                if (test::exists(target))
                    modeWhileWriting = test::lstatItem(target).st_mode & 0777;
            });
            EXPECT_EQ(test::lstatItem(target).st_mode & 0777, mode) << std::oct << umask << " " << mode;
            EXPECT_EQ(modeWhileWriting.has_value(), GetParam().targetNamedWhileWritten);
            // No bit for group or others may be set. If the target had no name, value_or(0) lets
            // this pass, and the line above has already checked that this was expected.
            EXPECT_EQ(modeWhileWriting.value_or(0) & 077, 0u) << std::oct << umask << " " << mode;
            // Lets the next round create the source anew. A source left with mode 0444 could not
            // be opened for writing by an ordinary user.
            ASSERT_EQ(::unlink((tmp / "src").c_str()), 0);
        }
}

TEST_P(FileCopy, EmptySource)
{
    test::writeFile(tmp / "src", "");
    int64_t reported = 0;
    const NativeCopyResult result = copy(tmp / "src", tmp / "dst", [&](int64_t delta) { reported += delta; });
    EXPECT_EQ(test::readFile(tmp / "dst"), "");
    EXPECT_EQ(result.fileSize, 0u);
    // The sum does not tell whether the callback ran: no call and a call with 0 are both fine for
    // an empty file.
    EXPECT_EQ(reported, 0);
}

TEST_P(FileCopy, ExistingTargetEmptyOrNotStaysUntouched)
{
    test::writeFile(tmp / "src", "new content");
    test::writeFile(tmp / "full", "old");
    test::writeFile(tmp / "empty", "");
    // An empty file that is truncated or rewritten with nothing still looks the same by content
    // and size. The old time set here would give such a write away.
    setModTime(tmp / "empty", 1'000'000'000, 0);
    // A check that follows links would find nothing at this path, and a plain creating open would
    // then make "nowhere". The link itself must count as an existing target.
    ASSERT_EQ(::symlink("nowhere", (tmp / "dangling").c_str()), 0);

    for (const char* name : {"full", "empty", "dangling"})
    {
        const struct stat before = test::lstatItem(tmp / name);
        EXPECT_THROW(copy(tmp / "src", tmp / name), ErrorTargetExisting) << name;
        const struct stat after = test::lstatItem(tmp / name);
        // The same inode shows that the item was not swapped for a new one, which equal size and
        // time alone would not rule out.
        EXPECT_EQ(after.st_ino, before.st_ino) << name;
        EXPECT_EQ(after.st_size, before.st_size) << name;
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec) << name;
    }
    EXPECT_EQ(test::readFile(tmp / "full"), "old");
    EXPECT_FALSE(test::exists(tmp / "nowhere"));
}

TEST_P(FileCopy, CancelFromTheCallbackLeavesNoTarget)
{
    // Large enough that the callback runs at least twice, so the cancellation comes when part of
    // the data is already written.
    test::writeFile(tmp / "src", patternData(20 << 20));
    int calls = 0;
    EXPECT_THROW(copy(tmp / "src", tmp / "dst", [&](int64_t) {
        if (++calls == 2)
            throw Cancelled();
    }),
                 Cancelled);
    // Once the callback has thrown, it must not be called again, not even during the clean-up.
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(test::exists(tmp / "dst"));
}

// Written to while it is copied, the source would leave a target of no state it ever had: the copy
// fails with the size it started with, and the target goes.
TEST_P(FileCopy, SourceThatChangesSizeDuringTheCopyFailsIt)
{
    const size_t size = 20 << 20; // several steps of either copy
    for (const bool grow : {true, false})
    {
        SCOPED_TRACE(grow ? "grows" : "shrinks");
        ::unlink((tmp / "dst").c_str());
        test::writeFile(tmp / "src", patternData(size));
        bool changed = false;
        try
        {
            // The first report comes when the copy has begun and has already taken the source's
            // size, so the change falls into the middle of it.
            copy(tmp / "src", tmp / "dst", [&](int64_t) {
                // Changes the source at the first report and lets the later ones pass. Growing
                // takes it from 20,971,520 to 20,971,524 bytes, shrinking to 10,485,760.
                if (std::exchange(changed, true))
                    return;
                if (grow)
                {
                    const int fd = ::open((tmp / "src").c_str(), O_WRONLY | O_APPEND);
                    // An ASSERT in here leaves just the lambda, so the copy would go on after a
                    // failed one.
                    ASSERT_GE(fd, 0);
                    ASSERT_EQ(::write(fd, "more", 4), 4);
                    ::close(fd);
                }
                else
                    ASSERT_EQ(::truncate((tmp / "src").c_str(), size / 2), 0);
            });
            // Records the failure without leaving the test, so the checks below and the other case
            // still run.
            ADD_FAILURE() << "no error";
        }
        catch (const FileError& e)
        {
            EXPECT_NE(e.toString().find(L"Cannot read file"), std::wstring::npos) << e.toString();
            EXPECT_NE(e.toString().find(L"Unexpected size of data stream:"), std::wstring::npos) << e.toString();
            // The expected size is the one from the start of the copy. It goes through
            // formatNumber as in the message, so the test does not depend on how digits are
            // grouped.
            EXPECT_NE(e.toString().find(L"Expected: " + formatNumber(static_cast<int64_t>(size))), std::wstring::npos) << e.toString();
        }
        // Without this, a copy that never reported progress would look like one that missed the
        // change.
        EXPECT_TRUE(changed);
        EXPECT_FALSE(test::exists(tmp / "dst"));
    }
}

TEST_P(FileCopy, CleanUpRemovesOnlyWhatThisCallCreated)
{
    // Someone moves the half-written target away and puts their own file there; the cancelled copy
    // must leave both alone.
    test::writeFile(tmp / "src", patternData(20 << 20));
    // For a named copy, the rename gives the half-written file another name, and "dst" becomes a
    // different item. Clean-up by path alone would delete it. For an unnamed copy there is no
    // "dst" to rename, and the call simply fails, but the foreign file is still created.
    EXPECT_THROW(copy(tmp / "src", tmp / "dst", [&](int64_t) {
        if (!test::exists(tmp / "moved"))
        {
            ::rename((tmp / "dst").c_str(), (tmp / "moved").c_str());
            test::writeFile(tmp / "dst", "theirs");
        }
        throw Cancelled();
    }),
                 Cancelled);
    EXPECT_EQ(test::readFile(tmp / "dst"), "theirs");
    // An unnamed target had no name to move away: nothing of it remains.
    EXPECT_EQ(test::exists(tmp / "moved"), GetParam().targetNamedWhileWritten);
}

TEST_P(FileCopy, MissingTargetFolderCreatesNothing)
{
    test::writeFile(tmp / "src", "x");
    // In the variant that tries the unnamed way first, that attempt yields no result here and the
    // named copy raises the error.
    EXPECT_THROW(copy(tmp / "src", tmp / "no/dst"), FileError);
    EXPECT_FALSE(test::exists(tmp / "no"));
}

// A plain open of a pipe for reading blocks until someone opens it for writing, and nobody does
// here. A copy that did so would hang this test instead of failing it.
TEST_P(FileCopy, NamedPipeIsRefusedWithoutWaitingForAWriter)
{
    ASSERT_EQ(::mkfifo((tmp / "pipe").c_str(), 0644), 0);
    try
    {
        copy(tmp / "pipe", tmp / "dst");
        FAIL();
    }
    catch (const FileError& e)
    {
        EXPECT_NE(e.toString().find(L"Not a regular file."), std::wstring::npos);
    }
    EXPECT_FALSE(test::exists(tmp / "dst"));
}

TEST_P(FileCopy, SparseSourceStaysSparse)
{
    // 64 MiB in size, of which 8 KiB are data.
    writeSparseFile(tmp / "src", 64 << 20);
    int64_t reported = 0;
    const NativeCopyResult result = copy(tmp / "src", tmp / "dst", [&](int64_t delta) { reported += delta; });

    const struct stat src = test::lstatItem(tmp / "src");
    const struct stat dst = test::lstatItem(tmp / "dst");
    // st_blocks counts units of 512 bytes whatever the file system's block size is. This is a
    // precondition: if the source itself takes 1 MiB or more, the comparison below says nothing
    // about the copy.
    ASSERT_LT(src.st_blocks * 512, 1 << 20) << "the test folder's file system keeps no holes";
    EXPECT_EQ(dst.st_size, 64 << 20);
    // Allows 16 units, which is 8 KiB, for a target that is laid out a little differently from the
    // source.
    EXPECT_LE(dst.st_blocks, src.st_blocks + 16);
    EXPECT_EQ(result.fileSize, uint64_t{64} << 20);
    // Holes count as progress too. Otherwise a total worked out from file sizes would not be
    // reached.
    EXPECT_EQ(reported, int64_t{64} << 20);
    // Holes read as zeros, so this covers both data blocks, their positions and the gaps.
    EXPECT_EQ(test::readFile(tmp / "dst"), test::readFile(tmp / "src"));
}

TEST_P(FileCopy, RefusedTimeWriteIsReportedNotRaised)
{
    test::writeFile(tmp / "src", "data");
    const CopyFunction copyFunction = GetParam().function;
    // A seccomp filter cannot be taken off a process again, so it is installed in a child. The
    // exit code carries the outcome: 0 for the expected error in the result, 1 for none, 2 for
    // another text and 77 if the filter could not be installed.
    const test::ChildResult result = test::runInChild([&] {
        if (!test::failSystemCall(SYS_utimensat, EPERM))
            return 77;
        const NativeCopyResult copied = copyFunction(test::native(tmp / "src"), test::native(tmp / "dst"), nullptr);
        if (!copied.errorModTime)
            return 1;
        return copied.errorModTime->toString().find(L"Cannot write modification time of") != std::wstring::npos ? 0 : 2;
    });
    if (result.exitCode == 77)
        GTEST_SKIP() << "seccomp not permitted here";
    EXPECT_EQ(result.exitCode, 0);
    // The child wrote into the shared folder, so the parent can check that the data stayed
    // although the time could not be set.
    EXPECT_EQ(test::readFile(tmp / "dst"), "data");
}

TEST_P(FileCopy, UnreadableSourceIsAnErrorAndCreatesNothing)
{
    // Mode 0200 grants nobody the right to read. Root could read the file all the same, so the
    // copy runs as an unprivileged user.
    test::writeFile(tmp / "src", "secret", 0200);
    ASSERT_EQ(::chmod(tmp.path().c_str(), 0777), 0); // the unprivileged user could create the target
    const CopyFunction copyFunction = GetParam().function;
    // The body returns an empty string for success and otherwise the text that explains the
    // failure.
    EXPECT_CHILD_PASSES(test::runAsNobody([&]() -> std::string {
        try
        {
            copyFunction(test::native(tmp / "src"), test::native(tmp / "dst"), nullptr);
            return "no error";
        }
        catch (const FileError& e)
        {
            return e.toString().find(L"EACCES") != std::wstring::npos ? "" : "unexpected error text";
        }
    }));
    EXPECT_FALSE(test::exists(tmp / "dst"));
}

TEST_P(FileCopy, OntoAnotherFileSystemAndOntoAFullOne)
{
    test::writeFile(tmp / "src", patternData(3 << 20));
    test::writeFile(tmp / "small", patternData(1 << 20));
    ASSERT_EQ(::mkdir((tmp / "mnt").c_str(), 0755), 0);
    const CopyFunction copyFunction = GetParam().function;
    // The target folder is a small file system of its own, so the kernel may refuse to copy
    // directly between the two files, and the copy must still work.
    EXPECT_CHILD_PASSES(test::runWithTmpfs(tmp / "mnt", "size=2m", [&]() -> std::string {
        try
        {
            copyFunction(test::native(tmp / "src"), test::native(tmp / "mnt/full"), nullptr); // 3 MiB onto 2 MiB
            return "no error";
        }
        catch (const FileError& e)
        {
            if (e.toString().find(L"ENOSPC") == std::wstring::npos)
                return "unexpected error text";
            if (test::exists(tmp / "mnt/full"))
                return "the unfinished target remains";
        }
        // 1 MiB fits into 2 MiB only if the failed copy has given back the space it had filled, so
        // this also checks that its data is really gone.
        copyFunction(test::native(tmp / "small"), test::native(tmp / "mnt/small"), nullptr);
        return test::readFile(tmp / "mnt/small") == test::readFile(tmp / "small") ? "" : "content differs";
    }));
}

// A file of 4 GiB or more does not fit on FAT: the error says so, and nothing is left of the copy.
TEST_P(FileCopy, FileOver4GiBOntoAFatVolumeSaysWhy)
{
    const int fd = ::open((tmp / "big").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    // 5,000,000,000 is above 2^32 = 4,294,967,296, the size that FAT can no longer store.
    ASSERT_EQ(::ftruncate(fd, 5'000'000'000), 0); // sparse: costs no space
    ::close(fd);
    ASSERT_EQ(::mkdir((tmp / "mnt").c_str(), 0755), 0);
    const CopyFunction copyFunction = GetParam().function;
    EXPECT_CHILD_PASSES(test::runWithVfat(tmp / "fat.img", tmp / "mnt", [&]() -> std::string {
        const std::string error = test::fileErrorText([&] { copyFunction(test::native(tmp / "big"), test::native(tmp / "mnt/big"), nullptr); });
        // The hint must be the last line of the error, after the details of the failed call.
        if (!error.ends_with("\nFAT volumes cannot store files larger than 4 gigabytes."))
            return "no hint: " + error;
        // Looks at the whole folder and not just at "big", so a leftover under another name is
        // found too.
        if (!test::listFolderNames(tmp / "mnt").empty())
            return "something of the copy remains";
        return "";
    }));
}

TEST(CopyNewFile, RefusedKernelCopyFallsBackToTheStreamCopyAndAFailingOneCleansUp)
{
    TempFolder tmp;
    const std::string data = patternData(5 << 20);
    test::writeFile(tmp / "src", data);
    // The first four errors mean that the kernel cannot do this kind of copy here, so reading and
    // writing may still work. EIO and ENOSPC are real failures, which a second attempt would hide
    // or repeat.
    const struct
    {
        int error;
        bool copies;
    } cases[] = {{EXDEV, true}, {ENOSYS, true}, {EOPNOTSUPP, true}, {EINVAL, true}, {EIO, false}, {ENOSPC, false}};
    for (const auto& c : cases)
    {
        const std::string target = tmp / ("dst" + std::to_string(c.error));
        // Each case needs a fresh child, since a filter for one error would stay in force for the
        // next. Exit code 0 is a complete copy, 1 a wrong progress sum, 10 the expected error and
        // 11 another one.
        const test::ChildResult result = test::runInChild([&] {
            if (!test::failSystemCall(SYS_copy_file_range, c.error))
                return 77;
            int64_t reported = 0;
            try
            {
                copyNewFile(test::native(tmp / "src"), test::native(target), [&](int64_t delta) { reported += delta; });
            }
            catch (const FileError& e)
            {
                return e.toString().find(L"Cannot copy file") == 0 && e.toString().find(L"[copy_file_range]") != std::wstring::npos ? 10 : 11;
            }
            // The refused kernel copy must not have reported bytes that the stream copy then
            // reports again.
            return reported == static_cast<int64_t>(data.size()) ? 0 : 1;
        });
        if (result.exitCode == 77)
            GTEST_SKIP() << "seccomp not permitted here";
        EXPECT_EQ(result.exitCode, c.copies ? 0 : 10) << c.error;
        if (c.copies)
            EXPECT_EQ(test::readFile(target), data) << c.error;
        else
            EXPECT_FALSE(test::exists(target)) << c.error;
    }
}

namespace
{
// The names are sorted because readdir returns them in no set order. A folder that cannot be
// opened gives an empty list, the same as an empty one.
std::vector<std::string> listNames(const std::string& folderPath)
{
    std::vector<std::string> names;
    DIR* const folder = ::opendir(folderPath.c_str());
    if (!folder)
        return names;
    while (const dirent* entry = ::readdir(folder))
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
            names.emplace_back(entry->d_name);
    ::closedir(folder);
    std::sort(names.begin(), names.end());
    return names;
}
}

TEST(CopyNewFileUnnamed, NoNameShowsTheFileUntilItIsComplete)
{
    TempFolder tmp;
    ASSERT_EQ(::mkdir((tmp / "mnt").c_str(), 0755), 0);
    const std::string data = patternData(3 << 20);
    test::writeFile(tmp / "src", data);
    ASSERT_EQ(::chmod((tmp / "src").c_str(), 0640), 0);
    setModTime(tmp / "src", 1'500'000'000, 0);
    // tmpfs holds unnamed files on every kernel this program runs on.
    EXPECT_CHILD_PASSES(test::runWithTmpfs(tmp / "mnt", "size=16m", [&]() -> std::string {
        std::vector<std::vector<std::string>> seenWhileWriting;
        // The callback lists the target folder at each report, while the file is being written.
        // The lists are judged after the copy, so a finding does not disturb it.
        const std::optional<NativeCopyResult> result = copyNewFileUnnamed(test::native(tmp / "src"), test::native(tmp / "mnt/dst"),
                                                                          [&](int64_t) { seenWhileWriting.push_back(listNames(tmp / "mnt")); });
        if (!result)
            return "no unnamed copy on tmpfs";
        for (const std::vector<std::string>& names : seenWhileWriting)
            if (!names.empty())
                return "a name showed while the data was written: " + names.front();
        if (listNames(tmp / "mnt") != std::vector<std::string>{"dst"})
            return "other names than the target's";
        const struct stat info = test::lstatItem(tmp / "mnt/dst");
        if (test::readFile(tmp / "mnt/dst") != data || (info.st_mode & 07777) != 0640 || info.st_mtim.tv_sec != 1'500'000'000)
            return "content, mode or time differ";
        // Giving a file a name does not change its inode, so the index in the result must match
        // the item found at the target path.
        if (result->targetFileIndex != info.st_ino || result->fileSize != data.size())
            return "the result describes another file";
        return "";
    }));
}

TEST(CopyNewFileUnnamed, TargetThatAppearsMeanwhileStaysAndNothingElseRemains)
{
    TempFolder tmp;
    test::writeFile(tmp / "src", patternData(1 << 20));
    EXPECT_THROW(copyNewFileUnnamed(test::native(tmp / "src"), test::native(tmp / "dst"),
                                    [&](int64_t) {
                                        if (!test::exists(tmp / "dst"))
                                            test::writeFile(tmp / "dst", "theirs");
                                    }),
                 ErrorTargetExisting);
    EXPECT_EQ(test::readFile(tmp / "dst"), "theirs");
    // The complete listing shows that the copy left no file under a helper name.
    EXPECT_EQ(listNames(tmp.path()), (std::vector<std::string>{"dst", "src"}));
}

TEST(CopyNewFileUnnamed, FolderThatCannotHoldOneIsLeftToTheNamedCopy)
{
    TempFolder tmp;
    test::writeFile(tmp / "src", "x");
    bool read = false;
    // An empty result, not an exception, tells the caller to copy by name instead. No progress may
    // be reported before that, or the named copy would count the same bytes twice.
    EXPECT_FALSE(copyNewFileUnnamed(test::native(tmp / "src"), test::native(tmp / "no/dst"), [&](int64_t) { read = true; }).has_value());
    EXPECT_FALSE(read);
    EXPECT_FALSE(test::exists(tmp / "no"));
}
