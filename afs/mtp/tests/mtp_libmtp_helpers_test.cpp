/*
 * Checks the helpers that turn libmtp data into text and back, with no device attached. The cases
 * compare return values for fixed input; the last one also reads the live process list.
 */
#include "afs/mtp/mtp_libmtp_helpers.h"

#include <gtest/gtest.h>

namespace mrq::test
{
namespace
{
TEST(LibmtpHelpers, ObjectIdsRoundTripAndMalformedOnesAreRefused)
{
    // An absent handle and handle 0 are different references and must stay so through the text
    // form.
    for (const LibmtpObjectRef& ref : {LibmtpObjectRef{0x10001, std::nullopt}, LibmtpObjectRef{0x10001, 0x2a}, LibmtpObjectRef{0xffffffff, 0}})
    {
        const std::optional<LibmtpObjectRef> back = parseLibmtpObjectId(formatLibmtpObjectId(ref));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->storageId, ref.storageId);
        EXPECT_EQ(back->handle, ref.handle);
    }
    EXPECT_EQ(formatLibmtpObjectId({0x10001, 0x2a}), "10001:2a");
    // "100000000" is hexadecimal like the other ids, one above the 0xffffffff accepted earlier.
    for (const char* bad : {"", "DEVICE", "10001:", ":2a", "1:2:3", "100000000", "1x"})
        EXPECT_FALSE(parseLibmtpObjectId(bad)) << bad;
}

TEST(LibmtpHelpers, DeviceNameIsTheFriendlyNameElseMakerAndModel)
{
    EXPECT_EQ(chooseLibmtpDeviceName("My Phone", "Google", "Pixel 7"), "My Phone");
    // A name of blanks counts as missing, just like an empty one.
    EXPECT_EQ(chooseLibmtpDeviceName(" ", "Google", "Pixel 7"), "Google Pixel 7");
    EXPECT_EQ(chooseLibmtpDeviceName("", "", "Pixel 7"), "Pixel 7");
    EXPECT_EQ(chooseLibmtpDeviceName("", "Google", ""), "Google");
}

TEST(LibmtpHelpers, ErrorStackBecomesOneText)
{
    // The first entry already ends in a newline, which must not become an empty line in the joined
    // text.
    EXPECT_EQ(formatLibmtpErrors("LIBMTP_Delete_Object", {"PTP: Access Denied\n", "Could not delete object."}),
              L"PTP: Access Denied\nCould not delete object. [LIBMTP_Delete_Object]");
    EXPECT_EQ(formatLibmtpErrors("LIBMTP_Get_Storage", {}), L"The device reports no cause. [LIBMTP_Get_Storage]");
}

TEST(LibmtpHelpers, DesktopMountIsNamedWhenItHoldsTheDevice)
{
    EXPECT_EQ(findDesktopMtpMount({"bash", "gvfsd-mtp", "kiod5"}), "gvfsd-mtp");
    // "gvfsd" alone is no match, although "gvfsd-mtp" starts with it.
    EXPECT_EQ(findDesktopMtpMount({"bash", "gvfsd"}), std::nullopt);
    EXPECT_NE(describeRefusedClaim("gvfsd-mtp").find(L"desktop's own MTP mount (gvfsd-mtp)"), std::wstring::npos);
    EXPECT_FALSE(listProcessNames().empty()); // this test's own process at least
}
}
}
