/*
 * Feeds literal reply text to the FTP listing parsers and compares the resulting items, or the
 * text of the error raised, with what is expected. Dates without a full year are resolved against
 * a reference time that the test passes in, so the results do not depend on the day of the run.
 * plain serves as the name decoder, utc builds the expected times and errorOf turns a thrown error
 * into comparable text. Where a table holds whole items, a fact that the line lacks must come back
 * as zero.
 */
#include "afs/ftp/ftp_listing.h"

#include "kiv/time.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

using namespace mrq;
using ItemType = AbstractFileSystem::ItemType;

namespace
{
// Hands the name bytes on unchanged, so a table can state the expected name just as it stands in
// the line.
PathString plain(std::string_view bytes) { return PathString(bytes); }

// The converted time is dereferenced unchecked, so the arguments must form a date that exists.
time_t utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return *kiv::utcToTimeT({y, mo, d, h, mi, s}); }

// Catches kiv::SysError alone; another exception type passes through and fails the test.
std::string errorOf(const std::function<void()>& fun)
{
    try
    {
        fun();
    }
    catch (const kiv::SysError& e)
    {
        return kiv::utfConvert<std::string>(e.toString());
    }
    // Matches no expected message, so a parser that wrongly accepts its input shows up in the
    // failure output.
    return "(no error)";
}

// The "now" for lines with a time but no year. Dec 31 23:59 would lie half a year ahead of it and
// therefore means 2025, while Mar 01 09:15 has passed already and stays in 2026.
const time_t midYear = utc(2026, 6, 15, 12, 0, 0);
}

