/*
 * Pins exact hash values, checks that splitting keeps or drops empty parts on request, and looks
 * up stored strings by a view into a longer text.
 */
#include "kiv/string_hash.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace kiv
{
TEST(StringHash, HashAndSplit)
{
    EXPECT_EQ(hashString(""), 0xcbf29ce484222325u);
    // Eight characters enter the hash as one little-endian word: '1' (0x31) is the lowest byte and
    // '8' (0x38) the highest, and a single xor and multiply follow.
    EXPECT_EQ(hashString("12345678"), (0xcbf29ce484222325u ^ 0x3837363534333231u) * 0x100000001b3u);
    EXPECT_EQ(hashString("1"), (0xcbf29ce484222325u ^ 0x31u) * 0x100000001b3u);
    EXPECT_NE(hashString("abcdefghi"), hashString("abcdefgh"));

    using Parts = std::vector<PathString>;
    EXPECT_EQ(splitString("a||b", '|', false), (Parts{PathString("a"), PathString(), PathString("b")}));
    EXPECT_EQ(splitString("a||b", '|', true), (Parts{PathString("a"), PathString("b")}));
    EXPECT_EQ(splitString("", '|', false), (Parts{PathString()}));
    EXPECT_EQ(splitString("", '|', true), Parts{});
}

TEST(StringHash, LookupByAPartOfALongerText)
{
    const std::unordered_set<PathString, StringHash, StringEqual> set{PathString("A/B"), PathString("C")};
    const std::string_view path = "A/B/C";
    // The view ends at a '/', not at a terminator, so hashing and comparing must go by its length.
    EXPECT_NE(set.find(path.substr(0, 3)), set.end());
    EXPECT_EQ(set.find(path.substr(0, 1)), set.end());
    EXPECT_EQ(StringHash()(PathString("A/B")), StringHash()(path.substr(0, 3)));
}
}
