// ctest-labels: tsan
#include "afs/ftp/ftp_session_pool.h"

#include "afs/ftp/ftp_backend.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace mrq;
using namespace std::chrono_literals;

namespace
{
// The time lies behind a shared pointer, so copies of the clock and the functions get() hands out
// all follow one advance(). It is atomic, so threads using the pool can read it at the same time.
struct FakeClock
{
    // Starts well past the clock's epoch, so a default-made time_point, which is the epoch, reads
    // as 1000 h old and not as now.
    std::shared_ptr<std::atomic<std::chrono::steady_clock::time_point>> now =
        std::make_shared<std::atomic<std::chrono::steady_clock::time_point>>(std::chrono::steady_clock::time_point{} + 1000h);
    FtpClock get() const
    {
        // Captures the pointer by value: the function stays usable after the FakeClock itself is
        // gone.
        return [now = now] { return now->load(); };
    }
    void advance(std::chrono::steady_clock::duration d) const { now->store(now->load() + d); }
};

FtpLogin login(const char* server, int port = 0, const char* user = "me", const char* password = "pw")
{
    FtpLogin l;
    l.server = server;
    l.port = port;
    l.user = user;
    l.password = PathString(password);
    return l;
}

// The session is back in the pool when this returns, so the pointer serves to tell sessions apart,
// not to work with them. Called inside another access to the same login, it gets a session other
// than the one lent there.
FtpSession* lend(FtpSessionManager& pool, const FtpLogin& l)
{
    FtpSession* lent = nullptr;
    pool.access(l, [&](FtpSession& s) { lent = &s; });
    return lent;
}
}

TEST(FtpSessionPool, ReuseWithinTwentySecondsOnly)
{
    FakeClock clock;
    FtpSessionManager pool(PathString(), clock.get());
    const FtpLogin l = login("host");

    FtpSession* first = lend(pool, l);
    clock.advance(20s); // exactly 20 s idle: still reused
    EXPECT_EQ(lend(pool, l), first);
    EXPECT_EQ(pool.getIdleSessionCount(FtpSessionId(l)), 1u);

    // The lend at 20 s ran no command and so did not renew the idle time: the session now counts
    // as 20.001 s idle, past the limit.
    clock.advance(1ms); // the cleaner's sweep closes it
    pool.closeExpiredSessions();
    EXPECT_EQ(pool.getIdleSessionCount(FtpSessionId(l)), 0u);

    // A session that never succeeded and whose access outlasts 20 s is not taken back.
    pool.access(l, [&](FtpSession&) { clock.advance(21s); });
    EXPECT_EQ(pool.getIdleSessionCount(FtpSessionId(l)), 0u);
}

TEST(FtpSessionPool, ParallelAccessesGetDistinctSessionsLastReturnedFirst)
{
    FakeClock clock;
    FtpSessionManager pool(PathString(), clock.get());
    const FtpLogin l = login("host");

    FtpSession* outer = nullptr;
    FtpSession* inner = nullptr;
    pool.access(l, [&](FtpSession& s)
    {
        outer = &s;
        inner = lend(pool, l); // returned first
    });
    EXPECT_NE(outer, inner);
    EXPECT_EQ(pool.getIdleSessionCount(FtpSessionId(l)), 2u);
    EXPECT_EQ(lend(pool, l), outer); // the most recently returned one

    // Threads at the same time: each its own session.
    std::atomic<int> inside = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&]
        {
            pool.access(l, [&](FtpSession&)
            {
                ++inside;
                // Each thread keeps its session until all four are inside, so none can be given
                // back and lent again meanwhile.
                while (inside.load() < 4)
                    std::this_thread::yield();
            });
        });
    for (std::thread& t : threads)
        t.join();
    // The two sessions idle from before are lent again and two are added: 2 + 2 = 4.
    EXPECT_EQ(pool.getIdleSessionCount(FtpSessionId(l)), 4u);
}

