// ctest-labels: tsan
#include "afs/native/network_connector.h"

#include "kiv/file_error.h"
#include "kiv/tests/polling_testutil.h"
#include "kiv/tests/sandbox_testutil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>

namespace mrq
{
namespace
{
using namespace std::chrono_literals;
using kiv::test::eventually;

// A gate the connect step waits at until the test opens it.
class Gate
{
public:
    // The flag changes under the lock, so a waiter that has just found it false cannot miss the
    // notification. Nothing closes the gate again: later waiters pass at once.
    void open()
    {
        {
            std::lock_guard guard(lock_);
            open_ = true;
        }
        cv_.notify_all();
    }
    // Returns false when the limit runs out with the gate still shut, so a broken test fails
    // instead of hanging.
    bool waitOpen(std::chrono::seconds limit = 60s)
    {
        std::unique_lock guard(lock_);
        return cv_.wait_for(guard, limit, [&] { return open_; });
    }

private:
    std::mutex lock_;
    std::condition_variable cv_;
    bool open_ = false;
};

const NetworkConnectRequest shareA{"", "//nas/a", false};

// Holds the first attempt inside the connect step while a second thread asks for the same share,
// once with success and once with an error.
TEST(NetworkConnector, EqualRequestsAtOnceMakeOneAttempt)
{
    for (const bool failing : {false, true})
    {
        std::atomic<int> attempts = 0;
        // Declared before the connector, whose connect step refers to them, so they are destroyed
        // after it.
        Gate started, release;
        NetworkConnector connector([&](const NetworkConnectRequest&) {
            ++attempts;
            started.open();
            release.waitOpen();
            if (failing)
                throw kiv::FileError(L"Unable to connect to \"//nas/a\".", L"refused");
        });

        std::atomic<int> errors = 0;
        // Catches the error inside the thread, since an exception leaving a thread function ends
        // the process. Only the complete text counts, so each caller has to receive both parts of
        // the message.
        auto call = [&] {
            try
            {
                connector.connect(shareA);
            }
            catch (const kiv::FileError& e)
            {
                if (e.toString() == L"Unable to connect to \"//nas/a\".\n\nrefused")
                    ++errors;
            }
        };
        std::thread first(call);
        ASSERT_TRUE(started.waitOpen());
        std::thread second(call);
        // Releasing before the second caller has joined could let the first attempt end, and the
        // second caller would then start its own.
        ASSERT_TRUE(eventually([&] { return connector.getJoinedCallerCount() == 1; }));
        release.open();
        first.join();
        second.join();

        EXPECT_EQ(attempts, 1);
        // The one failure reaches both callers, the one that ran the attempt and the one that
        // joined it, hence 2.
        EXPECT_EQ(errors, failing ? 2 : 0);
        EXPECT_EQ(connector.getServerUseCount("//nas"), 0u);

        // ended: the next call tries again
        call();
        // The release gate is still open, so this attempt runs through on the test's own thread.
        EXPECT_EQ(attempts, 2);
    }
}

TEST(NetworkConnector, RequestsDifferingInInteractionAreTwoAttempts)
{
    std::atomic<int> attempts = 0;
    NetworkConnector connector([&](const NetworkConnectRequest&) { ++attempts; });
    connector.connect(shareA);
    connector.connect({"", "//nas/a", true});
    EXPECT_EQ(attempts, 2);
    // The interaction flag takes part in the ordering: with equal names, false sorts before true.
    EXPECT_LT(shareA, (NetworkConnectRequest{"", "//nas/a", true}));
}

TEST(NetworkConnector, OneAttemptPerServerAtATime)
{
    std::atomic<int> running = 0;
    std::atomic<int> mostRunning = 0;
    Gate started, release;
    NetworkConnector connector([&](const NetworkConnectRequest& request) {
        // Counts the attempts inside the step: one at a time gives a peak of 1, while an overlap
        // of both shares would raise it to 2.
        mostRunning = std::max(mostRunning.load(), ++running);
        if (request.remoteName == "//nas/a")
        {
            started.open();
            release.waitOpen();
        }
        --running;
    });

    std::thread first([&] { connector.connect(shareA); });
    ASSERT_TRUE(started.waitOpen());
    std::thread second([&] { connector.connect({"", "//nas/b", false}); }); // same server: waits
    // The count covers the running attempt for //nas/a and the waiting one for //nas/b, so 2 shows
    // that the second request has arrived.
    ASSERT_TRUE(eventually([&] { return connector.getServerUseCount("//nas") == 2; }));
    std::this_thread::sleep_for(20ms); // time for a second attempt to start, were it not held back
    release.open();
    first.join();
    second.join();
    EXPECT_EQ(mostRunning, 1);
}

TEST(NetworkConnector, ServersConnectInParallel)
{
    Gate aStarted, bStarted;
    std::atomic<bool> sawOther = false;
    NetworkConnector connector([&](const NetworkConnectRequest& request) {
        if (request.remoteName == "//nas/a")
        {
            aStarted.open();
            // Each step opens its own gate before waiting for the other's, so both pass only when
            // they overlap.
            sawOther = bStarted.waitOpen(); // would time out if the servers were serialised
        }
        else
        {
            bStarted.open();
            aStarted.waitOpen();
        }
    });
    std::thread first([&] { connector.connect(shareA); });
    std::thread second([&] { connector.connect({"", "//other/b", false}); });
    first.join();
    second.join();
    EXPECT_TRUE(sawOther);
}

TEST(NetworkConnector, ServerNames)
{
    // The leading separators stay and the name ends before the next one; without separators the
    // whole text is the name.
    EXPECT_EQ(getNetworkServerName("\\\\server\\share"), "\\\\server");
    EXPECT_EQ(getNetworkServerName("//nas/data"), "//nas");
    EXPECT_EQ(getNetworkServerName("server"), "server");
}

TEST(NetworkConnector, ProcessConnectorAndLinuxFoldersNeedNothing)
{
    const std::shared_ptr<NetworkConnector> connector = getNetworkConnector();
    ASSERT_TRUE(connector);
    EXPECT_EQ(connector, getNetworkConnector());
    // The system's connect step returns at once and leaves nothing behind: the same request again is
    // a new attempt, not one that waits for the server.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        connector->connect(shareA);
        EXPECT_EQ(connector->getServerUseCount(getNetworkServerName(shareA.remoteName)), 0u);
    }
    EXPECT_EQ(connector->getJoinedCallerCount(), 0u);

    // A local folder is never connected: nothing is created for it.
    const kiv::test::TempFolder dir;
    // The subfolder does not exist beforehand, so an empty listing shows that the call did not
    // create it.
    connectNetworkFolder(kiv::test::native(dir / "nas/x"), true);
    EXPECT_TRUE(kiv::test::listFolderNames(dir.path()).empty());
}
}
}
