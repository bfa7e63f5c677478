/*
 * Checks how replaced or deleted files are kept as versions, on volumes held in memory. The
 * versioner gets its style and start time once, derives a target path from each relative path, and
 * moves the item there, or copies and deletes it where a move is impossible. The tests cover the
 * names first, then single files with their collisions and failures, then whole folders. Tests
 * that expect an exact stamp fix the time zone before they create a versioner, because the stamp
 * is local time.
 */
#include "base/sync/file_versioner.h"

#include "afs/tests/mem_fs_testutil.h"
#include "kiv/tests/environment_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

using namespace mrq;
using namespace mrq::test;

namespace
{
// POSIX notation counts the offset westwards, so CET-1 is one hour ahead of UTC. START is 08:30:15
// UTC and falls before the change to summer time on the last Sunday of March, which gives the
// stamp 093015.
constexpr const char* berlin = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr time_t START = 1772353815; // 2026-03-01 09:30:15 in Berlin

// The versioned path below the versioning folder, which it must lie in (same device, below its root).
std::string versionedRel(const FileVersioner& versioner, const MemVolume& volume, const char* rel)
{
    const std::string path = kiv::utfConvert<std::string>(AFS::getDisplayPath(versioner.generateVersionedPath(PathString(rel))));
    // The closing slash keeps a sibling whose name merely begins like the versioning folder from
    // passing as a path inside it.
    const std::string folder = kiv::utfConvert<std::string>(AFS::getDisplayPath(volume.root)) + "/";
    EXPECT_TRUE(path.starts_with(folder)) << path;
    // The expectation above does not end the function, so on failure the whole path is returned
    // and shows up in the caller's comparison too.
    return path.starts_with(folder) ? path.substr(folder.size()) : path;
}
}

