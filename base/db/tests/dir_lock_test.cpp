// ctest-labels: tsan
#include "base/db/dir_lock.h"

#include "base/db/tests/db_testutil.h"
#include "base/process_callback.h"
#include "kiv/extra_log.h"
#include "kiv/sys_info.h"
#include "kiv/tests/child_process_testutil.h"
#include "kiv/tests/polling_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <latch>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mrq
{
namespace
{
using kiv::test::eventually;
using kiv::test::exists;
using kiv::test::readFile;
using kiv::test::TempFolder;
using kiv::test::writeFile;
using test::fromHex;
using namespace std::chrono_literals;

// Carries the folder to lock into the child process. In an ordinary run of all tests it is not
// set, and the child test skips itself.
const char* const CHILD_FOLDER_VARIABLE = "MW_DIRLOCK_TEST_CHILD_FOLDER";

// Short enough for tests, in the real proportions.
const DirLockTiming FAST{.lifeSignInterval = 50ms, .abandonedAfter = 1200ms, .sizePollInterval = 100ms, .countdownAfter = 300ms};

std::wstring wide(const std::string& text) { return kiv::utfConvert<std::wstring>(text); }

std::wstring waitingText(const std::string& lockFilePath) { return L"Waiting while directory is in use: \"" + wide(lockFilePath) + L"\""; }

LockOwnerInfo foreignOwner()
{
    // The GUID has 16 characters like the others used here, so exchanging it leaves the size of a
    // header unchanged.
    return {"fedcba9876543210", "Linux other-host", "someone", 1, 2};
}

// Collects the status texts; cancels at the given call.
struct StatusRecorder
{
    std::vector<std::wstring> texts;
    // Compared after the text was added, when the count is at least 1, so the default of 0 cancels
    // nothing.
    size_t cancelAtCall = 0;
    std::function<void(const std::wstring&)> onText;

    DirLockStatusCallback callback()
    {
        // The callback refers to this recorder, which therefore has to stay in place for as long
        // as the callback may be called.
        return [this](const std::wstring& text)
        {
            // Added before onText runs, so that a handler looking at texts.size() counts the
            // current status too. The cancel check comes last, so the handler still sees the
            // status at which the wait is cancelled.
            texts.push_back(text);
            if (onText)
                onText(text);
            if (texts.size() == cancelAtCall)
                throw CancelProcess();
        };
    }

    bool contains(const std::wstring& text) const { return std::find(texts.begin(), texts.end(), text) != texts.end(); }
    bool anyStartsWith(const std::wstring& prefix) const
    {
        return std::any_of(texts.begin(), texts.end(), [&](const std::wstring& t) { return t.starts_with(prefix); });
    }
};

// This test program again, holding a lock on the folder until it is killed.
class LockHolderChild
{
public:
    // Returns when the child holds the lock or when the polling gives up, without an error in
    // either case. A test has to check held() before it relies on the lock.
    explicit LockHolderChild(const std::string& folder) : child_("DirLockChild.holdsTheLockUntilKilled", CHILD_FOLDER_VARIABLE, folder)
    {
        // Held once the complete header is there.
        const std::string lockFile = folder + "/sync.mwr_lock";
        held_ = eventually([&]
        {
            try
            {
                // Comparing the process id makes sure that the file is the child's own and not one
                // that lay in the folder before.
                return exists(lockFile) && impl::readLockFileHeader(readFile(lockFile)).processId == static_cast<uint32_t>(child_.pid());
            }
            catch (const kiv::SysError&)
            {
                // The file exists before its header is complete. A header that cannot be read yet
                // means polling on, not a failure.
                return false;
            }
        });
    }

    void kill() { child_.kill(); }
    bool held() const { return held_; }

private:
    // Its destructor kills and reaps the child, so a test that ends early leaves no holder
    // running.
    test::ChildOfThisTest child_;
    bool held_ = false;
};

// Travels in front of the folder within the same environment variable, so both kinds of child
// share one test.
const std::string ORPHAN_PREFIX = "orphan:";

// With the orphan prefix, a grandchild holds the lock, and its parent ends once the lock is taken.
TEST(DirLockChild, holdsTheLockUntilKilled)
{
    const char* variable = std::getenv(CHILD_FOLDER_VARIABLE);
    if (!variable)
        GTEST_SKIP() << "runs only as the lock-holding child of the cross-process tests";
    std::string folder = variable;
    const bool orphan = folder.starts_with(ORPHAN_PREFIX);
    if (orphan)
    {
        folder = folder.substr(ORPHAN_PREFIX.size());
        if (::fork() > 0)
        {
            // The parent stays until the holder reports, so that it is still the parent when the
            // holder writes its header. _Exit then leaves without running destructors or the end
            // of the test framework, which belong to the other process.
            eventually([&] { return exists(folder + "/holder-ready"); });
            std::_Exit(0);
        }
        ::prctl(PR_SET_PDEATHSIG, SIGKILL); // a test that fails early leaves no orphan behind
    }
    // SIGKILL runs no destructor, so the lock file stays in the folder when this process is
    // killed. That is the state the cross-process tests need.
    const DirLock lock(kiv::test::native(folder), "sync.mwr_lock", nullptr, 25ms, FAST);
    if (orphan)
    {
        ::prctl(PR_SET_PDEATHSIG, 0);
        // Written only after the death signal is switched off, because the parent exits on seeing
        // this file and would otherwise take the holder with it.
        writeFile(folder + "/holder-ready", "");
    }
    for (int i = 0; i < 300; ++i) // ends by itself should nobody kill it
        std::this_thread::sleep_for(1s);
}

// Fixed input has to give fixed bytes. Reading back alone would not notice a changed field order
// or width that the writer and the reader both follow, so the bytes are compared as well.
TEST(DirLockHeader, isByteExactAndReadsBack)
{
    const LockOwnerInfo owner{"0123456789abcdef", "Linux host", "anna", 1, 2};
    const std::string header = impl::writeLockFileHeader(owner);
    EXPECT_EQ(test::toHex(header), "4d 69 72 72 6f 72 77 72 69 67 68 74 00 03 00 00 00 10 00 00 00 30 31 32 33 34 35 36 37 38 39 61 62 63 64 65 66 "
                                   "0a 00 00 00 4c 69 6e 75 78 20 68 6f 73 74 04 00 00 00 61 6e 6e 61 01 00 00 00 00 00 00 00 "
                                   "02 00 00 00 00 00 00 00 cf 4d 36 7c 78");

    const LockOwnerInfo back = impl::readLockFileHeader(header + "     "); // life signs after the end mark
    EXPECT_EQ(back.lockGuid, owner.lockGuid);
    EXPECT_EQ(back.computerName, owner.computerName);
    EXPECT_EQ(back.userName, owner.userName);
    EXPECT_EQ(back.parentProcessId, 1u);
    EXPECT_EQ(back.processId, 2u);
}

// Each case is a valid header with one thing changed, so one particular check has to refuse it.
// Two tests use the list: one for the error texts, one for waiting on such a file.
std::vector<std::pair<const char*, std::string>> unreadableHeaders()
{
    const std::string header = impl::writeLockFileHeader(foreignOwner());
    std::string otherMagic = header;
    otherMagic[0] = 'm';
    std::string version4 = header;
    // Byte 13 is the low byte of the version number, which the expected error text then shows as
    // 4.
    version4[13] = 4;
    std::string badCrc = header;
    // Flipping a bit changes the byte whatever it was. Index 30 lies within the GUID text, so the
    // lengths stay right and reading gets as far as the checksum.
    badCrc[30] ^= 1;
    return {{"12 bytes", header.substr(0, 12)}, {"other magic", otherMagic}, {"version 4", version4}, {"bad checksum", badCrc}};
}

TEST(DirLockHeader, unreadableHeadersNameTheirReason)
{
    // Matched to unreadableHeaders() by position: a case added or moved there needs the same
    // change here.
    const std::wstring details[] = {L"File content is corrupted. (unexpected end of stream)", L"File content is corrupted. (invalid header)",
                                    L"Unsupported data format. Version: 4", L"File content is corrupted. (invalid checksum)"};
    const auto cases = unreadableHeaders();
    for (size_t i = 0; i < cases.size(); ++i)
        try
        {
            impl::readLockFileHeader(cases[i].second);
            ADD_FAILURE() << cases[i].first << ": no error";
        }
        catch (const kiv::SysError& e)
        {
            EXPECT_EQ(e.toString(), details[i]) << cases[i].first;
        }
}

// Removing a lock needs a guard lock with a name of its own, and removing an abandoned guard needs
// a further one. The number in the name limits this nesting.
TEST(DirLockHeader, deletionLockNamesNestUpToNine)
{
    PathString lockPath = "/data/sync.mwr_lock";
    for (int n = 0; n <= 9; ++n)
    {
        // The number goes up instead of a second prefix being added: Delete.0.sync.mwr_lock leads
        // to Delete.1.sync.mwr_lock. After ten rounds the path ends in Delete.9, for which the
        // next call has to fail.
        const PathString name = impl::makeDeletionLockName(lockPath);
        EXPECT_EQ(name.view(), "Delete." + std::to_string(n) + ".sync.mwr_lock");
        lockPath = PathString("/data/") + name;
    }
    EXPECT_EQ(kiv::test::fileErrorText([&] { impl::makeDeletionLockName(lockPath); }),
              "Cannot delete file \"/data/Delete.9.sync.mwr_lock\".\n\nEndless recursion.");
    // "x" is no number, so this counts as an ordinary file name and gets a prefix of its own.
    EXPECT_EQ(impl::makeDeletionLockName("/data/Delete.x.lock").view(), "Delete.0.Delete.x.lock");
}

TEST(DirLock, lockFileHoldsOurHeaderThenOneSpacePerLifeSign)
{
    const TempFolder folder;
    const std::string lockFile = folder / "sync.mwr_lock";
    {
        const DirLock lock(kiv::test::native(folder.path()), "sync.mwr_lock", nullptr, 25ms, FAST);
        const size_t headerSize = readFile(lockFile).rfind('x') + 1; // the end mark: only spaces follow it
        // At one sign per 50 ms this takes about 150 ms. The test asks for at least three, as more
        // may arrive between two looks at the file.
        ASSERT_TRUE(eventually([&] { return readFile(lockFile).size() >= headerSize + 3; }));
        // The file goes on growing, so the checks below share one copy. Reading it again could
        // give a content longer than the size used with it.
        const std::string content = readFile(lockFile);
        const LockOwnerInfo owner = impl::readLockFileHeader(content);
        EXPECT_EQ(owner.processId, static_cast<uint32_t>(::getpid()));
        EXPECT_EQ(owner.parentProcessId, static_cast<uint32_t>(::getppid()));
        EXPECT_EQ(owner.userName, kiv::utfConvert<std::string>(kiv::getUserName()));
        EXPECT_EQ(owner.computerName, "Linux " + kiv::utfConvert<std::string>(kiv::getComputerName()));
        EXPECT_EQ(owner.lockGuid.size(), 16u);
        EXPECT_EQ(content.substr(headerSize), std::string(content.size() - headerSize, ' '));
    }
    EXPECT_FALSE(exists(lockFile));
}

// A further lock on a folder that this process already holds joins the existing one. The file must
// last until the last holder lets go, whatever the order of release.
TEST(DirLock, oneFolderTwiceOrThroughALinkIsOneLock)
{
    const TempFolder folder;
    ASSERT_EQ(::mkdir((folder / "data").c_str(), 0755), 0);
    // The link gives the same folder a second path, so comparing path texts would not show that
    // both locks belong together.
    ASSERT_EQ(::symlink((folder / "data").c_str(), (folder / "alias").c_str()), 0);
    const std::string lockFile = folder / "data/sync.mwr_lock";

    StatusRecorder status;
    std::optional<DirLock> first(std::in_place, kiv::test::native(folder / "data"), "sync.mwr_lock", status.callback(), 25ms, FAST);
    const std::string header = readFile(lockFile);
    std::optional<DirLock> second(std::in_place, kiv::test::native(folder / "data"), "sync.mwr_lock", status.callback(), 25ms, FAST);
    std::optional<DirLock> viaLink(std::in_place, kiv::test::native(folder / "alias"), "sync.mwr_lock", status.callback(), 25ms, FAST);
    EXPECT_FALSE(status.anyStartsWith(L"Waiting"));
    EXPECT_EQ(kiv::test::listFolderNames(folder / "data"), std::vector<std::string>{"sync.mwr_lock"});

    // The lock that created the file goes first, while a later one still holds it. An owner that
    // deleted the file at this point would leave the second lock without protection.
    first.reset();
    viaLink.reset();
    EXPECT_TRUE(exists(lockFile));
    // Compared as a prefix, because life signs have been added since. The same header shows that
    // the file was kept and not written anew.
    EXPECT_TRUE(readFile(lockFile).starts_with(header));
    second.reset();
    EXPECT_FALSE(exists(lockFile));
}

TEST(DirLock, waitsForAnotherProcessShowingItsUserThenTheCountDown)
{
    const TempFolder folder;
    const std::string lockFile = folder / "sync.mwr_lock";
    LockHolderChild child(folder.path());
    ASSERT_TRUE(child.held());

    const std::wstring waiting = waitingText(lockFile) + L" \u2013 Username: " + kiv::getUserName();
    StatusRecorder status;
    // The child is killed only when the wait has shown its user name, so the lock is certainly in
    // use when the wait begins. The same text may come again, and a repeated kill() does nothing.
    status.onText = [&](const std::wstring& text)
    {
        if (text == waiting)
            child.kill(); // its life signs end: the lock is abandoned after the abandon time
    };
    const DirLock lock(kiv::test::native(folder.path()), "sync.mwr_lock", status.callback(), 10ms, FAST);

    EXPECT_EQ(status.texts.front(), L"Creating file \"" + wide(lockFile) + L"\"");
    EXPECT_TRUE(status.contains(waiting));
    // With FAST, the countdown starts after 300 ms without a life sign and the lock counts as
    // abandoned after 1200 ms, which leaves time for this text to appear.
    EXPECT_TRUE(status.anyStartsWith(waiting + L" \u2013 Lock file apparently abandoned... "));
    EXPECT_EQ(impl::readLockFileHeader(readFile(lockFile)).processId, static_cast<uint32_t>(::getpid()));
}

TEST(DirLock, lockOfAKilledProcessGoesAtOnce)
{
    const TempFolder folder;
    const std::string lockFile = folder / "sync.mwr_lock";
    LockHolderChild child(folder.path());
    ASSERT_TRUE(child.held());
    // kill() also reaps the child, so its id has left the process list before the lock is tried. A
    // zombie would still be listed there.
    child.kill();

    DirLockTiming patient = FAST;
    patient.abandonedAfter = std::chrono::hours(1); // only knowing the owner gone ends this wait
    const DirLock lock(kiv::test::native(folder.path()), "sync.mwr_lock", nullptr, 10ms, patient);
    EXPECT_EQ(impl::readLockFileHeader(readFile(lockFile)).processId, static_cast<uint32_t>(::getpid()));
    EXPECT_FALSE(exists(folder / "Delete.0.sync.mwr_lock")); // the removal's guard is gone again
}

// A parent process id that no longer matches the header must not pass for a dead owner. The holder
// gets a new parent here but keeps running and adding life signs.
TEST(DirLock, reparentedOwnerCountsAsRunningWhileItsLifeSignsGoOn)
{
    const TempFolder folder;
    const std::string lockFile = folder / "sync.mwr_lock";
    // LockHolderChild would not do here: it waits for a header with the id of the child it
    // started, while this lock belongs to the grandchild.
    test::ChildOfThisTest child("DirLockChild.holdsTheLockUntilKilled", CHILD_FOLDER_VARIABLE, ORPHAN_PREFIX + folder.path());
    std::optional<LockOwnerInfo> holder;
    ASSERT_TRUE(eventually([&]
    {
        try
        {
            if (!exists(lockFile))
                return false;
            holder = impl::readLockFileHeader(readFile(lockFile));
            // The id in the header is that of the grandchild, the process this test has to end
            // itself.
            return holder->processId != static_cast<uint32_t>(child.pid());
        }
        catch (const kiv::SysError&)
        {
            return false;
        }
    }));
    // The orphan is no child of ours: nothing else would end it. Killed once, never again (its id may be reused).
    struct Orphan
    {
        pid_t pid;
        bool kill()
        {
            const pid_t target = std::exchange(pid, 0);
            return target > 0 && ::kill(target, SIGKILL) == 0;
        }
        // Ends the holder when a failed assertion leaves the test early. After a kill() the id is
        // 0 and nothing happens.
        ~Orphan() { kill(); }
    };
    Orphan orphan{static_cast<pid_t>(holder->processId)};
    child.kill(); // reaps the parent: the holder is an orphan with a new parent now
    const auto holderNow = [&]
    {
        for (const kiv::ProcessInfo& process : kiv::getProcessList())
            if (process.processId == holder->processId)
                return std::optional(process);
        return std::optional<kiv::ProcessInfo>();
    };
    // The header still names the old parent. Only when the process list shows another one does the
    // lock below meet the case under test.
    ASSERT_TRUE(eventually([&] { return holderNow() && holderNow()->parentProcessId != holder->parentProcessId; }));

    bool holderKilled = false;
    StatusRecorder status;
    status.onText = [&](const std::wstring&)
    {
        // Equality makes this run once. Were the lock taken before the 30th status, holderKilled
        // would stay false and the check below would fail.
        if (status.texts.size() == 30) // a while into the wait
            holderKilled = orphan.kill();
    };
    const DirLock lock(kiv::test::native(folder.path()), "sync.mwr_lock", status.callback(), 10ms, FAST);
    EXPECT_TRUE(holderKilled); // not taken while the holder lived
    EXPECT_EQ(impl::readLockFileHeader(readFile(lockFile)).processId, static_cast<uint32_t>(::getpid()));
}

TEST(DirLock, foreignLockWithoutLifeSignsGoesAfterTheRealAbandonTime)
{
    const TempFolder folder;
    const std::string lockFile = folder / "sync.mwr_lock";
    writeFile(lockFile, impl::writeLockFileHeader(foreignOwner()));

    StatusRecorder status;
    // No timing is given, so the defaults apply and the test takes several seconds. It is the one
    // that covers the real times.
    const DirLock lock(kiv::test::native(folder.path()), "sync.mwr_lock", status.callback(), 25ms);
    const std::wstring waiting = waitingText(lockFile) + L" \u2013 Username: someone";
    EXPECT_TRUE(status.contains(waiting));
    // The first and the last step are both looked for, so a countdown that starts too late or
    // stops too early shows.
    EXPECT_TRUE(status.contains(waiting + L" \u2013 Lock file apparently abandoned... 5 sec"));
    EXPECT_TRUE(status.contains(waiting + L" \u2013 Lock file apparently abandoned... 1 sec"));
    EXPECT_EQ(impl::readLockFileHeader(readFile(lockFile)).processId, static_cast<uint32_t>(::getpid()));
}

// Appends a life sign to a foreign lock file until stopped; may delete it at the end.
class ForeignLifeSigns
{
public:
    // The header is written before the thread starts, so the lock file is complete as soon as the
    // constructor returns.
    ForeignLifeSigns(const std::string& lockFile, std::chrono::milliseconds duration, bool deleteAtEnd)
    {
        writeFile(lockFile, impl::writeLockFileHeader(foreignOwner()));
        thread_ = std::thread([=, this]
        {
            const auto end = std::chrono::steady_clock::now() + duration;
            while (std::chrono::steady_clock::now() < end)
            {
                // The temporary stream closes at the end of the statement, so each space reaches
                // the file at once. Opening for append would create a missing file again, without
                // a header.
                std::ofstream(lockFile, std::ios::app) << ' ';
                std::this_thread::sleep_for(20ms);
            }
            if (deleteAtEnd)
                ::unlink(lockFile.c_str());
            // Set before ended_, whose atomic store publishes it: a thread that sees ended()
            // return true may read endTime() without a data race.
            endTime_ = std::chrono::steady_clock::now();
            ended_ = true;
        });
    }
    ~ForeignLifeSigns() { thread_.join(); }

    bool ended() const { return ended_; }
    std::chrono::steady_clock::time_point endTime() const { return endTime_; }

private:
    std::atomic<bool> ended_{false};
    std::chrono::steady_clock::time_point endTime_{};
    std::thread thread_;
};

TEST(DirLock, growingLockIsNeverRemovedAndAVanishedOneEndsTheWait)
{
    for (const bool deleteAtEnd : {false, true})
    {
        SCOPED_TRACE(deleteAtEnd ? "deleted by its owner" : "life signs stop");
        const TempFolder folder;
        const std::string lockFile = folder / "sync.mwr_lock";
        // The signs go on for 3 * 1200 = 3600 ms, so a wait that counted from its start and not
        // from the last sign would take the lock too early. Declared after the folder, so that the
        // thread is joined before the folder goes.
        ForeignLifeSigns owner(lockFile, 3 * FAST.abandonedAfter, deleteAtEnd);
        DirLockTiming timing = FAST;
        if (deleteAtEnd)
            timing.abandonedAfter = std::chrono::hours(1); // only the vanished file ends this wait
        {
            const DirLock lock(kiv::test::native(folder.path()), "sync.mwr_lock", nullptr, 10ms, timing);
            EXPECT_TRUE(owner.ended()); // never taken while it grew
            EXPECT_EQ(impl::readLockFileHeader(readFile(lockFile)).processId, static_cast<uint32_t>(::getpid()));
        }
    }
}

// A damaged header names no user and no process to look up, but the lock is still respected: the
// wait shows the path alone, and the countdown runs as for a readable one.
TEST(DirLock, unreadableOwnerRecordLeavesTheLifeSignsToDecide)
{
    for (const auto& [name, content] : unreadableHeaders())
    {
        SCOPED_TRACE(name);
        const TempFolder folder;
        const std::string lockFile = folder / "sync.mwr_lock";
        writeFile(lockFile, content);
        StatusRecorder status;
        const DirLock lock(kiv::test::native(folder.path()), "sync.mwr_lock", status.callback(), 10ms, FAST);
        EXPECT_TRUE(status.contains(waitingText(lockFile)));
        EXPECT_FALSE(status.anyStartsWith(waitingText(lockFile) + L" \u2013 Username:"));
        EXPECT_TRUE(status.anyStartsWith(waitingText(lockFile) + L" \u2013 Lock file apparently abandoned... "));
        EXPECT_EQ(impl::readLockFileHeader(readFile(lockFile)).processId, static_cast<uint32_t>(::getpid()));
    }
}

TEST(DirLock, cancelAtAnyStatusLeavesNoFileOfOurs)
{
    // An abandoned lock whose removal guard is abandoned as well: the wait nests one level.
    DirLockTiming timing = FAST;
    timing.abandonedAfter = 300ms;
    timing.countdownAfter = 100ms;
    // Each round cancels three statuses later than the one before: at 1, 4, 7 and so on. The end
    // is not known beforehand; it is reached when the lock is obtained before the chosen status
    // comes.
    for (size_t cancelAt = 1;; cancelAt += 3)
    {
        SCOPED_TRACE("cancelled at status " + std::to_string(cancelAt));
        const TempFolder folder;
        writeFile(folder / "sync.mwr_lock", impl::writeLockFileHeader(foreignOwner()));
        // The guard that the waiter needs for the removal is itself taken and without life signs,
        // so it has to be waited for and removed first, under Delete.1.
        writeFile(folder / "Delete.0.sync.mwr_lock", impl::writeLockFileHeader(foreignOwner()));
        StatusRecorder status;
        status.cancelAtCall = cancelAt;
        try
        {
            const DirLock lock(kiv::test::native(folder.path()), "sync.mwr_lock", status.callback(), 10ms, timing);
            break; // no status left to cancel at
        }
        catch (const CancelProcess&)
        {
        }
        // The two foreign files may be there or already removed, depending on when the cancel
        // came. A file with our process id must not remain in either case.
        for (const std::string& name : kiv::test::listFolderNames(folder.path()))
            try
            {
                EXPECT_NE(impl::readLockFileHeader(readFile(folder / name)).processId, static_cast<uint32_t>(::getpid())) << name;
            }
            catch (const kiv::SysError& e)
            {
                // A header that cannot be read counts as a failure too, as both foreign ones were
                // complete: a cancel must not leave a half-written file.
                ADD_FAILURE() << name << ": " << kiv::utfConvert<std::string>(e.toString());
            }
    }
}

// After a takeover the path leads to a lock of somebody else. Adding a life sign would keep that
// lock alive falsely, and deleting it on release would open the folder to a third run.
TEST(DirLock, releaseKeepsALockFileThatIsNoLongerOurs)
{
    const TempFolder folder;
    const std::string lockFile = folder / "sync.mwr_lock";
    const std::string foreignHeader = impl::writeLockFileHeader(foreignOwner());
    kiv::impl::fetchExtraLogEntries();
    {
        const DirLock lock(kiv::test::native(folder.path()), "sync.mwr_lock", nullptr, 25ms, FAST);
        // Another run found ours abandoned and took over.
        writeFile(folder / "other", foreignHeader);
        // The rename puts a different file under the name in one step, as a takeover does, so no
        // mixture of both contents is ever visible.
        ASSERT_EQ(::rename((folder / "other").c_str(), lockFile.c_str()), 0);
        // 4 * 50 = 200 ms, long enough for several life signs to fall due after the exchange.
        std::this_thread::sleep_for(4 * FAST.lifeSignInterval);
    }
    EXPECT_EQ(readFile(lockFile), foreignHeader); // no life sign of ours in it, and not deleted
    bool lossLogged = false;
    for (const kiv::LogEntry& entry : kiv::impl::fetchExtraLogEntries())
        lossLogged |= std::string(entry.message.view()).find("another process has taken over") != std::string::npos;
    EXPECT_TRUE(lossLogged);
}

TEST(DirLock, unwritableFolderIsAWriteErrorWithTheSystemsDetails)
{
    const TempFolder folder;
    ASSERT_EQ(::mkdir((folder / "ro").c_str(), 0555), 0);
    const std::string lockFile = folder / "ro/sync.mwr_lock";
    // Giving up the user id holds for the whole process and cannot be undone, so it happens in a
    // child and the following tests keep their rights.
    const kiv::test::ChildResult result = kiv::test::runInChild([&]
    {
        // Root may write despite the folder's mode, and the expected error would not come. The
        // group ids change first, since that needs the rights which the change of user gives up.
        // Exit code 2 tells a failed change from a wrong error text.
        if (::geteuid() == 0 && (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0))
            return 2;
        const std::string text = kiv::test::fileErrorText([&] { DirLock(kiv::test::native(folder / "ro"), "sync.mwr_lock", nullptr, 25ms, FAST); });
        std::fputs(text.c_str(), stdout);
        return 0;
    });
    ASSERT_TRUE(result.exitedNormally);
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "Cannot write file \"" + lockFile + "\".\n\nEACCES: Permission denied [open]");
}
}
}

