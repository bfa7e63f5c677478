// ctest-labels: tsan
#include "monitor/monitor_loop.h"

#include "kiv/file_error.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <unistd.h>

using namespace nwt;
using namespace std::chrono_literals;
using kiv::DirWatcher;
using Action = DirWatcher::Action;

namespace
{
struct StopLoop
{
};

// Folders, changes and mounts on a clock that only the loop's sleeps move.
class World
{
public:
    struct Run
    {
        double at;
        std::string path;
        std::wstring action;
    };

    std::set<std::string> existing;
    std::vector<Run> runs;
    std::vector<std::wstring> errors;
    std::vector<std::pair<double, std::optional<std::string>>> uiCalls;
    std::vector<std::pair<std::string, double>> checks;
    std::vector<std::string> watchersMade;

    // A change inside a folder, seen by the folder's watchers that exist at that moment.
    void changeAt(double at, const std::string& folder, Action action, const std::string& path) { events_.push_back({at, folder, {action, kiv::PathString(path)}}); }
    void actAt(double at, std::function<void(World&)> action) { actions_.emplace_back(at, std::move(action)); }
    void mountChanged() { mountChanged_ = true; }

    double seconds() const
    {
        std::lock_guard guard(lock_);
        return std::chrono::duration<double>(now_ - Clock::time_point()).count();
    }

    MonitorPlatform platform()
    {
        MonitorPlatform p;
        p.makeWatcher = [this](const PathString& folder) -> std::unique_ptr<FolderWatcher> {
            std::lock_guard guard(lock_);
            if (!existing.contains(std::string(folder.view())))
                throw kiv::FileError(L"Cannot monitor directory.", L"ENOENT");
            watchersMade.emplace_back(folder.view());
            return std::make_unique<Watcher>(*this, std::string(folder.view()), now_);
        };
        p.checkFolder = [this](const PathString& folder) {
            std::lock_guard guard(lock_);
            checks.emplace_back(folder.view(), std::chrono::duration<double>(now_ - Clock::time_point()).count());
            if (!existing.contains(std::string(folder.view())))
                throw kiv::FileError(L"missing");
        };
        p.recheckFolder = p.checkFolder;
        p.resolvePhrase = [](const PathString& phrase) { return PathString(kiv::trimCopy(phrase.view())); };
        p.now = [this] {
            std::lock_guard guard(lock_);
            return now_;
        };
        p.sleep = [this](std::chrono::milliseconds duration) {
            std::lock_guard guard(lock_);
            now_ += duration;
            for (auto& [at, action] : actions_)
                if (action && std::chrono::duration<double>(now_ - Clock::time_point()).count() >= at)
                    std::exchange(action, nullptr)(*this);
            return std::exchange(mountChanged_, false);
        };
        return p;
    }

    // Runs the loop until the clock reaches endSeconds; runCommand may be replaced.
    void monitor(const std::vector<std::string>& phrases, int64_t delay, double endSeconds, RunCommandFn runCommand = nullptr)
    {
        std::vector<PathString> folderPhrases;
        for (const std::string& phrase : phrases)
            folderPhrases.emplace_back(phrase);
        if (!runCommand)
            runCommand = [this](const PathString& path, const std::wstring& action) { runs.push_back({seconds(), std::string(path.view()), action}); };
        const auto stopAtEnd = [this, endSeconds] {
            if (seconds() >= endSeconds)
                throw StopLoop();
        };
        EXPECT_THROW(monitorDirectories(folderPhrases, delay, runCommand, [&](const PathString* folder) {
            uiCalls.emplace_back(seconds(), folder ? std::optional<std::string>(folder->view()) : std::nullopt);
            stopAtEnd();
        }, [&](const std::wstring& text) {
            errors.push_back(text);
            platform_.sleep(15s); // as long as an unanswered error waits
            stopAtEnd();
        }, 50ms, platform_), StopLoop);
    }

    World() : platform_(platform()) {}

private:
    struct Event
    {
        double at;
        std::string folder;
        DirWatcher::Change change;
    };

    class Watcher : public FolderWatcher
    {
    public:
        Watcher(World& world, std::string folder, Clock::time_point created) : world_(world), folder_(std::move(folder)), lastTake_(created) {}
        std::vector<DirWatcher::Change> takeChanges(const std::function<void()>&, std::chrono::milliseconds) override
        {
            std::lock_guard guard(world_.lock_);
            if (!world_.existing.contains(folder_))
                return {{Action::folderUnavailable, PathString(folder_)}};
            std::vector<DirWatcher::Change> changes;
            const auto seconds = [](Clock::time_point t) { return std::chrono::duration<double>(t - Clock::time_point()).count(); };
            for (const Event& event : world_.events_)
                if (event.folder == folder_ && seconds(lastTake_) < event.at && event.at <= seconds(world_.now_))
                    changes.push_back(event.change);
            lastTake_ = world_.now_;
            return changes;
        }

