/*
 * Checks two ways of fitting an item name into a byte limit: truncateItemName cuts a name without
 * splitting a UTF-8 character, and makeTaggedItemName puts a tag before the extension and shortens
 * the stem until the whole fits MAX_ITEM_NAME_BYTES. Each test walks a table of names and expected
 * results.
 */
#include "kiv/item_name_limit.h"

#include <gtest/gtest.h>

#include <string>

using namespace kiv;

TEST(TruncateItemName, CutsOnCharacterBoundariesAndRawBytesAtTheLimit)
{
    struct Case
    {
        const char* label;
        std::string name;
        size_t maxBytes;
        std::string expected;
    };
    const std::string euro = "\xE2\x82\xAC";
    const std::string smiley = "\xF0\x9F\x98\x80";
    // A cut inside a character moves back to before its lead byte: "a" and the euro sign cut at 3
    // would keep two of its three bytes, so only "a" is left. Bytes that form no character are cut
    // exactly at the limit: "a" and five continuation bytes cut at 3 keep two of the five.
    const Case cases[] = {
        {"fits", "abc", 3, "abc"},
        {"ascii", "abcd", 2, "ab"},
        {"nothing left", "abc", 0, ""},
        {"2-byte character split", "a\xC3\xA9", 2, "a"},
        {"3-byte character split after 1", "a" + euro, 2, "a"},
        {"3-byte character split after 2", "a" + euro, 3, "a"},
        {"4-byte character split after 3", "a" + smiley + "b", 4, "a"},
        {"whole character before the cut", "a" + euro + "b", 4, "a" + euro},
        {"continuation bytes without a lead", "a\x80\x80\x80\x80\x80", 3, "a\x80\x80"},
        {"lead byte followed by ASCII", "ab\xE2xyz", 4, "ab\xE2x"},
        {"lead byte at the cut", "ab\xE2\x82\xAC", 2, "ab"},
        {"too many continuation bytes", "a\xF0\x80\x80\x80\x80\x80", 5, "a\xF0\x80\x80\x80"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(truncateItemName(c.name, c.maxBytes)), c.expected) << c.label;
}

TEST(MakeTaggedItemName, KeepsTagAndExtensionAndFitsTheLimit)
{
    struct Case
    {
        const char* label;
        std::string name;
        std::string expected;
    };
    // The long results are all 255 bytes: a 5-byte tag and ".pdf" leave 246 for the stem, and
    // without an extension 250 are left. In the last case the 251-byte extension and the tag would
    // make 256, so the whole name is cut as a stem.
    const Case cases[] = {
        {"extension", "report.pdf", "report~1a2b.pdf"},
        {"last extension only", "a.tar.gz", "a.tar~1a2b.gz"},
        {"no extension", "README", "README~1a2b"},
        {"all extension", ".profile", "~1a2b.profile"},
        {"long stem", std::string(250, 'a') + ".pdf", std::string(246, 'a') + "~1a2b.pdf"},
        {"long name without extension", std::string(255, 'a'), std::string(250, 'a') + "~1a2b"},
        // an "extension" that leaves no room for the tag is no extension that a program looks for
        {"extension too long", "a." + std::string(250, 'x'), "a." + std::string(248, 'x') + "~1a2b"},
    };
    for (const Case& c : cases)
    {
        const PathString name = makeTaggedItemName(c.name, "~1a2b");
        EXPECT_EQ(std::string(name.view()), c.expected) << c.label;
        EXPECT_LE(name.size(), MAX_ITEM_NAME_BYTES) << c.label;
    }
}
