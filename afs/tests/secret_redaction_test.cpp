#include "afs/secret_redaction.h"

#include <gtest/gtest.h>

TEST(SecretRedaction, secretsOfPathPhrasesBecomeStars)
{
    const std::pair<const char*, const char*> cases[] = {
        {"ftp://bob@host|pass64=c2VjcmV0|ssl", "ftp://bob@host|pass64=***|ssl"},
        {"sftp://bob@host/dir|chan=2|pass64=c2VjcmV0", "sftp://bob@host/dir|chan=2|pass64=***"},
        {"\"sftp://bob:s3cret@host/dir\" failed", "\"sftp://bob:***@host/dir\" failed"},
        {"FTP://bob:a:b@c@host:21/x", "FTP://bob:***@host:21/x"},
        {"ftp://bob@host/a:b@c", "ftp://bob@host/a:b@c"},
        {"ftp://host/a:b@c", "ftp://host/a:b@c"},
        {"ftp://host:21/x", "ftp://host:21/x"},
        {"ftp://bob@[::1]:21/x", "ftp://bob@[::1]:21/x"},
        {"two: ftp://a:1@h and sftp://b:2@k|pass64=", "two: ftp://a:***@h and sftp://b:***@k|pass64=***"},
        {"ftp:", "ftp:"},
        {"C:\\data\\a:b@c mailto:a:b@c", "C:\\data\\a:b@c mailto:a:b@c"},
        {"no secret at all", "no secret at all"},
        // what a server name holds is no address of its own
        {"sftp:\\sftp:\\\\me:p@sftp::\\sftp:\\\\me:p@h\\", "sftp:\\sftp:***@sftp::\\sftp:\\\\me:***@h\\"},
    };
    for (const auto& [text, expected] : cases)
    {
        EXPECT_EQ(mrq::redactSecrets(text), expected) << text;
        EXPECT_EQ(mrq::redactSecrets(expected), expected) << "once is enough: " << text;
    }
}

// The password of an address in a command or a message runs up to the '@', whatever it holds; every
// scheme's address counts, and so do the forms the FTP and SFTP phrase readers accept.
TEST(SecretRedaction, passwordsOfAddressesAreHiddenUpToTheirAt)
{
    const char* const passwords[] = {"pa/ss", "my secret", "pa|ss", "pa\"ss", "pa'ss", "p<w>", "pa\tss", "p%40ss", "p@ss", "a:b\\c"};
    const std::pair<const char*, const char*> frames[] = {
        {"curl -s ftp://bob:%s@127.0.0.1:1/x", "curl -s ftp://bob:***@127.0.0.1:1/x"},
        {"curl 'https://bob:%s@example.org/a b'", "curl 'https://bob:***@example.org/a b'"},
        {"Cannot access \"sftp:\\\\bob:%s@host\\d\".\nsecond line:x@y", "Cannot access \"sftp:\\\\bob:***@host\\d\".\nsecond line:x@y"},
        {"ftp:bob:%s@host|ssl", "ftp:bob:***@host|ssl"},
        {"<td>ftp://:%s@[::1]:21</td>", "<td>ftp://:***@[::1]:21</td>"},
    };
    for (const char* password : passwords)
        for (const auto& [frame, expected] : frames)
        {
            std::string text(frame);
            text.replace(text.find("%s"), 2, password);
            EXPECT_EQ(mrq::redactSecrets(text), expected) << text;
        }
    EXPECT_EQ(mrq::redactSecrets(std::wstring(L"Normalizing folder paths... ftp://bob:pa/\u00e9ss@h/x")),
              L"Normalizing folder paths... ftp://bob:***@h/x");
}
