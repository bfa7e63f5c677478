// The folder phrases of the URIs that a file manager drags for a server's or a device's item.
#include "ui/widgets/item_uri_phrase.h"

#include <gtest/gtest.h>

using mrq::getItemUriPhrase;
using mrq::PathString;

TEST(ItemUriPhrase, serverAndDeviceUrisBecomePhrasesWithoutPasswordOthersNameNothing)
{
    const struct
    {
        const char* uri;
        std::optional<std::string> phrase;
    } cases[] = {
        {"sftp://me@host:2222/home/a%20b", "sftp://me@host:2222/home/a b"},
        {"sftp://me:secret@host/x", "sftp://me@host/x"},         // the login asks
        {"SFTP://host", "sftp://host"},
        {"sftp://[::1]:22/srv", "sftp://[::1]:22/srv"},
        {"sftp://a%40b@host/x", "sftp://a%40b@host/x"},           // an '@' of the user stays escaped
        {"sftp://host/mail/a@b", "sftp://@host/mail/a@b"},        // read back without a user
        {"ftp://host/pub/%C3%A9+x", "ftp://host/pub/\xC3\xA9+x"},
        {"mtp://Pixel%207/Internal%20storage/DCIM", "mtp:/Pixel 7/Internal storage/DCIM"},
        {"mtp:/Pixel 7/DCIM", "mtp:/Pixel 7/DCIM"},              // as KDE names it
        {"MTP://Phone", "mtp:/Phone"},
        {"sftp://host/a%7Cb", std::nullopt}, // '|' would start an option
        {"sftp://host/a%0Ab", std::nullopt},
        {"sftp://host/a?x=1", std::nullopt},
        {"sftp://host/a%zz", std::nullopt},
        {"sftp:///x", std::nullopt},         // no server
        {"sftp://", std::nullopt},
        {"mtp://", std::nullopt},
        {"smb://host/share", std::nullopt},
        {"ftps://host/x", std::nullopt},
        {"/tmp/sftp://x", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
    {
        const std::optional<PathString> expected = c.phrase ? std::optional<PathString>(PathString(*c.phrase)) : std::nullopt;
        EXPECT_EQ(getItemUriPhrase(PathString(c.uri)), expected) << c.uri;
    }
}
