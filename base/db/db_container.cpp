/*
 * Turns a map of sessions into the bytes of one checksummed container file and back. Writing
 * builds the whole file in memory, in id order with the CRC-32 last, and then hands it to the
 * device block by block. Reading loads the whole file, checks magic, version and checksum in that
 * order, and then walks the records. Both parse entry points share that walk, which reports where
 * the last stream lies instead of copying it, so that each can fill it in its own way.
 */
#include "base/db/db_container.h"

#include "base/db/db_crc.h"
#include "kiv/i18n.h"
#include "kiv/serialize.h"
#include "kiv/string_tools.h"
#include "kiv/unbuffered_load.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace mrq
{
namespace
{
// The explicit length 13 keeps the zero byte in the view; built from the literal alone it would
// end after 12 characters.
constexpr std::string_view DB_FILE_MAGIC{"Mirrorwright\0", 13};
constexpr int32_t DB_FILE_FORMAT_VERSION = 11;

void writeLengthPrefixed(kiv::MemoryStreamOut& out, std::string_view bytes)
{
    // The format has 32-bit lengths; cutting one would write a file that reads back as something else.
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw kiv::SysError(L"Data too large for the database format: " + kiv::numberTo<std::wstring>(bytes.size()) + L" bytes");
    kiv::writeContainer(out, bytes);
}
}

std::string serializeSyncDbContainer(const DbSessionMap& sessions)
{
    if (sessions.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw kiv::SysError(L"Too many database sessions.");

    kiv::MemoryStreamOut out;
    kiv::writeArray(out, DB_FILE_MAGIC.data(), DB_FILE_MAGIC.size());
    kiv::writeNumber<int32_t>(out, DB_FILE_FORMAT_VERSION);
    kiv::writeNumber<int32_t>(out, static_cast<int32_t>(sessions.size()));
    // In id order: an unchanged map gives an unchanged file.
    std::vector<const DbSessionMap::value_type*> ordered;
    // Pointers into the map, so that sorting moves no streams; they hold because the map does not
    // change meanwhile.
    for (const auto& entry : sessions)
        ordered.push_back(&entry);
    std::sort(ordered.begin(), ordered.end(), [](auto lhs, auto rhs) { return lhs->first < rhs->first; });
    for (const auto* entry : ordered)
    {
        const auto& [sessionId, session] = *entry;
        writeLengthPrefixed(out, sessionId);
        kiv::writeNumber<int8_t>(out, session.isLead ? 1 : 0);
        writeLengthPrefixed(out, session.stream);
    }
    // The checksum covers all bytes before it, the magic included; it is computed before its own
    // four bytes are appended.
    kiv::writeNumber<uint32_t>(out, getCrc32(out.ref()));
    return std::move(out.ref());
}

void writeSyncDbContainer(const DbSessionMap& sessions, const AbstractPath& dbPath, const kiv::IoCallback& notifyUnbufferedIO)
{
    std::string bytes;
    try
    {
        bytes = serializeSyncDbContainer(sessions);
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(AFS::formatMessage(L"Cannot write file %x.", dbPath), e.toString());
    }

    const std::unique_ptr<AFS::OutputStream> stream = AFS::openOutputStream(dbPath, bytes.size(), std::nullopt);
    const size_t blockSize = stream->getBlockSize();
    // A block size of 0 would request 0 bytes each time, and the loop below could not advance.
    KIV_CHECK_CONTRACT(blockSize > 0);
    // Advances by what tryWrite reports, which may be less than requested. With 10000 bytes and a
    // block size of 4096, full writes are 4096, 4096 and 1808.
    for (size_t pos = 0; pos < bytes.size();)
        pos += stream->tryWrite(bytes.data() + pos, std::min(blockSize, bytes.size() - pos), notifyUnbufferedIO);
    stream->finalize(notifyUnbufferedIO);
    // Linux has no hidden attribute; the file keeps its plain name.
}

namespace
{
// The sessions of the file's bytes, the last one's stream left empty: lastStream tells where it lies.
struct LastStream
{
    // Points into the returned map, whose elements stay in place when it rehashes or is moved;
    // null when the file has no sessions.
    DbSession* session = nullptr;
    size_t offset = 0;
    size_t length = 0;
};

DbSessionMap parseSessions(std::string_view bytes, LastStream& lastStream)
{
    if (bytes.size() < DB_FILE_MAGIC.size())
        kiv::throwUnexpectedEos();
    if (bytes.substr(0, DB_FILE_MAGIC.size()) != DB_FILE_MAGIC)
        throw kiv::SysError(kiv::translate(L"File content is corrupted.") + L" (invalid header)");

    kiv::MemoryStreamIn header(bytes.substr(DB_FILE_MAGIC.size()));
    const auto version = kiv::readNumber<int32_t>(header);
    if (version != DB_FILE_FORMAT_VERSION)
        throw kiv::SysError(kiv::translate(L"Unsupported data format.") + L" " +
                            kiv::replaceCopy(kiv::translate(L"Version: %x"), L"%x", kiv::numberTo<std::wstring>(version)));

    // bytes.size() >= 17 here
    const std::string_view content = bytes.substr(0, bytes.size() - 4);
    kiv::MemoryStreamIn crcStream(bytes.substr(bytes.size() - 4));
    if (kiv::readNumber<uint32_t>(crcStream) != getCrc32(content))
        throw kiv::SysError(kiv::translate(L"File content is corrupted.") + L" (invalid checksum)");

    // Starts at the session count and ends before the checksum, so no record can read into the CRC
    // bytes.
    kiv::MemoryStreamIn in(content.substr(DB_FILE_MAGIC.size() + sizeof(int32_t)));
    const auto sessionCount = kiv::readNumber<int32_t>(in);
    if (sessionCount < 0)
        kiv::throwUnexpectedEos();

    const size_t inOffset = DB_FILE_MAGIC.size() + sizeof(int32_t);
    DbSessionMap sessions;
    for (int32_t i = 0; i < sessionCount; ++i)
    {
        std::string sessionId = kiv::readContainer(in);
        DbSession session;
        session.isLead = kiv::readNumber<int8_t>(in) != 0;
        // The reference outlives this pass through lastStream. A repeated id replaces the earlier
        // session whole, its stream included.
        DbSession& stored = sessions[std::move(sessionId)] = std::move(session);
        if (i + 1 < sessionCount)
            stored.stream = kiv::readContainer(in);
        else
        {
            // The last length is checked here by hand, since no readContainer call consumes the
            // stream; the cut made later relies on this range.
            const auto length = kiv::readNumber<int32_t>(in);
            if (length < 0 || static_cast<size_t>(length) > in.remaining())
                kiv::throwUnexpectedEos();
            // Relative to the whole file: for a single session with a 3-byte id, position() is 4 +
            // 4 + 3 + 1 + 4 = 16, which gives offset 17 + 16 = 33.
            lastStream = {&stored, inOffset + in.position(), static_cast<size_t>(length)};
        }
    }
    return sessions;
}

DbSessionMap parseTakingBytes(std::string&& bytes)
{
    LastStream last;
    DbSessionMap sessions = parseSessions(bytes, last);
    if (last.session)
    {
        // The file's largest part is as a rule its only session's stream: cut out of the file's bytes
        // in place, it is never held twice.
        bytes.resize(last.offset + last.length);
        // The tail has to go first: offset and length count from the file's start, which this
        // erase shifts.
        bytes.erase(0, last.offset);
        // With a stream of 600 bytes, a capacity of 1000 exceeds 900 and is given back; with 700
        // bytes the limit is 1050 and the buffer stays.
        if (bytes.capacity() > bytes.size() + bytes.size() / 2) // the other sessions' bytes went into copies of their own
            bytes.shrink_to_fit();
        last.session->stream = std::move(bytes);
    }
    return sessions;
}
}

DbSessionMap parseSyncDbContainerBytes(std::string_view bytes)
{
    LastStream last;
    DbSessionMap sessions = parseSessions(bytes, last);
    // The bytes belong to the caller here, so the last stream is copied out rather than cut in
    // place.
    if (last.session)
        last.session->stream.assign(bytes.substr(last.offset, last.length));
    return sessions;
}

DbSessionMap parseSyncDbContainer(const AbstractPath& dbPath, const kiv::IoCallback& notifyUnbufferedIO)
{
    std::string bytes;
    try
    {
        const std::unique_ptr<AFS::InputStream> stream = AFS::openInputStream(dbPath);
        // Sized up front where the size is known: grown by doubling, the bytes would take up to twice their size.
        const std::optional<AFS::StreamAttributes> attributes = stream->tryGetAttributesFast();
        bytes = kiv::unbufferedLoad([&](void* buffer, size_t bytesToRead) { return stream->tryRead(buffer, bytesToRead, notifyUnbufferedIO); },
                                    stream->getBlockSize(), nullptr, attributes ? attributes->fileSize : 0);
    }
    catch (const kiv::FileError&)
    {
        // Existence is looked up only after a failure; if the file is there, the device's own
        // error goes on unchanged.
        if (!AFS::getItemTypeIfExists(dbPath))
            throw FileErrorDatabaseNotExisting(AFS::formatMessage(L"Database file %x does not yet exist.", dbPath));
        throw;
    }

    try
    {
        return parseTakingBytes(std::move(bytes));
    }
    catch (const kiv::SysError& e)
    {
        throw FileErrorDatabaseCorrupted(AFS::formatMessage(L"Cannot read database file %x.", dbPath), e.toString());
    }
}
}
