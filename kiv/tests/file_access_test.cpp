/*
 * Runs the file access functions against real items in a temporary folder and compares types,
 * sizes, ids, link targets, free space and error texts. The fixture builds a fresh set of a file,
 * a folder, links and a pipe for each of its tests. Cases that depend on permissions or on a full
 * volume run in a child, which reports a failure as text and success as an empty string. The
 * remaining tests need no fixture and cover file system names, write errors, the temporary folder,
 * small files, progress halving and random names.
 */
#include "kiv/file_access.h"

#include "kiv/file_error.h"
#include "kiv/guid.h"
#include "kiv/sys_error.h"
#include "kiv/tests/environment_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace kiv;
using kiv::test::TempFolder;
using kiv::test::fileErrorText;
using kiv::test::native;

namespace
{
// The link targets are relative, so they resolve from inside the folder wherever it lies. Sizes in
// the tests rely on the 12345 bytes of file.txt, and "nowhere" must never be created, or
// danglingLink would stop dangling.
class FileAccessTest : public testing::Test
{
protected:
    void SetUp() override
    {
        test::writeFile(dir / "file.txt", std::string(12345, 'x'));
        ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
        ASSERT_EQ(::symlink("file.txt", (dir / "fileLink").c_str()), 0);
        ASSERT_EQ(::symlink("folder", (dir / "folderLink").c_str()), 0);
        ASSERT_EQ(::symlink("nowhere", (dir / "danglingLink").c_str()), 0);
        ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    }

    TempFolder dir;
};
}

TEST_F(FileAccessTest, itemTypesNeverFollowLinks)
{
    // A link has its own type whatever it points to, even nothing, and a pipe counts as a file.
    const std::vector<std::pair<std::string, ItemType>> cases{
        {"file.txt", ItemType::file},         {"folder", ItemType::folder},         {"fileLink", ItemType::symlink},
        {"folderLink", ItemType::symlink},    {"danglingLink", ItemType::symlink}, {"pipe", ItemType::file},
    };
    for (const auto& [name, expected] : cases)
    {
        EXPECT_EQ(getItemType(native(dir / name)), expected) << name;
        EXPECT_EQ(getItemTypeIfExists(native(dir / name)), expected) << name;
    }
    EXPECT_EQ(getItemType("/"), ItemType::folder);
}

TEST_F(FileAccessTest, missingItemGivesDeepestExistingAncestor)
{
    EXPECT_EQ(getItemTypeIfExists(native(dir / "missing")), std::nullopt);
    EXPECT_EQ(getItemTypeIfExists(native(dir / "missing/deeper/still")), std::nullopt);
    // For a missing item the result holds a path instead of a type: the lookup climbs from
    // "missing/deeper/still" past two missing parents to the folder itself. An ancestor that is a
    // link comes back under the link's own name, not its target's.
    EXPECT_EQ(std::get<PathString>(getItemTypeIfExistsImpl(native(dir / "missing/deeper/still"))), native(dir.path()));
    EXPECT_EQ(std::get<PathString>(getItemTypeIfExistsImpl(native(dir / "folderLink/missing"))), native(dir / "folderLink"));
    // The dangling link itself exists; a child of it cannot be listed.
    EXPECT_THROW(getItemTypeIfExists(native(dir / "danglingLink/x")), FileError);

    // rfind with position 0 matches only at the start, so a result of 0 means "begins with"; the
    // system's own words after the blank line are left open.
    EXPECT_EQ(fileErrorText([&] { getItemType(native(dir / "missing")); }).rfind("Cannot read file attributes of \"" + dir / "missing" + "\".\n\n", 0), 0u);
}

TEST_F(FileAccessTest, parentThatIsAFileIsAnErrorNotMissing)
{
    // The first line names the full path asked for, the second only the component in the way:
    // "file.txt/x/y" blames "file.txt". A link to a file blocks the path just as the file does.
    for (const std::string parent : {"file.txt", "fileLink"})
        EXPECT_EQ(fileErrorText([&] { getItemTypeIfExists(native(dir / parent + "/x/y")); }),
                  "Cannot read file attributes of \"" + dir / parent + "/x/y\".\n\nThe name \"" + parent + "\" is already used by another item.");
}

