// A run on local folders killed (SIGKILL) at chosen moments: between items, while a file's temporary
// is written, and in the database save. Whatever the moment, every file holds its old or its new
// content under its name, each database file is the old one or a readable new one, one re-run leaves
// no temporary behind, and a third run finds nothing to do.
#include "base/sync/tests/local_run_testutil.h"

#include "base/db/db_container.h"
#include "kiv/tests/sandbox_testutil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <map>
#include <poll.h>
#include <stdexcept>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace mrq;
using namespace mrq::test;

namespace
{
constexpr time_t T1 = 1'600'000'000;
constexpr time_t T2 = T1 + 1000;

std::string content(const std::string& name, const char* version) { return name + " " + version + std::string(200'000, *version); }

using Tree = std::map<std::string, std::string>; // relative path => content; folders end in '/'

// Without the database files; temporaries are listed like any file.
Tree readTree(const std::string& root, const std::string& rel = "")
{
    Tree tree;
    for (const std::string& name : kiv::test::listFolderNames(rel.empty() ? root : root + "/" + rel))
    {
        const std::string relPath = rel.empty() ? name : rel + "/" + name;
        struct stat st{};
        ::lstat((root + "/" + relPath).c_str(), &st);
        if (S_ISDIR(st.st_mode))
        {
            tree[relPath + "/"] = "";
            tree.merge(readTree(root, relPath));
        }
        else if (name != SYNC_DB_FILE_NAME)
            tree[relPath] = kiv::test::readFile(root + "/" + relPath);
    }
    return tree;
}

bool isTemporary(const std::string& path) { return path.ends_with(".mwr_tmp"); }

// Left before the run to be killed: ten files updated, five deleted, ten created at the top and two in
// a new folder. The right side and the database hold the state of a first, complete run.
struct Folders
{
    Folders()
    {
        for (int i = 0; i < 15; ++i)
            writeFileAt(left / name("f", i), content(name("f", i), "old"), T1);
        LocalRun first(left.path(), right.path(), mirrorByChange());
        first.compareAndSync();
        EXPECT_TRUE(first.callback.rec.errors.empty());

        for (int i = 0; i < 10; ++i)
            writeFileAt(left / name("f", i), content(name("f", i), "new"), T2);
        for (int i = 10; i < 15; ++i)
            std::remove((left / name("f", i)).c_str());
        for (int i = 0; i < 10; ++i)
            writeFileAt(left / name("g", i), content(name("g", i), "new"), T2);
        ::mkdir((left / "sub").c_str(), 0755);
        for (int i = 0; i < 2; ++i)
            writeFileAt(left / ("sub/" + name("h", i)), content(name("h", i), "new"), T2);

        oldRight = readTree(right.path());
        newRight = readTree(left.path());
        for (const std::string& side : {left.path(), right.path()})
            oldDatabase[side] = kiv::test::readFile(side + "/" + SYNC_DB_FILE_NAME);
    }

    static std::string name(const char* prefix, int i) { return prefix + std::to_string(i); }

    kiv::test::TempFolder left;
    kiv::test::TempFolder right;
    Tree oldRight;
    Tree newRight;
    std::map<std::string, std::string> oldDatabase;
};

// The moment of the kill: the nth event of the kind in the watched base folders.
struct KillPoint
{
    const char* name;
    bool watchLeft;
    uint32_t mask;
    bool (*matches)(const std::string& itemName);
    int nth;
};

bool finishedItem(const std::string& n) { return !isTemporary(n) && n != SYNC_DB_FILE_NAME; }
bool fileTemporary(const std::string& n) { return isTemporary(n) && !n.starts_with(SYNC_DB_FILE_NAME); }
bool databaseTemporary(const std::string& n) { return isTemporary(n) && n.starts_with(SYNC_DB_FILE_NAME); }
bool databaseFile(const std::string& n) { return n == SYNC_DB_FILE_NAME; }

// Starts the run in a child and kills it at the point; false when the child ended before.
bool runKilledAt(const Folders& f, const KillPoint& point)
{
    const int inotifyFd = ::inotify_init1(IN_CLOEXEC);
    if (inotifyFd < 0)
        throw std::runtime_error("inotify_init1 failed");
    ::inotify_add_watch(inotifyFd, f.right.path().c_str(), point.mask);
    if (point.watchLeft)
        ::inotify_add_watch(inotifyFd, f.left.path().c_str(), point.mask);

    const pid_t child = ::fork();
    if (child == -1)
        throw std::runtime_error("fork failed");
    if (child == 0)
    {
        LocalRun run(f.left.path(), f.right.path(), mirrorByChange());
        run.compareAndSync();
        ::_exit(0);
    }

    int seen = 0;
    bool killed = false;
    alignas(inotify_event) char buffer[4096];
    while (!killed)
    {
        pollfd pfd{inotifyFd, POLLIN, 0};
        if (::poll(&pfd, 1, 20) == 0)
        {
            if (::waitpid(child, nullptr, WNOHANG) == child)
                break; // ended on its own
            continue;
        }
        const ssize_t length = ::read(inotifyFd, buffer, sizeof(buffer));
        for (ssize_t pos = 0; pos < length && !killed;)
        {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + pos);
            if (event->len > 0 && point.matches(event->name) && ++seen == point.nth)
                killed = ::kill(child, SIGKILL) == 0;
            pos += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::close(inotifyFd);
    int status = 0;
    ::waitpid(child, &status, 0);
    return killed && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

void expectOldOrNewEverywhere(const Folders& f)
{
    const Tree now = readTree(f.right.path());
    for (const auto& [path, data] : now)
    {
        if (isTemporary(path) || path.ends_with("/"))
            continue;
        const auto itOld = f.oldRight.find(path);
        const auto itNew = f.newRight.find(path);
        EXPECT_TRUE((itOld != f.oldRight.end() && itOld->second == data) || (itNew != f.newRight.end() && itNew->second == data))
            << path << " holds neither its old nor its new content";
    }
    for (const auto& [path, data] : f.oldRight)
    {
        if (f.newRight.contains(path))
        {
            EXPECT_TRUE(now.contains(path)) << path << ": an updated file must never be without its name";
        }
    }

    for (const auto& [side, oldBytes] : f.oldDatabase)
    {
        const std::string path = side + "/" + SYNC_DB_FILE_NAME;
        ASSERT_TRUE(kiv::test::exists(path)) << "the database must never be without its name: " << path;
        const std::string bytes = kiv::test::readFile(path);
        if (bytes != oldBytes)
        {
            EXPECT_NO_THROW(parseSyncDbContainerBytes(bytes)) << path << " is neither the old database nor a readable new one";
        }
    }
}
}

TEST(KilledRun, EveryFileIsOldOrNewAndOneRerunFinishesTheJob)
{
    const KillPoint points[] = {
        {"after the first finished item", false, IN_MOVED_TO | IN_DELETE | IN_CREATE, finishedItem, 1},
        {"after twelve finished items", false, IN_MOVED_TO | IN_DELETE | IN_CREATE, finishedItem, 12},
        {"after the last item of the base folder", false, IN_MOVED_TO | IN_DELETE | IN_CREATE, finishedItem, 26},
        {"while a file's temporary is written", false, IN_CREATE, fileTemporary, 3},
        {"while the database's temporary is written", false, IN_CREATE, databaseTemporary, 1},
        {"after the first database file is replaced", true, IN_MOVED_TO, databaseFile, 1},
    };
    std::vector<std::string> missed;
    for (const KillPoint& point : points)
    {
        SCOPED_TRACE(point.name);
        Folders f;
        if (!runKilledAt(f, point))
        {
            missed.push_back(point.name);
            continue;
        }
        expectOldOrNewEverywhere(f);

        LocalRun rerun(f.left.path(), f.right.path(), mirrorByChange());
        rerun.compareAndSync();
        EXPECT_TRUE(rerun.callback.rec.errors.empty());
        EXPECT_TRUE(rerun.callback.rec.fatalErrors.empty());
        for (const Tree& tree : {readTree(f.left.path()), readTree(f.right.path())})
            for (const auto& [path, data] : tree)
                EXPECT_FALSE(isTemporary(path)) << path << " left over after the re-run";
        EXPECT_EQ(readTree(f.right.path()), f.newRight);
        for (const std::string& side : {f.left.path(), f.right.path()})
            EXPECT_NO_THROW(parseSyncDbContainerBytes(kiv::test::readFile(side + "/" + SYNC_DB_FILE_NAME))) << "the re-run's database";

        EXPECT_EQ(LocalRun(f.left.path(), f.right.path(), mirrorByChange()).pendingWork(), 0) << "nothing left to do";
    }
    if (!missed.empty())
        GTEST_SKIP() << "the run ended before the kill reached it: " << ::testing::PrintToString(missed);
}
