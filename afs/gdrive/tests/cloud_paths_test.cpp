/*
 * Checks the text forms of Google Drive paths and the helpers around them, without a service. A
 * table sends phrases through parsing, writing and parsing again, so a rule kept by only one of
 * the two directions shows up as a mismatch. A second test pins the display path, the file print
 * and the order in which raw paths are locked.
 */
#include "afs/gdrive/gdrive_paths.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

namespace mrq::test
{
namespace
{
TEST(CloudPaths, PhrasesAreReadAndWrittenBack)
{
    struct Case
    {
        const char* phrase;
        const char* email;
        const char* location;
        // The value as parsed: 10 without a timeout option, 0 for an empty or non-numeric one, and
        // negative numbers unchanged.
        int timeout;
        const char* path;
        const char* written; // the phrase written for what was read
    };
    // In the second row the outer blanks, the extra separators and the case of the scheme are
    // dropped, while the case of the email stays. The text from the first colon after the email up
    // to the next separator is the location, so "Star:with:colons" remains whole. A blank before a
    // closing separator or a bar belongs to the item path. Option names are case-sensitive,
    // unknown options vanish, and a timeout of 10 is not written back.
    const std::vector<Case> cases{
        {"gdrive:/anna@x.com", "anna@x.com", "", 10, "", "gdrive:/anna@x.com"},
        {"  GDrive:\\\\/Anna@X.com:Team Drive\\a/b\\  ", "Anna@X.com", "Team Drive", 10, "a/b", "gdrive:/Anna@X.com:Team Drive/a/b"},
        {"gdrive:/a@x.com:Star:with:colons/d", "a@x.com", "Star:with:colons", 10, "d", "gdrive:/a@x.com:Star:with:colons/d"},
        {"gdrive:/a@x.com/dir /", "a@x.com", "", 10, "dir ", "gdrive:/a@x.com/dir /"},
        {"gdrive:/a@x.com/dir |timeout=30", "a@x.com", "", 30, "dir ", "gdrive:/a@x.com/dir |timeout=30"},
        {"gdrive:/a@x.com| x=1 | timeout=-4 |other", "a@x.com", "", -4, "", "gdrive:/a@x.com|timeout=-4"},
        {"gdrive:/a@x.com|timeout=", "a@x.com", "", 0, "", "gdrive:/a@x.com|timeout=0"},
        {"gdrive:/a@x.com|timeout=abc", "a@x.com", "", 0, "", "gdrive:/a@x.com|timeout=0"},
        {"gdrive:/a@x.com|Timeout=5", "a@x.com", "", 10, "", "gdrive:/a@x.com"},
        {"gdrive", "gdrive", "", 10, "", "gdrive:/gdrive"},
        {"gdrive:", "", "", 10, "", "gdrive:/"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.phrase);
        const GdrivePath path = parseGdrivePathPhrase(kiv::PathString(c.phrase));
        EXPECT_EQ(path.login.email, c.email);
        EXPECT_EQ(path.login.locationName, kiv::PathString(c.location));
        EXPECT_EQ(path.login.timeoutSec, c.timeout);
        EXPECT_EQ(path.itemPath.value, kiv::PathString(c.path));
        EXPECT_EQ(getGdrivePathPhrase(path), kiv::PathString(c.written));
        // The written phrase may differ from the one read, but must mean the same login and item.
        const GdrivePath again = parseGdrivePathPhrase(getGdrivePathPhrase(path));
        EXPECT_EQ(again.login, path.login);
        EXPECT_EQ(again.itemPath, path.itemPath);
    }
    // The raw timeout is raised to at least 1 only here, so 0 and -4 survive in the phrase.
    EXPECT_EQ(effectiveTimeoutSec({"a", {}, 0}), 1);
    EXPECT_EQ(effectiveTimeoutSec({"a", {}, -4}), 1);
    EXPECT_EQ(effectiveTimeoutSec({"a", {}, 7}), 7);
}

TEST(CloudPaths, DisplayPathFingerprintAndLockOrder)
{
    // The timeout of 30 does not appear, unlike in the phrase.
    EXPECT_EQ(getGdriveDisplayPath({{"anna@x.com", kiv::PathString("Team"), 30}, AfsPath(kiv::PathString("a/b"))}),
              L"gdrive:/anna@x.com:Team/a/b");
    EXPECT_EQ(getGdriveDisplayPath({{"anna@x.com", {}, 10}, {}}), L"gdrive:/anna@x.com");
    EXPECT_EQ(getGdriveFilePrint(""), 0xcbf29ce484222325ULL);
    EXPECT_NE(getGdriveFilePrint("id-1"), getGdriveFilePrint("id-2"));

    using Traits = PathLockTraits<GdriveRawPath>;
    // Names that differ in case share a lock, but the parent id must match and an accented letter
    // is not its base letter.
    EXPECT_EQ(Traits::compare({"p", kiv::PathString("Data")}, {"p", kiv::PathString("dATA")}), std::weak_ordering::equivalent);
    EXPECT_NE(Traits::compare({"p", kiv::PathString("Data")}, {"q", kiv::PathString("Data")}), std::weak_ordering::equivalent);
    EXPECT_NE(Traits::compare({"p", kiv::PathString("\xC3\xA9")}, {"p", kiv::PathString("e")}), std::weak_ordering::equivalent);
}
}
}