TEST(FileVersioner, VersionedNamesOfTheThreeStyles)
{
    kiv::test::ScopedTimeZone tz(berlin);
    const MemVolume versions("versions");
    const FileVersioner replace(versions.root, VersioningStyle::replace, START);
    const FileVersioner folder(versions.root, VersioningStyle::timestampFolder, START);
    const FileVersioner file(versions.root, VersioningStyle::timestampFile, START);

    const struct
    {
        const char* rel;
        const char* replace;
        const char* folder;
        // The extension is repeated after the stamp, so the version still opens as its type. Only
        // the last one counts: archive.tar.gz ends in .gz. README gets none, and for .profile the
        // whole name serves as the extension.
        const char* file;
    } cases[] = {
        {"Reports/summary.txt", "Reports/summary.txt", "2026-03-01 093015/Reports/summary.txt", "Reports/summary.txt 2026-03-01 093015.txt"},
        {"Reports/README", "Reports/README", "2026-03-01 093015/Reports/README", "Reports/README 2026-03-01 093015"},
        {"archive.tar.gz", "archive.tar.gz", "2026-03-01 093015/archive.tar.gz", "archive.tar.gz 2026-03-01 093015.gz"},
        {"Project.old/.profile", "Project.old/.profile", "2026-03-01 093015/Project.old/.profile", "Project.old/.profile 2026-03-01 093015.profile"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(versionedRel(replace, versions, c.rel), c.replace);
        EXPECT_EQ(versionedRel(folder, versions, c.rel), c.folder);
        EXPECT_EQ(versionedRel(file, versions, c.rel), c.file);
    }
}

// Both versions are made with the start time 093015. The first takes that name; the second finds
// it in use and moves on by one second to 093016.
TEST(FileVersioner, MovesCreatingParentsAndKeepsAVersionOfTheSameStamp)
{
    kiv::test::ScopedTimeZone tz(berlin);
    const MemVolume base("base");
    const MemVolume versions("versions");
    const FileVersioner versioner(versions.root, VersioningStyle::timestampFile, START);

    base.device.addFile("d/a.txt", "first", 10);
    versioner.revisionFile({base.at("d/a.txt"), {10, 5, 0, false}}, "d/a.txt", nullptr);
    // The first call moved the original away, so the file is created again under the same name.
    base.device.addFile("d/a.txt", "second", 20);
    versioner.revisionFile({base.at("d/a.txt"), {20, 6, 0, false}}, "d/a.txt", nullptr);

    // the second version of this second must not take the place of the first one
    EXPECT_EQ(versions.device.getContent("d/a.txt 2026-03-01 093015.txt"), "first");
    EXPECT_EQ(versions.device.getContent("d/a.txt 2026-03-01 093016.txt"), "second");
    EXPECT_FALSE(base.device.exists("d/a.txt"));

    // a missing item is nothing to version
    EXPECT_NO_THROW(versioner.revisionFile({base.at("gone"), {}}, "gone", nullptr));
}

// This style adds no stamp, so each version of a file has the same target name, and the one
// already there has to give way.
TEST(FileVersioner, ReplaceStyleReplacesTheOlderVersion)
{
    const MemVolume base("base");
    const MemVolume versions("versions");
    const FileVersioner versioner(versions.root, VersioningStyle::replace, START);
    versions.device.addFile("a", "older");
    base.device.addFile("a", "newer");
    versioner.revisionFile({base.at("a"), {0, 5, 0, false}}, "a", nullptr);
    EXPECT_EQ(versions.device.getContent("a"), "newer");
}

TEST(FileVersioner, AcrossDevicesCopiesThenDeletes)
{
    MemFsOptions noMoves;
    // Switched off on the source volume, so the versioner has to fall back from moving to copying.
    noMoves.capabilities.moves = false;
    const MemVolume base("base", noMoves);
    const MemVolume versions("versions");
    const FileVersioner versioner(versions.root, VersioningStyle::replace, START);
    base.device.addFile("x/a", "data");
    int64_t bytes = 0;
    // The callback gets increments and not a running total, hence the sum; "data" makes 4 bytes.
    versioner.revisionFile({base.at("x/a"), {0, 4, 0, false}}, "x/a", [&](int64_t delta) { bytes += delta; });
    EXPECT_EQ(versions.device.getContent("x/a"), "data");
    EXPECT_FALSE(base.device.exists("x/a"));
    EXPECT_EQ(bytes, 4);
}

// With the replace style the target of Versions/a would be the file itself. The call has to fail
// before anything is touched, so the file must still be there afterwards.
TEST(FileVersioner, ItemInsideTheVersioningFolderIsRefused)
{
    const MemVolume base("base");
    const FileVersioner versioner(base.at("Versions"), VersioningStyle::replace, START);
    base.device.addFile("Versions/a", "x");
    try
    {
        versioner.revisionFile({base.at("Versions/a"), {}}, "Versions/a", nullptr);
        FAIL() << "no error";
    }
    catch (const kiv::FileError& e)
    {
        EXPECT_NE(e.toString().find(L"Item already located in the versioning folder."), std::wstring::npos);
        EXPECT_EQ(e.toString().rfind(L"Cannot move", 0), 0u);
    }
    EXPECT_TRUE(base.device.exists("Versions/a"));
}

TEST(FileVersioner, FolderIsVersionedItemByItem)
{
    const MemVolume base("base");
    const MemVolume versions("versions");
    const FileVersioner versioner(versions.root, VersioningStyle::timestampFolder, START);
    base.device.addFile("d/a", "1");
    base.device.addFile("d/sub/b", "2");
    base.device.addSymlink("d/l", "d/a", false);
    int fileMoves = 0;
    int folderMoves = 0;
    versioner.revisionFolder(base.at("d"), "d", [&](const std::wstring&, const std::wstring&) { ++fileMoves; },
                             [&](const std::wstring&, const std::wstring&) { ++folderMoves; }, nullptr);
    EXPECT_FALSE(base.device.exists("d"));
    // The symlink is reported as a file: a, b and l make three, while the folders d and sub make
    // two.
    EXPECT_EQ(fileMoves, 3);
    EXPECT_EQ(folderMoves, 2);
    EXPECT_EQ(versions.device.listAll().size(), 6u) << "stamp folder, d, d/a, d/l, d/sub, d/sub/b";

    // a folder that is gone: only the folder notification
    folderMoves = 0;
    versioner.revisionFolder(base.at("gone"), "gone", nullptr, [&](const std::wstring&, const std::wstring&) { ++folderMoves; }, nullptr);
    EXPECT_EQ(folderMoves, 1);
}

// The year of this time does not fit into the calendar structure. The constructor itself throws,
// so a run cannot start moving files without a usable stamp.
TEST(FileVersioner, UnconvertibleStartTimeIsAnError)
{
    const MemVolume versions("versions");
    try
    {
        FileVersioner(versions.root, VersioningStyle::timestampFile, std::numeric_limits<time_t>::max());
        FAIL() << "no error";
    }
    catch (const kiv::FileError& e)
    {
        EXPECT_EQ(e.toString().rfind(L"Unable to create time stamp for versioning:", 0), 0u);
    }
}

// Copied to another device, an original that cannot be deleted ends its versioning with the error
// of that deletion: one copy, not one for every further second of the time stamp.
TEST(FileVersioner, OriginalThatCannotBeDeletedLeavesOneCopyAndItsOwnError)
{
    kiv::test::ScopedTimeZone tz(berlin);
    // Both styles put a stamp into the path and could try the next second after a failure, so both
    // are checked.
    for (const VersioningStyle style : {VersioningStyle::timestampFile, VersioningStyle::timestampFolder})
    {
        const bool fileStyle = style == VersioningStyle::timestampFile;
        SCOPED_TRACE(fileStyle ? "TimeStamp-File" : "TimeStamp-Folder");
        const MemVolume base(fileStyle ? "undeletable-file" : "undeletable-folder");
        const MemVolume versions(fileStyle ? "versions-file" : "versions-folder");
        const FileVersioner versioner(versions.root, style, START);
        base.device.addFile("d/a.txt", "data");
        base.device.failOn("removeFilePlain", "d/a.txt");

        const std::string error = kiv::test::fileErrorText([&] { versioner.revisionFile({base.at("d/a.txt"), {0, 4, 0, false}}, "d/a.txt", nullptr); });
        EXPECT_NE(error.find(base.display("d/a.txt")), std::string::npos) << error;
        // The path and the injected text together show that the deletion's error is reported, not
        // one from a later attempt.
        EXPECT_NE(error.find("Injected failure."), std::string::npos) << error;
        size_t copies = 0;
        for (const PathString& path : versions.device.listAll())
            copies += versions.device.getNode(path)->type == AFS::ItemType::file;
        EXPECT_EQ(copies, 1u);
        EXPECT_EQ(base.device.getContent("d/a.txt"), "data");
    }
}