TEST_F(FileAccessTest, inaccessibleItemIsToldApartFromMissing)
{
    // Mode 0700 first, so that the secret can be written, then 0 to close the folder. The checks
    // run as another user because root passes permission checks and would see no error.
    ASSERT_EQ(::mkdir((dir / "closed").c_str(), 0700), 0);
    test::writeFile(dir / "closed/secret", "s");
    ASSERT_EQ(::chmod((dir / "closed").c_str(), 0), 0);

    EXPECT_CHILD_PASSES(test::runAsNobody([&]() -> std::string {
        // Reading the type of a folder needs search permission on its parent only, so the closed
        // folder itself is still visible.
        if (getItemTypeIfExists(native(dir / "closed")) != ItemType::folder)
            return "closed folder not seen";
        if (getItemTypeIfExists(native(dir / "missing/x")) != std::nullopt)
            return "missing item not reported missing";
        const std::string text = fileErrorText([&] { getItemTypeIfExists(native(dir / "closed/secret")); });
        if (text.find("EACCES") == std::string::npos)
            return "inaccessible item: " + text;
        // The system refuses the lookup before it can tell whether the name exists, so the answer
        // must be an error: "missing" would be a claim nobody checked.
        const std::string missingBelow = fileErrorText([&] { getItemTypeIfExists(native(dir / "closed/missing")); });
        if (missingBelow == "no error")
            return "an item below a folder that cannot be searched was reported missing";
        return "";
    }));
}

TEST_F(FileAccessTest, windowsPathNamesNoItemEvenBesideTheCurrentFolder)
{
    // "C:" is a legal folder name here, so a plain relative lookup of "C:/x" would find this file.
    // Creating it and changing into its parent makes the wrong answer possible.
    ASSERT_EQ(::mkdir((dir / "C:").c_str(), 0755), 0);
    test::writeFile(dir / "C:/x", "x");
    char saved[4096];
    // The current folder belongs to the whole process, so it must be put back for later tests. The
    // checks between the two changes are EXPECTs, which carry on after a failure and so reach the
    // way back.
    ASSERT_NE(::getcwd(saved, sizeof(saved)), nullptr);
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    EXPECT_THROW(getItemType("C:/x"), FileError);
    EXPECT_THROW(getItemTypeIfExists("C:/x"), FileError); // a drive that is not there, not a missing item
    ASSERT_EQ(::chdir(saved), 0);
}

TEST_F(FileAccessTest, fileSizeFollowsLinks)
{
    // Unlike the item type, the size is that of the link's target, so a link to nothing is an
    // error.
    EXPECT_EQ(getFileSize(native(dir / "file.txt")), 12345u);
    EXPECT_EQ(getFileSize(native(dir / "fileLink")), 12345u);
    EXPECT_THROW(getFileSize(native(dir / "danglingLink")), FileError);
}

TEST_F(FileAccessTest, freeSpaceOfMissingPathIsThatOfItsAncestor)
{
    EXPECT_GT(getFreeDiskSpace(native(dir.path())), 0);
    EXPECT_GT(getFreeDiskSpace(native(dir / "missing/deeper")), 0);
    EXPECT_GT(getFreeDiskSpace(native(dir / "danglingLink")), 0);
    EXPECT_EQ(getFreeDiskSpace("/proc/self"), -1); // no capacity at all: no figure
    EXPECT_EQ(fileErrorText([&] { getFreeDiskSpace(native(dir / "file.txt/x")); })
                  .rfind("Cannot determine free disk space for \"" + dir / "file.txt/x" + "\".\n\n", 0),
              0u);
}

TEST_F(FileAccessTest, fullVolumeHasZeroFreeSpaceNotUnknown)
{
    // At 4096 bytes a block, 64k is used up after at most 16 writes, so the loop ends quickly when
    // a write fails. A full volume must give 0, as -1 stands for "no figure".
    EXPECT_CHILD_PASSES(test::runWithTmpfs(dir / "folder", "size=64k", [&]() -> std::string {
        const std::string fill = dir / "folder/fill";
        const int fd = ::open(fill.c_str(), O_WRONLY | O_CREAT, 0644);
        const std::string block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0)
            ;
        ::close(fd);
        if (const int64_t space = getFreeDiskSpace(native(dir / "folder")); space != 0)
            return "full volume: " + std::to_string(space);
        if (getFileSystemName(native(dir / "folder")) != "tmpfs")
            return "file system name: " + getFileSystemName(native(dir / "folder"));
        return "";
    }));
}

TEST(FileSystemName, fatFamilyIgnoresCase)
{
    // The match is on whole names without regard to case, so "FAT32" and "fat32" both count while
    // "FAT16" does not. An empty name, as given for a path that does not exist, is not FAT.
    for (const char* name : {"vfat", "FAT32", "fat32", "exFAT", "msdos"})
        EXPECT_TRUE(isFatFileSystem(name)) << name;
    for (const char* name : {"FAT16", "ntfs", "ext4", ""})
        EXPECT_FALSE(isFatFileSystem(name)) << name;
    EXPECT_EQ(getFileSystemName(PathString("/proc")), "proc");
    EXPECT_EQ(getFileSystemName(PathString("/no/such/path")), "");
}

