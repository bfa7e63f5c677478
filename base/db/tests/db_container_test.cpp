/*
 * Checks the container of sessions in a database file in both directions, against files built byte
 * by byte with makeContainer and withCrc. Most tests go through a volume in memory, where
 * progress, display paths and injected read failures can be observed; others pass the bytes
 * directly to parseSyncDbContainerBytes. The errors are told apart by type: a missing file,
 * corrupted content and a plain read error must not be mistaken for one another.
 */
#include "base/db/db_container.h"

#include "afs/tests/mem_fs_testutil.h"
#include "base/db/db_crc.h"
#include "base/db/tests/db_testutil.h"
#include "kiv/serialize.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

namespace mrq
{
namespace
{
using test::fromHex;
using test::MemVolume;
using test::toHex;

const std::string EMPTY_CONTAINER = fromHex("4d 69 72 72 6f 72 77 72 69 67 68 74 00 0b 00 00 00 00 00 00 00 cb 08 c4 ec");

// Appends the checksum of all bytes before it as 4 more bytes. Tests that damage the structure on
// purpose use it so that the parser gets past the checksum and meets the damage itself.
std::string withCrc(std::string bytes)
{
    kiv::MemoryStreamOut out;
    kiv::writeArray(out, bytes.data(), bytes.size());
    kiv::writeNumber<uint32_t>(out, getCrc32(bytes));
    return out.ref();
}

// Header, count and raw records (id, flag byte, stream), with a correct checksum.
std::string makeContainer(int32_t count, const std::vector<std::tuple<std::string, uint8_t, std::string>>& records, int32_t version = 11)
{
    kiv::MemoryStreamOut out;
    // The length 13 takes in the written-out zero after the 12 letters, but not the one the
    // compiler adds to the literal.
    kiv::writeArray(out, "Mirrorwright\0", 13);
    kiv::writeNumber<int32_t>(out, version);
    // Written as given and not taken from records, so a test can state a count that is negative or
    // too large.
    kiv::writeNumber<int32_t>(out, count);
    for (const auto& [id, flag, stream] : records)
    {
        // Written as a length followed by the bytes, so ids and streams may contain zeros.
        kiv::writeContainer(out, id);
        kiv::writeNumber<uint8_t>(out, flag);
        kiv::writeContainer(out, stream);
    }
    return withCrc(out.ref());
}

TEST(SyncDbContainer, emptyMapIsTheMinimalFileAndReadsBack)
{
    const MemVolume vol("db");
    writeSyncDbContainer({}, vol.at("sync.mwr_db"), nullptr);
    EXPECT_EQ(toHex(vol.device.getContent("sync.mwr_db")), toHex(EMPTY_CONTAINER));
    EXPECT_TRUE(parseSyncDbContainer(vol.at("sync.mwr_db"), nullptr).empty());
}

TEST(SyncDbContainer, sessionsRoundTripWithProgressPerBlock)
{
    test::MemFsOptions options;
    // Blocks far smaller than the file, so the progress callback is called several times and its
    // deltas must add up to the file size.
    options.outputBlockSize = 7;
    options.inputBlockSize = 5;
    const MemVolume vol("db", options);
    // The second id contains a zero and a byte above 127. The explicit length is needed, as a
    // plain literal would end at the zero and give an empty id.
    const DbSessionMap sessions{{"id-1", {true, "left half"}}, {std::string("\0\xff", 2), {false, std::string(100, 'x')}}};

    int64_t written = 0;
    writeSyncDbContainer(sessions, vol.at("sync.mwr_db"), [&](int64_t delta) { written += delta; });
    EXPECT_EQ(written, static_cast<int64_t>(vol.device.getContent("sync.mwr_db").size()));

    int64_t read = 0;
    const DbSessionMap back = parseSyncDbContainer(vol.at("sync.mwr_db"), [&](int64_t delta) { read += delta; });
    EXPECT_EQ(read, written);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(back.at("id-1").isLead);
    EXPECT_EQ(back.at("id-1").stream, "left half");
    EXPECT_FALSE(back.at(std::string("\0\xff", 2)).isLead);
    EXPECT_EQ(back.at(std::string("\0\xff", 2)).stream, std::string(100, 'x'));
}

TEST(SyncDbContainer, damagedContentIsCorruptedWithExactDetails)
{
    const std::wstring detailsEos = L"File content is corrupted. (unexpected end of stream)";
    std::string wrongMagic = EMPTY_CONTAINER;
    // Index 12 is the zero that ends the magic, so this shows that it is compared too.
    wrongMagic[12] = 'x';
    std::string version12 = makeContainer(0, {}, 12);
    // Only the last byte of the checksum changes, so the message about the version can appear only
    // if that check comes first.
    version12.back() ^= 1; // the version is checked before the checksum
    std::string version10 = makeContainer(0, {}, 10);

    // The rows that cut at 21 keep 13 bytes of magic, 4 of version and 4 of count, here 1, drop
    // the old checksum and add a damaged record with a new one. In the last row that record is an
    // id of length 1, "a", after which the data ends before the flag.
    const struct
    {
        const char* name;
        std::string bytes;
        std::wstring details;
    } cases[] = {
        {"12 bytes", EMPTY_CONTAINER.substr(0, 12), detailsEos},
        {"magic only", EMPTY_CONTAINER.substr(0, 13), detailsEos},
        {"wrong 13th byte", wrongMagic, L"File content is corrupted. (invalid header)"},
        {"version 12, bad checksum", version12, L"Unsupported data format. Version: 12"},
        {"version 10", version10, L"Unsupported data format. Version: 10"},
        {"count beyond the records", makeContainer(2, {{"a", 1, "s"}}), detailsEos},
        {"negative count", makeContainer(-1, {}), detailsEos},
        {"length beyond the data", withCrc(makeContainer(1, {}).substr(0, 21) + fromHex("ff ff ff 7f")), detailsEos},
        {"missing flag byte", withCrc(makeContainer(1, {}).substr(0, 21) + fromHex("01 00 00 00 61")), detailsEos},
    };
    for (const auto& c : cases)
    {
        const MemVolume vol("db");
        vol.device.addFile("sync.mwr_db", c.bytes);
        try
        {
            parseSyncDbContainer(vol.at("sync.mwr_db"), nullptr);
            ADD_FAILURE() << c.name << ": no error";
        }
        catch (const FileErrorDatabaseCorrupted& e)
        {
            EXPECT_EQ(e.toString(), L"Cannot read database file \"" + kiv::utfConvert<std::wstring>(vol.display("sync.mwr_db")) + L"\".\n\n" + c.details)
                << c.name;
        }
    }
}

TEST(SyncDbContainer, everyFlippedByteAfterTheVersionFailsTheChecksum)
{
    const std::string original = makeContainer(1, {{"id", 1, "stream"}});
    // Starts at 17 = 13 + 4, the first byte of the count, and runs through the stored checksum as
    // well. Damage further ahead would be reported as an invalid header or an unsupported version
    // instead.
    for (size_t pos = 17; pos < original.size(); ++pos)
    {
        std::string bytes = original;
        bytes[pos] ^= 0x10;
        try
        {
            parseSyncDbContainerBytes(bytes);
            ADD_FAILURE() << "byte " << pos << ": no error";
        }
        catch (const kiv::SysError& e)
        {
            EXPECT_EQ(e.toString(), L"File content is corrupted. (invalid checksum)") << "byte " << pos;
        }
    }
}

TEST(SyncDbContainer, duplicateIdSecondWinsAndAnyNonZeroFlagIsLead)
{
    // Three records give two sessions: the second "a" replaces both flag and stream of the first,
    // and its flag 2 counts as lead just like 1.
    const DbSessionMap sessions = parseSyncDbContainerBytes(makeContainer(3, {{"a", 0, "first"}, {"a", 2, "second"}, {"b", 0, "x"}}));
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_TRUE(sessions.at("a").isLead);
    EXPECT_EQ(sessions.at("a").stream, "second");
    EXPECT_FALSE(sessions.at("b").isLead);
}

TEST(SyncDbContainer, missingFileAndOtherReadErrors)
{
    const MemVolume vol("db");
    try
    {
        parseSyncDbContainer(vol.at("sync.mwr_db"), nullptr);
        ADD_FAILURE() << "no error";
    }
    catch (const FileErrorDatabaseNotExisting& e)
    {
        EXPECT_EQ(e.toString(), L"Database file \"" + kiv::utfConvert<std::wstring>(vol.display("sync.mwr_db")) + L"\" does not yet exist.");
    }

    vol.device.addFile("sync.mwr_db", EMPTY_CONTAINER);
    // The file now exists with valid content, but reading it fails.
    vol.device.failOn("tryRead", "sync.mwr_db");
    try
    {
        parseSyncDbContainer(vol.at("sync.mwr_db"), nullptr);
        ADD_FAILURE() << "no error";
    }
    catch (const FileErrorDatabaseNotExisting&)
    {
        // The two database errors are caught ahead of kiv::FileError, so a wrong classification is
        // named as such instead of showing up as a differing text.
        ADD_FAILURE() << "an existing file reported missing";
    }
    catch (const FileErrorDatabaseCorrupted&)
    {
        ADD_FAILURE() << "a read error reported as corruption";
    }
    catch (const kiv::FileError& e)
    {
        EXPECT_EQ(e.toString(), L"Cannot read file \"" + kiv::utfConvert<std::wstring>(vol.display("sync.mwr_db")) + L"\".\n\nInjected failure.");
    }
}
}
}
