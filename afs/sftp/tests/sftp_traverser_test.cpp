// ctest-labels: net
#include "afs/sftp/sftp_device.h"

#include "afs/sftp/sftp_backend.h"
#include "afs/sftp/sftp_session_pool.h"
#include "afs/sftp/tests/libssh2_leak_suppression.h"
#include "afs/sftp/tests/sftp_suite_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/thread.h"

#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>
#include <filesystem>
#include <set>
#include <thread>

#include <gtest/gtest.h>

using namespace mrq;
using namespace mrq::test;

namespace
{
using Callback = AbstractFileSystem::TraverserCallback;

// Everything reported, as "f path size mtime" / "d path" / "l path" lines.
struct Recorder : Callback
{
    // Every folder gets a Recorder of its own, but all of them write into the one set passed by
    // reference, so that set must outlive the traversal. The prefix is the folder's path from the
    // base with a closing slash, and empty for the base itself.
    Recorder(std::set<std::string>& lines, std::string prefix, std::function<void()> onEveryFile = {}) :
        lines_(lines), prefix_(std::move(prefix)), onEveryFile_(std::move(onEveryFile))
    {
    }
    void onFile(const AbstractFileSystem::FileInfo& fi) override
    {
        // The hook runs before the insert, so a hook that throws leaves the current file
        // unrecorded.
        if (onEveryFile_)
            onEveryFile_();
        // linkToFile, which leads to the 3 bytes of a0/b0/file3, gives "f linkToFile 3 followed";
        // the file itself gives "f a0/b0/file3 3".
        lines_.insert("f " + prefix_ + std::string(fi.itemName.view()) + " " + std::to_string(fi.fileSize) + (fi.isFollowedSymlink ? " followed" : ""));
    }
    HandleLink onSymlink(const AbstractFileSystem::SymlinkInfo& si) override
    {
        lines_.insert("l " + prefix_ + std::string(si.itemName.view()));
        // Following makes a link report twice: the "l" line here, then a file, a folder or an item
        // error for its target.
        return HandleLink::follow;
    }
    std::shared_ptr<Callback> onFolder(const AbstractFileSystem::FolderInfo& fi) override
    {
        lines_.insert("d " + prefix_ + std::string(fi.itemName.view()));
        // The child carries the path on: "a0" below the base gets the prefix "a0/", and "b1" in it
        // gets "a0/b1/". The hook goes along, so it sees the files of all depths.
        return std::make_shared<Recorder>(lines_, prefix_ + std::string(fi.itemName.view()) + "/", onEveryFile_);
    }
    HandleError reportFolderError(const ErrorInfo& e) override
    {
        // Only the first line of the message is compared; without a line break, find gives npos
        // and substr keeps the whole text.
        lines_.insert("folder error " + kiv::utfConvert<std::string>(e.msg.substr(0, e.msg.find(L'\n'))));
        return HandleError::ignore;
    }
    HandleError reportItemError(const ErrorInfo& e, const PathString& name) override
    {
        // The name comes without the prefix, so equal names in different folders are told apart
        // only by the path within the message.
        lines_.insert("item error " + std::string(name.view()) + ": " + kiv::utfConvert<std::string>(e.msg.substr(0, e.msg.find(L'\n'))));
        return HandleError::ignore;
    }
    std::set<std::string>& lines_;
    const std::string prefix_;
    const std::function<void()> onEveryFile_;
};

// Builds the expected lines from the local disk, in the Recorder's format. The iterator does not
// descend into links to folders by default, so such a link gives just its "l" line and the test
// adds what lies behind it.
std::set<std::string> walkDisk(const std::string& root)
{
    std::set<std::string> lines;
    for (auto it = std::filesystem::recursive_directory_iterator(root); it != std::filesystem::recursive_directory_iterator(); ++it)
    {
        // The 1 skips the slash after the root, so root must come without a closing slash.
        const std::string rel = it->path().string().substr(root.size() + 1);
        // Links are tested first because is_directory follows them: a link to a folder would
        // otherwise be listed as "d".
        if (it->is_symlink())
        {
            lines.insert("l " + rel);
            // This looks through the link to its target. It is false for a folder and for a
            // missing target, so those links keep only their "l" line.
            if (std::filesystem::is_regular_file(it->path()))
                lines.insert("f " + rel + " " + std::to_string(std::filesystem::file_size(it->path())) + " followed");
        }
        else if (it->is_directory())
            lines.insert("d " + rel);
        else
            lines.insert("f " + rel + " " + std::to_string(it->file_size()));
    }
    return lines;
}


class SftpTraversal : public SftpServerSuite<SshdServer>
{
protected:
    static void SetUpTestSuite()
    {
        // This function hides the one of the base class, so the server and its folder exist only
        // if it is called here.
        SftpServerSuite::SetUpTestSuite();
        // Without a server there is no home to fill; SetUp then fails each test with the reason.
        if (!server_)
            return;
        // 30 folders in three levels, 300 files, a link to a file and one to a folder
        const std::string tree = server_->home() + "/tree";
        ::mkdir(tree.c_str(), 0755);
        for (int a = 0; a < 5; ++a)
        {
            const std::string da = tree + "/a" + std::to_string(a);
            ::mkdir(da.c_str(), 0755);
            for (int b = 0; b < 5; ++b)
            {
                const std::string db = da + "/b" + std::to_string(b);
                ::mkdir(db.c_str(), 0755);
                // The sizes run from 0 (a0/b0/file0, an empty file) to 451 (a4/b4/file11), so a
                // size reported for the wrong file mostly shows.
                for (int f = 0; f < 12; ++f)
                    kiv::test::writeFile(db + "/file" + std::to_string(f), std::string(static_cast<size_t>(a * 100 + b * 10 + f), 'x'));
            }
        }
        ::symlink((tree + "/a0/b0/file3").c_str(), (tree + "/linkToFile").c_str());
        ::symlink((tree + "/a1").c_str(), (tree + "/a0/linkToFolder").c_str());
        ::symlink((tree + "/missing").c_str(), (tree + "/a2/broken").c_str());
    }
    // The argument limits the channels of one connection; the number of connections is the second
    // argument of traverseFolders.
    static SftpLogin login(int channels)
    {
        SftpLogin l = server_->login();
        l.channelsPerConnection = channels;
        return l;
    }
    static AfsPath treePath() { return normalizeAfsPath(PathString(server_->home() + "/tree")); }
};
}

