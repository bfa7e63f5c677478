/*
 * Checks reading in blocks, writing through FileOutput, and replacing a whole file with
 * setFileContent, mostly on real files in a fresh temporary folder. A FileOutput refuses a path
 * that is taken and removes its own file again if it is destroyed before close(). setFileContent
 * writes a temporary file beside the final target, flushes it, renames it over the target and
 * flushes the folder. To check that order, some tests let system calls fail or trace them in a
 * child process, and many end with a folder listing that would show a leftover temporary file.
 */
#include "kiv/file_io.h"

#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/item_name_limit.h"
#include "kiv/tests/child_process_testutil.h"
#include "kiv/tests/long_names_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/tests/syscall_testutil.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <stdexcept>
#include <vector>

using namespace kiv;
using kiv::test::TempFolder;

namespace
{
// Returns the progress reports in order, one entry per call and not a sum, so tests can see how
// the reading is divided. The bytes read are handed out if `content` is given.
std::vector<int64_t> readReportingBlocks(const PathString& path, std::string* content = nullptr)
{
    std::vector<int64_t> reports;
    const std::string bytes = getFileContent(path, [&](int64_t delta) { reports.push_back(delta); });
    if (content)
        *content = bytes;
    return reports;
}

std::vector<std::string> folderEntries(const std::string& folderPath)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folderPath.c_str());
    // The condition tests `dir` first, so a folder that cannot be opened skips the loop and gives
    // an empty list.
    for (dirent* entry; dir && (entry = ::readdir(dir));)
        if (std::string_view(entry->d_name) != "." && std::string_view(entry->d_name) != "..")
            names.emplace_back(entry->d_name);
    if (dir)
        ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}
}

TEST(FileInput, ReadsInBlocksAndReportsEveryCountIncludingTheFinalZero)
{
    TempFolder tmp;
    const struct
    {
        size_t size;
        // The last 0 is the read that finds the end of the file. For 262,145 bytes the reads
        // return a full block of 262,144, then 1, then 0. An empty file has just the 0.
        std::vector<int64_t> reports;
    } cases[] = {
        {0, {0}},
        {1, {1, 0}},
        {FILE_IO_BLOCK_SIZE, {262144, 0}},
        {FILE_IO_BLOCK_SIZE + 1, {262144, 1, 0}},
    };
    for (const auto& c : cases)
    {
        const std::string data(c.size, 'x');
        test::writeFile(tmp / "f", data);
        std::string content;
        EXPECT_EQ(readReportingBlocks(test::native(tmp / "f"), &content), c.reports) << c.size;
        EXPECT_EQ(content, data);
    }
}

TEST(FileInput, MissingFileNamesThePathAndTheCall)
{
    TempFolder tmp;
    try
    {
        FileInput input(test::native(tmp / "missing"));
        FAIL();
    }
    catch (const FileError& e)
    {
        EXPECT_NE(e.toString().find(L"Cannot open file " + quotePath(test::native(tmp / "missing")) + L"."), std::wstring::npos);
        EXPECT_NE(e.toString().find(L"ENOENT"), std::wstring::npos);
        EXPECT_NE(e.toString().find(L"[open]"), std::wstring::npos);
    }
}

TEST(FileInput, ZeroByteReadIsAContractViolation)
{
    TempFolder tmp;
    test::writeFile(tmp / "f", "abc");
    FileInput input(test::native(tmp / "f"));
    char buffer[1];
    // A read that returns 0 marks the end of the file, so a request for 0 bytes could not be told
    // apart from it.
    EXPECT_THROW(input.tryRead(buffer, 0), std::logic_error);
}

TEST(FileOutput, DestroyedBeforeCloseLeavesNoFile)
{
    // The inner blocks end the life of each FileOutput. The first is destroyed without close() and
    // must take its file along, the second has been closed and must leave it.
    TempFolder tmp;
    {
        FileOutput output(test::native(tmp / "out"));
        output.write("ab", 2);
        output.write("cd", 2);
    }
    EXPECT_FALSE(test::exists(tmp / "out"));

    {
        FileOutput output(test::native(tmp / "done"));
        output.write("ab", 2);
        output.close();
    }
    EXPECT_EQ(test::readFile(tmp / "done"), "ab");
}

