// ctest-labels: net
#include "afs/sftp/sftp_session.h"

#include "afs/sftp/sftp_backend.h"
#include "afs/sftp/sftp_device.h"
#include "afs/sftp/sftp_session_pool.h"
#include "afs/sftp/tests/libssh2_leak_suppression.h"
#include "afs/sftp/tests/sshd_testutil.h"
#include "kiv/tests/environment_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/utf.h"

#include <libssh2.h>
#include <libssh2_sftp.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include <gtest/gtest.h>

using namespace mrq;
using namespace mrq::test;

namespace
{
std::string text(const std::wstring& w) { return kiv::utfConvert<std::string>(w); }

// The error of connecting: "" when the session stands, else its type tag and text.
template <class Body>
std::string errorOf(Body body)
{
    try
    {
        body();
        return "";
    }
    catch (const SysErrorPassword& e) { return "password: " + text(e.toString()); }
    catch (const kiv::SysError& e) { return "sys: " + text(e.toString()); }
}

class SshdFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (sshdUnavailable())
            return;
        folder_ = new kiv::test::TempFolder;
        serverP_ = new SshdServer(*folder_ / "p", SshdMode::passwordAndKey);
        if (!passwordLoginsUnavailable())
            serverK_ = new SshdServer(*folder_ / "k", SshdMode::keyboardInteractive);
    }
    static void TearDownTestSuite()
    {
        delete serverK_;
        delete serverP_;
        delete folder_;
        serverK_ = serverP_ = nullptr;
        folder_ = nullptr;
    }
    void SetUp() override
    {
        if (const auto reason = sshdUnavailable())
            GTEST_FAIL() << *reason;
    }

    static SshSessionId idOf(const SshdServer& server, SftpAuthType type, const std::string& password, const std::string& keyFile = "")
    {
        return {{"127.0.0.1", static_cast<uint16_t>(server.port()), PathString(server.user())}, type, PathString(password),
                PathString(keyFile), false};
    }
    // The login the server accepts: its password, or without root its user's key.
    static SshSessionId loginOf(const SshdServer& server)
    {
        const SftpLogin l = server.login();
        return idOf(server, l.authType, std::string(l.password->view()), std::string(l.keyFilePath.view()));
    }
    SshHostKeyStore hostKeys() const { return {PathString(*folder_ / "known_hosts")}; }

    struct LoginCase
    {
        const char* name;
        SshSessionId id;
        std::string expected; // "" for a session, else the start of the error
        std::string contains = {};
    };
    void checkLogins(const std::vector<LoginCase>& cases) const
    {
        for (const LoginCase& c : cases)
        {
            const std::string error = errorOf([&] { SshSession session(c.id, 10, hostKeys()); });
            EXPECT_EQ(error.substr(0, c.expected.size()), c.expected) << c.name << ": " << error;
            EXPECT_NE(error.find(c.contains), std::string::npos) << c.name << ": " << error;
            if (c.expected.empty())
            {
                EXPECT_EQ(error, "") << c.name;
            }
        }
    }

    static kiv::test::TempFolder* folder_;
    static SshdServer* serverP_;
    static SshdServer* serverK_;
};
kiv::test::TempFolder* SshdFixture::folder_ = nullptr;
SshdServer* SshdFixture::serverP_ = nullptr;
SshdServer* SshdFixture::serverK_ = nullptr;
}

TEST_F(SshdFixture, loginsByPasswordAndKeyboardInteractive)
{
    if (const auto reason = passwordLoginsUnavailable())
        GTEST_SKIP() << *reason;
    const SshdServer& p = *serverP_;
    const SshdServer& k = *serverK_;
    using enum SftpAuthType;
    checkLogins({
        {"P password", idOf(p, password, p.password()), ""},
        {"P wrong password", idOf(p, password, "wrong"), "password: ", "[libssh2_userauth_password]"},
        {"K password", idOf(k, password, k.password()), ""},
        {"K wrong password", idOf(k, password, "wrong"), "password: ", "[libssh2_userauth_keyboard_interactive]"},
        {"K key file not read", idOf(k, keyFile, "", *folder_ / "missing"),
         "sys: The server does not support authentication via \"key file\".\nRequired: keyboard-interactive"},
    });
}

