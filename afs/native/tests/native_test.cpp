// ctest-labels: tsan
#include "afs/native/native.h"

#include "afs/device_factory.h"
#include "afs/tests/device_contract_suite.h"
#include "afs/native/tests/native_paths.h"
#include "kiv/file_error.h"
#include "kiv/tests/child_process_testutil.h"
#include "kiv/tests/environment_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/tests/syscall_testutil.h"
#include "kiv/utf.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace mrq::test
{
namespace
{
using namespace kiv::test;

// A temporary folder for one contract test, with a trash of its own: XDG_DATA_HOME points into it, so
// the recycle tests never reach the user's trash.
struct NativeTestFolder
{
    // The members are initialised before this body runs, so root exists by the time items is made
    // in it. items and share are siblings, so what lands in the trash does not appear among the
    // items of a test.
    NativeTestFolder() { ::mkdir((root / "items").c_str(), 0755); }

    TempFolder root;
    // Has to stand after root: its initialiser reads root, and members are destroyed in reverse
    // order, so this one goes before the folder it points into.
    ScopedEnv dataHome{"XDG_DATA_HOME", root / "share"};
};

// Supplies what the DeviceContract tests need to run on local folders: a folder to work in, a way
// to make links and a second volume. The lambdas capture nothing, so they stay valid when called
// after this function has returned.
DeviceContractParam makeNativeParam()
{
    DeviceContractParam param;
    param.name = "Native";
    param.makeTestFolder = [] {
        // The shared_ptr is handed out beside the path, so the temporary folder and the changed
        // environment variable live as long as the DeviceTestFolder holds it, not just until this
        // lambda ends.
        auto folder = std::make_shared<NativeTestFolder>();
        // Resolved, so that a link's final path compares equal to the path the test built.
        return DeviceTestFolder{nativePath(realPath(folder->root / "items")), folder};
    };
    // A POSIX link has no file or folder kind, so the last parameter is ignored. The link stores
    // the target's full native path, which keeps it independent of the folder the link lies in.
    // ASSERT_EQ needs a lambda that returns void.
    param.createSymlink = [](const AbstractPath& linkPath, const AbstractPath& targetPath, bool /*toFolder*/) {
        ASSERT_EQ(::symlink(getNativeItemPath(targetPath).c_str(), getNativeItemPath(linkPath).c_str()), 0);
    };
    param.otherStorage = [] { return createNativeItemPath("/proc"); }; // a volume of its own on every Linux
    return param;
}
}

INSTANTIATE_TEST_SUITE_P(Native, DeviceContract, testing::Values(makeNativeParam()), deviceContractName);

TEST(NativeDevice, PathsRootsAndIdentity)
{
    struct Case
    {
        std::string text;
        std::string root;
        std::string afsPath;
    };
    // The root is split off and the rest becomes the path on the device: "\\server\share\a" gives
    // the root "\\server\share" and the path "a". Backslashes turn into slashes below a Windows
    // root, while "/a\b" keeps its own, since a backslash is an ordinary name character on Linux.
    // A text without a known root, such as "relative/path", becomes the root as a whole and leaves
    // the path empty.
    for (const Case& c : {Case{"/data/x", "/", "data/x"}, Case{"/", "/", ""}, Case{"/a\\b", "/", "a\\b"},
                          Case{"C:\\Data\\x", "C:", "Data/x"}, Case{"\\\\server\\share\\a", "\\\\server\\share", "a"},
                          Case{"relative/path", "relative/path", ""}, Case{"", "", ""}})
    {
        const AbstractPath ap = nativePath(c.text);
        // The cast to a reference throws std::bad_cast if the path belongs to another kind of
        // device, which fails the test before a root is compared.
        const auto& device = dynamic_cast<const NativeFileSystem&>(ap.afsDevice.ref());
        EXPECT_EQ(device.getRootPath(), PathString(c.root.c_str())) << c.text;
        EXPECT_EQ(ap.afsPath.value, PathString(c.afsPath.c_str())) << c.text;
        // An empty path alone does not make a null device: "/" has one too but keeps its root.
        // Only the empty text counts as null.
        EXPECT_EQ(AFS::isNullDevice(ap), c.text.empty()) << c.text;
    }

    // The way back joins root and relative path: "/" and "data/x" give "/data/x", without a
    // doubled slash. The null path gives empty texts instead of an error.
    EXPECT_EQ(getNativeItemPath(nativePath("/data/x")), "/data/x");
    EXPECT_EQ(AFS::getDisplayPath(nativePath("/data/x")), L"/data/x");
    EXPECT_EQ(getNativeItemPath(getNullPath()), "");
    EXPECT_EQ(AFS::getDisplayPath(getNullPath()), L"");
    EXPECT_TRUE(AFS::getPathPhraseAliases(getNullPath()).empty());

    // Separately made devices for one root are one device; roots are compared byte for byte.
    EXPECT_EQ(nativePath("/a/x"), nativePath("/a/x"));
    // A Windows drive letter is one root whatever its case.
    EXPECT_TRUE(AFS::compareDevice(nativePath("C:\\x").afsDevice.ref(), nativePath("c:\\x").afsDevice.ref()) == 0);
}

TEST(NativeDevice, PathPhrases)
{
    const ScopedEnv folder("MW_NATIVE_TEST_FOLDER", "/data/x");
    // The answer depends on the form of the phrase: the drives, the share and the volume label
    // need not exist here. Empty and blank phrases are accepted as well, and further down a blank
    // one turns into the null device.
    for (const char* phrase : {"", " \t ", "/data", "//data", "%MW_NATIVE_TEST_FOLDER%/y", "[Backup]/Photos", "C:\\Data", "c:/Data",
                               "\\\\server\\share", "\\\\?\\C:\\x"})
        EXPECT_TRUE(isNativePathPhrase(phrase)) << phrase;
    // A variable that is not set does not yield an absolute path, so its phrase is refused just
    // like "relative/path".
    for (const char* phrase : {"relative/path", "ftp://host/dir", "sftp:host", "%MW_NATIVE_TEST_UNSET%/x"})
        EXPECT_FALSE(isNativePathPhrase(phrase)) << phrase;

    // Traced through: the outer blanks are trimmed, the variable becomes "/data/x", then the "."
    // step and the closing slash are dropped, which leaves "/data/x/y".
    EXPECT_EQ(getNativeItemPath(createNativeItemPathFromPhrase(" %MW_NATIVE_TEST_FOLDER%/./y/ ")), "/data/x/y");
    EXPECT_TRUE(AFS::isNullDevice(createNativeItemPathFromPhrase("  ")));
    EXPECT_EQ(getNativeItemPath(createAbstractPath("/data/x")), "/data/x"); // the factory's local entry
    // A drive path of a file written on Windows names a folder that never exists.
    EXPECT_EQ(AFS::getItemTypeIfExists(createAbstractPath("C:\\Data")), std::nullopt);

    EXPECT_EQ(AFS::getPathPhrase(nativePath("/data/Games ")), "/data/Games /"); // the blank survives trimming
    EXPECT_EQ(AFS::getPathPhrase(nativePath("/data/Games")), "/data/Games");
    // The full round trip: the phrase "/data/Games /" ends in a slash, so trimming finds no blank
    // at its end; the slash is dropped afterwards and the name comes back with its blank.
    EXPECT_EQ(getNativeItemPath(createAbstractPath(AFS::getPathPhrase(nativePath("/data/Games ")))), "/data/Games ");
}

TEST(NativeDevice, MoveBetweenDevicesTouchesNothing)
{
    TempFolder folder;
    writeFile(folder / "a.txt", "a");
    const AbstractPath source = nativePath(folder / "a.txt");
    // Puts a plain relative path on the device of "C:", so the two items differ in their device
    // roots, "/" against "C:".
    const AbstractPath otherDevice = AbstractPath(createNativeItemPath("C:\\x").afsDevice, AfsPath("a.txt"));
    // Written as try and catch because the message is examined too. An exception of another type
    // leaves the test body and fails it.
    try
    {
        AFS::moveAndRenameItem(source, otherDevice);
        ADD_FAILURE() << "a move to another device";
    }
    catch (const kiv::ErrorMoveUnsupported& e)
    {
        // The blank line in the searched text separates the headline from the details, so the
        // match shows that the reason is given as the details.
        EXPECT_NE(e.toString().find(L"\n\nOperation not supported between different devices."), std::wstring::npos);
    }
    EXPECT_EQ(readFile(folder / "a.txt"), "a");
}

TEST(NativeDevice, MoveBetweenMountsIsUnsupportedAndTouchesNothing)
{
    TempFolder folder;
    writeFile(folder / "a.txt", "a");
    ASSERT_EQ(::mkdir((folder / "mnt").c_str(), 0755), 0);
    // Both paths have the root "/" here, so unlike in the test before it is the mount between them
    // that stops the move. The body reports through its return value: an empty text passes, and
    // other text is the failure to show.
    EXPECT_CHILD_PASSES(kiv::test::runWithTmpfs(folder / "mnt", "size=64k", [&]() -> std::string {
        try
        {
            AFS::moveAndRenameItem(nativePath(folder / "a.txt"), nativePath(folder / "mnt/a.txt"));
            return "the move across mounts succeeded";
        }
        catch (const kiv::ErrorMoveUnsupported& e) // the new mount is a volume of its own: another device
        {
            if (e.toString().find(L"Operation not supported between different devices.") == std::wstring::npos)
                return "details: " + kiv::utfConvert<std::string>(e.toString());
        }
        // Reached only after the expected exception with the expected details. Both ends are
        // checked, because a move replaced by copy and delete could leave a target behind or lose
        // the source.
        if (readFile(folder / "a.txt") != "a" || exists(folder / "mnt/a.txt"))
            return "the move touched an item";
        return "";
    }));
}

// Items are the same by device and inode of their folder, whatever path leads there; another name of
// one file stays an item of its own.
TEST(NativeDevice, SameItemThroughASecondMountButNotAHardLink)
{
    TempFolder folder;
    ASSERT_EQ(::mkdir((folder / "mnt").c_str(), 0755), 0);
    EXPECT_CHILD_PASSES(kiv::test::runWithTmpfs(folder / "mnt", "size=64k", [&]() -> std::string {
        const std::string dir = folder / "mnt/dir";
        const std::string view = folder / "mnt/view";
        if (::mkdir(dir.c_str(), 0755) != 0 || ::mkdir(view.c_str(), 0755) != 0)
            return "cannot create the folders";
        writeFile(dir + "/a", "a");
        if (::link((dir + "/a").c_str(), (dir + "/hard").c_str()) != 0)
            return "cannot create a hard link";
        // After the bind mount, view shows the same folder as dir, with the same device and inode,
        // so view/a and dir/a are one directory entry under two paths. A text starting with
        // "SKIP:" marks a system that does not permit this mount.
        if (::mount(dir.c_str(), view.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return "SKIP: cannot bind-mount a folder";
        if (!AFS::isSameItem(nativePath(view + "/a"), nativePath(dir + "/a")))
            return "the file seen through the second mount is another item";
        // Both names share one inode, so comparing the files themselves would call them equal.
        // Their folder is the same as well, which leaves the name to tell them apart.
        if (AFS::isSameItem(nativePath(dir + "/hard"), nativePath(dir + "/a")))
            return "a hard link is taken for the same item";
        return "";
    }));
}

TEST(NativeDevice, CopiesKeepFileIdsAndLinksStayLinks)
{
    TempFolder folder;
    writeFile(folder / "source", "12345");
    struct stat info;
    ASSERT_EQ(::stat((folder / "source").c_str(), &info), 0);

    // The braces hold what a listing would have told about the source: modification time, the 5
    // bytes of "12345" and the inode. The flags ask for the permissions to be copied and leave the
    // fail-safe mode off.
    const AFS::FileCopyResult result =
        AFS::copyFileViaTemp(nativePath(folder / "source"), {info.st_mtim.tv_sec, 5, info.st_ino}, nativePath(folder / "target"), true, false, nullptr, nullptr);
    struct stat targetInfo;
    ASSERT_EQ(::stat((folder / "target").c_str(), &targetInfo), 0);
    // A file print is the inode number. The result carries both, that of the source and that of
    // the file just created, so the two must match what stat says.
    EXPECT_EQ(result.sourceFilePrint, info.st_ino);
    EXPECT_EQ(result.targetFilePrint, targetInfo.st_ino);
    EXPECT_EQ(result.modTime, info.st_mtim.tv_sec);
    EXPECT_EQ(readFile(folder / "target"), "12345");

    // Block size and attributes are asked for before anything is read, so they have to be
    // available from opening the file alone.
    auto input = AFS::openInputStream(nativePath(folder / "source"));
    EXPECT_EQ(input->getBlockSize(), 256u * 1024);
    EXPECT_EQ(input->tryGetAttributesFast()->filePrint, info.st_ino);

    // Relative link text stays relative; equal content is the equal stored text.
    ASSERT_EQ(::symlink("source", (folder / "rel").c_str()), 0);
    ASSERT_EQ(::symlink((folder / "source").c_str(), (folder / "abs").c_str()), 0);
    AFS::copySymlink(nativePath(folder / "rel"), nativePath(folder / "relCopy"), false);
    EXPECT_TRUE(AFS::equalSymlinkContent(nativePath(folder / "rel"), nativePath(folder / "relCopy")));
    // Both links lead to the same file, but one stores "source" and the other the full path. The
    // comparison looks at the stored text and not at where it leads.
    EXPECT_FALSE(AFS::equalSymlinkContent(nativePath(folder / "rel"), nativePath(folder / "abs")));

    AFS::copyNewFolder(nativePath(folder.path()), nativePath(folder / "sub"), false);
    EXPECT_EQ(AFS::getItemType(nativePath(folder / "sub")), AFS::ItemType::folder);
    // The folder exists since the call before. Taking it over silently would hide a name clash
    // from the caller, so the second call has to throw.
    EXPECT_THROW(AFS::copyNewFolder(nativePath(folder.path()), nativePath(folder / "sub"), false), kiv::ErrorTargetExisting);
}

// The temporary's data reaches the disk before it replaces an existing file (and before the old file
// is deleted or versioned); a new target is not flushed.
TEST(NativeDevice, FailSafeCopyFlushesOnlyBeforeAReplacement)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the system-call tracer answers from another thread through the kernel, which ThreadSanitizer cannot see";
#endif
    TempFolder folder;
    writeFile(folder / "source", "new");
    writeFile(folder / "existing", "old");
    // Runs one copy in a child process, since a seccomp filter cannot be removed from a process
    // once it is installed. The child prints the recorded calls, which arrive as the output of its
    // ChildResult.
    const auto traceCopyTo = [&](const std::string& name) {
        return kiv::test::runInChild([&] {
            const auto calls = kiv::test::traceFlushesAndRenames([&] {
                // The callback deletes the old target before the new file takes its name.
                // removeFileIfExists accepts a missing file, so the same lambda also serves the
                // copy to a new name.
                AFS::copyFileViaTemp(nativePath(folder / "source"), {0, 3, 0}, nativePath(folder / name), false, true,
                                     [&] { AFS::removeFileIfExists(nativePath(folder / name)); }, nullptr);
            });
            // The child cannot skip the test on behalf of its parent, so it reports a refused
            // tracer by this exit code, and the parent does the skipping.
            if (!calls)
                return 77;
            for (const std::string& call : *calls)
                std::printf("%s ", call.c_str());
            return 0;
        });
    };
    const kiv::test::ChildResult replacing = traceCopyTo("existing");
    if (replacing.exitCode == 77)
        GTEST_SKIP() << "seccomp user notification not permitted here";
    EXPECT_EQ(replacing.exitCode, 0);
    // The order matters: if the rename reached the disk before the data, a crash between them
    // could leave the name on an incomplete file with the old content already gone. Each call is
    // printed with a blank after it, hence the one at the end.
    EXPECT_EQ(replacing.output, "fsync(file) rename ");
    EXPECT_EQ(readFile(folder / "existing"), "new");

    const kiv::test::ChildResult creating = traceCopyTo("new");
    EXPECT_EQ(creating.exitCode, 0);
    EXPECT_EQ(creating.output, "rename ");
    EXPECT_EQ(readFile(folder / "new"), "new");
}

// A new target stays unnamed until complete: no temporary name ever shows beside it, and a target
// that appears meanwhile is kept and reported as existing.
TEST(NativeDevice, FailSafeCopyOntoANewTargetShowsNoTemporaryName)
{
    TempFolder folder;
    // 3 << 20 is 3145728 bytes, twelve times the 256 KiB block size of the input stream, so there
    // is room for progress calls while the copy is still incomplete.
    const std::string data(3 << 20, 'x');
    writeFile(folder / "source", data);
    std::vector<std::string> namesWhileWriting;
    // Passed as the progress callback, so it looks into the folder while the copy runs. It leaves
    // out only the source, so the final name showing up too early is recorded just like a
    // temporary one.
    const auto listNames = [&](int64_t) {
        for (const std::string& name : listFolderNames(folder.path()))
            if (name != "source")
                namesWhileWriting.push_back(name);
    };
    AFS::copyFileViaTemp(nativePath(folder / "source"), {0, data.size(), 0}, nativePath(folder / "target"), false, true, nullptr, listNames);
    EXPECT_EQ(namesWhileWriting, std::vector<std::string>());
    EXPECT_EQ(readFile(folder / "target"), data);

    // The callback plays another program that creates the target after the copy has begun. Its
    // exists check makes it write once, so later progress calls leave the file alone.
    EXPECT_THROW(AFS::copyFileViaTemp(nativePath(folder / "source"), {0, data.size(), 0}, nativePath(folder / "late"), false, true, nullptr,
                                      [&](int64_t) {
                                          if (!exists(folder / "late"))
                                              writeFile(folder / "late", "theirs");
                                      }),
                 kiv::ErrorTargetExisting);
    EXPECT_EQ(readFile(folder / "late"), "theirs");
    std::vector<std::string> namesAfter = listFolderNames(folder.path());
    std::sort(namesAfter.begin(), namesAfter.end());
    // Exactly three names may remain: the failed copy must not leave its data behind under some
    // other name. Sorting is needed because a folder listing has no fixed order.
    EXPECT_EQ(namesAfter, (std::vector<std::string>{"late", "source", "target"}));
}

TEST(NativeDevice, CopyWhosePermissionsCannotBeWrittenLeavesNoTarget)
{
    TempFolder folder;
    writeFile(folder / "source", "data"); // owned by the test's user, root in CI
    ASSERT_EQ(::symlink("source", (folder / "link").c_str()), 0);
    ASSERT_EQ(::mkdir((folder / "out").c_str(), 0777), 0);
    // The umask cuts down the mode given to mkdir, for example 0777 to 0755 with a umask of 022,
    // but does not affect chmod. Without this call the unprivileged user could be unable to write
    // into the folder.
    ASSERT_EQ(::chmod((folder / "out").c_str(), 0777), 0);
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to own the source while an unprivileged user copies it";

    EXPECT_CHILD_PASSES(kiv::test::runAsNobody([&]() -> std::string {
        const AFS::StreamAttributes attr{0, 4, 0};
        try
        {
            // Giving a file to root takes privileges, so copying the owner fails for this user.
            // The target may exist by then, and the copy has to take it away again before it
            // throws.
            AFS::copyFileViaTemp(nativePath(folder / "source"), attr, nativePath(folder / "out/file"), true /*copyFilePermissions*/, false, nullptr, nullptr);
            return "the owner was copied by an unprivileged user";
        }
        catch (const kiv::FileError&) {}
        try
        {
            AFS::copySymlink(nativePath(folder / "link"), nativePath(folder / "out/link"), true /*copyFilePermissions*/);
            return "the link's owner was copied by an unprivileged user";
        }
        catch (const kiv::FileError&) {}
        if (exists(folder / "out/file") || exists(folder / "out/link"))
            return "a target was left behind";

        // The counterpart: the same user copies the same source without its permissions and
        // succeeds, so the failures above came from the ownership and not from an unreadable
        // source or a closed folder.
        AFS::copyFileViaTemp(nativePath(folder / "source"), attr, nativePath(folder / "out/plain"), false, false, nullptr, nullptr);
        return readFile(folder / "out/plain") == "data" ? "" : "the plain copy failed";
    }));
}
}

namespace mrq::test
{
TEST(NativeDevice, ReplacingRenamePutsTheFileOverTheTarget)
{
    const TempFolder folder;
    writeFile(folder / "new", "new content");
    writeFile(folder / "db", "old content");
    ASSERT_TRUE(AFS::supportsReplacingRename(nativePath(folder / "db")));

    AFS::renameFileReplacing(nativePath(folder / "new"), nativePath(folder / "db"));
    EXPECT_EQ(readFile(folder / "db"), "new content");
    EXPECT_FALSE(exists(folder / "new"));

    AFS::renameFileReplacing(nativePath(folder / "db"), nativePath(folder / "fresh")); // no target: a plain rename
    EXPECT_EQ(readFile(folder / "fresh"), "new content");
    // A missing source must fail without harm to the target, which the next line confirms by its
    // unchanged content.
    EXPECT_THROW(AFS::renameFileReplacing(nativePath(folder / "missing"), nativePath(folder / "fresh")), kiv::FileError);
    EXPECT_EQ(readFile(folder / "fresh"), "new content");
}
}

namespace mrq::test
{
TEST(NativeDevice, HardLinkIsASecondNameOfTheFileAndItsFailuresNameBothItems)
{
    const TempFolder folder;
    writeFile(folder / "file", "data");
    ASSERT_TRUE(AFS::supportsHardLinks(nativePath(folder / "file")));

    AFS::createHardLink(nativePath(folder / "file"), nativePath(folder / "second"));
    struct stat first{};
    struct stat second{};
    ASSERT_EQ(::stat((folder / "file").c_str(), &first), 0);
    ASSERT_EQ(::stat((folder / "second").c_str(), &second), 0);
    // The equal inode tells a second name from a copy with the same bytes, and the link count of 2
    // stands for the two names.
    EXPECT_EQ(first.st_ino, second.st_ino);
    EXPECT_EQ(first.st_nlink, 2u);

    // Turns the outcome into text: the prefix "existing: " marks an ErrorTargetExisting, other
    // file errors come without it, and an empty result means that the link was made. Handlers are
    // tried in order, so the specific one stands first.
    const auto errorOf = [&](const char* from, const char* to) -> std::string
    {
        try
        {
            AFS::createHardLink(nativePath(folder / from), nativePath(folder / to));
        }
        catch (const kiv::ErrorTargetExisting& e)
        {
            return "existing: " + kiv::utfConvert<std::string>(e.toString());
        }
        catch (const kiv::FileError& e)
        {
            return kiv::utfConvert<std::string>(e.toString());
        }
        return {};
    };
    const std::string existing = errorOf("file", "second");
    EXPECT_EQ(existing.find("existing: Cannot create hard link"), 0u) << existing;
    const std::string noParent = errorOf("file", "missing/link");
    // The parent folder is missing, so linkat fails with ENOENT. The message has to name the new
    // link, the existing file, the error code and the system call.
    for (const std::string& part : {folder / "missing/link", folder / "file", std::string("ENOENT"), std::string("linkat")})
        EXPECT_NE(noParent.find(part), std::string::npos) << part << " in " << noParent;

    // between devices the interface refuses before any call, and the caller copies instead
    EXPECT_THROW(AFS::createHardLink(nativePath(folder / "file"), MemFs::makePath(uniqueVolumeName("linkTarget"), "x")), kiv::ErrorMoveUnsupported);
}

TEST(NativeDevice, HardLinkRefusedByTheFileSystemAsksForACopy)
{
    const TempFolder folder;
    writeFile(folder / "file", "data");
    EXPECT_CHILD_PASSES(kiv::test::runInOwnProcess([&]() -> std::string {
        // EPERM is what linkat returns on a file system without hard links. The change affects the
        // whole process from here on, which is why the body runs in a process of its own.
        if (!kiv::test::failSystemCall(SYS_linkat, EPERM))
            return "SKIP: seccomp not permitted here";
        try
        {
            AFS::createHardLink(nativePath(folder / "file"), nativePath(folder / "second"));
        }
        catch (const kiv::ErrorMoveUnsupported& e)
        {
            // The exception type tells the caller to copy instead, but the code of the refusal
            // must still be found in the text.
            return kiv::utfConvert<std::string>(e.toString()).find("EPERM") == std::string::npos ? "no EPERM in the details" : "";
        }
        return "no ErrorMoveUnsupported";
    }));
}
}