TEST(FtpSessionPool, KeysFoldServerCaseAndDefaultPort)
{
    FakeClock clock;
    FtpSessionManager pool(PathString(), clock.get());
    FtpSession* s = lend(pool, login("Host.Example", 0));
    EXPECT_EQ(lend(pool, login("host.example", 21)), s);
    // s is idle again and still exists, so a different address here means a different key, not
    // memory used anew.
    EXPECT_NE(lend(pool, login("host.example", 21, "ME")), s);
    EXPECT_NE(lend(pool, login("host.example", 2121)), s);

    EXPECT_TRUE(FtpSessionId(login("A", 0)) == FtpSessionId(login("a", 21)));
    EXPECT_TRUE(FtpSessionId(login("a")) < FtpSessionId(login("ab")));
    // 'B' is 0x42 and 'a' is 0x61, so B sorts first; a comparison that ignored case would put a
    // first.
    EXPECT_TRUE(FtpSessionId(login("a", 21, "B")) < FtpSessionId(login("a", 21, "a"))); // users by byte value
}

TEST(FtpSessionPool, NewPasswordClosesIdleAndLentSessions)
{
    FakeClock clock;
    FtpSessionManager pool(PathString(), clock.get());
    const FtpLogin l = login("host");
    lend(pool, l);
    pool.access(l, [&](FtpSession& lent)
    {
        EXPECT_EQ(lent.getConfig().password, "pw");
        FtpSessionManager::IdleFtpSessions& entry = pool.getIdleSessions(FtpSessionId(l));
        // setActiveConfig changes the entry handed to it, so the entry's lock is held; the guard
        // ends with the callback, before the session goes back.
        std::lock_guard guard(entry.lock);
        FtpSessionManager::setActiveConfig(entry, login("host", 0, "me", "new"));
        EXPECT_TRUE(entry.idleSessions.empty());
    });
    EXPECT_EQ(pool.getIdleSessionCount(FtpSessionId(l)), 0u); // the lent one carried the old password
    // l still says "pw": the password set for the key wins over the one in the login passed to
    // access.
    pool.access(l, [&](FtpSession& s) { EXPECT_EQ(s.getConfig().password, "new"); });
}

TEST(FtpSessionPool, NoPoolDuringInitOrShutdown)
{
    globalFtpSessionManager.set(nullptr);
    try
    {
        accessFtpSession(login("host"), [](FtpSession&) {});
        ADD_FAILURE();
    }
    catch (const kiv::SysError& e)
    {
        EXPECT_EQ(e.toString(), L"Function call not allowed during init/shutdown. [accessFtpSession]");
    }
    // A request outside an access has no time-out and is refused.
    FakeClock clock;
    FtpSessionManager pool(PathString(), clock.get());
    FtpSession* lent = nullptr;
    // The address outlives the access; the session idles in the pool, so it still exists for the
    // call below.
    pool.access(login("host"), [&](FtpSession& s) { lent = &s; });
    ASSERT_TRUE(lent);
    EXPECT_THROW(lent->runSingleFtpCommand("NOOP", false), std::logic_error);
}

// A lease holds its session until it ends, by the rules of an access, and the pool with it: a
// shutdown meanwhile leaves it usable.
TEST(FtpSessionPool, LeaseHoldsItsSessionAndThePool)
{
    FakeClock clock;
    globalFtpSessionManager.set(std::make_unique<FtpSessionManager>(PathString(), clock.get()));
    const FtpLogin l = login("host");
    // Tells whether the pool still exists without keeping it alive, as a shared_ptr would.
    std::weak_ptr<FtpSessionManager> watch;
    {
        const std::shared_ptr<FtpSessionManager> pool = globalFtpSessionManager.get();
        watch = pool;
        FtpSessionLease lease = lendFtpSession(l);
        FtpSession* leased = &lease.session();
        EXPECT_NE(lend(*pool, l), leased);
        EXPECT_EQ(pool->getIdleSessionCount(FtpSessionId(l)), 1u);
        {
            const FtpSessionLease moved = std::move(lease); // hands the session on, returns nothing
            EXPECT_EQ(pool->getIdleSessionCount(FtpSessionId(l)), 1u);
        }
        EXPECT_EQ(pool->getIdleSessionCount(FtpSessionId(l)), 2u);
        EXPECT_EQ(lend(*pool, l), leased); // the most recently returned one
    }

    std::optional<FtpSessionLease> late(lendFtpSession(l));
    // The local shared_ptr went with its block, so from here the lease alone keeps the pool alive.
    globalFtpSessionManager.set(nullptr);
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(late->session().getConfig().password, "pw");
    try
    {
        lendFtpSession(l);
        ADD_FAILURE();
    }
    catch (const kiv::SysError& e)
    {
        EXPECT_EQ(e.toString(), L"Function call not allowed during init/shutdown. [lendFtpSession]");
    }
    late.reset();
    EXPECT_TRUE(watch.expired());
}