TEST_F(SshdFixture, loginsByKeyFileAndAgent)
{
    const std::string keys = *folder_ / "keys";
    ::mkdir(keys.c_str(), 0700);
    const std::string ed = makeOpenSshKey(keys, "ed", "ed25519", "");
    const std::string edPass = makeOpenSshKey(keys, "edpass", "ed25519", "secret phrase");
    const std::string rsa = makeOpenSshKey(keys, "rsa", "rsa", "");
    const std::string rsaPass = makeOpenSshKey(keys, "rsapass", "rsa", "pem phrase");
    const std::string ecdsa = makeOpenSshKey(keys, "ecdsa", "ecdsa", "");
    const std::string stranger = makeOpenSshKey(keys, "stranger", "ed25519", "");
    const std::string ppk2 = makePuttyKey(ed, "ed2.ppk", 2, "");
    const std::string ppk3 = makePuttyKey(rsa, "rsa3.ppk", 3, "");
    const std::string ppk3Pass = makePuttyKey(ecdsa, "ecdsa3.ppk", 3, "putty pass");
    for (const std::string& key : {ed, edPass, rsa, rsaPass, ecdsa})
        serverP_->authorizeKey(key + ".pub");

    const SshdServer& p = *serverP_;
    using enum SftpAuthType;
    checkLogins({
        {"P ed25519", idOf(p, keyFile, "", ed), ""},
        {"P ed25519 passphrase", idOf(p, keyFile, "secret phrase", edPass), ""},
        {"P ed25519 wrong passphrase", idOf(p, keyFile, "nope", edPass), "password: ", "[libssh2_userauth_publickey_frommemory]"},
        {"P ed25519 passphrase missing", idOf(p, keyFile, "", edPass), "password: The key file \"" + edPass + "\" needs its passphrase."},
        {"P rsa pem passphrase missing", idOf(p, keyFile, "", rsaPass), "password: The key file \"" + rsaPass + "\" needs its passphrase."},
        {"P rsa pem", idOf(p, keyFile, "", rsa), ""},
        {"P ecdsa", idOf(p, keyFile, "", ecdsa), ""},
        {"P ppk v2", idOf(p, keyFile, "", ppk2), ""},
        {"P ppk v3", idOf(p, keyFile, "", ppk3), ""},
        {"P ppk v3 passphrase", idOf(p, keyFile, "putty pass", ppk3Pass), ""},
        {"P ppk wrong passphrase", idOf(p, keyFile, "nope", ppk3Pass), "password: Cannot read file \"" + ppk3Pass + "\"."},
        {"P public key given", idOf(p, keyFile, "", ed + ".pub"), "sys: Authentication failed. \"" + ed + ".pub\" [OpenSSH public key] is not"},
        {"P unknown key", idOf(p, keyFile, "", stranger), "password: ", "[libssh2_userauth_publickey_frommemory]"},
        {"P missing key file", idOf(p, keyFile, "", keys + "/missing"), "sys: Cannot open file \"" + keys + "/missing\".\nENOENT"},
    });

    SshAgent sshAgent(folder_->path());
    SshAgent emptyAgent(keys);
    sshAgent.add(stranger); // offered first, refused, skipped
    sshAgent.add(ed);
    {
        kiv::test::ScopedEnv sock("SSH_AUTH_SOCK", sshAgent.socketPath());
        EXPECT_EQ(errorOf([&] { SshSession session(idOf(p, agent, "ignored"), 10, hostKeys()); }), "");
    }
    {
        kiv::test::ScopedEnv sock("SSH_AUTH_SOCK", emptyAgent.socketPath());
        EXPECT_EQ(errorOf([&] { SshSession session(idOf(p, agent, ""), 10, hostKeys()); }), "sys: SSH agent contains no matching public key.");
    }
    {
        kiv::test::ScopedEnv sock("SSH_AUTH_SOCK", std::nullopt);
        const std::string error = errorOf([&] { SshSession session(idOf(p, agent, ""), 10, hostKeys()); });
        EXPECT_NE(error.find("[libssh2_agent_connect]"), std::string::npos) << error;
    }
}