TEST_F(SftpTraversal, treeEqualsTheDiskOverOneAndOverManyConnections)
{
    // A set, since folders read in parallel may be reported in any order. The "l" lines of all
    // three links are already in it.
    std::set<std::string> expected = walkDisk(server_->home() + "/tree");
    // the followed folder link is read like a folder; the broken link is an item error
    for (const std::string& line : walkDisk(server_->home() + "/tree/a1"))
        expected.insert(line.substr(0, 2) + "a0/linkToFolder/" + line.substr(2));
    // The followed folder link is also reported as a folder, beside its "l" line. The loop above
    // moves the lines of a1 below it: "f b0/file1 101" becomes "f a0/linkToFolder/b0/file1 101".
    expected.insert("d a0/linkToFolder");
    expected.insert("item error broken: Cannot resolve symbolic link \"" +
                    kiv::utfConvert<std::string>(getSftpDisplayPath(getServerKey(login(1)), AfsPath(treePath().value + "/a2/broken"))) + "\".");

    for (const auto& [connections, channels] : {std::pair{1, 1}, std::pair{4, 3}})
    {
        // Taken before the traversal starts, as the base for the limit below.
        const size_t threadsBefore = countThreads();
        std::set<std::string> lines;
        size_t maxThreads = 0;
        const SftpFileSystem device(login(channels));
        const std::thread::id caller = std::this_thread::get_id();
        bool onOtherThread = false;
        device.traverseFolders({{treePath(), std::make_shared<Recorder>(lines, "", [&]
        {
            maxThreads = std::max(maxThreads, countThreads());
            onOtherThread |= std::this_thread::get_id() != caller;
        })}},
                               static_cast<size_t>(connections));
        EXPECT_EQ(lines, expected) << connections << "x" << channels;
        // the callbacks run on the calling thread; beside the pool's cleaner only the openings of the
        // further connections have threads (the pool's end waits for them)
        EXPECT_FALSE(onOtherThread);
        // With 4 connections that is 3 further openings and the cleaner; with 1, the cleaner
        // alone.
        EXPECT_LE(maxThreads, threadsBefore + static_cast<size_t>(connections)) << "the pool's cleaner and the openings";

        // never more connections and channels than allowed: all came back to the pool
        auto& cache = getSftpSessionManager()->getSessionCache(getServerKey(login(channels)));
        std::lock_guard lock(cache.lock);
        EXPECT_LE(cache.idleSessions.size(), static_cast<size_t>(connections));
        for (const auto& s : cache.idleSessions)
            EXPECT_LE(s->getSftpChannelCount(), static_cast<size_t>(channels));
    }
}

