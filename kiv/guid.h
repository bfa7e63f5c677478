// Fresh random bytes from the kernel's generator, and the short random tags that make temporary
// sibling names unique. A generator that cannot deliver is a fault of the system, raised as
// std::runtime_error naming the source location.
//
//   generateGuid()         => 16 random bytes
//   generateTempNameTag()  => "3fa2" (four lower-case hexadecimal digits, leading zeros kept)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kiv
{
std::string generateGuid(); // throw std::runtime_error

// CRC-16/ARC: reflected polynomial 0xA001, initial value 0, no final inversion.
//   "123456789" => 0xBB3D
uint16_t getCrc16(std::string_view bytes);

// The CRC-16 of 16 fresh random bytes, as "%04x"; the thread draws them from the kernel 16 tags at a
// time.
std::string generateTempNameTag(); // throw std::runtime_error
}
