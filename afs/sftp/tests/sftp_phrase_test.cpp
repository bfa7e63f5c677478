#include "afs/sftp/sftp_phrase.h"

#include "kiv/file_path.h"
#include "kiv/secret_store.h"
#include "kiv/serialize.h"
#include "kiv/string_tools.h"
#include "kiv/tests/sandbox_testutil.h"

#include <gtest/gtest.h>

using namespace mrq;

namespace
{
SftpLogin loginOf(const char* server, int port, const char* user)
{
    return {.server = server, .port = port, .userName = user};
}
}

TEST(SftpPhrase, writtenForms)
{
    SftpLogin escaped = loginOf("host", 2222, "a%b@c:d");
    SftpLogin options = loginOf("host", 0, "me");
    options.timeoutSec = 0;
    options.channelsPerConnection = 4;
    options.useZlib = true;
    options.authType = SftpAuthType::keyFile;
    options.keyFilePath = "/k/id";
    options.password = std::nullopt;
    SftpLogin agent = loginOf("host", 0, "");
    agent.authType = SftpAuthType::agent;

    const std::pair<std::pair<SftpLogin, AfsPath>, const char*> cases[] = {
        {{escaped, AfsPath("a/b")}, "sftp://a%25b%40c%3Ad@host:2222/a/b"},
        {{loginOf("host", 0, ""), AfsPath()}, "sftp://host"},
        {{loginOf("::1", 22, ""), AfsPath("x")}, "sftp://[::1]:22/x"},
        {{loginOf("::1", 0, ""), AfsPath()}, "sftp://::1"},
        {{options, AfsPath()}, "sftp://me@host|timeout=0|chan=4|zlib|keyfile=/k/id|pwprompt"},
        {{agent, AfsPath()}, "sftp://host|agent"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(formatSftpPathPhrase(input.first, input.second), expected);

    for (const SftpLogin& login : {escaped, loginOf("host", 0, ""), loginOf("::1", 22, ""), agent, options})
    {
        const SftpPathPhrase back = readSftpPathPhrase(formatSftpPathPhrase(login, AfsPath("d/e")));
        const std::string phrase(formatSftpPathPhrase(login, AfsPath("d/e")).view());
        EXPECT_EQ(back.login.server.view(), login.server.view()) << phrase;
        EXPECT_EQ(back.login.userName.view(), login.userName.view()) << phrase;
        EXPECT_EQ(back.login, login) << phrase;
        EXPECT_EQ(back.afsPath, AfsPath("d/e"));
    }
}

TEST(SftpPhrase, recognition)
{
    for (const char* yes : {"sftp://h", "SFTP:h", " \tsFtP://h/x", "sftp:"})
        EXPECT_TRUE(isSftpPathPhrase(yes)) << yes;
    for (const char* no : {"sftp", "ftp://h", "/sftp:/x", ""})
        EXPECT_FALSE(isSftpPathPhrase(no)) << no;
}

TEST(SftpPhrase, readingIsLenient)
{
    const auto read = [](const char* phrase) { return readSftpPathPhrase(phrase); };

    SftpPathPhrase p = read("sftp://u:pw@host:2222/a/b/|pwprompt");
    EXPECT_EQ(p.login.userName, "u");
    EXPECT_FALSE(p.login.password);
    EXPECT_EQ(p.login.port, 2222);
    EXPECT_EQ(p.afsPath, AfsPath("a/b"));

    p = read("  SFTP:\\\\u:p:w@host/x  ");
    EXPECT_EQ(p.login.password, PathString("p:w")); // taken literally
    EXPECT_EQ(p.login.server, "host");

    p = read("sftp://host|pass64=");
    EXPECT_EQ(p.login.password, PathString(""));
    p = read("sftp://host|pass64=cHc=");
    EXPECT_EQ(p.login.password, PathString("pw"));

    p = read("sftp://host| Timeout=5 | timeout=7x |chan=-2| Agent |zlib|");
    EXPECT_EQ(p.login.timeoutSec, 7);
    EXPECT_EQ(p.login.channelsPerConnection, -2);
    EXPECT_EQ(p.login.authType, SftpAuthType::password); // "Agent": options are case-sensitive
    EXPECT_TRUE(p.login.useZlib);

    p = read("sftp://host/a@b/c");
    EXPECT_EQ(p.login.userName, "host/a"); // the first "@" always ends the credentials
    EXPECT_EQ(p.login.server, "b");

    p = read("sftp://[2001:db8::1]:2200/x");
    EXPECT_EQ(p.login.server, "2001:db8::1");
    EXPECT_EQ(p.login.port, 2200);

    p = read("sftp://host:abc");
    EXPECT_EQ(p.login.port, 0);
    EXPECT_TRUE(read("sftp://").login.server.empty());

    const std::string home = kiv::toStdString(*kiv::getEnvironmentVar("HOME"));
    p = read("sftp://host|keyfile=~/.ssh/id_ed25519");
    EXPECT_EQ(p.login.authType, SftpAuthType::keyFile);
    EXPECT_EQ(kiv::toStdString(p.login.keyFilePath), home + "/.ssh/id_ed25519");
}

TEST(SftpPhrase, passwordIsStoredSealed)
{
    kiv::test::TempFolder tmp;
    kiv::setSecretKeyFolder([&] { return kiv::test::native(tmp / "cfg"); });

    SftpLogin secret = loginOf("host", 0, "me");
    secret.password = PathString("s3cret:|@");
    const PathString phrase = formatSftpPathPhrase(secret, AfsPath());
    EXPECT_TRUE(phrase.view().starts_with("sftp://me@host|pass64=")) << phrase.c_str();
    EXPECT_EQ(phrase.view().find("s3cret"), std::string_view::npos);
    const std::string pass64(kiv::afterFirst(phrase.view(), '=', kiv::IfNotFoundReturn::none));
    EXPECT_TRUE(kiv::isSealedSecret(kiv::decodeBase64(pass64)));
    EXPECT_EQ(readSftpPathPhrase(phrase).login, secret);

    // a sealed blob that does not open asks for the password instead of sending garbage
    std::string altered = kiv::decodeBase64(pass64);
    altered.back() ^= 1;
    EXPECT_EQ(readSftpPathPhrase(PathString("sftp://me@host|pass64=" + kiv::encodeBase64(altered))).login.password, std::nullopt);
}
