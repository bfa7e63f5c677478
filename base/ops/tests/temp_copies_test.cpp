/*
 * Checks how temporary copies of items are named, created, recorded and removed. The source files
 * lie on the in-memory device, while the copies go to a real folder below TMPDIR, so their modes,
 * owner and content can be read back through the file system. The copying tests put content in the
 * left folder, describe it by hand as a FileDescriptor, pass the descriptors to createTempFiles
 * and then look a copy up through getTempPath with an equal descriptor. The recording callback
 * collects errors and counters and ignores errors unless told otherwise.
 */
#include "base/ops/temp_copies.h"

#include "base/ops/tests/selected_items_fixture.h"
#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/item_name_limit.h"
#include "kiv/tests/long_names_testutil.h"
#include "kiv/utf.h"

#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <set>

#include <gtest/gtest.h>

namespace mrq::seltest
{
namespace
{
class TempCopiesTest : public testing::Test
{
protected:
    // Describes a left item from the given values without looking at storage, so a test can also
    // describe a version that has no copy or file yet. The default time is the one putFile writes;
    // the size has to be the content's length in bytes.
    FileDescriptor descriptor(const PathString& relPath, uint64_t size, int64_t modTime = 1'600'000'000) const
    {
        return {folders.path(L, relPath), fileAttr(size, modTime)};
    }

    // The order of these members matters: the folder has to exist before TMPDIR is pointed at it,
    // and it is destroyed after tempDir.
    kiv::test::TempFolder temp;
    ScopedEnv tempDir{"TMPDIR", temp.path()};
    TwoFolders folders{Storage::memory};
    RecordingCallback callback;
};

// regex_match has to cover the whole text, so a fifth digit or an upper-case letter fails.
bool isHexTag(const std::string& text) { return std::regex_match(text, std::regex("[0-9a-f]{4}")); }

TEST_F(TempCopiesTest, fileNameKeepsStemAndExtensionAroundTheChecksum)
{
    struct Case
    {
        PathString relPath;
        std::string stem;
        std::string extension;
    };
    // The last dot splits the name, so archive.tar.gz keeps archive.tar as its stem, and a name
    // whose only dot comes first is all extension.
    for (const Case& c : {Case{"docs/report.pdf", "report", ".pdf"}, Case{"README", "README", ""}, Case{".profile", "", ".profile"},
                          Case{"a/archive.tar.gz", "archive.tar", ".gz"}})
    {
        const std::string name(getTempFileName(descriptor(c.relPath, 1)).c_str());
        // The 5 counts '~' and four hex digits: the first case gives 6 + 5 + 4 = 15 bytes. A wrong
        // size ends the test here, because the substr calls below throw when they start past the
        // end of a shorter name.
        ASSERT_EQ(name.size(), c.stem.size() + 5 + c.extension.size()) << name;
        EXPECT_EQ(name.substr(0, c.stem.size() + 1), c.stem + "~") << name;
        EXPECT_TRUE(isHexTag(name.substr(c.stem.size() + 1, 4))) << name;
        EXPECT_EQ(name.substr(c.stem.size() + 5), c.extension) << name;
    }

    // the same version always gets the same name; another folder or another version another one
    const PathString name = getTempFileName(descriptor("a/report.pdf", 1));
    EXPECT_EQ(getTempFileName(descriptor("a/report.pdf", 1)), name);
    EXPECT_NE(getTempFileName(descriptor("b/report.pdf", 1)), name);
    EXPECT_NE(getTempFileName(descriptor("a/report.pdf", 2)), name);
    EXPECT_NE(getTempFileName(descriptor("a/report.pdf", 1, 1'600'000'001)), name);
}

TEST_F(TempCopiesTest, namesUpToTheLimitFitAndAreCopied)
{
    const std::vector<kiv::test::LongNameCase> cases = kiv::test::namesNearTheNameLimit();
    std::set<FileDescriptor> workLoad;
    for (const kiv::test::LongNameCase& c : cases)
    {
        const PathString relPath("docs/" + c.name);
        // The label serves as the content, so a copy read back later shows which case it came
        // from.
        folders.putFile(L, relPath, c.label);
        workLoad.insert(descriptor(relPath, c.label.size()));

        const std::string name(getTempFileName(descriptor(relPath, c.label.size())).view());
        EXPECT_LE(name.size(), kiv::MAX_ITEM_NAME_BYTES) << c.label;
        EXPECT_TRUE(kiv::isValidUtf8(name)) << c.label;
        const std::string extension = c.label.ends_with(".txt") ? ".txt" : "";
        EXPECT_TRUE(std::regex_match(name, std::regex(".*~[0-9a-f]{4}" + extension))) << c.label;
        // the stem loses what is over the limit and at most the rest of a character
        const size_t stemBytes = name.size() - 5 - extension.size();
        // The tag and the extension are kept whole and only the stem gives way; with .txt they
        // take 9 bytes of the limit.
        const size_t room = kiv::MAX_ITEM_NAME_BYTES - 5 - extension.size();
        EXPECT_EQ(name.substr(0, stemBytes), c.name.substr(0, stemBytes)) << c.label;
        // A UTF-8 character has at most four bytes, so a cut inside one drops at most three bytes
        // that would have fitted. A stem that was kept too long fails as well, because the
        // unsigned subtraction wraps to a huge value.
        EXPECT_LE(std::min(c.name.size() - extension.size(), room) - stemBytes, 3u) << c.label;
    }

    TempFileBuffer buffer;
    buffer.createTempFiles(workLoad, callback);
    EXPECT_TRUE(callback.errors.empty());
    for (const kiv::test::LongNameCase& c : cases)
        EXPECT_EQ(kiv::test::readFile(buffer.getTempPath(descriptor(PathString("docs/" + c.name), c.label.size())).c_str()), c.label);
    EXPECT_EQ(kiv::test::listFolderNames(buffer.getFolderPath().c_str()).size(), cases.size()); // no temporary file left
}

TEST_F(TempCopiesTest, folderIsPrivateNewAndGoesWithTheBuffer)
{
    // With the mask cleared, all permission bits asked for at creation stay, so the 0700 below
    // cannot come from a strict umask of the user who runs the test.
    const mode_t oldMask = ::umask(0);
    PathString folderPath;
    {
        TempFileBuffer buffer;
        EXPECT_TRUE(buffer.getFolderPath().empty());
        buffer.createTempFolder();
        folderPath = buffer.getFolderPath();
        buffer.createTempFolder();
        EXPECT_EQ(buffer.getFolderPath(), folderPath);

        EXPECT_TRUE(std::regex_match(folderPath.c_str(), std::regex(temp.path() + "/MWR-[0-9a-f]{8}"))) << folderPath.c_str();
        struct stat st = {};
        // lstat does not follow symlinks, so a link to a folder would not pass as the folder.
        ASSERT_EQ(::lstat(folderPath.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        EXPECT_EQ(st.st_uid, ::geteuid());

        // Created while the first folder still exists, so the two buffers must not share one.
        TempFileBuffer second;
        second.createTempFolder();
        EXPECT_NE(second.getFolderPath(), folderPath);
    }
    ::umask(oldMask);
    EXPECT_FALSE(kiv::test::exists(folderPath.c_str()));
}

TEST_F(TempCopiesTest, copiesEachVersionOnceReadOnlyAndKeepsEarlierOnes)
{
    folders.putFile(L, "docs/report.pdf", "version 1");
    folders.putFile(L, "other/report.pdf", "other");
    TempFileBuffer buffer;
    // The sizes 9 and 5 are the lengths of the two contents and add up to the 14 bytes expected in
    // the counters.
    const FileDescriptor v1 = descriptor("docs/report.pdf", 9);
    const FileDescriptor other = descriptor("other/report.pdf", 5);

    buffer.createTempFiles({v1, other}, callback);

    EXPECT_TRUE(callback.errors.empty());
    const PathString copy1 = buffer.getTempPath(v1);
    const PathString copyOther = buffer.getTempPath(other);
    ASSERT_FALSE(copy1.empty());
    ASSERT_FALSE(copyOther.empty());
    EXPECT_NE(copy1, copyOther);
    EXPECT_EQ(kiv::test::readFile(copy1.c_str()), "version 1");
    EXPECT_EQ(kiv::test::readFile(copyOther.c_str()), "other");
    EXPECT_EQ(copy1, kiv::appendPath(buffer.getFolderPath(), getTempFileName(v1)));
    struct stat st = {};
    ASSERT_EQ(::stat(copy1.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0222, 0u);
    EXPECT_EQ(callback.total.items, 2);
    EXPECT_EQ(callback.total.bytes, 14);
    EXPECT_EQ(callback.processed.items, 2);
    EXPECT_EQ(callback.processed.bytes, 14);
    // The work load is a std::set, so its order comes from comparing descriptors and not from the
    // list above; docs/report.pdf is expected first.
    EXPECT_EQ(callback.statuses.front(), L"Creating file " + kiv::quotePath(copy1));

    // the item changed: a second copy, and the first stays until the end
    folders.putFile(L, "docs/report.pdf.new", "version 2!");
    AFS::removeFilePlain(folders.path(L, "docs/report.pdf"));
    AFS::moveAndRenameItem(folders.path(L, "docs/report.pdf.new"), folders.path(L, "docs/report.pdf"));
    // The stored file has putFile's default time and only the descriptor carries the later one.
    // Time and size 10 together make a version the buffer has no copy of yet.
    const FileDescriptor v2 = descriptor("docs/report.pdf", 10, 1'700'000'000);
    EXPECT_TRUE(buffer.getTempPath(v2).empty());
    buffer.createTempFiles({v2}, callback);

    EXPECT_EQ(kiv::test::readFile(buffer.getTempPath(v2).c_str()), "version 2!");
    EXPECT_EQ(kiv::test::readFile(copy1.c_str()), "version 1");
    EXPECT_EQ(buffer.getTempPath(v1), copy1);
}

TEST_F(TempCopiesTest, collidingNameNeverReplacesTheEarlierCopy)
{
    folders.putFile(L, "a.txt", "first");
    const FileDescriptor first = descriptor("a.txt", 5);
    FileDescriptor second = first;
    // Four hex digits allow 65,536 tags, so stepping the time takes some tens of thousands of
    // tries on average.
    do // another version of a.txt whose checksum happens to be the same
        ++second.attr.modTime;
    while (getTempFileName(second) != getTempFileName(first));
    TempFileBuffer buffer;

    buffer.createTempFiles({first}, callback);
    AFS::removeFilePlain(folders.path(L, "a.txt"));
    folders.putFile(L, "a.txt", "other", second.attr.modTime);
    buffer.createTempFiles({second}, callback);

    // The second copy finds its name taken and fails. The ignored error leaves no path for the
    // second version and the first copy's bytes as they were.
    ASSERT_EQ(callback.errors.size(), 1u);
    EXPECT_TRUE(buffer.getTempPath(second).empty());
    EXPECT_EQ(kiv::test::readFile(buffer.getTempPath(first).c_str()), "first");
}

TEST_F(TempCopiesTest, ignoredCopyFailureRecordsNothingForThatFile)
{
    folders.putFile(L, "good", "g");
    folders.putFile(L, "bad", "b");
    MemFs::of(folders.root(L)).failOn("openInputStream", "bad");
    TempFileBuffer buffer;

    buffer.createTempFiles({descriptor("good", 1), descriptor("bad", 1)}, callback);

    EXPECT_EQ(callback.errors.size(), 1u);
    EXPECT_FALSE(buffer.getTempPath(descriptor("good", 1)).empty());
    EXPECT_TRUE(buffer.getTempPath(descriptor("bad", 1)).empty());
    EXPECT_EQ(callback.processed.items, 1);
}

TEST_F(TempCopiesTest, folderThatCannotBeCreatedEndsTheRunWhenIgnored)
{
    kiv::test::writeFile(temp / "file", "x");
    // Nothing can be created below a regular file, so making the buffer's folder fails.
    const ScopedEnv blocked("TMPDIR", temp / "file");
    folders.putFile(L, "good", "g");
    TempFileBuffer buffer;

    buffer.createTempFiles({descriptor("good", 1)}, callback);

    // One error in all: the failed folder ends the run, and the file is not reported on top of it.
    EXPECT_EQ(callback.errors.size(), 1u);
    EXPECT_TRUE(buffer.getFolderPath().empty());
    EXPECT_TRUE(buffer.getTempPath(descriptor("good", 1)).empty());
    EXPECT_EQ(callback.processed.items, 0);
}
}
}
