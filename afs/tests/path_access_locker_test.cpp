// ctest-labels: tsan
#include "afs/path_access_locker.h"

#include "kiv/file_path.h"
#include "kiv/unicode_compare.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

using namespace mrq;

namespace
{
// The shape of a portable-device path: device name plus relative path, both without letter case.
struct DevicePath
{
    // One lock covers the path as a pair: the same relPath on two devices gives two independent
    // locks.
    kiv::PathString deviceName;
    kiv::PathString relPath;
};
}

// The traits tell the locker which paths are one and how to name an item in its message. The
// specialization has to be declared before the first use that instantiates the locker for
// DevicePath, and outside the unnamed namespace, because it must stand in a namespace that
// encloses the primary template.
template <>
struct mrq::PathLockTraits<DevicePath>
{
    static std::weak_ordering compare(const DevicePath& lhs, const DevicePath& rhs)
    {
        // The relative path decides only between equal devices. The order is weak because
        // equivalent paths may still be spelled differently, as "Phone" and "PHONE" are.
        if (const std::weak_ordering cmp = kiv::compareNoCase(lhs.deviceName, rhs.deviceName); cmp != 0)
            return cmp;
        return kiv::compareNoCase(lhs.relPath, rhs.relPath);
    }
    static kiv::PathString getItemName(const DevicePath& path) { return kiv::getItemName(path.relPath); }
};

namespace
{
using Locker = PathAccessLocker<DevicePath>;

// Takes the lock and gives it back when the try block ends, so an empty result leaves the path as
// it was before the call. Errors other than SysError pass through and fail the test.
std::wstring lockError(const DevicePath& path, LockMode mode)
{
    try
    {
        Locker::Lock lock(path, mode);
    }
    catch (const kiv::SysError& e)
    {
        return e.toString();
    }
    return L"";
}
}

TEST(PathAccessLocker, failModeRefusesEveryOtherLockOfThePathAtOnce)
{
    // The optional lets the test end the lock at a chosen moment, and on another thread, instead
    // of at the end of the scope.
    std::optional<Locker::Lock> writer;
    writer.emplace(DevicePath{"Phone", "DCIM/photo.jpg"}, LockMode::fail);

    // letter case makes no second path; the message names the second path's item
    EXPECT_EQ(lockError({"PHONE", "dcim/PHOTO.jpg"}, LockMode::fail), L"The item \"PHOTO.jpg\" is currently in use.");
    // Even wait mode is refused at once here. If it waited, the test would hang, since the holder
    // lives on this same thread.
    EXPECT_EQ(lockError({"Phone", "DCIM/photo.jpg"}, LockMode::wait), L"The item \"photo.jpg\" is currently in use.");
    EXPECT_EQ(lockError({"Phone", "DCIM/other.jpg"}, LockMode::fail), L"");
    EXPECT_EQ(lockError({"Tablet", "DCIM/photo.jpg"}, LockMode::fail), L"");

    // released on another thread (a stream may end elsewhere), the path is free again
    std::thread([&] { writer.reset(); }).join();
    EXPECT_EQ(lockError({"Phone", "DCIM/photo.jpg"}, LockMode::fail), L"");
    EXPECT_EQ(lockError({"Phone", "DCIM/photo.jpg"}, LockMode::wait), L"");
}

TEST(PathAccessLocker, waitModeWaitsForTheHolderOfThePath)
{
    // The mode of the holder decides: while it holds the path in wait mode, a second lock of
    // either mode waits instead of failing.
    for (const LockMode secondMode : {LockMode::wait, LockMode::fail})
    {
        SCOPED_TRACE(static_cast<int>(secondMode));
        std::atomic<bool> firstReleased{false};
        std::atomic<bool> secondAcquired{false};
        // Needs no atomic: the second thread writes it before it ends, and this thread reads it
        // only after join().
        bool acquiredAfterRelease = false;

        std::optional<Locker::Lock> first;
        first.emplace(DevicePath{"Phone", "Music"}, LockMode::wait);
        std::thread second([&] {
            Locker::Lock lock({"phone", "MUSIC"}, secondMode);
            // Read while the lock is held, so it is true only if the holder had announced its
            // release first.
            acquiredAfterRelease = firstReleased.load();
            secondAcquired = true;
        });
        // a lock of another path is not held up meanwhile
        EXPECT_EQ(lockError({"Phone", "Videos"}, LockMode::wait), L"");

        std::this_thread::sleep_for(std::chrono::milliseconds(30)); // gives a faulty lock time to slip through
        EXPECT_FALSE(secondAcquired.load());
        // The flag has to be set before the reset. The other way round, the second thread could
        // take the lock in between and record false although the locker worked.
        firstReleased = true;
        first.reset();
        second.join();
        EXPECT_TRUE(acquiredAfterRelease);
    }
}

TEST(PathAccessLocker, failModeAfterWaitModeBlocksThePath)
{
    std::optional<Locker::Lock> folderCreation;
    folderCreation.emplace(DevicePath{"Phone", "New"}, LockMode::wait);
    std::optional<Locker::Lock> writer;
    // The opener may arrive before or after the reset below. It either waits or finds the path
    // free, and in both cases ends up holding it in fail mode.
    std::thread opener([&] { writer.emplace(DevicePath{"Phone", "New"}, LockMode::fail); });
    folderCreation.reset();
    // Only after join() is the writer's lock certain to be held and safe to rely on from this
    // thread.
    opener.join();
    EXPECT_EQ(lockError({"Phone", "New"}, LockMode::wait), L"The item \"New\" is currently in use.");
}

TEST(PathAccessLocker, noLockerBeforeStartUpOrAfterProgramEnd)
{
    // The holder is shared by all locks of this type, so a new locker has to be put back below for
    // tests that run later in the same process.
    Locker::holder().set(nullptr);
    EXPECT_EQ(lockError({"Phone", "a"}, LockMode::fail), L"PathAccessLocker::Lock() function call not allowed during init/shutdown.");
    Locker::holder().set(std::make_unique<Locker>());
    EXPECT_EQ(lockError({"Phone", "a"}, LockMode::fail), L"");
}
