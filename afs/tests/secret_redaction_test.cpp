#include "base/log/log_redaction.h"

#include <gtest/gtest.h>

TEST(LogRedaction, secretsOfPathPhrasesBecomeStars)
{
    const std::pair<const char*, const char*> cases[] = {
        {"ftp://bob@host|pass64=c2VjcmV0|ssl", "ftp://bob@host|pass64=***|ssl"},
        {"sftp://bob@host/dir|chan=2|pass64=c2VjcmV0", "sftp://bob@host/dir|chan=2|pass64=***"},
        {"\"sftp://bob:s3cret@host/dir\" failed", "\"sftp://bob:***@host/dir\" failed"},
        {"FTP://bob:a:b@c@host:21/x", "FTP://bob:***@host:21/x"},
        {"ftp://bob@host/a:b@c", "ftp://bob@host/a:b@c"},
        {"ftp://host:21/x", "ftp://host:21/x"},
        {"two: ftp://a:1@h and sftp://b:2@k|pass64=", "two: ftp://a:***@h and sftp://b:***@k|pass64=***"},
        {"ftp:", "ftp:"},
        {"no secret at all", "no secret at all"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(mrq::redactSecrets(text), expected) << text;
}
