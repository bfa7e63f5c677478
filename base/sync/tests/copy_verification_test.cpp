/*
 * Checks that the verification after a copy finds differing content, and that within a
 * synchronisation such a difference becomes the item's error and removes the new target.
 */
#include "base/sync/copy_verification.h"
#include "base/sync/tests/sync_testutil.h"

#include <gtest/gtest.h>

using namespace mrq;
using namespace mrq::test;

TEST(CopyVerification, DifferenceNamesBothFilesOnLinesOfTheirOwn)
{
    const MemVolume volume("v");
    volume.device.addFile("src", "abcd");
    // Same length and a difference in the last byte only, so the comparison must read to the end.
    volume.device.addFile("trg", "abcx");
    try
    {
        verifyCopiedFile(volume.at("src"), volume.at("trg"), nullptr);
        FAIL() << "no error";
    }
    catch (const kiv::FileError& e)
    {
        EXPECT_EQ(e.toString(), L"Data verification error:\n\n\n\"" + AFS::getDisplayPath(volume.at("src")) + L"\" and \n\"" +
                                    AFS::getDisplayPath(volume.at("trg")) + L"\" have different content.");
    }
    volume.device.addFile("same", "abcd");
    EXPECT_NO_THROW(verifyCopiedFile(volume.at("src"), volume.at("same"), nullptr));
}

TEST(CopyVerification, FailedCheckRemovesTheTargetAndIsTheItemsError)
{
    SyncFixture f;
    f.verifyCopiedFiles = true;
    f.fileLeftOnly("a", "data");
    // another writer changes the source between copy and check
    f.right.device.setHook([&](const std::string& op, const AfsPath&)
    {
        // The change waits for the flush of the target, when the old content has already been
        // copied. "DATA" is as long as "data", so the size gives nothing away.
        if (op == "flushFile")
            f.left.device.addFile("a", "DATA");
    });
    f.run();

    ASSERT_EQ(f.callback.errors.size(), 1u);
    EXPECT_EQ(f.callback.errors[0].msg.rfind(L"Data verification error:", 0), 0u);
    EXPECT_FALSE(f.right.device.exists("a"));
    EXPECT_TRUE(f.logged(L"Verifying file " + kiv::quotePath(AFS::getDisplayPath(f.right.at("a")))));
}
