#include "afs/sftp/sftp_login.h"

#include "kiv/utf.h"

#include <gtest/gtest.h>

using namespace mrq;

TEST(SftpLogin, statusCodeNames)
{
    EXPECT_EQ(formatSshStatusCode(0), L"LIBSSH2_ERROR_NONE");
    EXPECT_EQ(formatSshStatusCode(-18), L"LIBSSH2_ERROR_AUTHENTICATION_FAILED");
    EXPECT_EQ(formatSshStatusCode(-31), L"LIBSSH2_ERROR_SFTP_PROTOCOL");
    EXPECT_EQ(formatSshStatusCode(-55), L"LIBSSH2_ERROR_STORE_OVERFLOW");
    EXPECT_EQ(formatSshStatusCode(-56), L"SSH status -56");
    EXPECT_EQ(formatSshStatusCode(3), L"SSH status 3");
    EXPECT_EQ(formatSftpStatusCode(0), L"SSH_FX_OK");
    EXPECT_EQ(formatSftpStatusCode(2), L"SSH_FX_NO_SUCH_FILE");
    EXPECT_EQ(formatSftpStatusCode(31), L"SSH_FX_NO_MATCHING_BYTE_RANGE_LOCK");
    EXPECT_EQ(formatSftpStatusCode(40), L"SFTP status 40");
}

TEST(SftpLogin, errorTextOfTheSftpStatusDropsTheEmptyMessage)
{
    EXPECT_EQ(formatSshErrorText("libssh2_sftp_open", -31, "SFTP Protocol Error", 2), L"SSH_FX_NO_SUCH_FILE [libssh2_sftp_open]");
    EXPECT_EQ(formatSshErrorText("libssh2_sftp_open", -31, "SFTP Protocol Error", 0),
              L"LIBSSH2_ERROR_SFTP_PROTOCOL: SFTP Protocol Error [libssh2_sftp_open]");
    EXPECT_EQ(formatSshErrorText("f", -18, "  Authentication failed (password)\n", 0),
              L"LIBSSH2_ERROR_AUTHENTICATION_FAILED: Authentication failed (password) [f]");
    EXPECT_EQ(formatSshErrorText("f", 0, "", 0), L"LIBSSH2_ERROR_NONE [f]");
    EXPECT_EQ(formatSshErrorText("f", -9, "bad \xff byte", 0), L"LIBSSH2_ERROR_TIMEOUT: bad \ufffd byte [f]");
}

TEST(SftpLogin, identityOrderAndEquality)
{
    const auto login = [](const char* server, int port, const char* user, SftpAuthType type, const char* pw, const char* key = "")
    {
        SftpLogin l;
        l.server = server;
        l.port = port;
        l.userName = user;
        l.authType = type;
        l.password = PathString(pw);
        l.keyFilePath = key;
        return makeSshSessionId(l, "");
    };
    using enum SftpAuthType;
    EXPECT_EQ(login("h", 0, "u", password, "p"), login("h", 22, "u", password, "p"));
    EXPECT_FALSE(login("h", 2222, "u", password, "p") == login("h", 22, "u", password, "p"));
    EXPECT_EQ(login("Host", 22, "u", password, "p"), login("hOST", 22, "u", password, "p"));
    EXPECT_FALSE(login("h", 22, "U", password, "p") == login("h", 22, "u", password, "p"));
    EXPECT_FALSE(login("h", 22, "u", password, "p") == login("h", 22, "u", password, "q"));
    EXPECT_EQ(login("h", 22, "u", agent, "p"), login("h", 22, "u", agent, "q"));
    EXPECT_FALSE(login("h", 22, "u", keyFile, "p", "/k1") == login("h", 22, "u", keyFile, "p", "/k2"));
    EXPECT_FALSE(login("h", 22, "u", keyFile, "p", "/k1") == login("h", 22, "u", password, "p", "/k1"));

    // server: case-insensitive, the shorter first on a common prefix; then port; then user by code units
    const auto key = [](const char* server, uint16_t port, const char* user) { return SshServerKey{server, port, user}; };
    EXPECT_TRUE(key("abc", 22, "u") < key("ABCD", 22, "u"));
    EXPECT_FALSE(key("ABC", 22, "u") < key("abc", 22, "u"));
    EXPECT_TRUE(key("abc", 21, "z") < key("ABC", 22, "a"));
    EXPECT_TRUE(key("h", 22, "B") < key("h", 22, "a"));
    EXPECT_TRUE(key("h", 22, "a") < key("h", 22, "ab"));

    SftpLogin absent;
    absent.password = std::nullopt;
    EXPECT_EQ(makeSshSessionId(absent, "remembered").password, "remembered");
    absent.authType = agent;
    EXPECT_EQ(makeSshSessionId(absent, "remembered").password, "");
}

TEST(SftpLogin, displayPaths)
{
    EXPECT_EQ(getSftpDisplayPath({"host", 22, "me"}, AfsPath("a/b")), L"sftp://me@host/a/b");
    EXPECT_EQ(getSftpDisplayPath({"host", 2222, "me"}, AfsPath()), L"sftp://me@host");
    EXPECT_EQ(getSftpDisplayPath({"host", 22, ""}, AfsPath("x")), L"sftp://host/x");
    EXPECT_EQ(getSftpDisplayPath({"h\xc3\xa4", 22, "\xc3\xbc"}, AfsPath()), L"sftp://\u00fc@h\u00e4");
}