TEST_F(SshdFixture, hostKeyRecordedOnFirstContactAndAChangedOneRefusedBeforeCredentials)
{
    kiv::test::TempFolder own;
    SshdServer h(own / "h", SshdMode::passwordAndKey);
    const SshHostKeyStore store{PathString(own / "known_hosts")};
    const SshSessionId id = loginOf(h);

    EXPECT_EQ(errorOf([&] { SshSession session(id, 10, store); }), "");
    struct stat st{};
    ASSERT_EQ(::stat((own / "known_hosts").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string recorded = kiv::test::readFile(own / "known_hosts");
    EXPECT_EQ(recorded.rfind("[127.0.0.1]:" + std::to_string(h.port()) + " ssh-ed25519 ", 0), 0u) << recorded;
    EXPECT_EQ(errorOf([&] { SshSession session(id, 10, store); }), ""); // the same key again
    if (::geteuid() == 0) // an sshd of a normal user does not log the client's goodbye
    {
        EXPECT_NE(h.log().find("Mirrorwright says \"bye\"!"), std::string::npos) << h.log();
    }

    h.restartWithNewHostKey();
    const size_t logStart = h.log().size();
    const std::string error = errorOf([&] { SshSession session(id, 10, store); });
    EXPECT_EQ(error.rfind("sys: The host key of server \"127.0.0.1:" + std::to_string(h.port()) + "\" has changed.", 0), 0u) << error;
    EXPECT_NE(error.find("SHA256:"), std::string::npos) << error;
    EXPECT_NE(error.find(own / "known_hosts"), std::string::npos) << error;
    EXPECT_EQ(kiv::test::readFile(own / "known_hosts"), recorded); // never accepted automatically
    const std::string laterLog = h.log().substr(logStart);
    EXPECT_EQ(laterLog.find("Accepted"), std::string::npos) << laterLog;
    EXPECT_EQ(laterLog.find("Failed"), std::string::npos) << laterLog;
    EXPECT_EQ(laterLog.find("userauth-request"), std::string::npos) << laterLog;

    // Through the device: a refusal of access, not a folder that cannot be read.
    globalSftpSessionManager.set(std::make_unique<SftpSessionManager>(store));
    EXPECT_THROW(SftpFileSystem(h.login()).getItemTypeIfExists(AfsPath("x")), kiv::ErrorAccessRefused);
    globalSftpSessionManager.set(nullptr);
}

TEST_F(SshdFixture, compressionHealthAndCommands)
{
    SshSessionId id = loginOf(*serverP_);
    id.useZlib = true;
    SshSession session(id, 10, hostKeys());
    const char* compression = ::libssh2_session_methods(session.getHandle(), LIBSSH2_METHOD_COMP_CS);
    ASSERT_TRUE(compression);
    EXPECT_NE(std::string(compression).find("zlib"), std::string::npos) << compression;

    const SshClock::time_point last = session.getLastSuccessfulUseTime();
    EXPECT_TRUE(session.isHealthy(last + std::chrono::seconds(20)));
    EXPECT_FALSE(session.isHealthy(last + std::chrono::seconds(20) + std::chrono::nanoseconds(1)));

    SshSession::addSftpChannel({&session}, 10);
    ASSERT_EQ(session.getSftpChannelCount(), 1u);

    // an SFTP status completes the command and keeps the session healthy
    const auto statMissing = [](const SshSession::Details& sd)
    {
        LIBSSH2_SFTP_ATTRIBUTES attr{};
        return ::libssh2_sftp_stat_ex(sd.sftpChannel, "/no/such/item", 13, LIBSSH2_SFTP_LSTAT, &attr);
    };
    const SshClock::time_point start = SshClock::now();
    try
    {
        while (!session.tryNonBlocking(0, start, "libssh2_sftp_lstat", statMissing, 10))
            SshSession::waitForTraffic({&session}, 10);
        ADD_FAILURE() << "no error";
    }
    catch (const SysErrorSftpProtocol& e)
    {
        EXPECT_EQ(e.getCode(), 2);
        EXPECT_EQ(e.toString(), L"SSH_FX_NO_SUCH_FILE [libssh2_sftp_lstat]");
    }
    EXPECT_TRUE(session.isHealthy());

    // a command that keeps blocking: the time-out counts from the command's start
    const auto blocked = [](const SshSession::Details&) { return LIBSSH2_ERROR_EAGAIN; };
    const SshClock::time_point t0 = SshClock::now();
    EXPECT_FALSE(session.tryNonBlocking(0, t0, "f", blocked, 10, t0 + std::chrono::seconds(10)));
    EXPECT_FALSE(session.isHealthy());
    EXPECT_FALSE(session.isCorrupted()); // the same command resumed
    EXPECT_FALSE(session.tryNonBlocking(0, t0, "f", blocked, 10, t0 + std::chrono::seconds(10)));
    EXPECT_FALSE(session.isCorrupted());
    try
    {
        session.tryNonBlocking(0, t0, "f", blocked, 1, t0 + std::chrono::seconds(1) + std::chrono::nanoseconds(1));
        ADD_FAILURE() << "no time-out";
    }
    catch (const kiv::SysError& e)
    {
        EXPECT_EQ(e.toString(), L"LIBSSH2_ERROR_TIMEOUT: Operation timed out after 1 second. [f]");
    }
    EXPECT_EQ(formatSshTimeoutText("g", 10), L"LIBSSH2_ERROR_TIMEOUT: Operation timed out after 10 seconds. [g]");

    // another command on the channel before the pending one completed: the session is not reused
    EXPECT_FALSE(session.tryNonBlocking(0, t0, "other", blocked, 10, t0));
    EXPECT_TRUE(session.isCorrupted());
}

TEST(SftpKeyFiles, protectedKeysAreRecognised)
{
    kiv::test::TempFolder keys;
    for (const auto& [type, passphrase] : std::vector<std::pair<std::string, std::string>>{
             {"ed25519", ""}, {"ed25519", "phrase"}, {"rsa", ""}, {"rsa", "phrase"}, {"ecdsa", ""}, {"ecdsa", "phrase"}})
    {
        const std::string name = type + (passphrase.empty() ? "" : "-protected");
        const std::string content = kiv::test::readFile(makeOpenSshKey(keys.path(), name, type, passphrase));
        EXPECT_EQ(isPassphraseProtectedKey(content), !passphrase.empty()) << name;
    }
    EXPECT_TRUE(isPassphraseProtectedKey("-----BEGIN ENCRYPTED PRIVATE KEY-----\nMIIF\n-----END ENCRYPTED PRIVATE KEY-----"));
    EXPECT_FALSE(isPassphraseProtectedKey("-----BEGIN OPENSSH PRIVATE KEY-----\n!!\n-----END OPENSSH PRIVATE KEY-----"));
    EXPECT_FALSE(isPassphraseProtectedKey(""));
}

TEST(SftpKeyFiles, publicKeysAreRecognised)
{
    EXPECT_EQ(detectPublicKeyFile("ssh-ed25519 AAAAC3Nza me@host"), L"OpenSSH public key");
    EXPECT_EQ(detectPublicKeyFile("ecdsa-sha2-nistp256 AAAA"), L"OpenSSH public key");
    EXPECT_EQ(detectPublicKeyFile("---- BEGIN SSH2 PUBLIC KEY ----\nAAAA"), L"OpenSSH public key");
    EXPECT_EQ(detectPublicKeyFile("2048 65537 12345678901234567890"), L"SSH-1 public key");
    EXPECT_EQ(detectPublicKeyFile("-----BEGIN OPENSSH PRIVATE KEY-----\nb3Bl"), std::nullopt);
    EXPECT_EQ(detectPublicKeyFile("2048 65537"), std::nullopt);
}

TEST_F(SshdFixture, channelsOnSeveralSessionsAndTheWaitLimit)
{
    // descriptors above the old select limit must work as well as any other
    std::vector<int> filler;
    while (filler.empty() || filler.back() < 1100)
    {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            break;
        filler.push_back(fd);
    }
    struct CloseFiller
    {
        std::vector<int>& fds;
        ~CloseFiller()
        {
            for (int fd : fds)
                ::close(fd);
        }
    } closeFiller{filler};
    if (filler.back() < 1100)
        GTEST_SKIP() << "cannot open 1,100 descriptors here";

    const SshSessionId id = loginOf(*serverP_);
    std::vector<std::unique_ptr<SshSession>> sessions;
    for (int i = 0; i < 65; ++i)
        sessions.push_back(std::make_unique<SshSession>(id, 10, hostKeys()));
    EXPECT_GT(sessions.back()->getSocket(), 1100);

    // every session waits for the server's answer to a channel opening
    const SshClock::time_point start = SshClock::now();
    const auto openChannel = [](const SshSession::Details& sd)
    {
        return ::libssh2_sftp_init(sd.sshSession) ? 0 : ::libssh2_session_last_errno(sd.sshSession);
    };
    // A session whose answer came at once has nothing to wait for: it is not counted, another one is.
    std::vector<SshSession*> all;
    for (size_t i = 0; all.size() < 65 && i < 75; ++i)
    {
        if (i >= sessions.size())
            sessions.push_back(std::make_unique<SshSession>(id, 10, hostKeys()));
        if (!sessions[i]->tryNonBlocking(SshSession::sessionLevel, start, "libssh2_sftp_init", openChannel, 10))
            all.push_back(sessions[i].get());
    }
    ASSERT_EQ(all.size(), 65u);
    try
    {
        SshSession::waitForTraffic(all, 10);
        ADD_FAILURE() << "65 connections accepted";
    }
    catch (const kiv::SysError& e)
    {
        EXPECT_EQ(e.toString(), L"Cannot wait on more than 64 connections at a time. [FD_SET(readfds)]");
    }
    all.pop_back();
    SshSession::waitForTraffic(all, 10); // 64: waits until one can go on
    sessions.clear();                    // pending commands: closed without the goodbye

    // one more channel on three sessions, one of them at the server's limit (MaxSessions 4)
    SshSession a(id, 10, hostKeys()), b(id, 10, hostKeys()), c(id, 10, hostKeys());
    for (int i = 0; i < 4; ++i)
        SshSession::addSftpChannel({&b}, 10);
    try
    {
        SshSession::addSftpChannel({&a, &b, &c}, 10);
        ADD_FAILURE() << "no error";
    }
    catch (const kiv::SysError& e)
    {
        const std::string error = text(e.toString());
        EXPECT_NE(error.find("[libssh2_sftp_init]"), std::string::npos) << error;
        EXPECT_TRUE(error.ends_with(" Failed to open SFTP channel number 5.")) << error;
    }
    EXPECT_EQ(a.getSftpChannelCount(), 1u);
    EXPECT_EQ(b.getSftpChannelCount(), 4u);
    EXPECT_EQ(c.getSftpChannelCount(), 1u);
}

// A normal user's server logs in the caller only: this very test program, run as a user whose login
// shell is /usr/sbin/nologin, logs in; run as one whose shell does not exist, it fails with the
// reason instead of an error of the login. The user lives in a copy of /etc/passwd that only a mount
// namespace of the test sees.
TEST(SshdOfANormalUser, aShellThatDoesNotExistIsNamedAndNologinDoes)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "running the test program as another user needs root";
    if (::access("/usr/bin/unshare", X_OK) != 0 || ::access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_FAIL() << "unshare and setpriv (util-linux) are needed";
    const kiv::test::TempFolder folder;
    constexpr int uid = 47111;
    char self[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof(self) - 1), 0);

    const struct
    {
        const char* shell;
        bool passes;
    } cases[] = {
        {"/usr/sbin/nologin", true},
        {"/nonexistent/shell", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.shell);
        const std::string home = folder / (std::string("home") + (c.passes ? "1" : "2"));
        ::mkdir(home.c_str(), 0700);
        ASSERT_EQ(::chown(home.c_str(), uid, uid), 0);
        const std::string passwd = folder / "passwd";
        kiv::test::writeFile(passwd, kiv::test::readFile("/etc/passwd") + "mwshell:x:" + std::to_string(uid) + ":" + std::to_string(uid) +
                                         "::" + home + ":" + c.shell + "\n");
        const std::string script = "mount --bind '" + passwd + "' /etc/passwd && exec setpriv --reuid=" + std::to_string(uid) +
                                   " --regid=" + std::to_string(uid) + " --clear-groups env -i PATH=/usr/bin:/bin HOME='" + home + "' TMPDIR='" +
                                   home + "' '" + self + "' --gtest_filter=SshdFixture.loginsByKeyFileAndAgent";
        std::string output;
        try
        {
            output = runTool("/usr/bin/unshare -m --propagation private /bin/sh -c \"" + script + "\"");
            EXPECT_TRUE(c.passes) << output;
        }
        catch (const std::runtime_error& e) // the child failed
        {
            output = e.what();
            EXPECT_FALSE(c.passes) << output;
        }
        if (c.passes)
            EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
        else
        {
            EXPECT_NE(output.find("its login shell \"/nonexistent/shell\" is no executable file"), std::string::npos) << output;
            EXPECT_EQ(output.find("exception"), std::string::npos) << output;
        }
    }
}
