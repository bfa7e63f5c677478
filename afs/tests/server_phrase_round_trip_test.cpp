// The FTP and SFTP phrases over one table: what the writers write reads back into the same login
// and folder, and a phrase's display form shows no password, stored or typed into its credentials.
#include "afs/ftp/ftp_path_phrase.h"
#include "afs/secret_redaction.h"
#include "afs/sftp/sftp_phrase.h"

#include "kiv/secret_store.h"
#include "kiv/tests/sandbox_testutil.h"

#include <gtest/gtest.h>

using namespace mrq;

namespace
{
// Each holds a character that ends a phrase's part somewhere: a path, blanks, an option, quotes,
// markup, a tab, the end of the credentials, a percent escape that the readers take literally.
const char* const awkwardPasswords[] = {"pa/ss", "my secret", "pa|ss", "pa\"ss", "pa'ss", "p<w>", "pa\tss", "p%40ss", "p:w"};

struct LoginCase
{
    const char* user;
    std::optional<const char*> password;
    const char* folder;
};

const LoginCase loginCases[] = {
    {"", "", ""},
    {"", "", "a@b"},            // the readers take the first '@' for the end of the credentials
    {"", "pa/ss", "d@e/f g"},
    {"", std::nullopt, "x@y"},  // the options hold no '@', the folder does
    {"a@b", "p@ss", "c@d"},
    {"a:b%c@", "my secret", ""},
    {"me", "pa|ss", "x/y"},
    {"me", "pa\"ss'<w>\t", "x"},
    {"me", std::nullopt, ""},
};

std::optional<PathString> passwordOf(const LoginCase& c)
{
    return c.password ? std::optional<PathString>(PathString(*c.password)) : std::nullopt;
}

void expectNoPasswordShown(const PathString& phrase, const LoginCase& c)
{
    const std::string shown = redactSecrets(phrase.view());
    if (c.password && **c.password != '\0')
    {
        EXPECT_EQ(phrase.view().find(*c.password), std::string_view::npos) << phrase.c_str();
        EXPECT_NE(shown.find("|pass64=***"), std::string::npos) << shown;
    }
    else
        EXPECT_EQ(shown, phrase.view()) << "nothing else is hidden";
}

class ServerPhraseRoundTrip : public testing::Test
{
protected:
    void SetUp() override
    {
        kiv::setSecretKeyFolder([this] { return kiv::test::native(tmp_ / "cfg"); });
    }

private:
    kiv::test::TempFolder tmp_;
};
}

TEST_F(ServerPhraseRoundTrip, ftpPhrasesReadBackWhatWasWritten)
{
    for (const LoginCase& c : loginCases)
    {
        const FtpLogin login{.server = "host", .port = 2121, .user = c.user, .password = passwordOf(c)};
        const PathString phrase = formatFtpPathPhrase(login, AfsPath(c.folder));
        const auto [back, folder] = readFtpPathPhrase(phrase);
        EXPECT_EQ(back, login) << phrase.c_str();
        EXPECT_EQ(folder, AfsPath(c.folder)) << phrase.c_str();
        expectNoPasswordShown(phrase, c);
    }
}

TEST_F(ServerPhraseRoundTrip, sftpPhrasesReadBackWhatWasWritten)
{
    for (const LoginCase& c : loginCases)
    {
        const SftpLogin login{.server = "host", .port = 2222, .userName = c.user, .password = passwordOf(c)};
        const PathString phrase = formatSftpPathPhrase(login, AfsPath(c.folder));
        const SftpPathPhrase back = readSftpPathPhrase(phrase);
        EXPECT_EQ(back.login, login) << phrase.c_str();
        EXPECT_EQ(back.afsPath, AfsPath(c.folder)) << phrase.c_str();
        expectNoPasswordShown(phrase, c);
    }

    // A key file's path is written unescaped: its '@' counts as one of the phrase's.
    const SftpLogin keyLogin{.server = "host", .userName = "", .authType = SftpAuthType::keyFile, .keyFilePath = "/keys/me@host"};
    const PathString phrase = formatSftpPathPhrase(keyLogin, AfsPath());
    EXPECT_EQ(phrase, PathString("sftp://@host|keyfile=/keys/me@host"));
    EXPECT_EQ(readSftpPathPhrase(phrase).login, keyLogin);
}

// A password typed into a phrase's credentials is taken up to the first '@', whatever it holds; the
// phrase's display form hides exactly that.
TEST_F(ServerPhraseRoundTrip, typedPasswordsAreReadAndHiddenAlike)
{
    for (const char* password : awkwardPasswords)
    {
        const std::string tail = "@host:2000/x|timeout=5";
        const std::string ftp = "ftp://bob:" + std::string(password) + tail;
        const auto [ftpLogin, ftpFolder] = readFtpPathPhrase(PathString(ftp));
        EXPECT_EQ(ftpLogin.password, PathString(password)) << ftp;
        EXPECT_EQ(ftpLogin.server, PathString("host")) << ftp;
        EXPECT_EQ(ftpFolder, AfsPath("x")) << ftp;
        EXPECT_EQ(redactSecrets(ftp), "ftp://bob:***" + tail);

        const std::string sftp = "sftp://bob:" + std::string(password) + tail;
        const SftpPathPhrase sftpPhrase = readSftpPathPhrase(PathString(sftp));
        EXPECT_EQ(sftpPhrase.login.password, PathString(password)) << sftp;
        EXPECT_EQ(sftpPhrase.login.server, PathString("host")) << sftp;
        EXPECT_EQ(redactSecrets(sftp), "sftp://bob:***" + tail);
    }
}
