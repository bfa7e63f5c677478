// ctest-labels: tsan
#include "base/sync/shadow_copy.h"

#include "kiv/file_error.h"
#include "kiv/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace mrq;

namespace
{
// Volumes are the first path component; creation waits until released and may fail.
class FakeSnapshots : public SnapshotProvider
{
public:
    std::pair<PathString, PathString> splitVolumePath(const PathString& itemPath) const override
    {
        // The search starts at index 1 so that the leading slash is not taken for the separator:
        // "/vol/a" gives sep 4 and splits into "/vol" and "a". Without a second slash sep is npos,
        // sep + 1 wraps to 0, and both halves are the whole path.
        const std::string path = toStdString(itemPath);
        const size_t sep = path.find('/', 1);
        return {PathString(path.substr(0, sep)), PathString(path.substr(sep + 1))};
    }
    PathString createSnapshot(const PathString& volumePath, const std::function<void()>& onWait) const override
    {
        // Counted before the wait, so a test that sees a non-zero count knows that a creation has
        // begun. Failed attempts count too, and the number ends up in the snapshot's name.
        ++creations;
        while (!released)
        {
            onWait();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // exchange clears the flag as it reads it, so one creation fails and the next goes
        // through.
        if (failNext.exchange(false))
            throw kiv::SysError(L"provider failed");
        return PathString("/snap" + std::to_string(creations.load()) + toStdString(volumePath));
    }

    // The flags and the counter are atomics because the test thread uses them while other threads
    // are inside createSnapshot. The mutable ones are changed by that const method.
    mutable std::atomic<int> creations{0};
    std::atomic<bool> released{true};
    mutable std::atomic<bool> failNext{false};
};
}

TEST(ShadowCopy, TwoRequestsForAVolumeShareOneSnapshot)
{
    auto provider = std::make_unique<FakeSnapshots>();
    // Taken before the pointer is moved away, so that the test can still steer the provider once
    // shadowCopy has it.
    FakeSnapshots& fake = *provider;
    fake.released = false;
    ShadowCopy shadowCopy(std::move(provider));

    PathString first;
    PathString second;
    std::thread a([&] { first = shadowCopy.makeShadowCopy("/vol/a", nullptr); });
    while (fake.creations == 0)
        std::this_thread::yield();
    std::thread b([&] { second = shadowCopy.makeShadowCopy("/vol/b", nullptr); });
    // Gives b time to arrive while a's creation is still held. Should b come later, the expected
    // results hold all the same, because a finished snapshot is reused as well.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    fake.released = true;
    a.join();
    b.join();

    EXPECT_EQ(fake.creations, 1);
    EXPECT_EQ(toStdString(first), "/snap1/vol/a");
    EXPECT_EQ(toStdString(second), "/snap1/vol/b");
    EXPECT_EQ(toStdString(shadowCopy.makeShadowCopy("/vol/c", nullptr)), "/snap1/vol/c") << "kept for later pairs";
}

TEST(ShadowCopy, FailureIsNotRememberedAndNamesEachWaitersFile)
{
    auto provider = std::make_unique<FakeSnapshots>();
    FakeSnapshots& fake = *provider;
    fake.failNext = true;
    ShadowCopy shadowCopy(std::move(provider));
    try
    {
        shadowCopy.makeShadowCopy("/vol/a", nullptr);
        FAIL() << "no error";
    }
    catch (const kiv::FileError& e)
    {
        EXPECT_EQ(e.toString(), L"The Volume Shadow Copy Service could not create a snapshot of \"/vol/a\".\n\nprovider failed");
    }
    // The failed attempt used up number 1, so "/snap2" proves that a second creation took place.
    EXPECT_EQ(toStdString(shadowCopy.makeShadowCopy("/vol/b", nullptr)), "/snap2/vol/b") << "tried again";
}

TEST(ShadowCopy, LinuxHasNone)
{
    ShadowCopy shadowCopy(makeSystemSnapshotProvider());
    try
    {
        shadowCopy.makeShadowCopy("/home/x", nullptr);
        FAIL() << "no error";
    }
    catch (const kiv::FileError& e)
    {
        EXPECT_EQ(e.toString(), L"The Volume Shadow Copy Service could not create a snapshot of \"/home/x\".\n\nShadow copies are not available on Linux.");
    }
}

// A worker asked to stop does not sit out another worker's snapshot creation; the creation goes on
// and later requests still get its snapshot.
TEST(ShadowCopy, AWaiterStopsAtOnceWhenItsThreadIsAskedTo)
{
    auto provider = std::make_unique<FakeSnapshots>();
    FakeSnapshots& fake = *provider;
    fake.released = false;
    ShadowCopy shadowCopy(std::move(provider));

    PathString first;
    std::thread creator([&] { first = shadowCopy.makeShadowCopy("/vol/a", nullptr); });
    while (fake.creations == 0)
        std::this_thread::yield();

    std::atomic<bool> waiting{false};
    std::atomic<bool> stopped{false};
    std::atomic<bool> returned{false};
    kiv::InterruptibleThread waiter([&]
    {
        try
        {
            // The callback sets the flag from inside the call, which is how the test thread learns
            // that the request has got as far as waiting.
            shadowCopy.makeShadowCopy("/vol/b", [&](const PathString&) { waiting = true; });
            returned = true;
        }
        catch (const kiv::ThreadStopRequest&)
        {
            stopped = true;
        }
    });
    while (!waiting)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // inside the wait
    waiter.requestStop();
    // Allows up to 500 x 10 ms = 5 s for the stop to take effect, and goes on as soon as it does.
    for (int i = 0; i < 500 && !stopped; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Must be read before the release below, since only a stop seen while the creation is still
    // held shows that the waiter did not sit it out.
    const bool stoppedWhileCreating = stopped;
    fake.released = true; // a waiter that did not stop returns now instead of hanging the test
    waiter.join();
    creator.join();
    EXPECT_TRUE(stoppedWhileCreating);
    EXPECT_FALSE(returned);
    EXPECT_EQ(toStdString(first), "/snap1/vol/a");
    EXPECT_EQ(toStdString(shadowCopy.makeShadowCopy("/vol/b", nullptr)), "/snap1/vol/b");
    EXPECT_EQ(fake.creations, 1);
}
