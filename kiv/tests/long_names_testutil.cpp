#include "kiv/tests/long_names_testutil.h"

namespace kiv::test
{
std::vector<LongNameCase> namesNearTheNameLimit()
{
    const std::string multiByteUnit = "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"; // é € 😀: 2 + 3 + 4 bytes
    std::vector<LongNameCase> cases;
    for (const size_t length : {1u, 200u, 245u, 250u, 255u})
        for (const bool multiByte : {false, true})
            for (const std::string extension : {"", ".txt"})
            {
                if (extension.size() >= length)
                    continue;
                const size_t stemLength = length - extension.size();
                std::string stem;
                if (multiByte)
                {
                    stem.assign(stemLength % multiByteUnit.size(), 'x');
                    while (stem.size() < stemLength)
                        stem += multiByteUnit;
                }
                else
                    stem.assign(stemLength, 'a');
                cases.push_back({(multiByte ? "utf-8 " : "ascii ") + std::to_string(length) + extension, stem + extension});
            }
    return cases;
}
}
