// ctest-labels: tsan
#include "afs/buffered_download.h"
#include "afs/buffered_upload.h"

#include "kiv/file_error.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace mrq;

// A transfer that fails with something other than a file error still wakes the other side, which
// would otherwise wait for room (or bytes) for ever.
TEST(BufferedTransfer, AnyFailureOfTheUploadReachesTheWriter)
{
    BufferedUpload upload(1024, "upload test", [](const BufferedUpload::ReadBlock& readBlock)
    {
        std::vector<char> block(100);
        readBlock(block);
        throw std::runtime_error("connection object broken");
    });
    const std::vector<char> bytes(4096, 'x');
    try
    {
        for (;;) // far more than the buffer holds: without the error this waits once it is full
            upload.write(bytes.data(), bytes.size(), nullptr);
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "connection object broken");
    }
    EXPECT_THROW(upload.finish(nullptr), std::runtime_error);
}

TEST(BufferedTransfer, FileErrorOfTheUploadComesBackFromFinish)
{
    BufferedUpload upload(1024, "upload test", [](const BufferedUpload::ReadBlock& readBlock)
    {
        std::vector<char> block(100);
        while (readBlock(block) != 0)
            ;
        throw kiv::FileError(L"Cannot write file \"x\".");
    });
    upload.write("abc", 3, nullptr);
    EXPECT_THROW(upload.finish(nullptr), kiv::FileError);
}

TEST(BufferedTransfer, AnyFailureOfTheDownloadReachesTheReader)
{
    BufferedDownload download(1024, "download test", [](const BufferedDownload::WriteBlock& writeBlock)
    {
        writeBlock(std::span<const char>("ab", 2));
        throw std::runtime_error("connection object broken");
    });
    char buffer[16];
    try
    {
        while (download.read(buffer, sizeof(buffer), nullptr) != 0)
            ;
        ADD_FAILURE() << "the read ended without the error";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "connection object broken");
    }
}
