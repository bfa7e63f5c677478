// Item names at and near the 255-byte name limit, for every operation that makes a name from another
// item's name: 1, 200, 245, 250 and 255 bytes, in ASCII and in characters of 2, 3 and 4 UTF-8 bytes
// (so that a cut falls inside a character at some length), each also with a ".txt" extension.
#pragma once

#include <string>
#include <vector>

namespace kiv::test
{
struct LongNameCase
{
    std::string label; // "ascii 255", "utf-8 250.txt", ...
    std::string name;
};
std::vector<LongNameCase> namesNearTheNameLimit();
}
