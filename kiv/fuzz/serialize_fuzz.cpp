// The binary stream readers on arbitrary bytes. The input's first byte says how many of the bytes after
// it (at most 15) are a list of reads (numbers of every width, bool, the 32-bit length-prefixed byte
// string, the SSH wire string); the rest is the stream, read by that list over and over until it fails
// or ends. Every failure is SysError, a short number read consumes what remained, and whatever was read,
// written back, gives the bytes it was read from (a bool byte other than 0 comes back as 1).
#include "kiv/putty_key.h"
#include "kiv/serialize.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace
{
enum class Read
{
    int8,
    uint16,
    int32,
    uint64,
    float64,
    boolean,
    container,
    sshString,
    count
};

template <class Number>
void copyNumber(kiv::MemoryStreamIn& in, kiv::MemoryStreamOut& out)
{
    kiv::writeNumber(out, kiv::readNumber<Number>(in));
}

void readOne(Read read, kiv::MemoryStreamIn& in, kiv::MemoryStreamOut& out)
{
    switch (read)
    {
        case Read::int8: copyNumber<int8_t>(in, out); break;
        case Read::uint16: copyNumber<uint16_t>(in, out); break;
        case Read::int32: copyNumber<int32_t>(in, out); break;
        case Read::uint64: copyNumber<uint64_t>(in, out); break;
        case Read::float64: copyNumber<double>(in, out); break;
        case Read::boolean: copyNumber<bool>(in, out); break;
        case Read::container: kiv::writeContainer(out, kiv::readContainer(in)); break;
        case Read::sshString:
        {
            const std::string bytes = kiv::extractSshString(in);
            const uint32_t length = static_cast<uint32_t>(bytes.size());
            const unsigned char lengthBytes[] = {static_cast<unsigned char>(length >> 24), static_cast<unsigned char>(length >> 16),
                                                 static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(length)};
            kiv::writeArray(out, lengthBytes, sizeof(lengthBytes));
            kiv::writeArray(out, bytes.data(), bytes.size());
            break;
        }
        case Read::count: std::abort();
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t listLength = std::min<size_t>(data[0] % 16, size - 1);
    const uint8_t* const list = data + 1;
    const std::string_view stream(reinterpret_cast<const char*>(data + 1 + listLength), size - 1 - listLength);
    if (listLength == 0)
        return 0;

    kiv::MemoryStreamIn in(stream);
    std::string expected; // the stream as the writers give it back
    kiv::MemoryStreamOut out;
    for (size_t i = 0;; i = (i + 1) % listLength)
    {
        const auto read = static_cast<Read>(list[i] % static_cast<int>(Read::count));
        const size_t before = in.position();
        const size_t remainingBefore = in.remaining();
        try
        {
            readOne(read, in, out);
        }
        catch (const kiv::SysError&)
        {
            const bool isNumber = read != Read::container && read != Read::sshString;
            if (in.position() > stream.size() || (isNumber && in.remaining() != 0))
                std::abort();
            break;
        }
        if (in.position() <= before || in.position() - before > remainingBefore)
            std::abort();
        std::string chunk(stream.substr(before, in.position() - before));
        if (read == Read::boolean)
            chunk = chunk == std::string(1, '\0') ? chunk : std::string(1, '\1');
        expected += chunk;
        if (in.remaining() == 0)
            break;
    }
    if (out.ref() != expected)
        std::abort();
    return 0;
}