TEST(FileOutput, CleanUpNeverRemovesAnItemThatReplacedItsFile)
{
    TempFolder tmp;
    {
        FileOutput output(test::native(tmp / "out"));
        output.write("mine", 4);
        // From here on, the path leads to another item while the output still writes to the moved
        // one. Before the destructor removes anything, it has to make sure that the item at the
        // path is its own.
        ASSERT_EQ(::rename((tmp / "out").c_str(), (tmp / "moved").c_str()), 0);
        test::writeFile(tmp / "out", "someone else's");
    }
    EXPECT_EQ(test::readFile(tmp / "out"), "someone else's");
    EXPECT_EQ(test::readFile(tmp / "moved"), "mine");
}

TEST(FileOutput, ExistingItemsStayUntouched)
{
    TempFolder tmp;
    test::writeFile(tmp / "full", "old");
    test::writeFile(tmp / "empty", "");
    // A dangling link is an existing item as well. Following it would create "nowhere", which is
    // checked at the end.
    ASSERT_EQ(::symlink("nowhere", (tmp / "dangling").c_str()), 0);

    for (const char* name : {"full", "empty", "dangling"})
    {
        const struct stat before = test::lstatItem(tmp / name);
        // The constructor itself must throw. No object exists then, so no destructor runs that
        // could remove the item.
        EXPECT_THROW(FileOutput output(test::native(tmp / name)), ErrorTargetExisting) << name;
        const struct stat after = test::lstatItem(tmp / name);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_size, before.st_size);
    }
    EXPECT_EQ(test::readFile(tmp / "full"), "old");
    EXPECT_FALSE(test::exists(tmp / "nowhere"));
}

TEST(FileOutput, SecondCloseAndLateInfoAreContractErrors)
{
    TempFolder tmp;
    FileOutput output(test::native(tmp / "a"));
    output.write("xyz", 3);
    // The first request happens while the file is open and stores the answer, which is what makes
    // the request after close() below work.
    EXPECT_EQ(output.getFileInfoBuffered().fileSize, 3u);
    output.close();
    EXPECT_NO_THROW(output.getFileInfoBuffered()); // cached before close
    try
    {
        output.close();
        FAIL();
    }
    catch (const FileError& e)
    {
        EXPECT_NE(e.toString().find(L"Contract error: close() called more than once."), std::wstring::npos);
    }

    // Here nothing was asked for before close(), so there is no stored answer to fall back on.
    FileOutput other(test::native(tmp / "b"));
    other.close();
    try
    {
        other.getFileInfoBuffered();
        FAIL();
    }
    catch (const FileError& e)
    {
        EXPECT_NE(e.toString().find(L"Contract error: getFileInfoBuffered() called after close()."), std::wstring::npos);
    }
}

TEST(FileOutput, ReserveSpaceKeepsTheSize)
{
    TempFolder tmp;
    FileOutput output(test::native(tmp / "a"));
    // Reserves 10 MiB and then writes just 3 bytes. The reservation must not show in the file's
    // size, or the unwritten rest would read as zeros after the content.
    output.reserveSpace(10 * 1024 * 1024);
    output.write("abc", 3);
    output.close();
    const struct stat st = test::lstatItem(tmp / "a");
    EXPECT_EQ(st.st_size, 3);
}

TEST(TempFilePath, FourFreshHexDigitsAfterTheTargetName)
{
    const PathString a = makeTempFilePath("/data/cfg.xml");
    const PathString b = makeTempFilePath("/data/cfg.xml");
    const std::regex pattern(R"(/data/cfg\.xml\.[0-9a-f]{4}\.tmp)");
    EXPECT_TRUE(std::regex_match(a.c_str(), pattern)) << a.c_str();
    EXPECT_TRUE(std::regex_match(b.c_str(), pattern)) << b.c_str();
    // 1 in 65,536 that two draws agree: try a few
    bool differ = a != b;
    // Compares up to five more draws with the first. Only if all of them gave the same four digits
    // would the test fail by chance.
    for (int i = 0; i < 5 && !differ; ++i)
        differ = makeTempFilePath("/data/cfg.xml") != a;
    EXPECT_TRUE(differ);
}