namespace mrq
{
namespace
{
// Two threads of one process locking one folder at the same moment share one lock: neither waits for
// the other's half-written file nor takes the other's complete one for an abandoned lock.
TEST(DirLockThreads, twoThreadsLockingOneFolderShareOneLock)
{
    DirLockTiming patient = FAST;
    patient.abandonedAfter = std::chrono::hours(1); // only a wrong takeover would end a wait
    // Whether the two threads really meet depends on the scheduler, so one round would prove
    // little. Each round has a folder of its own and starts without a lock file.
    for (int round = 0; round < 100; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        const TempFolder folder;
        const std::string lockFile = folder / "sync.mwr_lock";
        // Lets both threads go at the same moment. Without it the first could have its lock
        // complete before the second begins.
        std::latch start(2);
        std::optional<DirLock> locks[2];
        std::string guids[2];
        std::atomic<bool> waited{false};
        std::atomic<bool> held[2] = {false, false};
        std::latch bothHeld(2);
        std::latch released(1);
        const auto lockIt = [&](int i)
        {
            StatusRecorder status;
            status.cancelAtCall = 50; // a wait on the other thread's lock ends as a failure, not a hang
            status.onText = [&](const std::wstring& text) { waited = waited || text.starts_with(L"Waiting"); };
            start.arrive_and_wait();
            try
            {
                locks[i].emplace(kiv::test::native(folder.path()), "sync.mwr_lock", status.callback(), 10ms, patient);
                held[i] = true;
                // Read while this thread holds the lock, so a takeover between the two threads
                // shows as two different GUIDs.
                guids[i] = impl::readLockFileHeader(readFile(lockFile)).lockGuid;
            }
            catch (const CancelProcess&) {}
            // Reached after a cancel as well, since the main thread would otherwise wait for ever
            // for a thread that got no lock.
            bothHeld.count_down();
            released.wait();
        };
        std::thread first(lockIt, 0);
        std::thread second(lockIt, 1);
        bothHeld.wait();
        // Held by both at the same time: neither lock has been released at this point.
        EXPECT_TRUE(held[0] && held[1]);
        EXPECT_FALSE(waited);
        EXPECT_EQ(guids[0], guids[1]) << "one lock file, not one taken over by the other";
        released.count_down();
        first.join();
        second.join();

        locks[0].reset();
        EXPECT_TRUE(exists(lockFile)) << "the other holder still has it";
        locks[1].reset();
        EXPECT_FALSE(exists(lockFile));
        // One failed round tells enough, and the remaining ones could each spend time on the same
        // failure.
        if (HasFailure())
            break;
    }
}

// A lock file with this process's identity that no lock of this process holds is left from a lock
// that was lost: it goes at once, without waiting for its life signs to end.
TEST(DirLockTakeover, lockFileOfThisProcessThatNoLockHoldsGoesAtOnce)
{
    const TempFolder folder;
    const std::string lockFile = folder / "sync.mwr_lock";
    // The real identity of this process: by process id alone, the file looks like a lock that is
    // held right now.
    const LockOwnerInfo self = impl::getLockOwnerInfo();
    writeFile(lockFile, impl::writeLockFileHeader(self));

    DirLockTiming patient = FAST;
    patient.abandonedAfter = std::chrono::hours(1);
    StatusRecorder status;
    status.cancelAtCall = 50; // waiting for life signs: a failure
    const DirLock lock(kiv::test::native(folder.path()), "sync.mwr_lock", status.callback(), 10ms, patient);
    // The process id is the same in the old and the new file, so only a different GUID shows that
    // the file was replaced and not simply adopted.
    EXPECT_NE(impl::readLockFileHeader(readFile(lockFile)).lockGuid, self.lockGuid);
}

// What the waiter finds once it holds the removal's guard decides: a new lock in the old one's place,
// or a late life sign of the old one, is waited for again rather than removed.
TEST(DirLockTakeover, newLockOrLateLifeSignAtTheTakeoverIsWaitedForAgain)
{
    for (const bool replaced : {true, false})
    {
        SCOPED_TRACE(replaced ? "another lock in its place" : "a late life sign");
        const TempFolder folder;
        const std::string lockFile = folder / "sync.mwr_lock";
        writeFile(lockFile, impl::writeLockFileHeader(foreignOwner()));
        LockOwnerInfo successor = foreignOwner();
        successor.lockGuid = "0123456789abcdef"; // as long as the first one's: the size alone tells nothing

        std::vector<std::string> guidsAtTakeover;
        DirLockTiming timing = FAST;
        // Each case goes through the abandon time twice, once per takeover: about 2 * 300 ms here
        // against 2 * 1200 ms with FAST.
        timing.abandonedAfter = 300ms;
        timing.countdownAfter = 100ms;
        // Changes the file at the last moment before it would be removed. The first call makes the
        // change; the second leaves the file alone, so that the takeover can go through.
        timing.beforeTakeover = [&]
        {
            // Noted before the change, so the first entry is the original lock and the second what
            // the renewed wait has found.
            guidsAtTakeover.push_back(impl::readLockFileHeader(readFile(lockFile)).lockGuid);
            if (guidsAtTakeover.size() > 1)
                return;
            // The successor has the same size but another GUID, the life sign the same GUID but
            // one byte more. A check of only one of the two would miss one of the cases.
            if (replaced)
            {
                writeFile(folder / "successor", impl::writeLockFileHeader(successor));
                ASSERT_EQ(::rename((folder / "successor").c_str(), lockFile.c_str()), 0);
            }
            else
                std::ofstream(lockFile, std::ios::app) << ' ';
        };
        const DirLock lock(kiv::test::native(folder.path()), "sync.mwr_lock", nullptr, 10ms, timing);
        ASSERT_EQ(guidsAtTakeover.size(), 2u) << "the file found at the first takeover was removed";
        // After a late life sign the same lock is met again, so the GUID must not have changed in
        // that case.
        EXPECT_EQ(guidsAtTakeover[1], replaced ? successor.lockGuid : foreignOwner().lockGuid);
        EXPECT_EQ(impl::readLockFileHeader(readFile(lockFile)).processId, static_cast<uint32_t>(::getpid()));
    }
}
}
}
