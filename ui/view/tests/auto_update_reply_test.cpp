// The update list: key indices, the files in ascending index order, and every kind of incomplete or
// unsafe entry refused; the download window's header and gauge.
#include "ui/view/auto_update_reply.h"

#include "kiv/sys_error.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace mrq;

namespace
{
// Runs the operation and returns the text of the kiv::SysError it throws. An exception of another
// type is not caught here and fails the test that called it.
std::wstring errorOf(const std::function<void()>& operation)
{
    try
    {
        operation();
    }
    catch (const kiv::SysError& e)
    {
        return e.toString();
    }
    // Equals none of the expected messages and starts none of them, so a call that wrongly
    // succeeds shows up as a mismatch.
    return L"<no error>";
}
}

TEST(AutoUpdateReply, KeyIndices)
{
    // The text between the brackets is read leniently: "x" counts as 0, a blank and a plus sign
    // before the digits are accepted, and a negative index is kept. The last entry is the largest
    // int32_t.
    const struct
    {
        const char* key;
        int32_t index;
    } good[] = {{"download_urls[3]", 3}, {"download_urls[x]", 0}, {"file_names[ +7]", 7}, {"file_sizes[-2]", -2}, {"a[2147483647]", 2147483647}};
    for (const auto& c : good)
        EXPECT_EQ(parseKeyIndex(c.key), c.index) << c.key;
    // A missing bracket is refused, and so is an index beyond int32_t. Cut to 32 bits, 4294967296
    // would become 0 and pass for a valid index.
    for (const char* bad : {"download_urls[3", "download_urls", "download_urls[", "file_sizes[4294967296]", "a[2147483648]"})
        EXPECT_EQ(errorOf([&] { parseKeyIndex(bad); }), L"Invalid key name: " + std::wstring(bad, bad + strlen(bad))) << bad;
}

TEST(AutoUpdateReply, FilesInIndexOrderAndTheCommandLineKept)
{
    // Index 7 comes before index 2 in the reply, yet file 2 is expected first. A size of 0 is
    // valid, and the unknown key "other" does no harm.
    const AutoUpdateList list = parseAutoUpdateReply("download_urls[7]=https%3A%2F%2Fa.example%2Fb&file_names[7]=b.tar&file_sizes[7]=20"
                                                     "&file_sizes[2]=0&download_urls[2]=https%3A%2F%2Fa.example%2Fa&file_names[2]=a.txt"
                                                     "&command_line=MWR_DOWNLOAD_PATH%2Fb.tar&other=1");
    EXPECT_EQ(list.files, (std::vector<AutoUpdateFile>{{"https://a.example/a", kiv::PathString("a.txt"), 0},
                                                        {"https://a.example/b", kiv::PathString("b.tar"), 20}}));
    // Only the percent escape is decoded; the leading MWR_DOWNLOAD_PATH stays in the text as it
    // came.
    EXPECT_EQ(list.commandLine, L"MWR_DOWNLOAD_PATH/b.tar");
}

TEST(AutoUpdateReply, IncompleteOrUnsafeEntriesAreRefused)
{
    // Address and size are valid and the name is left open at the end, so a refusal can only come
    // from the name appended below.
    const std::string good = "download_urls[0]=https%3A%2F%2Fa.example%2Fa&file_sizes[0]=5&file_names[0]=";
    // The escapes decode to a slash, a backslash, a zero byte, a line feed and a byte that is not
    // valid UTF-8.
    const char* badNames[] = {"", ".", "..", "a%2Fb", "a%5Cb", "a%00b", "a%0Ab", "%FF"};
    for (const char* name : badNames)
        EXPECT_EQ(errorOf([&] { parseAutoUpdateReply(good + name); }).rfind(L"Received incomplete data from Mirrorwright update server.\n[", 0), 0u)
            << name;
    const char* badReplies[] = {
        "",                                                                                     // no files
        "download_urls[0]=https%3A%2F%2Fa%2Fa&file_names[0]=a",                                 // no size
        "download_urls[0]=http%3A%2F%2Fa%2Fa&file_names[0]=a&file_sizes[0]=1",                  // not https
        "download_urls[0]=https%3A%2F%2Fa%2Fa&file_names[0]=a&file_sizes[0]=1k",                // not a plain number
        "download_urls[0]=https%3A%2F%2Fa%2Fa&file_names[0]=a&file_sizes[0]=-1",
        "download_urls[0]=https%3A%2F%2Fa%2Fa&file_names[0]=a&file_sizes[0]=99999999999999999999", // beyond 64 bits
        "file_names[0]=a&file_sizes[0]=1",                                                      // no address
    };
    // The message quotes the reply as received, with its escapes undecoded.
    for (const char* reply : badReplies)
        EXPECT_EQ(errorOf([&] { parseAutoUpdateReply(reply); }), L"Received incomplete data from Mirrorwright update server.\n[" +
                                                                      std::wstring(reply, reply + strlen(reply)) + L"]")
            << reply;
    // An error entry takes precedence over the incomplete file entry beside it, and its plus sign
    // is decoded to a blank.
    EXPECT_EQ(errorOf([] { parseAutoUpdateReply("error=Service+down&download_urls[0]=x"); }), L"Service down");
    EXPECT_EQ(errorOf([] { parseAutoUpdateReply("download_urls[1=x"); }), L"Invalid key name: download_urls[1");
}

TEST(AutoUpdateReply, VersionFolderNamesAndTheDownloadWindowsFigures)
{
    for (const char* version : {"1.2", "10"})
        EXPECT_TRUE(isPlainVersionText(version)) << version;
    // Digit groups must be joined by single dots: a dot at either end, two in a row, a slash or a
    // blank is refused.
    for (const char* version : {"", "..", "1/2", "../1", "1.", ".1", "1..2", "1 2"})
        EXPECT_FALSE(isPlainVersionText(version)) << version;

    // The arguments are the bytes done, the total and the gauge's range. For 1 of 3 the exact
    // value 333,333.3 becomes 333,333.
    EXPECT_EQ(downloadGaugeValue(0, 0, 1'000'000), 0);
    EXPECT_EQ(downloadGaugeValue(500, 0, 1'000'000), 0) << "a total of 0 shows nothing done";
    EXPECT_EQ(downloadGaugeValue(1, 3, 1'000'000), 333'333);
    EXPECT_EQ(downloadGaugeValue(3, 3, 1'000'000), 1'000'000);
    EXPECT_EQ(downloadHeaderText(500, 0).rfind(L"Downloading update... 0% (", 0), 0u) << downloadHeaderText(500, 0);
    EXPECT_EQ(downloadHeaderText(1, 2).rfind(L"Downloading update... 50% (", 0), 0u);
}