TEST(SetFileContent, NamesUpToTheLimitAreWrittenAndReplaced)
{
    TempFolder tmp;
    const std::regex tempSuffix(R"(.*\.[0-9a-f]{4}\.tmp)");
    for (const test::LongNameCase& c : test::namesNearTheNameLimit())
    {
        // The temporary name must itself respect the name limit, although it adds 9 bytes to a
        // target name that may already reach it.
        const std::string tempName(getItemName(makeTempFilePath(test::native(tmp / c.name))).view());
        EXPECT_LE(tempName.size(), MAX_ITEM_NAME_BYTES) << c.label;
        EXPECT_TRUE(isValidUtf8(tempName)) << c.label;
        EXPECT_TRUE(std::regex_match(tempName, tempSuffix)) << c.label;
        const size_t keptBytes = tempName.size() - std::string_view(".xxxx.tmp").size();
        // What remains in front of the suffix must be the unchanged beginning of the target's
        // name.
        EXPECT_EQ(tempName.substr(0, keptBytes), c.name.substr(0, keptBytes)) << c.label;
        // a name that fits is kept whole; a longer one loses what is over the limit and at most the rest of a character
        const size_t room = MAX_ITEM_NAME_BYTES - std::string_view(".xxxx.tmp").size();
        // A UTF-8 character has at most 4 bytes. If the cut falls inside one, at most 3 bytes that
        // would still have fitted are dropped with it.
        EXPECT_LE(std::min(c.name.size(), room) - keptBytes, 3u) << c.label;
        EXPECT_TRUE(c.name.size() > room || keptBytes == c.name.size()) << c.label;

        setFileContent(test::native(tmp / c.name), "new", nullptr);
        // The first call creates the file, the second replaces it, so both ways are tried with
        // each name.
        setFileContent(test::native(tmp / c.name), "replaced", nullptr);
        EXPECT_EQ(test::readFile(tmp / c.name), "replaced") << c.label;
        EXPECT_EQ(folderEntries(tmp.path()), std::vector<std::string>{c.name}) << c.label;
        ASSERT_EQ(::unlink((tmp / c.name).c_str()), 0);
    }
}

TEST(SetFileContent, WritesNewFilesAndReplacesOldOnesKeepingTheirMode)
{
    TempFolder tmp;
    std::vector<int64_t> reports;
    const std::string big(FILE_IO_BLOCK_SIZE * 2 + 5, 'b');
    setFileContent(test::native(tmp / "new"), big, [&](int64_t delta) { reports.push_back(delta); });
    EXPECT_EQ(test::readFile(tmp / "new"), big);
    // Writing reports each block and ends with the remainder, 524,293 = 262,144 + 262,144 + 5.
    // There is no closing 0 as there is for reading.
    EXPECT_EQ(reports, (std::vector<int64_t>{262144, 262144, 5}));

    setFileContent(test::native(tmp / "empty"), "", nullptr);
    EXPECT_EQ(test::readFile(tmp / "empty"), "");

    test::writeFile(tmp / "secret", "old");
    ASSERT_EQ(::chmod((tmp / "secret").c_str(), 0640), 0);
    setFileContent(test::native(tmp / "secret"), "new", nullptr);
    EXPECT_EQ(test::readFile(tmp / "secret"), "new");
    // The content arrives in a new file that takes the old one's place, so the mode has to be
    // carried over. The mask 07777 includes the special bits.
    EXPECT_EQ(test::lstatItem(tmp / "secret").st_mode & 07777, 0640u);
    EXPECT_EQ(folderEntries(tmp.path()), (std::vector<std::string>{"empty", "new", "secret"}));
}