// FAT keeps a file's size in 32 bits; the system's "File too large" alone does not tell a user that.
TEST(FileSystemName, writeRefusedForItsSizeOnFatSaysWhy)
{
    // Begins with a line break because it is appended directly to the system error's text.
    const std::wstring hint = L"\nFAT volumes cannot store files larger than 4 gigabytes.";
    // The hint needs both the size error and a file system with the limit: EFBIG on ext4 and
    // ENOSPC on vfat each meet one condition and get the plain text.
    const struct
    {
        int errorCode;
        const char* fileSystem;
        bool hinted;
    } cases[] = {
        {EFBIG, "vfat", true}, {EFBIG, "msdos", true}, {EFBIG, "FAT32", true},
        {EFBIG, "exfat", false}, // exFAT has no such limit
        {EFBIG, "ext4", false},  {EFBIG, "", false}, {ENOSPC, "vfat", false}, {EIO, "vfat", false},
    };
    for (const auto& c : cases)
    {
        const std::wstring details = describeWriteError("write", c.errorCode, c.fileSystem);
        EXPECT_EQ(details, describeSystemError("write", c.errorCode) + (c.hinted ? hint : L"")) << c.fileSystem << " " << c.errorCode;
    }
}

TEST_F(FileAccessTest, sparseCopyNeedsHolesInTheSource)
{
    const std::string sparse = dir / "sparse";
    const int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT, 0644);
    // Extends the file to 16 MiB without writing data, which leaves one large hole; file.txt was
    // written in full and has none. A missing source gives false, not an exception.
    ASSERT_EQ(::ftruncate(fd, 16 * 1024 * 1024), 0);
    ::close(fd);
    EXPECT_TRUE(canCopyAsSparse(native(sparse), native(dir.path())));
    EXPECT_FALSE(canCopyAsSparse(native(dir / "file.txt"), native(dir.path())));
    EXPECT_FALSE(canCopyAsSparse(native(dir / "missing"), native(dir.path())));
}

TEST_F(FileAccessTest, linkTargetIsTheStoredText)
{
    // A target of 3003 characters shows that long texts are not cut off, and as it leads nowhere,
    // that the target need not exist.
    const std::string longTarget = "../" + std::string(3000, 'a');
    ASSERT_EQ(::symlink(longTarget.c_str(), (dir / "longLink").c_str()), 0);
    // The first entry is the access time, the second the modification time. AT_SYMLINK_NOFOLLOW
    // sets them on the link itself, so reading the target's times by mistake would give other
    // values.
    const timespec times[2] = {{1000, 5}, {2000, 7}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "fileLink").c_str(), times, AT_SYMLINK_NOFOLLOW), 0);

    const SymlinkRawContent content = getSymlinkTarget(native(dir / "fileLink"));
    EXPECT_EQ(content.targetPath, "file.txt");
    EXPECT_EQ(content.modTime.tv_sec, 2000);
    EXPECT_EQ(content.modTime.tv_nsec, 7);
    EXPECT_EQ(content.accessTime.tv_sec, 1000);
    EXPECT_EQ(getSymlinkTarget(native(dir / "longLink")).targetPath, native(longTarget));
    EXPECT_EQ(getSymlinkTarget(native(dir / "danglingLink")).targetPath, "nowhere");
    EXPECT_THROW(getSymlinkTarget(native(dir / "file.txt")), SysError);
}

TEST_F(FileAccessTest, resolvedPathFollowsEveryLink)
{
    ASSERT_EQ(::symlink("folderLink", (dir / "linkToLink").c_str()), 0);
    // The temporary folder may itself be reached through a link, so the expected paths are built
    // on its resolved form.
    const PathString resolvedDir = getResolvedFilePath(native(dir.path()));
    // Takes two steps, linkToLink to folderLink to folder; the next case also removes "..".
    EXPECT_EQ(getResolvedFilePath(native(dir / "linkToLink")), resolvedDir + "/folder");
    EXPECT_EQ(getResolvedFilePath(native(dir / "folder/../fileLink")), resolvedDir + "/file.txt");
    EXPECT_THROW(getResolvedFilePath(native(dir / "danglingLink")), SysError);
}

