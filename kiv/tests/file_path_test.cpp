/*
 * Feeds tables of path texts to the kiv path functions and compares the results; the paths are
 * handled as text and need not exist. One row of the first table serves root, relative part,
 * parent, item name and extension at once, so a change to one rule shows beside the others.
 * Backslashes split the path only behind a root written the Windows way; elsewhere they are
 * ordinary characters of a name. Joining, comparing, environment variables and hex digits have
 * their own tests.
 */
#include "kiv/file_path.h"

#include "kiv/tests/environment_testutil.h"

#include <gtest/gtest.h>

using kiv::PathString;

namespace
{
constexpr const char* NONE = nullptr;

// Gives a missing path a text of its own, so that "no parent" cannot be mistaken for an empty
// path.
std::string show(const std::optional<PathString>& path) { return path ? std::string(path->view()) : "(none)"; }
}

TEST(FilePath, SplittingParentNameAndExtension)
{
    const struct
    {
        const char* path;
        const char* root;   // NONE: not absolute
        // The part behind the root, with separators at both ends removed and those of Windows
        // paths turned into "/". Doubled ones inside stay: "//a//b//" gives "a//b".
        const char* rel;
        const char* parent; // NONE: no parent
        // The text after the last "/", so "//a//b//" has an empty name although its parent is
        // "/a". Backslashes do not count here even behind a Windows root: "c:\\Data\\x.txt" stays
        // whole.
        const char* itemName;
        // The text after the last dot of the item name: "file.tar.gz" gives "gz", ".profile" gives
        // "profile", "name." gives nothing. The dot in "/a.b/c" belongs to a folder and is
        // ignored.
        const char* extension;
        bool windowsRoot;
    } cases[] = {
        // POSIX
        {"/", "/", "", NONE, "", "", false},
        {"/a", "/", "a", "/", "a", "", false},
        {"/a/b", "/", "a/b", "/a", "b", "", false},
        {"//a//b//", "/", "a//b", "/a", "", "", false},
        {"/a//b", "/", "a//b", "/a", "b", "", false},
        {"/home/me/file.tar.gz", "/", "home/me/file.tar.gz", "/home/me", "file.tar.gz", "gz", false},
        {"/a.b/c", "/", "a.b/c", "/a.b", "c", "", false},
        {"/a/.profile", "/", "a/.profile", "/a", ".profile", "profile", false},
        {"/a/name.", "/", "a/name.", "/a", "name.", "", false},
        {"/a/back\\slash", "/", "a/back\\slash", "/a", "back\\slash", "", false},
        {"//server/share", "/", "server/share", "/server", "share", "", false},
        // relative: no root, whatever it looks like
        {"", NONE, "", NONE, "", "", false},
        {"a/b.txt", NONE, "", NONE, "b.txt", "txt", false},
        {"C:foo", NONE, "", NONE, "C:foo", "", false},
        {"\\\\server", NONE, "", NONE, "\\\\server", "", false},
        {"\\\\server\\", NONE, "", NONE, "\\\\server\\", "", false},
        {"?:", NONE, "", NONE, "?:", "", false},
        // roots written on Windows
        {"c:\\", "C:", "", NONE, "c:\\", "", true},
        {"C:", "C:", "", NONE, "C:", "", true},
        {"x:\\a\\\\", "X:", "a", "X:", "x:\\a\\\\", "", true},
        {"c:\\Data\\x.txt", "C:", "Data/x.txt", "C:/Data", "c:\\Data\\x.txt", "txt", true},
        {"d:/Data/x", "D:", "Data/x", "D:/Data", "x", "", true},
        {"\\\\server\\share", "\\\\server\\share", "", NONE, "\\\\server\\share", "", true},
        {"\\\\server\\share\\\\dir\\\\", "\\\\server\\share", "dir", "\\\\server\\share", "\\\\server\\share\\\\dir\\\\", "", true},
        {"\\\\server/share/dir", "\\\\server/share", "dir", "\\\\server/share", "dir", "", true},
        {"\\\\?\\UNC\\server\\share\\dir", "\\\\?\\UNC\\server\\share", "dir", "\\\\?\\UNC\\server\\share", "\\\\?\\UNC\\server\\share\\dir", "", true},
        {"\\\\?\\unc\\server\\share", "\\\\?\\unc\\server\\share", "", NONE, "\\\\?\\unc\\server\\share", "", true},
        {"\\\\?\\c:\\dir", "\\\\?\\c:", "dir", "\\\\?\\c:", "\\\\?\\c:\\dir", "", true},
        {"\\\\?\\Volume{1234}\\dir", "\\\\?\\Volume{1234}", "dir", "\\\\?\\Volume{1234}", "\\\\?\\Volume{1234}\\dir", "", true},
        {"\\\\?\\GLOBALROOT\\Device\\HarddiskVolumeShadowCopy3\\x", "\\\\?\\GLOBALROOT\\Device\\HarddiskVolumeShadowCopy3", "x",
         "\\\\?\\GLOBALROOT\\Device\\HarddiskVolumeShadowCopy3", "\\\\?\\GLOBALROOT\\Device\\HarddiskVolumeShadowCopy3\\x", "", true},
        {"?:\\[My disk]\\x", "?:\\[My disk]", "x", "?:\\[My disk]", "?:\\[My disk]\\x", "", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        const PathString path(c.path);
        const auto components = kiv::parsePathComponents(path);
        // For a path without a root, the row's relative part and Windows flag are not compared.
        // The message is evaluated only if the expectation fails, which is when there are
        // components to read.
        if (c.root == NONE)
            EXPECT_FALSE(components) << components->rootPath.c_str();
        else
        {
            ASSERT_TRUE(components);
            EXPECT_EQ(components->rootPath, c.root);
            EXPECT_EQ(components->relPath, c.rel);
            EXPECT_EQ(kiv::isWindowsPathRoot(components->rootPath), c.windowsRoot);
            // A root parsed again must give itself and an empty relative part: "c:\\" becomes
            // "C:", and "C:" stays "C:".
            EXPECT_EQ(kiv::parsePathComponents(components->rootPath), (kiv::PathComponents{components->rootPath, {}}));
        }
        EXPECT_EQ(show(kiv::getParentFolderPath(path)), c.parent ? c.parent : "(none)");
        EXPECT_EQ(kiv::getItemName(path), c.itemName);
        EXPECT_EQ(kiv::getFileExtension(path), c.extension);
    }
}

TEST(FilePath, AWindowsRootIsNeverAPosixPath)
{
    // Only a root in the form the parser returns counts: "C:\\" and "c:" are refused here although
    // the parser accepts both as input and makes "C:" of them. "\\\\server" lacks the share name.
    for (const char* root : {"/", "//", "C:\\", "c:", "\\\\server", "relative", ""})
        EXPECT_FALSE(kiv::isWindowsPathRoot(PathString(root))) << root;
}

TEST(FilePath, Joining)
{
    // A separator is put in only where the base is not empty and does not end in one already. An
    // empty side adds nothing, so the other comes back alone.
    const struct { const char* base; const char* rel; const char* joined; } cases[] = {
        {"/", "x", "/x"},
        {"/a", "x", "/a/x"},
        {"/a/", "x", "/a/x"},
        {"/a", "", "/a"},
        {"", "x", "x"},
        {"", "", ""},
        {"C:", "x", "C:/x"},
        {"/a", "/x", "/a//x"}, // a leading separator of the relative part is not removed
    };
    for (const auto& c : cases)
        EXPECT_EQ(kiv::appendPath(PathString(c.base), PathString(c.rel)), c.joined) << c.base << " + " << c.rel;

    EXPECT_EQ(kiv::appendSeparator(PathString("/a")), "/a/");
    EXPECT_EQ(kiv::appendSeparator(PathString("/a/")), "/a/");
    // Unlike in appendPath, an empty path does get a separator here and so becomes the root.
    EXPECT_EQ(kiv::appendSeparator(PathString()), "/");

    const PathString base("/some/folder");
    // With nothing to append, the base itself is returned, sharing its buffer, and no new text is
    // built.
    EXPECT_TRUE(kiv::appendPath(base, PathString()).sharesBufferWith(base));
}

TEST(FilePath, IdentityIsByteExact)
{
    using std::weak_ordering;
    // The first differing byte decides: "D" is 0x44 and "d" is 0x64, so "/Dir" comes first. If one
    // path is the beginning of the other, the shorter comes first. As a signed char, 0xFF would be
    // -1 and sort before "a".
    const struct { const char* lhs; const char* rhs; weak_ordering expected; } cases[] = {
        {"/Dir", "/Dir", weak_ordering::equivalent},
        {"/Dir", "/dir", weak_ordering::less},
        {"/dir", "/dir/", weak_ordering::less},
        {"/\xC3\xA9", "/e\xCC\x81", weak_ordering::greater}, // no normalisation: composed and decomposed differ
        {"/\xFF", "/a", weak_ordering::greater},             // bytes compare unsigned
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(kiv::compareNativePath(PathString(c.lhs), PathString(c.rhs)), c.expected) << c.lhs << " vs " << c.rhs;
        // Comparing 0 with an ordering reverses it: less becomes greater and equivalent stays, so
        // swapped arguments must give the mirrored result.
        EXPECT_EQ(kiv::compareNativePath(PathString(c.rhs), PathString(c.lhs)), 0 <=> c.expected) << c.rhs << " vs " << c.lhs;
    }
}

TEST(FilePath, LongPathPrefixChangesNothing)
{
    // Longer than the 4096 bytes Linux allows for a path in a system call, and still handed back
    // with the same buffer.
    const PathString path(std::string(5000, 'a').c_str());
    EXPECT_TRUE(kiv::addLongPathPrefix(path).sharesBufferWith(path));
    EXPECT_EQ(kiv::addLongPathPrefix(PathString("/dir.")), "/dir.");
}

TEST(FilePath, EnvironmentVariables)
{
    kiv::test::ScopedEnv env("MW_FILE_PATH_TEST_SET", "/some/value");
    env.set("MW_FILE_PATH_TEST_EMPTY", "");
    env.set("MW_FILE_PATH_TEST_UNSET", std::nullopt);
    EXPECT_EQ(kiv::getEnvironmentVar("MW_FILE_PATH_TEST_SET"), std::optional<kiv::Utf8String>("/some/value"));
    // A variable set to an empty text still has a value; only an unset one gives nullopt.
    EXPECT_EQ(kiv::getEnvironmentVar("MW_FILE_PATH_TEST_EMPTY"), std::optional<kiv::Utf8String>(""));
    EXPECT_EQ(kiv::getEnvironmentVar("MW_FILE_PATH_TEST_UNSET"), std::nullopt);
}

TEST(FilePath, Unhexify)
{
    // The first character is the high half of the byte: '4' and '1' give 4 * 16 + 1 = 0x41.
    // Letters count in either case.
    EXPECT_EQ(kiv::unhexify('4', '1'), 0x41);
    // The result must be unsigned: a signed char holding this byte would compare as -1.
    EXPECT_EQ(kiv::unhexify('f', 'F'), 0xFF);
    EXPECT_EQ(kiv::unhexify('A', '0'), 0xA0);
    // A character that is not a hex digit counts as 0 and the other half is kept. 'g' follows 'f'
    // and '/' precedes '0' in ASCII, so both lie just outside the accepted ranges.
    EXPECT_EQ(kiv::unhexify('g', '1'), 0x01);
    EXPECT_EQ(kiv::unhexify('1', '/'), 0x10);
}