// A settings file kept in a dotfiles folder and linked from where the program looks for it: the
// write goes to the file the links lead to, and the links stay.
TEST(SetFileContent, ThroughLinksReplacesTheFinalTargetAndKeepsTheLinks)
{
    struct Case
    {
        const char* name;
        // A stored text that starts with '@' stands for an absolute path: the '@' is replaced by
        // the temporary folder, whose path is not known when the table is built.
        std::vector<std::pair<std::string, std::string>> links; // link name in "home" => stored text
        const char* finalTarget; // below the temporary folder
        bool targetExists;
    };
    const Case cases[] = {
        {"absolute", {{"cfg", "@/dotfiles/cfg"}}, "dotfiles/cfg", true},
        {"relative", {{"cfg", "../dotfiles/cfg"}}, "dotfiles/cfg", true},
        {"chain", {{"cfg", "cfg2"}, {"cfg2", "../dotfiles/link"}}, "dotfiles/cfg", true},
        {"dangling", {{"cfg", "../dotfiles/new"}}, "dotfiles/new", false},
    };
    for (const Case& c : cases)
    {
        TempFolder tmp;
        ASSERT_EQ(::mkdir((tmp / "home").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir((tmp / "dotfiles").c_str(), 0755), 0);
        test::writeFile(tmp / "dotfiles/cfg", "old", 0640);
        ASSERT_EQ(::symlink("cfg", (tmp / "dotfiles/link").c_str()), 0);
        // Copies each pair, so replacing the '@' leaves the table as it is.
        for (auto [link, text] : c.links)
        {
            if (text[0] == '@')
                text = tmp.path() + text.substr(1);
            ASSERT_EQ(::symlink(text.c_str(), (tmp / ("home/" + link)).c_str()), 0);
        }

        setFileContent(test::native(tmp / "home/cfg"), "new", nullptr);

        EXPECT_EQ(test::readFile(tmp / c.finalTarget), "new") << c.name;
        if (c.targetExists)
        {
            EXPECT_EQ(test::lstatItem(tmp / c.finalTarget).st_mode & 0777, 0640u) << c.name;
        }
        for (const auto& [link, text] : c.links)
            EXPECT_TRUE(S_ISLNK(test::lstatItem(tmp / ("home/" + link)).st_mode)) << c.name << " " << link;
        // The temporary file belongs beside the final target, not beside the link. In either
        // folder a leftover would raise the count.
        EXPECT_EQ(folderEntries(tmp / "home").size(), c.links.size()) << c.name;
        // "dotfiles" starts with "cfg" and "link". The dangling case adds "new", which makes
        // three.
        EXPECT_EQ(folderEntries(tmp / "dotfiles").size(), c.targetExists ? 2u : 3u) << c.name;
    }
}

TEST(SetFileContent, LinkLoopIsAnErrorNamingTheItem)
{
    TempFolder tmp;
    ASSERT_EQ(::symlink("b", (tmp / "a").c_str()), 0);
    ASSERT_EQ(::symlink("a", (tmp / "b").c_str()), 0);
    const std::string error = test::fileErrorText([&] { setFileContent(test::native(tmp / "a"), "new", nullptr); });
    // The error names the path that the caller passed and not some link further along the chain.
    EXPECT_EQ(error.rfind("Cannot write file \"" + tmp / "a" + "\".", 0), 0u) << error;
    EXPECT_NE(error.find("ELOOP"), std::string::npos) << error;
    EXPECT_EQ(folderEntries(tmp.path()), (std::vector<std::string>{"a", "b"}));
}

TEST(SetFileContent, FailedRenameKeepsTheOldContentAndLeavesNoTemporaryFile)
{
    TempFolder tmp;
    // A file cannot be renamed over a folder, so the save fails at its last step, when the
    // temporary file is already written and has to be removed.
    ASSERT_EQ(::mkdir((tmp / "target").c_str(), 0755), 0);
    test::writeFile(tmp / "target/inside", "old");
    EXPECT_THROW(setFileContent(test::native(tmp / "target"), "new", nullptr), FileError);
    EXPECT_EQ(test::readFile(tmp / "target/inside"), "old");
    EXPECT_EQ(folderEntries(tmp.path()), std::vector<std::string>{"target"});
}

TEST(SetFileContent, TakenTemporaryNamesAreDrawnAnew)
{
    // Half of the 65,536 possible temporary names are taken by leftovers of earlier saves.
    TempFolder tmp;
    // Takes the even tags, 32,768 of them, and leaves the odd ones free.
    for (unsigned tag = 0; tag < 0x10000; tag += 2)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "cfg.xml.%04x.tmp", tag);
        test::writeFile(tmp / name, "");
    }
    // Each draw hits a taken name with a chance of one half. That 20 saves in a row need no second
    // draw happens about once in a million runs, so the repeated draw is really used.
    for (int i = 0; i < 20; ++i)
        setFileContent(test::native(tmp / "cfg.xml"), "saved " + std::to_string(i), nullptr);
    EXPECT_EQ(test::readFile(tmp / "cfg.xml"), "saved 19");
    // The 32,768 leftovers stay as they were, plus "cfg.xml" itself.
    EXPECT_EQ(folderEntries(tmp.path()).size(), 0x10000 / 2 + 1);
}