TEST(FtpListing, MlsdLines)
{
    struct Case
    {
        const char* line;
        FtpItem expected;
    };
    // Fact names and types match in any letter case, and the fraction of a second is dropped. One
    // blank ends the facts; what follows is the name, so "; a b " gives "a b " with its last
    // blank. cdir and pdir become "." and ".." whatever name is sent, and the bad size of the pdir
    // line does no harm because a folder needs none. An empty unique fact still hashes to the
    // start value of the hash, while a missing one gives 0.
    const Case cases[] = {
        {"type=file;size=12;modify=20260102030405.123;UNIX.mode=0644; a b ", {ItemType::file, "a b ", 12, utc(2026, 1, 2, 3, 4, 5), 0}},
        {" Type=DIR;Modify=20200101000000; photos", {ItemType::folder, "photos", 0, utc(2020, 1, 1), 0}},
        {"type=OS.unix=slink:/etc/x;unique=; link", {ItemType::symlink, "link", 0, 0, 14695981039346656037ULL}},
        {"type=OS.unix=symlink; link2", {ItemType::symlink, "link2", 0, 0, 0}},
        {"size=0; no-type-is-file", {ItemType::file, "no-type-is-file", 0, 0, 0}},
        {"type=cdir; ", {ItemType::folder, ".", 0, 0, 0}},
        {"type=pdir;size=x; whatever", {ItemType::folder, "..", 0, 0, 0}},
        {"type=dir;unique=801U5AAAAAA; d", {ItemType::folder, "d", 0, 0, getMlsdFilePrint("801U5AAAAAA")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseMlstLine(c.line, plain), c.expected) << c.line;

    // The unique fact is hashed in little-endian words: one word of "a" differs from "a" plus padding nowhere.
    EXPECT_EQ(getMlsdFilePrint("a"), (14695981039346656037ULL ^ 0x61) * 1099511628211ULL);
    // The two texts agree in their first eight bytes, so this fails if the bytes after the first
    // full word are left out of the hash.
    EXPECT_NE(getMlsdFilePrint("abcdefgh1"), getMlsdFilePrint("abcdefgh2"));
}

TEST(FtpListing, MlsdErrors)
{
    struct Case
    {
        const char* line;
        const char* reason;
    };
    // A file must have a size, while a folder passes without one. An empty name is refused for
    // type=dir, though cdir in the table above does without it. Both bad times have the right
    // length of 14 characters, so length alone does not make a time valid.
    const Case cases[] = {
        {"type=file;size=1;", "Item name not available."},
        {"type=dir; ", "Item name not available."},
        {"type=file; a", "File size not available."},
        {"type=file;size=12a; a", "File size not available."},
        {"type=file;size=1;modify=abcdefghijklmn; a", "Modification time is invalid."},
        {"type=file;size=1;modify=00000000000000; a", "Modification time is invalid."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf([&] { parseMlstLine(c.line, plain); }), std::string("Unexpected FTP response. (") + c.line + ") " + c.reason);

    // A failing name decoder fails the line with the same prefix.
    const FtpNameDecoder refuse = [](std::string_view) -> PathString { throw kiv::SysError(L"bad name"); };
    EXPECT_EQ(errorOf([&] { parseMlstLine("type=dir; x", refuse); }), "Unexpected FTP response. (type=dir; x) bad name");
}

TEST(FtpListing, UnixLines)
{
    struct Case
    {
        const char* line;
        // The number of columns between the link count and the size: 2 for owner and group, 1 for
        // one of them, 0 for neither.
        int ownerGroupCount;
        FtpItem expected;
    };
    // Folders and links report size 0 although their lines carry 4096 or 11. A link's name ends at
    // the first " -> ", so "x -> y -> z" is named "x", and a folder loses its trailing slash. A
    // fifo counts as a file. The ".." line keeps neither size nor time.
    const Case cases[] = {
        {"-rw-r--r-- 1 owner group 1234 Jan 5 2019 notes.txt", 2, {ItemType::file, "notes.txt", 1234, utc(2019, 1, 5), 0}},
        {"drwxr-xr-x 2 owner 4096 dec 31 23:59 photos/", 1, {ItemType::folder, "photos", 0, utc(2025, 12, 31, 23, 59), 0}},
        {"lrwxrwxrwx 1 11 Mar 01 09:15 current -> releases", 0, {ItemType::symlink, "current", 0, utc(2026, 3, 1, 9, 15), 0}},
        {"lrwxrwxrwx 1 a b 3 MAR 1 2020 x -> y -> z", 2, {ItemType::symlink, "x", 0, utc(2020, 3, 1), 0}},
        // The name begins one blank after the year or time: leading, inner and trailing blanks are its own.
        {"-rw-r--r-- 1 a b 7 Jan 5 2019   two  blanks ", 2, {ItemType::file, "  two  blanks ", 7, utc(2019, 1, 5), 0}},
        {"-rw-r--r-- 1 a b 7 Jan  5  2019  leading.txt", 2, {ItemType::file, " leading.txt", 7, utc(2019, 1, 5), 0}},
        {"-rw-r--r-- 1 a b 7 Jan 5 09:30 trailing.txt  ", 2, {ItemType::file, "trailing.txt  ", 7, utc(2026, 1, 5, 9, 30), 0}},
        {"drwxr-xr-x 2 a b 4096 Jan 5 2019  sub ", 2, {ItemType::folder, " sub ", 0, utc(2019, 1, 5), 0}},
        {"lrwxrwxrwx 1 a b 3 Jan 5 2019  in ner  -> y", 2, {ItemType::symlink, " in ner ", 0, utc(2019, 1, 5), 0}},
        {"prw-r--r-- 1 a b 0 Jan 5 2019 fifo", 2, {ItemType::file, "fifo", 0, utc(2019, 1, 5), 0}},
        {"drwxr-xr-x 2 a b 4096 Jan 5 2019 ..", 2, {ItemType::folder, "..", 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        // The year is passed beside the time and has to be the year of that time, here 2026 for
        // midYear.
        EXPECT_EQ(parseUnixLine(c.line, midYear, 2026, c.ownerGroupCount, plain), c.expected) << c.line;
        // The probe gets no hint and must arrive at the same count from the line alone.
        EXPECT_EQ(probeUnixOwnerGroupCount(c.line, midYear, 2026, plain), c.ownerGroupCount) << c.line;
    }
}

TEST(FtpListing, UnixYearOfTimeOnlyLines)
{
    // The two lines below fix the limit for a time in the future only to somewhere between 22 and
    // 49 hours.
    const time_t march10 = utc(2026, 3, 10, 12, 0);
    // 22 hours ahead: clock skew, this year; 49 hours ahead: last year.
    EXPECT_EQ(parseUnixLine("-rw-r--r-- 1 a b 1 Mar 11 10:00 f", march10, 2026, 2, plain).modTime, utc(2026, 3, 11, 10, 0));
    EXPECT_EQ(parseUnixLine("-rw-r--r-- 1 a b 1 Mar 12 13:00 f", march10, 2026, 2, plain).modTime, utc(2025, 3, 12, 13, 0));
}

TEST(FtpListing, UnixErrors)
{
    struct Case
    {
        const char* line;
        const char* reason;
    };
    // The month is compared as a whole word, so "Sept" fails although it begins like "Sep". Years
    // 1599 and 3000 are both refused, as is hour 24. A missing name gives the same reason with or
    // without the blank after the year. The device line has "1, 3" where the size should stand.
    const Case cases[] = {
        {"xrw-r--r-- 1 a b 1 Jan 5 2019 f", "Expected char type not found."},
        {"-rw-r", "Unexpected end of line."},
        {"-rw-r--r-Q 1 a b 1 Jan 5 2019 f", "Expected char type not found."},
        {"-rw-r--r-- 1 a b 1 Sept 5 2019 f", "Failed to parse month name."},
        {"-rw-r--r-- 1 a b 1 Jan 32 2019 f", "Failed to parse day of month."},
        {"-rw-r--r-- 1 a b 1 Jan 5 1599 f", "Failed to parse modification time."},
        {"-rw-r--r-- 1 a b 1 Jan 5 3000 f", "Failed to parse modification time."},
        {"-rw-r--r-- 1 a b 1 Jan 5 24:00 f", "Failed to parse modification time."},
        {"-rw-r--r-- 1 a b 1 Jan 5 2019 ", "Expected char range not found."},
        {"-rw-r--r-- 1 a b 1 Jan 5 2019", "Expected char range not found."},
        {"lrwxrwxrwx 1 a b 1 Jan 5 2019 nolink", "Item name not available."},
        {"crw-rw-rw- 1 root root 1, 3 Jan 5 2019 null", "Expected char range not found."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf([&] { parseUnixLine(c.line, midYear, 2026, 2, plain); }),
                  std::string("Unexpected FTP response. (") + c.line + ") [ownerGroupCount: 2] " + c.reason);

    // No count fits: the error of the first attempt.
    EXPECT_EQ(errorOf([] { probeUnixOwnerGroupCount("crw-rw-rw- 1 root root 1, 3 Jan 5 2019 null", midYear, 2026, plain); }),
              "Unexpected FTP response. (crw-rw-rw- 1 root root 1, 3 Jan 5 2019 null) [ownerGroupCount: 2] Expected char range not found.");
}

TEST(FtpListing, UnixListingSkipsTotalAndDots)
{
    // The last line has no owner column, while the lines before it have one. Read with a count of
    // 1, its "Jan" would fall into the size column, so a count found on an earlier line cannot
    // serve for the whole listing.
    const std::string reply = "total 12\r\n"
                              "drwxr-xr-x 2 a 4096 Jan 5 2019 .\r\n"
                              "drwxr-xr-x 2 a 4096 Jan 5 2019 ..\r\n"
                              "drwxr-xr-x 2 a 4096 Jan 5 2019 one-column\r\n"
                              "drwxr-xr-x 2 a 4096 Jan 5 2019 also one\r\n"
                              "-rw-r--r-- 1 1 Jan 5 2019 none\r\n";
    const std::vector<FtpItem> items = parseUnixListing(reply, midYear, plain);
    // Stops the test on a wrong count, because the lines below index the items without a check.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].itemName, "one-column");
    EXPECT_EQ(items[1].itemName, "also one");
    EXPECT_EQ(items[2].itemName, "none");
    EXPECT_EQ(items[2].fileSize, 1u);
}

TEST(FtpListing, DosListing)
{
    // The reference year decides the century of a two-digit year: 26 is 2026 even for a day in
    // December still to come, but 28 becomes 1928.
    const time_t in2026 = utc(2026, 6, 1);
    // 12:00AM is hour 0 and 12:15PM stays hour 12, while 01:04PM becomes 13:04 and 13:15PM is
    // taken as 13:15. Dots and commas in a size are dropped wherever they stand, so "1.234,5" is
    // 12345. Unlike in Unix lines, all blanks before the name are skipped; those inside it stay.
    const std::string reply = "01-05-21  01:04PM                 1,234 notes.txt\r\n"
                              "12/31/2019  23:59       <DIR>          photos\r\n"
                              "07-04-99  12:00AM             1.024.000 backup.zip\r\n"
                              "12-31-26  12:15AM    1.234,5 a\r\n"
                              "12-31-28  12:15PM    1 b\r\n"
                              "01-01-20  13:15PM    <DIR> .\r\n"
                              "01-01-20  13:15PM    <DIR> ..\r\n"
                              "01-01-20  13:15PM    <DIR>   name with  blanks\r\n";
    const std::vector<FtpItem> items = parseDosListing(reply, in2026, plain);
    const std::vector<FtpItem> expected{
        {ItemType::file, "notes.txt", 1234, utc(2021, 1, 5, 13, 4), 0},
        {ItemType::folder, "photos", 0, utc(2019, 12, 31, 23, 59), 0},
        {ItemType::file, "backup.zip", 1024000, utc(1999, 7, 4, 0, 0), 0},
        {ItemType::file, "a", 12345, utc(2026, 12, 31, 0, 15), 0},
        {ItemType::file, "b", 1, utc(1928, 12, 31, 12, 15), 0},
        {ItemType::folder, "name with  blanks", 0, utc(2020, 1, 1, 13, 15), 0},
    };
    EXPECT_EQ(items, expected);
}

TEST(FtpListing, DosErrors)
{
    struct Case
    {
        const char* line;
        const char* reason;
    };
    // Month and day need two digits, and a year of three digits is refused. The suffix must be in
    // capitals, and a size made of separators alone has no digits to read. None of these replies
    // ends in a line break, so the last line of a reply counts without one.
    const Case cases[] = {
        {"1-05-21  01:04PM 1 a", "Expected char type not found."},
        {"13-05-21  01:04PM 1 a", "Failed to parse modification time."},
        {"01-05-2021x  01:04PM 1 a", "Expected char range not found."},
        {"01-05-221  01:04PM 1 a", "Failed to parse modification time."},
        {"01-05-21  01:04pm 1 a", "Expected char type not found."},
        {"01-05-21  01:04", "Unexpected end of line."},
        {"01-05-21  01:60 1 a", "Failed to parse modification time."},
        {"01-05-21  01:04 1x a", "Failed to parse file size."},
        {"01-05-21  01:04 ,. a", "Failed to parse file size."},
        {"01-05-21  01:04 12 ", "Expected char range not found."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf([&] { parseDosListing(c.line, midYear, plain); }), std::string("Unexpected FTP response. (") + c.line + ") " + c.reason)
            << c.line;
}

TEST(FtpListing, MdtmReply)
{
    EXPECT_EQ(parseMdtmResponse("213 20260102030405\r\n"), utc(2026, 1, 2, 3, 4, 5));
    // A line with another code before the 213 line is passed over.
    EXPECT_EQ(parseMdtmResponse("200 x\r\n213 20260102030405.999\r\n"), utc(2026, 1, 2, 3, 4, 5));
    // The message quotes the whole reply, line breaks included.
    EXPECT_EQ(errorOf([] { parseMdtmResponse("550 No such file\r\n"); }), "Unexpected FTP response. (550 No such file\r\n)");
    // The first 213 line decides: its invalid time is an error even though a valid one follows.
    EXPECT_EQ(errorOf([] { parseMdtmResponse("213 00000000000000\r\n213 20260102030405\r\n"); }),
              "Unexpected FTP response. (213 00000000000000\r\n213 20260102030405\r\n)");
}
