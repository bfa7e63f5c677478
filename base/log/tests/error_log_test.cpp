#include "base/log/error_log.h"
#include "base/log/tests/log_testutil.h"

#include "kiv/tests/environment_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/xml_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace mrq;
using kiv::MessageType;
using kiv::test::native;

namespace
{
class ErrorLogTest : public testing::Test
{
    kiv::test::ScopedTimeZone tz_{"UTC"};
};

struct stat statOf(const std::string& path)
{
    struct stat info{};
    ::stat(path.c_str(), &info);
    return info;
}
}

TEST_F(ErrorLogTest, entriesAreNamedByTypeWithLocalTimeAndEscapedText)
{
    kiv::test::TempFolder tmp;
    const int64_t time = test::localTime(2026, 12, 17, 13, 45, 12);
    const std::vector<kiv::LogEntry> log{{time, MessageType::info, "started"},
                                         {time, MessageType::warning, "a < b & c"},
                                         {time, MessageType::error, "line 1\nftp://bob:hunter2@host"},
                                         {time, static_cast<MessageType>(8), "odd"}};
    writeErrorLogXml(log, native(tmp / "ErrorLog.xml"));
    EXPECT_EQ(kiv::test::readFile(tmp / "ErrorLog.xml"),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
              "<Log>\r\n"
              "    <Info Time=\"2026-12-17 13:45:12\">started</Info>\r\n"
              "    <Warning Time=\"2026-12-17 13:45:12\">a &lt; b &amp; c</Warning>\r\n"
              "    <Error Time=\"2026-12-17 13:45:12\">line 1&#x0A;ftp://bob:***@host</Error>\r\n"
              "    <Info Time=\"2026-12-17 13:45:12\">odd</Info>\r\n"
              "</Log>\r\n");

    const kiv::XmlDoc doc = kiv::loadXml(native(tmp / "ErrorLog.xml"));
    EXPECT_EQ(doc.root().getChild("Warning")->getValue(), "a < b & c");
    EXPECT_EQ(statOf(tmp / "ErrorLog.xml").st_mode & 0777, 0600u);
}

TEST_F(ErrorLogTest, emptyLogAndIdenticalRewrite)
{
    kiv::test::TempFolder tmp;
    const kiv::PathString path = native(tmp / "e.xml");
    writeErrorLogXml({}, path);
    EXPECT_EQ(kiv::test::readFile(tmp / "e.xml"), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Log/>\r\n");

    const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (tmp / "e.xml").c_str(), old, 0), 0);
    const ino_t inode = statOf(tmp / "e.xml").st_ino;
    writeErrorLogXml({}, path);
    EXPECT_EQ(statOf(tmp / "e.xml").st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(statOf(tmp / "e.xml").st_ino, inode);
}

TEST_F(ErrorLogTest, fileNameHoldsTheStartTimeWithMilliseconds)
{
    const auto start = std::chrono::system_clock::time_point(std::chrono::seconds(test::localTime(2026, 12, 17, 13, 45, 12))) +
                       std::chrono::milliseconds(7);
    EXPECT_EQ(generateErrorLogFileName(start), "ErrorLog 2026-12-17 134512.007.xml");
}
