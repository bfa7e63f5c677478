/*
 * Checks that an FTP login and folder survive the way from a phrase to its parts and back, and
 * that a password goes into the phrase sealed. The tables cover reading and writing without a
 * stored key; what is written is also read back and must equal the login it came from. The last
 * two tests format a real password, which needs a key folder first: one sets it directly, the
 * other gets it from the start-up of the back ends.
 */
#include "afs/ftp/ftp_path_phrase.h"

#include "afs/device_factory.h"
#include "afs/ftp/ftp_backend.h"

#include "kiv/secret_store.h"
#include "kiv/serialize.h"
#include "kiv/string_tools.h"
#include "kiv/tests/sandbox_testutil.h"

#include <gtest/gtest.h>

using namespace mrq;

namespace
{
// Password, TLS and timeout keep the defaults of FtpLogin. The round trips in WriteTable rely on
// these being what a phrase without options reads as.
FtpLogin login(const char* server, int port = 0, const char* user = "")
{
    return {.server = server, .port = port, .user = user};
}
}

TEST(FtpPathPhrase, ReadTable)
{
    struct Case
    {
        const char* phrase;
        const char* server;
        int port;
        const char* user;
        // nullopt means that the password has to be asked for; "" is a known, empty password.
        std::optional<const char*> password;
        bool tls;
        int timeout;
        const char* folder;
    };
    // The user name is percent-decoded but the password after the first colon is not, so
    // "p%40ss:x" stays as written. A port that is no number reads as 0 and is cut from the server
    // name. Options are taken from left to right, so of pwprompt and pass64 the later one wins.
    // Blanks around an option and its letter case do not matter, and unknown or empty options are
    // ignored.
    const Case cases[] = {
        {"ftp://host", "host", 0, "", "", false, 10, ""},
        {"  FTP://me:p%40ss:x@host:2121/a/b/|ssl|timeout=0  ", "host", 2121, "me", "p%40ss:x", true, 0, "a/b"},
        {"ftp://a%40b%3Ac%25d@host/", "host", 0, "a@b:c%d", "", false, 10, ""},
        {"ftp://[2001:db8::1]:2121/x", "2001:db8::1", 2121, "", "", false, 10, "x"},
        {"ftp://abcd:1234", "abcd:1234", 0, "", "", false, 10, ""}, // hexadecimal digits and colons: IPv6
        {"ftp://host.example:x:21/d", "host.example:x", 21, "", "", false, 10, "d"},
        {"ftp://host:abc", "host", 0, "", "", false, 10, ""},
        {"ftp://u@host|pwprompt", "host", 0, "u", std::nullopt, false, 10, ""},
        {"ftp://u@host|pass64=cHc=|pwprompt", "host", 0, "u", std::nullopt, false, 10, ""},
        {"ftp://u@host|pwprompt|pass64=cHc=", "host", 0, "u", "pw", false, 10, ""},
        {"ftp://host|timeout=10| ssl |unknown||SSL", "host", 0, "", "", true, 10, ""},
        {"ftp://@host/a@b", "host", 0, "", "", false, 10, "a@b"},
        {"ftp://host/a\\b", "host", 0, "", "", false, 10, "a\\b"},
    };
    for (const Case& c : cases)
    {
        const auto [l, folder] = readFtpPathPhrase(c.phrase);
        EXPECT_EQ(l.server, PathString(c.server)) << c.phrase;
        EXPECT_EQ(l.port, c.port) << c.phrase;
        EXPECT_EQ(l.user, PathString(c.user)) << c.phrase;
        EXPECT_EQ(l.password.has_value(), c.password.has_value()) << c.phrase;
        // The line above has already reported a mismatch; this guard keeps an empty optional from
        // being dereferenced.
        if (l.password && c.password)
        {
            EXPECT_EQ(*l.password, PathString(*c.password)) << c.phrase;
        }
        EXPECT_EQ(l.useTls, c.tls) << c.phrase;
        EXPECT_EQ(l.timeoutSec, c.timeout) << c.phrase;
        EXPECT_EQ(folder.value, PathString(c.folder)) << c.phrase;
    }
}

