#include "kiv/utf8_to_wide.h"

#include "kiv/utf8_decode_step.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kiv
{
namespace
{
constexpr size_t RUN = 8;
static_assert(sizeof(wchar_t) == sizeof(uint32_t));

bool isAsciiRun(const unsigned char* first)
{
    uint64_t bytes;
    std::memcpy(&bytes, first, sizeof(bytes));
    return (bytes & 0x8080'8080'8080'8080) == 0;
}

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// 2 or 3 for a sequence that no check of the general step can refuse: a lead byte C2 to DF, or E0 to EF
// with its continuation bytes neither overlong (E0 below A0) nor a surrogate (ED from A0 on); 0 for any
// other.
size_t commonSequenceLength(const unsigned char* it, const unsigned char* end)
{
    const size_t rest = static_cast<size_t>(end - it);
    if (rest >= 2 && 0xC2 <= it[0] && it[0] <= 0xDF && isContinuation(it[1]))
        return 2;
    if (rest >= 3 && (it[0] & 0xF0) == 0xE0 && isContinuation(it[1]) && isContinuation(it[2]) && (it[0] != 0xE0 || it[1] >= 0xA0) &&
        (it[0] != 0xED || it[1] < 0xA0))
        return 3;
    return 0;
}

// Zero-extended in registers where the processor has the instructions: the compiler makes a vector
// conversion of bytes into single lanes through memory.
void widenRun(const unsigned char* first, wchar_t* target)
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i halfWords = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(first)), zero);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target), _mm_unpacklo_epi16(halfWords, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target + RUN / 2), _mm_unpackhi_epi16(halfWords, zero));
#else
    for (size_t i = 0; i != RUN; ++i)
        target[i] = first[i];
#endif
}
}

wchar_t* widenUtf8(std::string_view utf8, wchar_t* out)
{
    const auto begin = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto end = begin + utf8.size();
    auto it = begin;
    while (it != end)
    {
        while (static_cast<size_t>(end - it) >= RUN && isAsciiRun(it))
        {
            widenRun(it, out);
            it += RUN;
            out += RUN;
        }
        if (it == end)
            break;
        // The last bytes of a text after a run: its last eight bytes again where they are ASCII, each
        // byte the unit it gave before (an ASCII byte is never part of a sequence).
        if (const size_t rest = static_cast<size_t>(end - it); rest < RUN && static_cast<size_t>(end - begin) >= RUN && isAsciiRun(end - RUN))
        {
            widenRun(end - RUN, out + rest - RUN);
            out += rest;
            break;
        }
        // The sequences of two and three bytes that are valid whenever their continuation bytes are there
        // (the letters of the alphabets and the CJK ideographs), then the ASCII up to the next run.
        while (const size_t length = commonSequenceLength(it, end))
        {
            *out++ = static_cast<wchar_t>(length == 2 ? ((it[0] & 0x1F) << 6) | (it[1] & 0x3F)
                                                      : ((it[0] & 0x0F) << 12) | ((it[1] & 0x3F) << 6) | (it[2] & 0x3F));
            it += length;
            while (it != end && *it < 0x80 && (static_cast<size_t>(end - it) < RUN || !isAsciiRun(it)))
                *out++ = *it++;
        }
        if (it != end)
            *out++ = static_cast<wchar_t>(impl::decodeUtf8Step(it, end));
    }
    return out;
}

void appendUtf8AsWide(std::string_view utf8, std::wstring& target)
{
    const size_t start = target.size();
    target.resize(start + utf8.size());
    target.resize(static_cast<size_t>(widenUtf8(utf8, target.data() + start) - target.data()));
}
}
