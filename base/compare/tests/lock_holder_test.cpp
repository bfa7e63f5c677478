/*
 * Exercises LockHolder on real temporary folders, where the presence of sync.mwr_lock shows that a
 * folder is locked. Constructing the holder takes the locks and reports to a recording callback,
 * and the end of its scope removes the lock files. Checks for a present lock therefore stand
 * inside that scope and checks for a released one after it. A folder that cannot be locked costs a
 * warning, while a lock file of another process makes the constructor wait until the callback
 * cancels.
 */
#include "base/compare/lock_holder.h"

#include "base/tests/model_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace mrq
{
namespace
{
using kiv::test::TempFolder;

PathString native(const std::string& path) { return kiv::test::native(path); }

TEST(LockHolder, LocksWhatItCanAndWarnsOnceAboutTheRest)
{
    {
        test::RecordingCallback cb;
        bool warn = true;
        // Nothing to lock means nothing to report, even with the warning switched on.
        LockHolder none({}, warn, cb);
        EXPECT_TRUE(cb.warnings.empty());
    }

    const TempFolder a, c;
    const std::string missing = a / "no/such/folder";
    test::RecordingCallback cb;
    bool warn = false; // a cleared switch: the warning still goes to the callback, which decides
    {
        LockHolder holder({native(a.path()), native(missing), native(c.path())}, warn, cb);
        EXPECT_TRUE(kiv::test::exists(a / "sync.mwr_lock"));
        EXPECT_TRUE(kiv::test::exists(c / "sync.mwr_lock"));
        ASSERT_EQ(cb.warnings.size(), 1u);
        const std::wstring& text = cb.warnings[0];
        const std::wstring head = L"Cannot set directory locks for the following folders:\n\n";
        EXPECT_TRUE(text.starts_with(head)) << kiv::utfConvert<std::string>(text);
        EXPECT_NE(text.find(kiv::utfConvert<std::wstring>(missing)), std::wstring::npos);
        // The search starts behind the head because the head itself ends in an empty line. Another
        // one after it would separate a second error or come from inside the first.
        EXPECT_EQ(text.find(L"\n\n", head.size()), std::wstring::npos) << "one error, its empty lines folded";
    }
    EXPECT_FALSE(kiv::test::exists(a / "sync.mwr_lock")) << "released with the holder";
}

TEST(LockHolder, UnwritableFolderIsTheOneWarning)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder; run as a normal user";
    const TempFolder a, b, c;
    // Mode 0555 bars the creation of the lock file in b. The mode is restored before the assertion
    // on the warnings, so an early return there cannot leave a read-only folder behind for the
    // cleanup.
    ASSERT_EQ(::chmod(b.path().c_str(), 0555), 0);
    test::RecordingCallback cb;
    bool warn = true;
    {
        LockHolder holder({native(a.path()), native(b.path()), native(c.path())}, warn, cb);
        EXPECT_TRUE(kiv::test::exists(a / "sync.mwr_lock"));
        EXPECT_FALSE(kiv::test::exists(b / "sync.mwr_lock"));
        EXPECT_TRUE(kiv::test::exists(c / "sync.mwr_lock"));
    }
    ::chmod(b.path().c_str(), 0755);
    ASSERT_EQ(cb.warnings.size(), 1u);
    EXPECT_TRUE(cb.warnings[0].starts_with(L"Cannot set directory locks for the following folders:\n\n"));
    EXPECT_NE(cb.warnings[0].find(kiv::utfConvert<std::wstring>(b / "sync.mwr_lock")), std::wstring::npos) << "its error names the lock file";
}

TEST(LockHolder, AnotherProcessesLockShowsItsWaitingTextAndCancelReleases)
{
    const TempFolder busy, free;
    {
        // The inner block closes the stream, so the header is complete on disk before the holder
        // reads it.
        std::ofstream out(busy / "sync.mwr_lock", std::ios::binary);
        out << impl::writeLockFileHeader({"fedcba9876543210", "Linux other-host", "someone", 1, 2});
    }
    test::RecordingCallback cb;
    // Nothing removes the busy lock during the test, so the cancel is the way out of the wait. It
    // comes late enough for the waiting text to be reported first, which the loop below relies on.
    cb.cancelAtCall = 4;
    bool warn = true;
    // The exception leaves the constructor, so no finished holder remains to release anything
    // later. The lock already taken in the free folder has to go during the unwinding.
    EXPECT_THROW(LockHolder({native(free.path()), native(busy.path())}, warn, cb), CancelProcess);
    bool sawWaiting = false;
    for (const std::wstring& s : cb.statusTexts)
        sawWaiting |= s.starts_with(L"Waiting while directory is in use: \"" + kiv::utfConvert<std::wstring>(busy / "sync.mwr_lock") + L"\"");
    EXPECT_TRUE(sawWaiting);
    EXPECT_FALSE(kiv::test::exists(free / "sync.mwr_lock")) << "the lock taken before the cancel is released";
}
}
}
