/*
 * Checks how modification times are set and how permissions are copied from one item to another.
 * The tests prepare items with direct system calls, run the function, and read the result back
 * through lstat, the ACL library or the extended attributes, so the functions are not used to
 * verify themselves. Where links are involved, both the link and its target are examined, because
 * LinkHandling decides which of the two is meant. Refused operations are tested by the wording of
 * the FileError, and cases that need another user, a mount or intercepted system calls run in a
 * child.
 */
#include "kiv/file_times.h"

#include "kiv/file_error.h"
#include "kiv/tests/child_process_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/tests/syscall_testutil.h"

#include <gtest/gtest.h>

#include <acl/libacl.h>
#include <fcntl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>

using namespace kiv;
using kiv::test::TempFolder;

namespace
{
std::string aclText(const std::string& path, acl_type_t type)
{
    acl_t acl = ::acl_get_file(path.c_str(), type);
    if (!acl)
        return "<none>";
    char* text = ::acl_to_any_text(acl, nullptr, ',', 0);
    // Copied into a string first, because the library's text is released right below.
    std::string result = text ? text : "<error>";
    ::acl_free(text);
    ::acl_free(acl);
    return result;
}

// False covers both a text that does not parse and a file system that refuses the ACL; the callers
// skip their test in either case.
bool setAcl(const std::string& path, acl_type_t type, const char* text)
{
    acl_t acl = ::acl_from_text(text);
    const bool ok = acl && ::acl_set_file(path.c_str(), type, acl) == 0;
    ::acl_free(acl);
    return ok;
}

std::string xattrValue(const std::string& path, const char* name)
{
    char buffer[256];
    const ssize_t length = ::lgetxattr(path.c_str(), name, buffer, sizeof(buffer));
    // The value carries no terminating zero, so the string is built from the reported length.
    return length < 0 ? "<none>" : std::string(buffer, static_cast<size_t>(length));
}

// All nine digits of the nanoseconds are in use, so any rounding shows: cut to microseconds, the
// value would be 987'654'000.
constexpr timespec someTime{.tv_sec = 1'234'567'890, .tv_nsec = 987'654'321};
}

TEST(SetFileTime, NanosecondsOnTheLinkItselfOrOnItsTarget)
{
    TempFolder tmp;
    test::writeFile(tmp / "file", "x");
    ASSERT_EQ(::symlink("file", (tmp / "link").c_str()), 0);
    // Kept to show that setting the link's time leaves the file's time as it was.
    const struct stat fileBefore = test::lstatItem(tmp / "file");

    setFileTime(test::native(tmp / "link"), someTime, LinkHandling::direct);
    EXPECT_EQ(test::lstatItem(tmp / "link").st_mtim.tv_sec, someTime.tv_sec);
    EXPECT_EQ(test::lstatItem(tmp / "link").st_mtim.tv_nsec, someTime.tv_nsec);
    EXPECT_EQ(test::lstatItem(tmp / "file").st_mtim.tv_sec, fileBefore.st_mtim.tv_sec);

    const timespec other{.tv_sec = 1'000'000'000, .tv_nsec = 1};
    setFileTime(test::native(tmp / "link"), other, LinkHandling::follow);
    EXPECT_EQ(test::lstatItem(tmp / "file").st_mtim.tv_sec, other.tv_sec);
    EXPECT_EQ(test::lstatItem(tmp / "file").st_mtim.tv_nsec, 1);
    // The link must still carry the time from the first call, which proves that the second one
    // went to the target alone.
    EXPECT_EQ(test::lstatItem(tmp / "link").st_mtim.tv_sec, someTime.tv_sec);
}

TEST(SetFileTime, ReadOnlyFileAndOpenDescriptor)
{
    TempFolder tmp;
    test::writeFile(tmp / "ro", "x");
    ASSERT_EQ(::chmod((tmp / "ro").c_str(), 0444), 0);
    // Setting a time takes ownership of the file, not write permission, so mode 0444 must be no
    // obstacle.
    setFileTime(test::native(tmp / "ro"), someTime, LinkHandling::follow);
    EXPECT_EQ(test::lstatItem(tmp / "ro").st_mtim.tv_nsec, someTime.tv_nsec);
    // Rules out that the file was made writable for the purpose and left that way.
    EXPECT_EQ(test::lstatItem(tmp / "ro").st_mode & 0777, 0444u);

    // A descriptor open for reading is enough, as the owner's right decides here too.
    const int fd = ::open((tmp / "ro").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    setFileTimeByHandle(fd, {.tv_sec = 86400, .tv_nsec = 5}, test::native(tmp / "ro"));
    ::close(fd);
    EXPECT_EQ(test::lstatItem(tmp / "ro").st_mtim.tv_sec, 86400);
}

TEST(SetFileTime, RefusedWriteGivesTheModificationTimeError)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to own a file that an unprivileged user may write";
    TempFolder tmp;
    // Write permission would allow setting the time to "now", but an explicit time is refused with
    // EPERM.
    test::writeFile(tmp / "roots", "x", 0666); // writable, but the time is only the owner's to set
    EXPECT_CHILD_PASSES(test::runAsNobody([&]() -> std::string {
        try
        {
            setFileTime(test::native(tmp / "roots"), someTime, LinkHandling::follow);
            return "no error";
        }
        catch (const FileError& e)
        {
            const std::wstring& text = e.toString();
            // A position of 0 means the message begins with this text; the error name may stand
            // anywhere after it.
            return text.find(L"Cannot write modification time of \"") == 0 && text.find(L"EPERM") != std::wstring::npos ? "" : "unexpected error text";
        }
    }));
}

TEST(SetFileTime, RejectedTimeIsShownInTheDetails)
{
    TempFolder tmp;
    test::writeFile(tmp / "f", "x");
    try
    {
        // Nanoseconds may go up to 999'999'999, so the system call rejects 2'000'000'000 with
        // EINVAL. The seconds are 0 so that the time expected in the message is the start of the
        // epoch.
        setFileTime(test::native(tmp / "f"), {.tv_sec = 0, .tv_nsec = 2'000'000'000}, LinkHandling::follow); // not a valid time
        FAIL();
    }
    catch (const FileError& e)
    {
        // Narrowing the text character by character is good enough for ASCII, and it is needed
        // just for the output of a failed check.
        EXPECT_NE(e.toString().find(L"EINVAL"), std::wstring::npos) << std::string(e.toString().begin(), e.toString().end());
        EXPECT_NE(e.toString().find(L"\nModification time: 1970-01-01  00:00:00 GMT"), std::wstring::npos);
    }
}

TEST(SupportsPermissions, TrueOnLinuxFileSystemsAndAnErrorForMissingFolders)
{
    TempFolder tmp;
    EXPECT_TRUE(supportsPermissions(test::native(tmp.path())));
    // A folder that cannot be examined must not be reported as one without permissions: false and
    // an error are different answers.
    EXPECT_THROW(supportsPermissions(test::native(tmp / "missing")), FileError);
}

TEST(CopyItemPermissions, ModeOwnerAclsAndXattrs)
{
    TempFolder tmp;
    test::writeFile(tmp / "src", "x");
    test::writeFile(tmp / "dst", "x");
    // Another owner only root can give; otherwise the caller's own owner must survive the copy.
    ASSERT_EQ(::chown((tmp / "src").c_str(), test::unprivilegedUid(), test::unprivilegedGid()), 0);
    if (!setAcl(tmp / "src", ACL_TYPE_ACCESS, "u::rwx,u:65534:r--,g::r-x,m::r-x,o::---"))
        GTEST_SKIP() << "the test folder's file system keeps no ACLs";
    // On a file with an ACL the group digit of chmod sets the mask. Here 750 repeats the entries
    // above (rwx for the owner, mask r-x, nothing for others), so the ACL stays the same and the
    // set-group-ID bit is added.
    ASSERT_EQ(::chmod((tmp / "src").c_str(), 02750), 0); // last: a change of owner clears set-id bits
    ASSERT_EQ(::setxattr((tmp / "src").c_str(), "user.origin", "left", 4, 0), 0);

    copyItemPermissions(test::native(tmp / "src"), test::native(tmp / "dst"), LinkHandling::follow);

    const struct stat dst = test::lstatItem(tmp / "dst");
    EXPECT_EQ(dst.st_uid, test::unprivilegedUid());
    EXPECT_EQ(dst.st_gid, test::unprivilegedGid());
    // The mask 07777 includes the set-id bits. The leading 2 survives only if the copy sets the
    // mode after the owner, for the reason given above.
    EXPECT_EQ(dst.st_mode & 07777, 02750u);
    EXPECT_EQ(aclText(tmp / "dst", ACL_TYPE_ACCESS), aclText(tmp / "src", ACL_TYPE_ACCESS));
    EXPECT_EQ(xattrValue(tmp / "dst", "user.origin"), "left");
}

// An empty value needs no second read: one asked for with a size of 0 would give the size anew, and a
// value grown in between would be copied as that many zero bytes.
TEST(CopyItemPermissions, EmptyXattrIsCopiedEmpty)
{
    TempFolder tmp;
    test::writeFile(tmp / "src", "x");
    test::writeFile(tmp / "dst", "x");
    if (::setxattr((tmp / "src").c_str(), "user.empty", "", 0, 0) != 0)
        GTEST_SKIP() << "the test folder's file system keeps no xattrs";

    EXPECT_CHILD_PASSES(test::runInOwnProcess([&]() -> std::string {
        int reads = 0;
        // The value grows when it is read a second time.
        const auto growOnSecondRead = [&](const test::SystemCall& call) -> std::optional<int64_t> {
            // Counting happens last in the condition, so reads of other files or other attributes
            // do not advance the counter.
            if (reinterpret_cast<const char*>(call.args[0]) == tmp / "src" && std::string(reinterpret_cast<const char*>(call.args[1])) == "user.empty" &&
                ++reads == 2)
                ::setxattr((tmp / "src").c_str(), "user.empty", "grown", 5, 0);
            // Leaves the call to the kernel. As the value has been changed by then, a second read
            // already sees the five bytes of "grown".
            return std::nullopt;
        };
        // Both calls are watched, since the value may be read with or without following links. The
        // handler's own setxattr is not in the list and so does not come back to it.
        if (!test::interceptSystemCalls({SYS_getxattr, SYS_lgetxattr}, growOnSecondRead, [&] {
                copyItemPermissions(test::native(tmp / "src"), test::native(tmp / "dst"), LinkHandling::follow);
            }))
            return "SKIP: seccomp user notification not permitted here";
        // Without a single matching read the scenario did not take place, and an empty result
        // would prove nothing.
        if (reads == 0)
            return "the value was never read";
        const std::string copied = xattrValue(tmp / "dst", "user.empty");
        return copied == "" ? "" : "copied as \"" + copied + "\" (" + std::to_string(copied.size()) + " bytes)";
    }));
}

TEST(CopyItemPermissions, DefaultAclOfFolders)
{
    TempFolder tmp;
    ASSERT_EQ(::mkdir((tmp / "src").c_str(), 0755), 0);
    // The mode differs from the source's 0755, so the check below can tell whether it was copied
    // along with the default ACL.
    ASSERT_EQ(::mkdir((tmp / "dst").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((tmp / "plain").c_str(), 0755), 0);
    if (!setAcl(tmp / "src", ACL_TYPE_DEFAULT, "u::rwx,u:65534:rwx,g::r-x,m::rwx,o::r-x"))
        GTEST_SKIP() << "the test folder's file system keeps no ACLs";

    copyItemPermissions(test::native(tmp / "src"), test::native(tmp / "dst"), LinkHandling::follow);
    EXPECT_EQ(aclText(tmp / "dst", ACL_TYPE_DEFAULT), aclText(tmp / "src", ACL_TYPE_DEFAULT));
    EXPECT_EQ(test::lstatItem(tmp / "dst").st_mode & 07777, 0755u);

    copyItemPermissions(test::native(tmp / "plain"), test::native(tmp / "dst"), LinkHandling::follow); // a source without one removes it
    EXPECT_EQ(aclText(tmp / "dst", ACL_TYPE_DEFAULT), "");
}

TEST(CopyItemPermissions, LinkItselfOrItsTarget)
{
    TempFolder tmp;
    test::writeFile(tmp / "file", "x");
    // An unusual mode, with rights for others but none for the group, so it cannot be mistaken for
    // what a newly created file gets.
    ASSERT_EQ(::chmod((tmp / "file").c_str(), 0604), 0);
    ASSERT_EQ(::symlink("file", (tmp / "srcLink").c_str()), 0);
    const uid_t linkOwner = test::unprivilegedUid(); // another user's under root
    ASSERT_EQ(::lchown((tmp / "srcLink").c_str(), linkOwner, test::unprivilegedGid()), 0);
    test::writeFile(tmp / "dst", "x");
    test::writeFile(tmp / "linked", "x");
    ASSERT_EQ(::symlink("linked", (tmp / "dstLink").c_str()), 0);

    copyItemPermissions(test::native(tmp / "srcLink"), test::native(tmp / "dst"), LinkHandling::follow); // the target file's
    EXPECT_EQ(test::lstatItem(tmp / "dst").st_mode & 07777, 0604u);
    // The owner comes from the file behind the link, so the owner given to srcLink must not appear
    // here.
    EXPECT_EQ(test::lstatItem(tmp / "dst").st_uid, ::geteuid());

    copyItemPermissions(test::native(tmp / "srcLink"), test::native(tmp / "dstLink"), LinkHandling::direct); // the link's own
    EXPECT_EQ(test::lstatItem(tmp / "dstLink").st_uid, linkOwner);
    // Had the change of owner followed dstLink, this file would have received it.
    EXPECT_EQ(test::lstatItem(tmp / "linked").st_uid, ::geteuid());

    copyItemPermissions(test::native(tmp / "srcLink"), test::native(tmp / "dst"), LinkHandling::direct); // a link's mode means nothing
    // Linux reports mode 0777 for a link. The 0604 from the first copy must remain, while the
    // owner below does change.
    EXPECT_EQ(test::lstatItem(tmp / "dst").st_mode & 07777, 0604u);
    EXPECT_EQ(test::lstatItem(tmp / "dst").st_uid, linkOwner);
}

TEST(CopyItemPermissions, TargetThatKeepsNoAclsOrXattrsGetsTheModeAlone)
{
    TempFolder tmp;
    test::writeFile(tmp / "src", "x");
    ASSERT_EQ(::chmod((tmp / "src").c_str(), 0640), 0);
    // The entries agree with mode 0640: rw- for the owner, r-- as the mask in place of the group,
    // nothing for others. Setting the ACL therefore leaves the mode as it was.
    if (!setAcl(tmp / "src", ACL_TYPE_ACCESS, "u::rw-,u:65534:r--,g::r--,m::r--,o::---") ||
        ::setxattr((tmp / "src").c_str(), "user.origin", "left", 4, 0) != 0)
        GTEST_SKIP() << "the test folder's file system keeps no ACLs or xattrs";
    ASSERT_EQ(::mkdir((tmp / "mnt").c_str(), 0755), 0);

    // The result travels in the exit code: 77 if the mount is not possible, 1 for a wrong mode, 0
    // for success. The mode is checked in the child, where the mount was made.
    const test::ChildResult result = test::runInChild([&] {
        if (!test::mountPrivateRamfs((tmp / "mnt").c_str()))
            return 77;
        test::writeFile(tmp / "mnt/dst", "x");
        copyItemPermissions(test::native(tmp / "src"), test::native(tmp / "mnt/dst"), LinkHandling::follow);
        return (test::lstatItem(tmp / "mnt/dst").st_mode & 07777) == 0640 ? 0 : 1;
    });
    if (result.exitCode == 77)
        GTEST_SKIP() << "cannot mount a private ramfs here";
    EXPECT_EQ(result.exitCode, 0);
}

TEST(CopyItemPermissions, OwnerChangeRefusedToAnUnprivilegedUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the source and the target two different owners";
    TempFolder tmp;
    test::writeFile(tmp / "src", "x"); // owned by root
    test::writeFile(tmp / "dst", "x");
    // The target belongs to another user than the source, so the copy has to hand it to root,
    // which an unprivileged process may not do.
    ASSERT_EQ(::chown((tmp / "dst").c_str(), 65534, 65534), 0);
    EXPECT_CHILD_PASSES(test::runAsNobody([&]() -> std::string {
        try
        {
            copyItemPermissions(test::native(tmp / "src"), test::native(tmp / "dst"), LinkHandling::follow);
            return "no error";
        }
        catch (const FileError& e)
        {
            // "[chown]" shows that the change of owner is the step that failed.
            return e.toString().find(L"Cannot write permissions of \"") == 0 && e.toString().find(L"[chown]") != std::wstring::npos ? "" : "unexpected error text";
        }
    }));
}

TEST(CopyItemPermissions, MissingSourceIsAReadError)
{
    TempFolder tmp;
    test::writeFile(tmp / "dst", "x");
    try
    {
        copyItemPermissions(test::native(tmp / "missing"), test::native(tmp / "dst"), LinkHandling::follow);
        FAIL();
    }
    catch (const FileError& e)
    {
        // The target exists and is intact, so the message must blame the reading side and not the
        // writing one.
        EXPECT_EQ(e.toString().find(L"Cannot read permissions of \""), 0u);
    }
}