TEST(FtpPathPhrase, WriteTable)
{
    FtpLogin full = login("host", 2121, "a@b:c%d");
    full.timeoutSec = 30;
    full.useTls = true;
    // Makes the phrase end in pwprompt instead of carrying a password.
    full.password = std::nullopt;
    struct Case
    {
        FtpLogin login;
        const char* folder;
        const char* phrase;
    };
    // An IPv6 address gets brackets only when a port follows, since the port's colon would
    // otherwise read as part of the address. With no user but an "@" in the folder, an empty user
    // is written as "@" before the host, so that the folder's "@" is not taken for the end of the
    // login. The timeout is left out while it has its default.
    const Case cases[] = {
        {login("host"), "", "ftp://host"},
        {login("host", 21, "me"), "a/b c", "ftp://me@host:21/a/b c"},
        {login("::1", 2121), "", "ftp://[::1]:2121"},
        {login("::1"), "x", "ftp://::1/x"},
        {full, "d", "ftp://a%40b%3Ac%25d@host:2121/d|timeout=30|ssl|pwprompt"},
        {login("host"), "a@b", "ftp://@host/a@b"},
    };
    for (const Case& c : cases)
    {
        const PathString phrase = formatFtpPathPhrase(c.login, AfsPath(c.folder));
        EXPECT_EQ(phrase, PathString(c.phrase));
        const auto [l, folder] = readFtpPathPhrase(phrase);
        EXPECT_EQ(l, c.login) << c.phrase;
        EXPECT_EQ(folder.value, PathString(c.folder)) << c.phrase;
        EXPECT_TRUE(isFtpPathPhrase(phrase));
    }
    // The prefix is enough, without slashes, in any letter case and after leading blanks, but it
    // must come first.
    EXPECT_TRUE(isFtpPathPhrase(" FTP:host"));
    EXPECT_FALSE(isFtpPathPhrase("/data/ftp:x"));
}

TEST(FtpPathPhrase, PasswordIsStoredSealed)
{
    kiv::test::TempFolder tmp;
    // Has to come before the phrase is formatted, because sealing the password needs the key.
    kiv::setSecretKeyFolder([&] { return kiv::test::native(tmp / "cfg"); });

    FtpLogin l = login("host", 0, "me");
    // Holds the characters that separate the parts of a phrase; as base64 none of them reaches the
    // text.
    l.password = "s3cret:|@";
    const PathString phrase = formatFtpPathPhrase(l, AfsPath());
    // Cuts at the first "=", so padding at the end of the base64 text stays part of it.
    const std::string pass64(kiv::afterFirst(phrase.view(), '=', kiv::IfNotFoundReturn::none));
    EXPECT_TRUE(phrase.view().starts_with("ftp://me@host|pass64=")) << phrase.c_str();
    EXPECT_TRUE(kiv::isSealedSecret(kiv::decodeBase64(pass64)));
    EXPECT_EQ(readFtpPathPhrase(phrase).first, l);

    // A sealed blob that does not open, and a Windows data-protection blob, ask for the password.
    std::string altered = kiv::decodeBase64(pass64);
    // One flipped bit leaves the base64 valid, so it is the opening of the seal that must fail,
    // not the decoding.
    altered.back() ^= 1;
    EXPECT_EQ(readFtpPathPhrase(PathString("ftp://me@host|pass64=" + kiv::encodeBase64(altered))).first.password, std::nullopt);
    // The explicit length is needed because the bytes include zeros, at which a plain C string
    // would end.
    const std::string dpapi("\x01\x00\x00\x00\xd0\x8c\x9d\xdf\x01\x15\xd1\x11\x8c\x7a\x00\xc0\x4f\xc2\x97\xeb" "rest", 24);
    EXPECT_EQ(readFtpPathPhrase(PathString("ftp://me@host|pass64=" + kiv::encodeBase64(dpapi))).first.password, std::nullopt);
}

TEST(FtpPathPhrase, StartUpNamesTheKeyFolder)
{
    kiv::test::TempFolder tmp;
    registerBackEnd(ftpBackEnd()); // as the programs with FTP register it
    initFileSystemBackEnds({kiv::test::native(tmp / "Resources"), kiv::test::native(tmp / "config")});
    FtpLogin l = login("host", 0, "me");
    l.password = "pw";
    const PathString phrase = formatFtpPathPhrase(l, AfsPath());
    // The key file is looked for after the password was formatted, in the second of the two
    // folders given at start-up.
    EXPECT_TRUE(kiv::test::exists(tmp / "config/SecretKey.dat"));
    EXPECT_EQ(readFtpPathPhrase(phrase).first.password, PathString("pw"));
    // The checks above are EXPECTs, so this line is reached even when one of them fails.
    teardownFileSystemBackEnds();
}
