/*
 * Checks how XmlIn reads typed values out of a parsed document and how XmlOut builds one. A read
 * reports success by its return value, and failures go into a log shared between an XmlIn and the
 * children taken from it, which failedElements() returns as one line per path. The tests compare
 * that log whole, so the reads within a test build on each other and their order matters. The
 * XmlOut test ends by reading its own document back through XmlIn.
 */
#include "kiv/xml_bind.h"

#include "kiv/xml.h"

#include <gtest/gtest.h>

using kiv::XmlDoc;
using kiv::XmlIn;
using kiv::XmlOut;

namespace
{
XmlDoc parse(std::string_view text) { return kiv::parseXml(text); }
}

TEST(XmlIn, MissingElementsAreRecordedOnceByTheirFullPath)
{
    const XmlDoc doc = parse("<Cfg><Present>1</Present></Cfg>");
    const XmlIn in(doc);
    int value = 5;
    // A missing child still gives a usable XmlIn, so calls can be chained; only the final read
    // fails, and value keeps its 5.
    EXPECT_FALSE(in.child("Missing").child("Grandchild").readValue(value));
    EXPECT_EQ(value, 5);
    EXPECT_FALSE(in.child("Missing").child("Grandchild").readValue(value)); // asked again: nothing added
    EXPECT_TRUE(in.child("Present").readValue(value));
    EXPECT_EQ(value, 1);
    EXPECT_EQ(in.failedElements(), L"<Cfg> <Missing> <Grandchild>");

    // an attribute of a missing element records the element's path
    EXPECT_FALSE(in.child("Gone").readAttribute("x", value));
    EXPECT_EQ(in.failedElements(), L"<Cfg> <Missing> <Grandchild>\n<Cfg> <Gone>");
}

TEST(XmlIn, AttributesAndConversions)
{
    const XmlDoc doc = parse("<Cfg a=\"12abc\" b=\"abc\" t=\" true \" u=\"TRUE\" y=\"yes\" w=\"\xc3\xa9\xff\" "
                             "n=\"-7\" big=\"18446744073709551615\"/>");
    const XmlIn in(doc);
    int64_t i = 99;
    EXPECT_TRUE(in.readAttribute("a", i));
    // Conversion stops at the first character that is no digit: "12abc" gives 12.
    EXPECT_EQ(i, 12);
    EXPECT_TRUE(in.readAttribute("b", i)); // no digits give 0 without a log entry
    EXPECT_EQ(i, 0);
    EXPECT_TRUE(in.readAttribute("n", i));
    EXPECT_EQ(i, -7);
    uint64_t u = 0;
    // 18446744073709551615 is 2^64 - 1, which fits uint64_t but not int64_t, so this checks the
    // unsigned conversion.
    EXPECT_TRUE(in.readAttribute("big", u));
    EXPECT_EQ(u, UINT64_MAX);

    bool flag = false;
    EXPECT_TRUE(in.readAttribute("t", flag));
    EXPECT_TRUE(flag);
    // Reset, so that wrongly accepting "TRUE" or "yes" would show in the check below. Blanks
    // around "true" are tolerated, other spellings are not.
    flag = false;
    EXPECT_FALSE(in.readAttribute("u", flag));
    EXPECT_FALSE(in.readAttribute("y", flag));
    EXPECT_FALSE(flag);

    std::wstring text;
    EXPECT_TRUE(in.readAttribute("w", text));
    // The bytes C3 A9 are UTF-8 for U+00E9; FF can't occur in UTF-8 and becomes the replacement
    // character U+FFFD.
    EXPECT_EQ(text, L"\u00e9\ufffd");
    kiv::PathString path;
    EXPECT_TRUE(in.readAttribute("w", path));
    EXPECT_EQ(path, kiv::PathString("\xc3\xa9\xff")); // paths keep their bytes

    EXPECT_FALSE(in.readAttribute("missing", i));
    EXPECT_TRUE(in.hasAttribute("a"));
    EXPECT_FALSE(in.hasAttribute("missing"));
    // hasAttribute only asks: neither the missing X nor this attribute gets a log line. The
    // "@missing" line below comes from the readAttribute call above.
    EXPECT_FALSE(in.child("X").hasAttribute("a"));
    EXPECT_EQ(in.failedElements(), L"<Cfg> @u\n<Cfg> @y\n<Cfg> @missing");
}

