// The CRC-32 of the database and lock file formats: IEEE 802.3, reflected polynomial 0xEDB88320,
// initial value 0xFFFFFFFF, result complemented (zlib's crc32).
//   "123456789" => 0xCBF43926
#pragma once

#include <cstdint>
#include <string_view>

#include <zlib.h>

namespace mrq
{
inline uint32_t getCrc32(std::string_view bytes)
{
    uLong crc = ::crc32(0L, Z_NULL, 0);
    // zlib takes at most 4 GiB per call
    while (!bytes.empty())
    {
        const size_t chunk = std::min<size_t>(bytes.size(), 1u << 30);
        crc = ::crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(chunk));
        bytes.remove_prefix(chunk);
    }
    return static_cast<uint32_t>(crc);
}
}
