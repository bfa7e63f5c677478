// ctest-labels: tsan net
#include "afs/sftp/sftp_session_pool.h"

#include "afs/sftp/sftp_backend.h"
#include "afs/sftp/tests/libssh2_leak_suppression.h"
#include "afs/sftp/tests/sftp_suite_testutil.h"
#include "kiv/tests/polling_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/utf.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

using namespace mrq;
using namespace mrq::test;

namespace
{
class SftpPool : public SftpServerSuite<SshdServer>
{
protected:
    SftpSessionManager::Clock clock() override { return [this] { return SshClock::now() + clockOffset_.load(); }; }

    static SftpLogin login(const std::optional<std::string>& password)
    {
        SftpLogin l = server_->login();
        l.password = password ? std::optional<PathString>(PathString(*password)) : std::nullopt;
        return l;
    }
    static size_t idleCount(const SftpLogin& l)
    {
        auto& cache = getSftpSessionManager()->getSessionCache(getServerKey(l));
        std::lock_guard lock(cache.lock);
        return cache.idleSessions.size();
    }

    std::atomic<SshClock::duration> clockOffset_{SshClock::duration::zero()};
};
}

TEST_F(SftpPool, sharedSessionsPerThreadAndTheirReturn)
{
    const SftpLogin l = server_->login();
    SshSession* first = nullptr;
    {
        const std::shared_ptr<SshSessionShared> a = getSharedSftpSession(l);
        const std::shared_ptr<SshSessionShared> b = getSharedSftpSession(l);
        EXPECT_EQ(a, b);
        EXPECT_EQ(a->getSession().getSftpChannelCount(), 1u);
        first = &a->getSession();

        SshSession* other = nullptr;
        std::thread([&] { other = &getSharedSftpSession(l)->getSession(); }).join();
        EXPECT_NE(other, first);
        EXPECT_EQ(idleCount(l), 1u); // the other thread's session came back
    }
    EXPECT_EQ(idleCount(l), 2u);
    EXPECT_EQ(&getSharedSftpSession(l)->getSession(), first); // the most recent one first

    // exclusive: an idle session keeps its channels, a new one has none
    const std::unique_ptr<SshSessionExclusive> x = getExclusiveSftpSession(l);
    const std::unique_ptr<SshSessionExclusive> y = getExclusiveSftpSession(l);
    const std::unique_ptr<SshSessionExclusive> z = getExclusiveSftpSession(l);
    EXPECT_EQ(x->getSftpChannelCount(), 1u);
    EXPECT_EQ(y->getSftpChannelCount(), 1u);
    EXPECT_EQ(z->getSftpChannelCount(), 0u);
    addSftpChannelToSessions({z.get(), y.get()});
    EXPECT_EQ(z->getSftpChannelCount(), 1u);
    EXPECT_EQ(y->getSftpChannelCount(), 2u);
}

TEST_F(SftpPool, staleSessionsAreDroppedOnReturnAndByTheCleaner)
{
    const SftpLogin l = server_->login();
    {
        const std::shared_ptr<SshSessionShared> s = getSharedSftpSession(l);
        clockOffset_ = std::chrono::seconds(21); // given back 21 s after its last command
    }
    EXPECT_EQ(idleCount(l), 0u);

    clockOffset_ = SshClock::duration::zero();
    getExclusiveSftpSession(l).reset();
    EXPECT_EQ(idleCount(l), 1u);
    clockOffset_ = std::chrono::seconds(21);
    EXPECT_TRUE(kiv::test::eventually([&] { return idleCount(l) == 0; }, std::chrono::seconds(15)));
}

TEST_F(SftpPool, aNewPasswordDisconnectsIdleSessionsAndIsRemembered)
{
    if (const auto reason = passwordLoginsUnavailable())
        GTEST_SKIP() << *reason;
    const SftpLogin wrong = login("wrong");
    EXPECT_THROW(getSharedSftpSession(wrong), SysErrorPassword);

    // the user enters the password at the prompt: remembered for logins without one
    auto& cache = getSftpSessionManager()->getSessionCache(getServerKey(wrong));
    {
        std::lock_guard lock(cache.lock);
        cache.rememberedPassword = PathString(server_->password());
        cache.setActiveLogin(login(std::nullopt));
    }
    const SftpLogin prompting = login(std::nullopt);
    getExclusiveSftpSession(prompting).reset();
    EXPECT_EQ(idleCount(prompting), 1u);

    std::shared_ptr<SshSessionShared> inUse = getSharedSftpSession(prompting);
    {
        std::lock_guard lock(cache.lock);
        cache.rememberedPassword = "changed";
        cache.setActiveLogin(prompting);
        EXPECT_TRUE(cache.idleSessions.empty());
    }
    inUse.reset(); // made with the old password: not pooled again
    EXPECT_EQ(idleCount(prompting), 0u);
}

TEST_F(SftpPool, noPoolDuringInitOrShutdown)
{
    globalSftpSessionManager.set(nullptr);
    const SftpLogin l = login("x");
    for (const auto& [call, name] : {std::pair<std::function<void()>, std::string>{[&] { getSharedSftpSession(l); }, "getSharedSftpSession"},
                                     {[&] { getExclusiveSftpSession(l); }, "getExclusiveSftpSession"}})
    {
        try
        {
            call();
            ADD_FAILURE() << name;
        }
        catch (const kiv::SysError& e)
        {
            EXPECT_EQ(kiv::utfConvert<std::string>(e.toString()), "Function call not allowed during init/shutdown. [" + name + "]");
        }
    }
}
