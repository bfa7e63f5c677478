#include "afs/server_replies.h"

#include <gtest/gtest.h>

using namespace mrq;

TEST(ServerReplies, splitLinesDropsEmptyLines)
{
    using Lines = std::vector<std::string_view>;
    EXPECT_EQ(splitLines("a\r\n\r\nb"), (Lines{"a", "b"}));
    EXPECT_EQ(splitLines(std::string_view("x\0y\nz\r", 6)), (Lines{"x", "y", "z"}));
    EXPECT_EQ(splitLines("\r\n"), Lines{});
    EXPECT_EQ(splitLines("one"), Lines{"one"});
}

TEST(ServerReplies, protocolErrorsCarryTheirCode)
{
    try
    {
        throw SysErrorFtpProtocol(L"550 No such file", 550);
    }
    catch (const SysErrorProtocol& e) // caught as a SysError by callers that need no code
    {
        EXPECT_EQ(e.toString(), L"550 No such file");
        EXPECT_EQ(e.getCode(), 550);
    }
    EXPECT_EQ(SysErrorSftpProtocol(L"no such file", 2).getCode(), 2);
}
