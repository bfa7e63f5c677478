/*
 * Moves files, folders and links to the trash and then reads the result back from disk: the item
 * under files/, its record under info/, and the permissions of both. The fixture points the home
 * trash into a temporary folder, so those tests work on paths that belong to them. Tests that need
 * another volume run in a child process with its own tmpfs and hand back a string, empty for a
 * pass and otherwise the reason. Failure tests compare the exception text, since the message has
 * to name the item or its folder.
 */
#include "kiv/recycler.h"

#include "kiv/file_error.h"
#include "kiv/tests/environment_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/time.h"
#include "kiv/utf.h"

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <regex>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace kiv
{
namespace
{
using test::exists;
using test::readFile;
using test::ScopedEnv;
using test::TempFolder;
using test::writeFile;

// Resolves links in the path, because the expected Path entries are written in resolved form. A
// path that cannot be resolved comes back as given. realpath() allocates its result, so it is
// copied and then freed; free() accepts the null of the failing case.
std::string realPath(const std::string& path)
{
    char* resolved = ::realpath(path.c_str(), nullptr);
    std::string result = resolved ? resolved : path;
    std::free(resolved);
    return result;
}

// Permission bits without the file type; a link is described itself, not its target. A missing
// path gives 0, which no comparison with 0600 or 0700 can mistake for a match.
unsigned modeOf(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

PathString p(const std::string& path) { return PathString(path.c_str()); }

// A home trash of the test's own: XDG_DATA_HOME points into a temporary folder.
class RecyclerTest : public testing::Test
{
protected:
    // An empty relPath names the trash root itself, as in trash("").
    std::string trash(const std::string& relPath) const { return dataHome_ / ("share/Trash/" + relPath); }

    // Must stay declared before dataHomeVariable_: members are initialised in declaration order,
    // and the variable's value is built from this folder. Destruction runs the other way round, so
    // the folder outlives the variable.
    TempFolder dataHome_;
    TempFolder items_;

private:
    ScopedEnv dataHomeVariable_{"XDG_DATA_HOME", dataHome_ / "share"};
};

// Checks one .trashinfo file: the fixed layout, the Path as given, and a local deletion time
// between the two moments.
std::string checkInfoFile(const std::string& infoPath, const std::string& encodedPath, time_t notBefore, time_t notAfter)
{
    const std::string content = readFile(infoPath);
    std::smatch match;
    // regex_match has to cover the whole text, so an extra key or a missing final newline fails
    // here. The dot does not match a newline, which keeps both captures to a single line. The
    // captures point into content, so it must outlive match.
    if (!std::regex_match(content, match, std::regex("\\[Trash Info\\]\nPath=(.*)\nDeletionDate=(.*)\n")))
        return "bad layout: " + content;
    if (match[1] != encodedPath)
        return "Path=" + match[1].str() + ", expected " + encodedPath;
    const TimeComp deletion = parseTime("%Y-%m-%dT%H:%M:%S", match[2].str());
    const std::optional<time_t> deletionTime = localToTimeT(deletion);
    // One second of slack on both sides, as the file stores whole seconds: with both moments at
    // 100, the values 99 to 101 pass. A date that cannot be converted is rejected as well.
    if (!deletionTime || *deletionTime < notBefore - 1 || *deletionTime > notAfter + 1)
        return "DeletionDate out of range: " + match[2].str();
    // The mode is reported in decimal, so 0644 shows up as 420.
    if (modeOf(infoPath) != 0600)
        return "info file mode " + std::to_string(modeOf(infoPath));
    return "";
}

TEST_F(RecyclerTest, itemsLandInTheHomeTrashWithValidInfo)
{
    // The space, the percent sign and the two bytes of the UTF-8 letter have to be escaped in Path
    // as %20, %25 and %C3%BC, while the item in files/ keeps its raw name.
    const std::string name = "a b%\xC3\xBC.txt";
    writeFile(items_ / name, "first");
    const time_t before = std::time(nullptr);
    moveToRecycleBin(p(items_ / name));
    const time_t after = std::time(nullptr);

    EXPECT_FALSE(exists(items_ / name));
    EXPECT_EQ(readFile(trash("files/" + name)), "first");
    // The item no longer exists at this point, so its folder is resolved and the encoded name is
    // appended by hand.
    EXPECT_EQ(checkInfoFile(trash("info/" + name + ".trashinfo"), realPath(items_.path()) + "/a%20b%25%C3%BC.txt", before, after), "");
    // Nothing in the test creates these folders, so the modes are the ones the move itself gives
    // them.
    EXPECT_EQ(modeOf(trash("")), 0700u);
    EXPECT_EQ(modeOf(trash("files")), 0700u);
    EXPECT_EQ(modeOf(trash("info")), 0700u);

    // The same name again, a folder with content, and a link (which goes as a link).
    writeFile(items_ / name, "second");
    ASSERT_EQ(::mkdir((items_ / "folder").c_str(), 0755), 0);
    writeFile(items_ / "folder/inner", "x");
    writeFile(items_ / "target", "t");
    ASSERT_EQ(::symlink((items_ / "target").c_str(), (items_ / "link").c_str()), 0);
    moveToRecycleBin(p(items_ / name));
    moveToRecycleBin(p(items_ / "folder"));
    moveToRecycleBin(p(items_ / "link"));

    // The counter goes before the extension, and the info file takes the same changed name, so
    // that the pair still belongs together.
    EXPECT_EQ(readFile(trash("files/a b%\xC3\xBC.2.txt")), "second");
    EXPECT_TRUE(exists(trash("info/a b%\xC3\xBC.2.txt.trashinfo")));
    EXPECT_EQ(readFile(trash("files/folder/inner")), "x");
    EXPECT_TRUE(exists(trash("info/folder.trashinfo")));
    struct stat info;
    // lstat() is needed here: stat() would follow the link and describe its target.
    ASSERT_EQ(::lstat(trash("files/link").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(readFile(items_ / "target"), "t");

    // A name cannot add lines or keys to the info file.
    writeFile(items_ / "x\nDeletionDate=0", "");
    moveToRecycleBin(p(items_ / "x\nDeletionDate=0"));
    // The line break and the equals sign become %0A and %3D in Path, though the file names in the
    // trash keep them raw. The earlier lower time bound still holds, so just the upper one is
    // taken anew.
    EXPECT_EQ(checkInfoFile(trash("info/x\nDeletionDate=0.trashinfo"), realPath(items_.path()) + "/x%0ADeletionDate%3D0", before, std::time(nullptr)), "");
}

TEST_F(RecyclerTest, batchSkipsVanishedItemsAndReportsEachItem)
{
    writeFile(items_ / "a", "a");
    writeFile(items_ / "c", "c");
    std::vector<std::wstring> reported;
    // b-gone is never created. It must neither throw nor stop the batch, so c behind it still has
    // to arrive, and it is reported like the others.
    moveToRecycleBinBatch({p(items_ / "a"), p(items_ / "b-gone"), p(items_ / "c")},
                          [&](const std::wstring& displayPath) { reported.push_back(displayPath); });

    EXPECT_EQ(readFile(trash("files/a")), "a");
    EXPECT_EQ(readFile(trash("files/c")), "c");
    EXPECT_FALSE(exists(trash("info/b-gone.trashinfo")));
    // An assertion that ends the test, because the next check indexes into the vector.
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_EQ(reported[1], utfConvert<std::wstring>(items_ / "b-gone"));

    moveToRecycleBinBatch({}, nullptr);
}

TEST_F(RecyclerTest, cancelFromTheCallbackReachesTheCallerUnchanged)
{
    // Not derived from std::exception, so a handler for that type or for FileError inside the
    // batch would not intercept it.
    struct Cancelled
    {
        int code;
    };
    for (const char* name : {"a", "b", "c"})
        writeFile(items_ / name, name);
    int calls = 0;
    try
    {
        moveToRecycleBinBatch({p(items_ / "a"), p(items_ / "b"), p(items_ / "c")}, [&](const std::wstring&) {
            // The first call lets a go and the second one throws. As b must still be in place
            // afterwards, the callback has to run before its item is moved.
            if (++calls == 2)
                throw Cancelled{42};
        });
        FAIL() << "no cancel";
    }
    catch (const Cancelled& e)
    {
        EXPECT_EQ(e.code, 42);
    }
    EXPECT_TRUE(exists(trash("files/a")));
    EXPECT_TRUE(exists(items_ / "b"));
    EXPECT_TRUE(exists(items_ / "c"));
}

TEST_F(RecyclerTest, failuresNameTheItem)
{
    try
    {
        moveToRecycleBin(p(items_ / "missing"));
        FAIL() << "no error";
    }
    catch (const FileError& e)
    {
        const std::wstring expected = L"Unable to move \"" + utfConvert<std::wstring>(items_ / "missing") + L"\" to the Trash.\n\n";
        // rfind() with position 0 can match at the very start alone, which makes this a prefix
        // test.
        EXPECT_EQ(e.toString().rfind(expected, 0), 0u) << e.toString();
        EXPECT_NE(e.toString().find(L"ENOENT"), std::wstring::npos) << e.toString();
    }

    try
    {
        checkRecycleBinAvailable(p(items_ / "no-folder/item"));
        FAIL() << "no error";
    }
    catch (const FileError& e)
    {
        // The message names the parent folder, not the item that was passed in.
        const std::wstring expected = L"Checking the Trash failed for folder \"" + utfConvert<std::wstring>(items_ / "no-folder") + L"\".\n\n";
        EXPECT_EQ(e.toString().rfind(expected, 0), 0u) << e.toString();
    }

    checkRecycleBinAvailable(p(items_ / "not-yet-there")); // the folder exists: fine
    checkRecycleBinAvailable("/");                           // no parent folder: nothing to ask
}

// A full volume: the info file cannot be written.
TEST_F(RecyclerTest, failedInfoFileWriteLeavesNoDescriptorAndNoInfoFile)
{
    const std::string topDir = items_.path();
    EXPECT_CHILD_PASSES(test::runWithTmpfs(topDir, "size=64k,mode=0755", [&]() -> std::string {
        writeFile(topDir + "/item", "data");
        checkRecycleBinAvailable(p(topDir + "/item")); // the trash folders exist before the volume is full
        const std::string filler(4096, 'x');
        const int fillFd = ::open((topDir + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        // Runs until write() fails for lack of space. At most 64 / 4 = 16 full blocks fit, so the
        // loop ends quickly.
        while (::write(fillFd, filler.data(), filler.size()) > 0)
        {
        }
        ::close(fillFd);

        // Listing the folder opens a descriptor of its own, which is counted both here and in the
        // later listing and so cancels out.
        const size_t openBefore = test::listFolderNames("/proc/self/fd").size();
        const std::string error = utfConvert<std::string>(test::fileErrorText([&] { moveToRecycleBin(p(topDir + "/item")); }));
        if (error.find("ENOSPC") == std::string::npos)
            return "unexpected error: " + error;
        if (test::listFolderNames("/proc/self/fd").size() != openBefore)
            return "descriptor left open";
        if (!test::listFolderNames(topDir + "/.Trash-" + std::to_string(::geteuid()) + "/info").empty())
            return "info file left behind";
        return readFile(topDir + "/item") == "data" ? "" : "item changed";
    }));
}

// Trash of another mount: each case gets a fresh tmpfs in a mount namespace of its own.
struct TopDirCase
{
    const char* name;
    // Runs in the child, after the item is written and before the first call to the trash
    // functions.
    std::function<void(const std::string& topDir)> setUp;
    // UID stands for the effective user id and is filled in at run time: .Trash-UID becomes
    // .Trash-1000 for user 1000. Must not be null, as its first character is read.
    const char* trashFolder; // relative to the mount; empty: no usable trash
    const char* untouched;   // a path that must not appear, or null
};

std::string runTopDirCase(const TempFolder& mountPoint, const TopDirCase& c)
{
    const std::string topDir = mountPoint.path();
    return test::runWithTmpfs(topDir, "size=1m,mode=0755", [&]() -> std::string {
        const std::string uid = std::to_string(::geteuid());
        ::mkdir((topDir + "/sub").c_str(), 0755);
        writeFile(topDir + "/sub/item file.txt", "content");
        c.setUp(topDir);

        // Without a usable trash, both the check and the move have to throw RecycleBinUnavailable,
        // and the item must stay where it was.
        if (!*c.trashFolder)
        {
            try
            {
                checkRecycleBinAvailable(p(topDir + "/sub/item file.txt"));
                return "no RecycleBinUnavailable from the check";
            }
            catch (const RecycleBinUnavailable& e)
            {
                const std::wstring expected = L"The Trash is not available for \"" + utfConvert<std::wstring>(topDir + "/sub") + L"\".";
                if (e.toString() != expected)
                    return "message: " + utfConvert<std::string>(e.toString());
            }
            try
            {
                moveToRecycleBin(p(topDir + "/sub/item file.txt"));
                return "no RecycleBinUnavailable from the move";
            }
            catch (const RecycleBinUnavailable&)
            {
            }
            return exists(topDir + "/sub/item file.txt") ? "" : "item gone";
        }

        const time_t before = std::time(nullptr);
        moveToRecycleBin(p(topDir + "/sub/item file.txt"));
        const time_t after = std::time(nullptr);
        const std::string trashRoot = topDir + "/" + std::regex_replace(c.trashFolder, std::regex("UID"), uid);
        if (readFile(trashRoot + "/files/item file.txt") != "content")
            return "item not in " + trashRoot;
        if (modeOf(trashRoot) != 0700)
            return "trash folder mode " + std::to_string(modeOf(trashRoot));
        if (c.untouched && exists(topDir + "/" + std::regex_replace(c.untouched, std::regex("UID"), uid)))
            return std::string("made ") + c.untouched;
        // On another mount the Path entry is relative to the top of that mount, so it starts with
        // sub/ and not with a slash.
        return checkInfoFile(trashRoot + "/info/item file.txt.trashinfo", "sub/item%20file.txt", before, after);
    });
}

TEST_F(RecyclerTest, anotherMountUsesItsOwnTrash)
{
    // A shared .Trash counts when it is a real folder with the sticky bit; otherwise .Trash-UID is
    // used, and if that belongs to someone else or cannot be made, there is no trash. The set-ups
    // call chmod() after mkdir() because the umask would cut the mode given to mkdir().
    const TopDirCase cases[] = {
        {"no .Trash", [](const std::string&) {}, ".Trash-UID", nullptr},
        {"sticky .Trash", [](const std::string& top) { ::mkdir((top + "/.Trash").c_str(), 0); ::chmod((top + "/.Trash").c_str(), 01777); },
         ".Trash/UID", nullptr},
        {"non-sticky .Trash", [](const std::string& top) { ::mkdir((top + "/.Trash").c_str(), 0); ::chmod((top + "/.Trash").c_str(), 0777); },
         ".Trash-UID", ".Trash/UID"},
        {"symlinked .Trash",
         [](const std::string& top) {
             ::mkdir((top + "/real").c_str(), 0);
             ::chmod((top + "/real").c_str(), 01777);
             ::symlink("real", (top + "/.Trash").c_str());
         },
         ".Trash-UID", "real/UID"},
        {".Trash-UID of another user",
         [](const std::string& top) {
             const std::string userTrash = top + "/.Trash-" + std::to_string(::geteuid());
             ::mkdir(userTrash.c_str(), 0777);
             // If the owner could not be changed, the folder would still be the user's own and the
             // case would prove nothing. The exception becomes the child's result text.
             if (::chown(userTrash.c_str(), ::geteuid() + 1, ::getegid()) != 0)
                 throw std::runtime_error("chown");
         },
         "", nullptr},
        {"read-only mount", [](const std::string& top) { ::mount(nullptr, top.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr); }, "", nullptr},
    };
    for (const TopDirCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const TempFolder mountPoint;
        EXPECT_CHILD_PASSES(runTopDirCase(mountPoint, c));
    }
}
}
}