// A followed link whose target is a folder above it (by the server's canonical path) would repeat the
// tree for ever: it is an item error, and the rest is read.
TEST_F(SftpTraversal, linkToAFolderAboveItIsEndlessRecursion)
{
    const std::string loops = server_->home() + "/loops";
    ASSERT_EQ(::mkdir(loops.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((loops + "/sub").c_str(), 0755), 0);
    // Each link here resolves to the loops folder itself: ".." from sub, "." from loops, and
    // "../.." from sub/base.
    ASSERT_EQ(::symlink("..", (loops + "/sub/up").c_str()), 0);
    ASSERT_EQ(::symlink(".", (loops + "/a").c_str()), 0);
    ASSERT_EQ(::symlink(".", (loops + "/b").c_str()), 0);
    ASSERT_EQ(::mkdir((loops + "/sub/base").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("../..", (loops + "/sub/base/toParentOfBase").c_str()), 0);

    // rel is the path as walked, through the links, not the resolved one.
    const auto loopError = [&](const std::string& rel, const std::string& name)
    {
        return "item error " + name + ": Cannot read directory \"" +
               kiv::utfConvert<std::string>(getSftpDisplayPath(getServerKey(login(1)), normalizeAfsPath(PathString(loops + "/" + rel)))) + "\".";
    };
    const SftpFileSystem device(login(2));
    {
        std::set<std::string> lines;
        device.traverseFolders({{normalizeAfsPath(PathString(loops)), std::make_shared<Recorder>(lines, "")}}, 2);
        // The base counts as a folder above: all four links lead back to it, so none of them gets
        // a "d" line.
        EXPECT_EQ(lines, (std::set<std::string>{"l a", "l b", "d sub", "l sub/up", "d sub/base", "l sub/base/toParentOfBase", loopError("a", "a"),
                                                loopError("b", "b"), loopError("sub/up", "up"),
                                                loopError("sub/base/toParentOfBase", "toParentOfBase")}));
    }
    {
        // from sub/base, the link leads above the base folder: one round, then it meets its own target
        std::set<std::string> lines;
        // Here loops is not yet on the path, so the first link is entered. Below it sub/base is
        // read again as a plain folder, and the four links that lead to loops fail.
        device.traverseFolders({{normalizeAfsPath(PathString(loops + "/sub/base")), std::make_shared<Recorder>(lines, "")}}, 2);
        const std::string up = "toParentOfBase/";
        EXPECT_EQ(lines, (std::set<std::string>{"l toParentOfBase", "d toParentOfBase", "l " + up + "a", "l " + up + "b", "d " + up + "sub",
                                                "l " + up + "sub/up", "d " + up + "sub/base", "l " + up + "sub/base/toParentOfBase",
                                                loopError("sub/base/toParentOfBase/a", "a"), loopError("sub/base/toParentOfBase/b", "b"),
                                                loopError("sub/base/toParentOfBase/sub/up", "up"),
                                                loopError("sub/base/toParentOfBase/sub/base/toParentOfBase", "toParentOfBase")}));
    }
}

TEST_F(SftpTraversal, missingBaseFolderAndACancellingCallback)
{
    std::set<std::string> lines;
    const SftpFileSystem device(login(3));
    const AfsPath missing(treePath().value + "/none");
    device.traverseFolders({{missing, std::make_shared<Recorder>(lines, "")}}, 2);
    // Asserted, because the next line dereferences the first element.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(*lines.begin(), "folder error Cannot open directory \"" +
                                  kiv::utfConvert<std::string>(getSftpDisplayPath(getServerKey(login(3)), missing)) + "\".");

    // the callback cancels while other folders have commands in flight: they are completed first,
    // so the sessions come back healthy
    struct Cancel
    {
    };
    size_t files = 0;
    EXPECT_THROW(device.traverseFolders({{treePath(), std::make_shared<Recorder>(lines, "", [&] {
                                              // The tree has 300 files, so the 40th is surely
                                              // reached with much still unread. The exception must
                                              // come out of traverseFolders unchanged.
                                              if (++files == 40)
                                                  throw Cancel();
                                          })}},
                                        4),
                 Cancel);
    auto& cache = getSftpSessionManager()->getSessionCache(getServerKey(login(3)));
    std::lock_guard lock(cache.lock);
    // Without this, an empty list would let the loop below pass without checking anything.
    EXPECT_GE(cache.idleSessions.size(), 1u);
    for (const auto& s : cache.idleSessions)
        EXPECT_TRUE(s->isHealthy());
}
