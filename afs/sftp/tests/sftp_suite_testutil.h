// The fixture of a test suite against one of the tests' SFTP servers (an SshdServer with password
// and key, or the scripted FaultServer): the server and its folder live for the whole suite, every
// test gets a session manager of its own on the suite's known_hosts file, and where the server
// cannot run, each test fails with the reason.
#pragma once

#include "afs/sftp/sftp_backend.h"
#include "afs/sftp/sftp_session_pool.h"
#include "afs/sftp/tests/sshd_testutil.h"
#include "kiv/tests/sandbox_testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace mrq::test
{
// The threads of this process now.
inline size_t countThreads()
{
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/task"), std::filesystem::directory_iterator()));
}

template <class Server>
class SftpServerSuite : public ::testing::Test
{
protected:
    static constexpr bool isFaultServer = std::is_same_v<Server, FaultServer>;

    static std::optional<std::string> serverUnavailable() { return isFaultServer ? faultServerUnavailable() : sshdUnavailable(); }

    static void SetUpTestSuite()
    {
        if (serverUnavailable())
            return;
        folder_ = new kiv::test::TempFolder;
        if constexpr (isFaultServer)
            server_ = new FaultServer;
        else
            server_ = new SshdServer(*folder_ / "p", SshdMode::passwordAndKey);
    }
    static void TearDownTestSuite()
    {
        delete server_;
        delete folder_;
        server_ = nullptr;
        folder_ = nullptr;
    }
    void SetUp() override
    {
        // install-deps brings both servers: one that cannot run is a fault of this machine, or of the
        // user who runs the tests (one that sshd refuses).
        if (const auto reason = serverUnavailable())
            FAIL() << *reason;
        globalSftpSessionManager.set(std::make_unique<SftpSessionManager>(SshHostKeyStore{PathString(*folder_ / "known_hosts")}, clock()));
    }
    void TearDown() override { globalSftpSessionManager.set(nullptr); }

    // The session manager's clock: a suite that moves time on gives its own.
    virtual SftpSessionManager::Clock clock() { return [] { return SshClock::now(); }; }

    static inline kiv::test::TempFolder* folder_ = nullptr;
    static inline Server* server_ = nullptr;
};
}