TEST(XmlIn, Lists)
{
    const XmlDoc doc = parse("<Cfg>"
                             "<Paths><Item>/a</Item><Other>/b</Other><Item/></Paths>"
                             "<TextOnly>just text</TextOnly>"
                             "<Pairs><Pair k=\"1\"/><Pair/><Pair k=\"3\"/></Pairs>"
                             "<BadPairs>text</BadPairs>"
                             "</Cfg>");
    const XmlIn in(doc);
    // The old entry shows that a read replaces the list instead of appending to it.
    std::vector<std::string> paths{"old"};
    EXPECT_TRUE(in.child("Paths").readValue(paths));
    // The names of the item elements don't matter, and an empty element gives an empty string.
    EXPECT_EQ(paths, (std::vector<std::string>{"/a", "/b", ""}));
    EXPECT_TRUE(in.child("TextOnly").readValue(paths)); // only text: an empty list, nothing recorded
    EXPECT_TRUE(paths.empty());

    std::vector<int> keys;
    // Adds a key only if the attribute was read, so a Pair without k leaves a log line but no
    // entry in keys.
    auto readPair = [&](const XmlIn& item)
    {
        int k = 0;
        if (item.readAttribute("k", k))
            keys.push_back(k);
    };
    // The list read succeeds although one item lacks its attribute; that failure shows only in the
    // log, where [2] is the item's position counted from one.
    EXPECT_TRUE(in.child("Pairs").readList(readPair));
    EXPECT_EQ(keys, (std::vector<int>{1, 3}));
    EXPECT_EQ(in.failedElements(), L"<Cfg> <Pairs> <Pair>[2] @k");

    keys.clear();
    EXPECT_FALSE(in.child("BadPairs").readList(readPair)); // text instead of item children
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(in.failedElements(), L"<Cfg> <Pairs> <Pair>[2] @k\n<Cfg> <BadPairs>");
}

TEST(XmlIn, NoFailuresLeaveTheLogEmpty)
{
    const XmlDoc doc = parse("<Cfg><A>x</A></Cfg>");
    const XmlIn in(doc);
    std::string a;
    EXPECT_TRUE(in.child("A").readValue(a));
    EXPECT_EQ(in.failedElements(), L"");
}

TEST(XmlOut, ChildReusesAddChildAppends)
{
    XmlDoc doc("Cfg");
    const XmlOut out(doc);
    out.child("Single").writeValue(1);
    // child() finds the Single made above, so value and attribute end up on one element.
    out.child("Single").writeAttribute("k", true);
    out.addChild("Item").writeValue(std::string("first"));
    out.addChild("Item").writeValue(L"second \u00e9");
    // Both rounds get the same List from child(), while addChild() adds a new Path each time.
    for (const char* path : {"/x", "/y"})
        out.child("List").addChild("Path").writeValue(kiv::PathString(path));
    out.writeAttribute("Version", 3);
    // Overwrites the 3 written just before; the output has a single Version="4".
    out.writeAttribute("Version", "4");

    EXPECT_EQ(kiv::serializeXml(doc, "\n", " "), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                                 "<Cfg Version=\"4\">\n"
                                                 " <Single k=\"true\">1</Single>\n"
                                                 " <Item>first</Item>\n"
                                                 " <Item>second \xc3\xa9</Item>\n"
                                                 " <List>\n"
                                                 "  <Path>/x</Path>\n"
                                                 "  <Path>/y</Path>\n"
                                                 " </List>\n"
                                                 "</Cfg>\n");

    const XmlIn in(doc);
    std::string item;
    // With two Item elements, child() picks the first.
    EXPECT_TRUE(in.child("Item").readValue(item));
    EXPECT_EQ(item, "first");
}