    private:
        World& world_;
        const std::string folder_;
        Clock::time_point lastTake_;
    };

    mutable std::mutex lock_; // the existence checks run on threads of their own
    Clock::time_point now_{};
    std::vector<Event> events_;
    std::vector<std::pair<double, std::function<void(World&)>>> actions_;
    bool mountChanged_ = false;
    MonitorPlatform platform_;
};

// The existence tests of a folder up to a time (later ones are the watched folders' availability tests).
std::vector<double> checkTimes(const World& world, const std::string& folder, double until)
{
    std::vector<double> times;
    for (const auto& [path, at] : world.checks)
        if (path == folder && at <= until)
            times.push_back(at);
    return times;
}
}

TEST(MonitorLoop, QuietFoldersRunTheCommandOnceAfterTheDelay)
{
    World world;
    world.existing = {"/d"};
    world.monitor({"/d"}, 10, 60);
    ASSERT_EQ(world.runs.size(), 1u);
    EXPECT_NEAR(world.runs[0].at, 10, 0.1);
    EXPECT_EQ(world.runs[0].path, "");
    EXPECT_EQ(world.runs[0].action, L"Create");
}

TEST(MonitorLoop, EveryChangeRestartsTheDelay)
{
    World world;
    world.existing = {"/d"};
    world.changeAt(1, "/d", Action::created, "/d/a");
    world.changeAt(3, "/d", Action::deleted, "/d/b");
    world.changeAt(5, "/d", Action::updated, "/d/c");
    world.monitor({"/d"}, 10, 40);
    ASSERT_EQ(world.runs.size(), 1u);
    EXPECT_NEAR(world.runs[0].at, 15, 0.1);
    EXPECT_EQ(world.runs[0].path, "/d/c");
    EXPECT_EQ(world.runs[0].action, L"Update");
}

TEST(MonitorLoop, FilesOfTheMainProgramAreIgnoredByExactEnding)
{
    for (const auto& [name, reported] : std::vector<std::pair<std::string, bool>>{
             {"x.mwr_tmp", false}, {"x.mwr_lock", false}, {"x.mwr_db", false}, {"x.MWR_TMP", true}, {"x.mwr_dbx", true}})
    {
        World world;
        world.existing = {"/d"};
        world.changeAt(20, "/d", Action::created, "/d/" + name);
        world.monitor({"/d"}, 10, 60);
        ASSERT_EQ(world.runs.size(), reported ? 2u : 1u) << name;
        if (reported)
        {
            EXPECT_NEAR(world.runs[1].at, 30, 0.1);
            EXPECT_EQ(world.runs[1].path, "/d/" + name);
        }
    }
}

TEST(MonitorLoop, UnsupportedProtocolIsReportedEachCycle)
{
    World world;
    world.monitor({"/d", "  SFTP:x"}, 10, 40);
    ASSERT_GE(world.errors.size(), 2u);
    for (const std::wstring& error : world.errors)
        EXPECT_EQ(error, L"The sftp protocol does not support directory monitoring:\n\n\"  SFTP:x\"");
    EXPECT_TRUE(world.runs.empty());
}

TEST(MonitorLoop, UnsupportedProtocolErrorShowsNoPassword)
{
    for (const std::string password : {"pa/ss", "my secret", "pa|ss", "pa\"ss", "p@ss"})
    {
        World world;
        world.monitor({"/d", "ftp://bob:" + password + "@127.0.0.1/x"}, 10, 20);
        ASSERT_FALSE(world.errors.empty());
        EXPECT_EQ(world.errors.front(), L"The ftp protocol does not support directory monitoring:\n\n\"ftp://bob:***@127.0.0.1/x\"") << password;
    }
}

TEST(MonitorLoop, MissingFolderIsWaitedForAndTestedAboutOnceASecond)
{
    World world;
    world.actAt(4.5, [](World& w) { w.existing.insert("/d"); });
    world.monitor({"/d"}, 10, 20);

    const std::vector<double> checks = checkTimes(world, "/d", 5.01);
    ASSERT_GE(checks.size(), 6u);
    for (size_t i = 1; i + 1 < checks.size(); ++i) // the last two: the arrival and the test of all folders
        EXPECT_NEAR(checks[i] - checks[i - 1], 1, 0.06) << i;
    EXPECT_NEAR(checks.back(), 5, 0.06);

    double lastUi = 0;
    for (const auto& [at, folder] : world.uiCalls)
    {
        if (at > 4.9)
            break;
        EXPECT_EQ(folder, std::optional<std::string>("/d")) << at;
        EXPECT_LE(at - lastUi, 0.051) << at;
        lastUi = at;
    }
    ASSERT_EQ(world.runs.size(), 1u);
    EXPECT_NEAR(world.runs[0].at, 15, 0.1);
}

