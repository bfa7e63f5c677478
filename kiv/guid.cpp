/*
 * Draws random bytes from the kernel and condenses them into short tags. generateRandomBytes makes
 * the kernel call; generateGuid hands out 16 of its bytes unchanged, while generateTempNameTag
 * takes them from a per-thread pool and hashes each slice with getCrc16. The pool and its read
 * position are thread-local, so they need no lock.
 */
#include "kiv/guid.h"

#include "kiv/sys_error.h"
#include "kiv/utf.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <sys/random.h>

namespace kiv
{
namespace
{
// Entry i is the CRC of the single byte i, worked out bit by bit at compile time: entry 0 is 0,
// entry 1 is 0xC0C1.
constexpr std::array<uint16_t, 256> makeCrc16Table()
{
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i)
    {
        uint16_t crc = static_cast<uint16_t>(i);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
        table[i] = crc;
    }
    return table;
}
constexpr std::array<uint16_t, 256> crc16Table = makeCrc16Table();
}

namespace
{
std::string generateRandomBytes(size_t count)
{
    std::string bytes(count, '\0');
    size_t filled = 0;
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
    // continues behind what is already filled.
    while (filled < bytes.size())
    {
        // Blocks only until the kernel's generator is seeded, early at boot.
        const ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            // Saved first, because building the message may overwrite errno.
            const int ec = errno;
            throw std::runtime_error(std::string(__FILE__) + '[' + std::to_string(__LINE__) + "] Failed to generate GUID.\n\n" +
                                     utfConvert<std::string>(describeSystemError("getrandom", ec)));
        }
        filled += static_cast<size_t>(got);
    }
    return bytes;
}
}

std::string generateGuid() { return generateRandomBytes(16); }

uint16_t getCrc16(std::string_view bytes)
{
    uint16_t crc = 0;
    for (const char ch : bytes)
        crc = static_cast<uint16_t>((crc >> 8) ^ crc16Table[(crc ^ static_cast<unsigned char>(ch)) & 0xFF]);
    return crc;
}

std::string generateTempNameTag()
{
    // A copy makes a temporary name per file: the thread draws the bytes of 16 tags from the kernel
    // at once instead of asking it for each.
    constexpr size_t bytesPerTag = 16;
    thread_local std::string pool;
    thread_local size_t used = 0;
    // True on the thread's first call (0 == 0) and after every 16th tag. If the refill throws,
    // pool and used are unchanged and the next call tries again.
    if (used == pool.size())
    {
        pool = generateRandomBytes(16 * bytesPerTag);
        used = 0;
    }
    const std::string_view bytes(pool.data() + used, bytesPerTag);
    used += bytesPerTag;
    char buffer[8];
    std::snprintf(buffer, sizeof(buffer), "%04x", static_cast<unsigned>(getCrc16(bytes)));
    return buffer;
}
}