TEST_F(FileAccessTest, fileIdsAreEqualExactlyForTheSameItem)
{
    // A hard link is a second name for the same inode, so the ids match; a symbolic link is an
    // item of its own.
    ASSERT_EQ(::link((dir / "file.txt").c_str(), (dir / "hardLink").c_str()), 0);
    EXPECT_EQ(getFileId(native(dir / "file.txt")), getFileId(native(dir / "hardLink")));
    EXPECT_NE(getFileId(native(dir / "file.txt")), getFileId(native(dir / "fileLink"))); // the link itself
    EXPECT_FALSE(getFileId(native(dir / "folder")).empty());
    EXPECT_THROW(getFileId(native(dir / "missing")), FileError);
}

TEST(TempFolder, comesFromTmpdirWhenAbsolute)
{
    // The trailing slash is dropped, and a relative value is passed over in favour of /tmp. The
    // scoped object brings back the earlier TMPDIR at the end.
    test::ScopedEnv tmpdir("TMPDIR", "/var/tmp/");
    EXPECT_EQ(getTempFolderPath(), "/var/tmp");
    tmpdir.set("TMPDIR", "relative");
    EXPECT_EQ(getTempFolderPath(), "/tmp");
}

TEST(SmallFile, readsFilesThatReportNoSizeAndNamesTheFailedCall)
{
    // A reader that trusted the reported size of 0 would return nothing; the content must begin
    // with this process's id and " (".
    const std::string stat = readSmallFileImpl(PathString("/proc/self/stat")); // st_size 0
    EXPECT_EQ(stat.rfind(std::to_string(::getpid()) + " (", 0), 0u) << stat;

    try
    {
        readSmallFileImpl(PathString("/nonexistent/mw-file"));
        ADD_FAILURE() << "no error";
    }
    catch (const SysErrorCode& e)
    {
        EXPECT_EQ(e.errorCode(), ENOENT);
        EXPECT_NE(e.toString().find(L"[open(/nonexistent/mw-file)]"), std::wstring::npos) << utfConvert<std::string>(e.toString());
    }
}

TEST(IOCallbackDivider, reportsExactlyHalfOfTheTotal)
{
    // Totals of 1, 2, 3 and 4 halve to 0, 1, 1 and 2, and each call reports the step from the half
    // before: 0, 1, 0, 1.
    std::vector<int64_t> reported;
    const IoCallback callback = [&](int64_t delta) { reported.push_back(delta); };
    int64_t total = 0;
    IOCallbackDivider divider(callback, total);
    for (int i = 0; i < 4; ++i)
        divider(1);
    EXPECT_EQ(reported, (std::vector<int64_t>{0, 1, 0, 1}));

    int64_t sum = 0;
    int64_t total2 = 0;
    const IoCallback summing = [&](int64_t delta) { sum += delta; };
    IOCallbackDivider divider2(summing, total2);
    // The counts add up to 362154, so 181077 must be reported. Halving each count by itself would
    // lose the odd remainders and give 181075.
    for (const int64_t count : {7, 262144, 3, 0, 1, 99999})
        divider2(count);
    EXPECT_EQ(sum, (7 + 262144 + 3 + 0 + 1 + 99999) / 2);

    int64_t total3 = 0;
    const IoCallback none;
    // With an empty callback nothing is reported, but the total must still be counted.
    IOCallbackDivider withoutCallback(none, total3);
    withoutCallback(10);
    EXPECT_EQ(total3, 10);
}

TEST(Guid, freshRandomBytesAndTags)
{
    const std::string guid = generateGuid();
    EXPECT_EQ(guid.size(), 16u);
    EXPECT_NE(guid, generateGuid());
    // A fixed known result catches any change to how the checksum is computed; empty input gives
    // 0.
    EXPECT_EQ(getCrc16("123456789"), 0xBB3D);
    EXPECT_EQ(getCrc16(""), 0);
    const std::string tag = generateTempNameTag();
    ASSERT_EQ(tag.size(), 4u);
    EXPECT_EQ(tag.find_first_not_of("0123456789abcdef"), std::string::npos);

    // many draws in a row, beyond what one request to the kernel gives: still all but a few distinct
    std::set<std::string> tags;
    // Four hex digits allow 65536 tags, so evenly drawn ones give about 0.3 equal pairs in 200
    // draws. Asking for 190 distinct tags leaves room for chance but fails if random bytes are
    // reused.
    for (int i = 0; i < 200; ++i)
        tags.insert(generateTempNameTag());
    EXPECT_GE(tags.size(), 190u);
}
