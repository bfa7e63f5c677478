// Test fixtures for file access: a temporary folder that removes itself, the text of the FileError an
// operation throws, and bodies run in a forked
// child as an unprivileged user (root ignores modes) or in a mount namespace of its own with a small
// tmpfs. A body returns "" on success, else a failure text; "SKIP: reason" when the child cannot be
// set up here. EXPECT_CHILD_PASSES turns that into a failure or a skipped test.
//
// An unprivileged body runs as nobody under root and as the caller otherwise, so a test takes rights
// away with modes that bind the owner too (a folder 0555 or 0000, a file 0200), not by ownership.
#pragma once

#include "kiv/file_error.h"
#include "kiv/path_string.h"
#include "kiv/utf.h"

#include <functional>
#include <string>
#include <sys/types.h>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

namespace kiv::test
{
class TempFolder
{
public:
    // In $TMPDIR (/tmp without it); readable and searchable by every user, so that an unprivileged
    // child can reach in.
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + '/' + name; }

private:
    std::string path_;
};

// The path type of the code under test, from the fixtures' paths.
inline PathString native(const std::string& path) { return PathString(path.c_str(), path.size()); }

// "no error" when operation throws nothing; with Error, a FileError of another type gives
// "other error type: " and its text.
template <class Error = FileError>
std::string fileErrorText(const std::function<void()>& operation)
{
    try
    {
        operation();
    }
    catch (const FileError& e)
    {
        const std::string text = utfConvert<std::string>(e.toString());
        if constexpr (std::is_same_v<Error, FileError>)
            return text;
        else
            return dynamic_cast<const Error*>(&e) ? text : "other error type: " + text;
    }
    return "no error";
}

void writeFile(const std::string& path, const std::string& content, unsigned mode = 0644);
std::string readFile(const std::string& path);
bool exists(const std::string& path); // lstat: a dangling link exists
std::vector<std::string> listFolderNames(const std::string& folder); // without "." and ".."; empty when unreadable

// A child process that holds a file until the object ends: "sleep" with the file as its standard
// input, or a fork of this program that keeps only a memory mapping of it, or one that holds a write
// lock on it and is not dumpable, so that without CAP_SYS_PTRACE, even as its own user, its
// descriptors, mappings and program path cannot be read. The file is held once the constructor returns.
class FileHolder
{
public:
    enum class Kind
    {
        openBySleep,
        mappedOnly,
        lockedOutOfSight,
    };
    FileHolder(const std::string& path, Kind kind);
    ~FileHolder();
    FileHolder(const FileHolder&) = delete;
    FileHolder& operator=(const FileHolder&) = delete;

private:
    int pid_ = -1;
};

using ChildBody = std::function<std::string()>;

// The body's exceptions are caught in the child and reported as failures.
// Only a process of its own: for bodies that change their process for good (a seccomp filter).
std::string runInOwnProcess(const ChildBody& body);
// As uid and gid 65534 without supplementary groups when the test runs as root, else as the caller.
std::string runAsNobody(const ChildBody& body);
// The user and group runAsNobody's body runs as.
uid_t unprivilegedUid();
gid_t unprivilegedGid();
// A private mount namespace (a user namespace of its own too, where a normal user needs one to mount):
// "SKIP: ..." where the system allows none.
std::string runInMountNamespace(const ChildBody& body);
// In such a namespace: a tmpfs of the given options (such as "size=64k") at mountPoint, which must
// exist; "" or "SKIP: ..." with the reason.
std::string mountTmpfs(const std::string& mountPoint, const std::string& tmpfsOptions);
// Both, without a user namespace (a normal user skips): the body runs with the tmpfs mounted.
std::string runWithTmpfs(const std::string& mountPoint, const std::string& tmpfsOptions, const ChildBody& body);
// A FAT32 volume of 64 MiB made by mkfs.vfat as the file imagePath (which must not exist; a missing
// mkfs.vfat is a failure), loop-mounted with the vfat driver at mountPoint (which must exist) in a
// mount namespace of its own: the body runs with it mounted. "SKIP: ..." for a normal user and where
// the system has no loop device or no vfat driver.
std::string runWithVfat(const std::string& imagePath, const std::string& mountPoint, const ChildBody& body);
}

#define EXPECT_CHILD_PASSES(result)                                    \
    do                                                                 \
    {                                                                  \
        const std::string childResult_ = (result);                     \
        if (childResult_.rfind("SKIP:", 0) == 0)                       \
            GTEST_SKIP() << childResult_;                              \
        EXPECT_EQ(childResult_, "");                                   \
    } while (false)
