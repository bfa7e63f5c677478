// The session stream parser of every version on arbitrary halves: the first input byte gives the
// lead flag (bit 0), the next two the length of the left half; the rest is the two halves. Parsing
// returns a tree or throws FileError (nothing else, no huge allocation, no deep recursion), and a
// parsed tree survives writing and reading back.
#include "base/db/db_stream.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const bool leadStreamLeft = (data[0] & 1) != 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 3, size - 3);
    const size_t split = std::min<size_t>(rest.size(), data[1] | (data[2] << 8));
    const std::string streamL(rest.substr(0, split));
    const std::string streamR(rest.substr(split));

    std::shared_ptr<mrq::InSyncFolder> tree;
    try
    {
        tree = mrq::StreamParser::parseHalves(leadStreamLeft, streamL, streamR, L"left", L"right");
    }
    catch (const kiv::FileError&)
    {
        return 0;
    }
    std::string backL, backR;
    try
    {
        mrq::StreamGenerator::generateHalves(*tree, L"left", L"right", backL, backR);
    }
    catch (const std::logic_error&) // a name with a zero byte cannot come from a stream: a real fault
    {
        std::abort();
    }
    if (!(*mrq::StreamParser::parseHalves(true, backL, backR, L"left", L"right") == *tree))
        std::abort();
    return 0;
}