TEST(SetFileContent, DataIsFlushedBeforeTheRename)
{
    // With every fsync failing, the target must still hold its old content: the flush comes first.
    TempFolder tmp;
    test::writeFile(tmp / "cfg", "old");
    const test::ChildResult result = test::runInChild([&] {
        // Affects every fsync of the child. The first one therefore ends the save, and the old
        // content checked below shows that no rename came before it.
        if (!test::failSystemCall(SYS_fsync, EIO))
            return 77;
        try
        {
            setFileContent(test::native(tmp / "cfg"), "new", nullptr);
            return 1;
        }
        catch (const FileError& e)
        {
            return e.toString().find(L"[fsync]") != std::wstring::npos ? 0 : 2;
        }
    });
    if (result.exitCode == 77)
        GTEST_SKIP() << "seccomp not permitted here";
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(test::readFile(tmp / "cfg"), "old");
    EXPECT_EQ(folderEntries(tmp.path()), std::vector<std::string>{"cfg"});
}

TEST(SetFileContent, UnwritableFolderNamesTheTemporaryFile)
{
    TempFolder tmp;
    ASSERT_EQ(::mkdir((tmp / "ro").c_str(), 0755), 0);
    test::writeFile(tmp / "ro/cfg", "old");
    // The folder allows no new entries, so creating the temporary file is the step that fails.
    // Root would not be held back by the mode, hence the child that runs as another user.
    ASSERT_EQ(::chmod((tmp / "ro").c_str(), 0555), 0);
    EXPECT_CHILD_PASSES(test::runAsNobody([&]() -> std::string {
        try
        {
            setFileContent(test::native(tmp / "ro/cfg"), "new", nullptr);
            return "no error";
        }
        catch (const FileError& e)
        {
            // The message must name the temporary file, because that is the item that could not be
            // written.
            return e.toString().find(L"Cannot write file") == 0 && e.toString().find(L".tmp\".") != std::wstring::npos &&
                           e.toString().find(L"EACCES") != std::wstring::npos
                       ? ""
                       : "unexpected error text";
        }
    }));
    EXPECT_EQ(test::readFile(tmp / "ro/cfg"), "old");
}

TEST(SetFileContent, FlushesTheFileBeforeTheRenameAndTheFolderAfter)
{
    TempFolder tmp;
    test::writeFile(tmp / "cfg", "old");
    const auto calls = test::traceFlushesAndRenamesInChild([&] { setFileContent(test::native(tmp / "cfg"), "new", nullptr); });
    if (!calls)
        GTEST_SKIP() << "seccomp user notification not permitted here";
    // The first flush puts the content on disk before the name leads to it, so a crash cannot
    // leave the target with missing data. The flush of the folder then makes the rename itself
    // durable.
    EXPECT_EQ(*calls, "fsync(file) rename fsync(folder) ");
    EXPECT_EQ(test::readFile(tmp / "cfg"), "new");
}
