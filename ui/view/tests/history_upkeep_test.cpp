// ctest-labels: tsan
#include "ui/view/history_upkeep.h"

#include "base/config/job_config.h"
#include "kiv/tests/sandbox_testutil.h"

#include <gtest/gtest.h>

#include <future>
#include <fstream>
#include <mutex>
#include <thread>

namespace mrq
{
namespace
{
using namespace std::chrono;
using kiv::test::native;
using kiv::test::TempFolder;

// Time moves only when a test says so: by a given step when the checker starts waiting for a given
// result, so that every earlier result is in by then. A wait ends when the result is there or the time
// is past.
class TestClock : public CheckClock
{
public:
    void advanceWhenWaitingFor(size_t waitNumber, steady_clock::duration duration)
    {
        std::lock_guard guard(lock_);
        advanceAtWait_ = waitNumber;
        advanceBy_ = duration;
    }
    steady_clock::time_point now() const override
    {
        std::lock_guard guard(lock_);
        return now_;
    }
    bool waitUntil(const std::future<bool>& result, steady_clock::time_point deadline) const override
    {
        std::unique_lock guard(lock_);
        if (++waits_ == advanceAtWait_)
            now_ += advanceBy_;
        for (;;)
        {
            if (result.wait_for(seconds(0)) == std::future_status::ready)
                return true;
            if (now_ >= deadline)
                return false;
            guard.unlock();
            std::this_thread::sleep_for(milliseconds(1)); // the result has no way to wake us
            guard.lock();
        }
    }

private:
    mutable std::mutex lock_;
    mutable steady_clock::time_point now_{};
    mutable size_t waits_ = 0;
    size_t advanceAtWait_ = 0;
    steady_clock::duration advanceBy_{};
};

// What the checks of one test share with it; kept by the checks, which may outlive the test.
struct CheckScript
{
    TestClock clock;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
};

TEST(HistoryCheck, aCheckBlockingPastTheBoundKeepsItsEntry)
{
    auto script = std::make_shared<CheckScript>();
    const std::vector<PathString> paths = {PathString("/jobs/present.mwr_gui"), PathString("/jobs/gone.mwr_gui"),
                                           PathString("/share/hanging.mwr_gui"), PathString("/share/hanging-too.mwr_batch")};
    const auto isAvailable = [script](const PathString& path) {
        if (path.view().starts_with("/share/"))
        {
            script->released.wait();
            return false; // too late to count
        }
        return path == PathString("/jobs/present.mwr_gui");
    };

    script->clock.advanceWhenWaitingFor(3, historyCheckBound + seconds(1)); // the share does not answer in time
    const std::vector<PathString> missing = findMissingFiles(paths, isAvailable, script->clock);
    script->release.set_value();
    EXPECT_EQ(missing, std::vector<PathString>{PathString("/jobs/gone.mwr_gui")});
}

TEST(HistoryCheck, realFilesAMissingOneAndOneBelowAFileAreGone)
{
    TempFolder folder;
    std::ofstream(folder / "present.mwr_gui") << "x";
    std::ofstream(folder / "plain-file") << "x";
    const std::vector<PathString> paths = {native(folder / "present.mwr_gui"), native(folder / "deleted.mwr_gui"),
                                           native(folder / "plain-file/below.mwr_gui"), native(folder.path())};
    EXPECT_EQ(findMissingFiles(paths), (std::vector<PathString>{paths[1], paths[2]}));
    EXPECT_TRUE(findMissingFiles({}).empty());
}

TEST(HistoryCheck, moreFilesThanThreadsAreAllChecked)
{
    std::vector<PathString> paths;
    for (size_t i = 0; i < 3 * historyUpkeepThreadsMax + 1; ++i)
        paths.push_back(PathString(("/jobs/" + std::to_string(i) + ".mwr_gui").c_str()));
    const std::vector<PathString> missing = findMissingFiles(paths, [](const PathString& path) { return path.view().find('7') == std::string_view::npos; });
    std::vector<PathString> expected;
    for (const PathString& path : paths)
        if (path.view().find('7') != std::string_view::npos)
            expected.push_back(path);
    EXPECT_EQ(missing, expected);
}

TEST(HistoryNotes, readFromGuiAndBatchFilesEmptyWhenUnreadable)
{
    TempFolder folder;
    MwrGuiConfig gui;
    gui.mainCfg.notes = L"weekly, keep the old versions";
    writeGuiConfigFile(gui, native(folder / "job.mwr_gui"));
    MwrBatchConfig batch;
    batch.guiCfg.mainCfg.notes = L"nightly\nto the NAS";
    writeBatchConfigFile(batch, native(folder / "job.mwr_batch"));
    std::ofstream(folder / "damaged.mwr_gui") << "<?xml version=\"1.0\"?><Mirrorwright XmlType=\"GUI\"><Notes>";

    EXPECT_EQ(readConfigNotes(native(folder / "job.mwr_gui")), gui.mainCfg.notes);
    EXPECT_EQ(readConfigNotes(native(folder / "job.mwr_batch")), batch.guiCfg.mainCfg.notes);
    EXPECT_EQ(readConfigNotes(native(folder / "damaged.mwr_gui")), L"");
    EXPECT_EQ(readConfigNotes(native(folder / "missing.mwr_gui")), L"");
}

TEST(HistoryNotes, onlyChangedNotesOfEntriesStillThereRepaint)
{
    ConfigView view(PathString("/cfg/LastRun.mwr_gui"));
    const PathString job("/jobs/a.mwr_gui");
    view.addCfgFiles({job});

    EXPECT_TRUE(applyReadNotes(view, job, L"first"));
    EXPECT_EQ(view.getItem(job).details->notes, L"first");
    EXPECT_FALSE(applyReadNotes(view, job, L"first"));
    EXPECT_TRUE(applyReadNotes(view, job, L"")); // unreadable now: the stored notes are cleared
    EXPECT_EQ(view.getItem(job).details->notes, L"");

    view.removeItems({job}); // removed while its notes were read
    EXPECT_FALSE(applyReadNotes(view, job, L"late"));
    EXPECT_EQ(view.getItem(job).details, nullptr);
}
}
}