TEST(MonitorLoop, MountChangeTestsAMissingFolderAtOnce)
{
    World world;
    world.actAt(2.5, [](World& w) {
        w.existing.insert("/d");
        w.mountChanged();
    });
    world.monitor({"/d"}, 10, 20);
    const std::vector<double> checks = checkTimes(world, "/d", 2.51);
    ASSERT_GE(checks.size(), 2u);
    EXPECT_NEAR(checks.back(), 2.5, 0.06);
    ASSERT_EQ(world.runs.size(), 1u);
    EXPECT_NEAR(world.runs[0].at, 12.5, 0.1);
}

TEST(MonitorLoop, FolderGoneAndBackRunsWithBaseFolderUnavailable)
{
    World world;
    world.existing = {"/d", "/e"};
    world.actAt(20, [](World& w) { w.existing.erase("/e"); });
    world.actAt(25, [](World& w) { w.existing.insert("/e"); });
    world.monitor({"/d", "/e"}, 10, 60);
    ASSERT_EQ(world.runs.size(), 2u);
    EXPECT_NEAR(world.runs[1].at, 35, 0.1);
    EXPECT_EQ(world.runs[1].path, "/e");
    EXPECT_EQ(world.runs[1].action, L"Base Folder Unavailable");
    EXPECT_TRUE(world.errors.empty());
}

TEST(MonitorLoop, FailedCommandIsReportedAndNotRepeatedBeforeAChange)
{
    World world;
    world.existing = {"/d"};
    world.changeAt(40, "/d", Action::created, "/d/new");
    world.monitor({"/d"}, 10, 80, [&](const PathString& path, const std::wstring& action) {
        world.runs.push_back({world.seconds(), std::string(path.view()), action});
        if (world.runs.size() == 1)
            throw kiv::FileError(L"Command \"x\" failed.", L"Exit code 1");
    });
    ASSERT_EQ(world.errors.size(), 1u);
    EXPECT_EQ(world.errors[0], L"Command \"x\" failed.\n\nExit code 1");
    ASSERT_EQ(world.runs.size(), 2u);
    EXPECT_NEAR(world.runs[1].at, 50, 0.1);
    EXPECT_EQ(world.runs[1].path, "/d/new");
}

TEST(MonitorLoop, FoldersDifferingInCaseAreTwoFolders)
{
    World world;
    world.existing = {"/d/A", "/d/a"};
    world.changeAt(3, "/d/a", Action::created, "/d/a/x");
    world.monitor({"/d/A", "/d/a", "/d/a "}, 10, 20);
    EXPECT_EQ(checkTimes(world, "/d/A", 0.5).size(), 1u);
    EXPECT_EQ(checkTimes(world, "/d/a", 0.5).size(), 1u);
    ASSERT_GE(world.watchersMade.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(world.watchersMade.begin(), world.watchersMade.begin() + 2), (std::vector<std::string>{"/d/A", "/d/a"}));
    ASSERT_EQ(world.runs.size(), 1u);
    EXPECT_EQ(world.runs[0].path, "/d/a/x");
}

TEST(MonitorLoopRealTime, AChangeRunsTheCommandAfterOneQuietSecond)
{
    const char* tmpdir = std::getenv("TMPDIR");
    std::string folderTemplate = std::string(tmpdir && *tmpdir ? tmpdir : "/tmp") + "/nwt-loop-XXXXXX";
    ASSERT_NE(::mkdtemp(folderTemplate.data()), nullptr);
    const std::string folder = folderTemplate;

    struct Run
    {
        Clock::time_point at;
        std::string path;
        std::wstring action;
    };
    std::vector<Run> runs;
    std::optional<Clock::time_point> written;
    EXPECT_THROW(monitorDirectories({PathString(folder)}, 1, [&](const PathString& path, const std::wstring& action) {
        runs.push_back({Clock::now(), std::string(path.view()), action});
        if (runs.size() == 2)
            throw StopLoop();
    }, [&](const PathString*) {
        if (runs.size() == 1 && !written)
        {
            std::ofstream(folder + "/f") << "x";
            written = Clock::now();
        }
        if (!runs.empty() && Clock::now() - runs[0].at > 10s)
            throw StopLoop();
    }, [](const std::wstring&) {}, 50ms), StopLoop);

    std::remove((folder + "/f").c_str());
    ::rmdir(folder.c_str());
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].path, "");
    EXPECT_EQ(runs[1].path, folder + "/f");
    EXPECT_EQ(runs[1].action, L"Create");
    EXPECT_GE(runs[1].at - *written, 1s);
    EXPECT_LT(runs[1].at - *written, 3s);
}
