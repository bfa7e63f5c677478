// Binary serialisation primitives of the system's file formats: a growing output buffer, a reader over a
// byte buffer, fixed-width little-endian numbers and byte strings prefixed by a signed 32-bit length.
// Every short read throws SysErrorUnexpectedEos; a length that cannot be right (negative, or beyond the
// remaining bytes) fails the same way before anything is allocated. Also Base64 (lenient decoding that
// never fails) and the decimal text to 64-bit number rule.
//
//   writeNumber<int32_t>(out, 11)      => 0B 00 00 00
//   writeContainer(out, "abc")         => 03 00 00 00 'a' 'b' 'c'
//   readContainer of FF FF FF FF ...   => SysErrorUnexpectedEos
#pragma once

#include "kiv/sys_error.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace kiv
{
class MemoryStreamOut
{
public:
    void write(const void* data, size_t length) { buffer_.append(static_cast<const char*>(data), length); }

    const std::string& ref() const { return buffer_; }
    std::string& ref() { return buffer_; }

private:
    std::string buffer_;
};

// Reads from a buffer it does not own; the buffer must outlive the reader.
class MemoryStreamIn
{
public:
    explicit MemoryStreamIn(std::string_view buffer) : buffer_(buffer) {}

    // Copies what remains, at most length bytes, and consumes it; throws SysErrorUnexpectedEos when fewer
    // than length bytes remained (those that were there have been copied and consumed).
    void read(void* data, size_t length);

    size_t position() const { return pos_; }
    size_t remaining() const { return buffer_.size() - pos_; }

private:
    std::string_view buffer_;
    size_t pos_ = 0;
};

// "File content is corrupted. (unexpected end of stream)", the first sentence translated.
[[noreturn]] void throwUnexpectedEos();

inline void writeArray(MemoryStreamOut& stream, const void* data, size_t length) { stream.write(data, length); }

// Numbers keep the width of their type and are stored little-endian, as they lie in memory on the
// supported processors.
template <class Number>
    requires std::is_arithmetic_v<Number>
void writeNumber(MemoryStreamOut& stream, const Number& number)
{
    static_assert(std::endian::native == std::endian::little);
    stream.write(&number, sizeof(number));
}

// A bool is read as its byte: a stored byte other than 0 or 1 (a corrupt file) reads as true, where
// copying it into a bool would give a value that no bool may hold.
template <class Number>
    requires std::is_arithmetic_v<Number>
Number readNumber(MemoryStreamIn& stream)
{
    if constexpr (std::is_same_v<Number, bool>)
        return readNumber<uint8_t>(stream) != 0;
    else
    {
        Number number{};
        stream.read(&number, sizeof(number));
        return number;
    }
}

// A byte string of 2 GiB or more has no 32-bit length: a contract violation.
void writeContainer(MemoryStreamOut& stream, std::string_view bytes);
std::string readContainer(MemoryStreamIn& stream);

// RFC 4648 standard alphabet with '=' padding, no line breaks.
//   "a" => "YQ=="     "ab" => "YWI="     "abc" => "YWJj"
std::string encodeBase64(std::string_view bytes);
// Skips every character outside the alphabet and stops at the first padding or at a lone last character.
//   "YW I=\n" => "ab"     "YWI" => "ab"     "YQ==YWJj" => "a"     "Y" => ""
std::string decodeBase64(std::string_view text);

// Leading white space, one optional sign, decimal digits up to the first other byte; wraps on overflow.
//   "  -42a" => -42     "+7" => 7     "-" => 0     "a12" => 0
int64_t stringToInt64(std::string_view text);
}
