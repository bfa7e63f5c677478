/*
 * Covers the XML document model, its writer and its parser without touching the file system. The
 * writer tests compare exact bytes, and the round trip feeds written text back into parseXml.
 * Parser failures go through parseError, which turns the exception into an optional, so that tests
 * can ask for a failure or for its position. The last tests build documents by hand and check what
 * the tree guarantees: element addresses, order, and parent links after swapping and moving.
 */
#include "kiv/xml.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using kiv::XmlDoc;
using kiv::XmlElement;
using kiv::XmlParsingError;

namespace
{
// Writes with CR LF and four blanks of indent, so the expected strings in the writer tests depend
// on these two arguments.
std::string write(const XmlDoc& doc) { return kiv::serializeXml(doc, "\r\n", "    "); }

// Returns the error if parsing fails, nullopt if the text is accepted. An exception of another
// type passes through and fails the test.
std::optional<XmlParsingError> parseError(std::string_view text)
{
    try
    {
        kiv::parseXml(text);
        return std::nullopt;
    }
    catch (const XmlParsingError& e)
    {
        return e;
    }
}

std::vector<std::string> childNames(const XmlElement& e)
{
    std::vector<std::string> names;
    for (const XmlElement& child : e.children())
        names.push_back(child.getName());
    return names;
}

// Lists the names in the order the element holds them, which lets tests check that setting an
// attribute again doesn't move it.
std::vector<std::string> attributeNames(const XmlElement& e)
{
    std::vector<std::string> names;
    for (const auto& [name, value] : e.attributes())
        names.push_back(name);
    return names;
}
}

TEST(XmlWriter, LayoutIsByteExact)
{
    XmlDoc doc("Root");
    doc.root().setAttribute("attr", "v");
    doc.root().addChild("Child").setValue("text");
    EXPECT_EQ(write(doc), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                          "<Root attr=\"v\">\r\n"
                          "    <Child>text</Child>\r\n"
                          "</Root>\r\n");

    XmlDoc nested("Config");
    nested.setStandalone("yes");
    XmlElement& a = nested.root().addChild("A");
    a.setAttribute("n", 42);
    a.setAttribute("flag", true);
    a.addChild("Empty");
    a.addChild("Deep").addChild("Leaf").setValue("x");
    // Elements with children spread over several lines, a value stays on the line of its tags, and
    // an element with neither becomes a single tag. The standalone entry appears only because it
    // was set: the document above has none.
    EXPECT_EQ(write(nested), "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\r\n"
                             "<Config>\r\n"
                             "    <A n=\"42\" flag=\"true\">\r\n"
                             "        <Empty/>\r\n"
                             "        <Deep>\r\n"
                             "            <Leaf>x</Leaf>\r\n"
                             "        </Deep>\r\n"
                             "    </A>\r\n"
                             "</Config>\r\n");

    XmlDoc bare("R");
    bare.setVersion("");
    bare.setEncoding("");
    EXPECT_EQ(kiv::serializeXml(bare, "\n", "\t"), "<?xml?>\n<R/>\n");
}

TEST(XmlWriter, Escapes)
{
    XmlDoc doc("R");
    XmlElement& e = doc.root().addChild("a b/c=d\"&");
    // Names take any characters, since the ones that would end a name are written as references:
    // blank, '/' and '=' become &#x20;, &#x2F; and &#x3D;. Start and end tag must be escaped
    // alike.
    e.setAttribute("x y", "q\"&'<>\n\xc3\xa9");
    // In text, quotes and blanks stay as they are, while in attribute values both kinds of quote
    // are escaped. Control characters become two-digit hex references in both, and UTF-8 bytes
    // pass unchanged.
    e.setValue("1 & \"2\" '<3>'\n\x01\xc3\xa9");
    EXPECT_EQ(write(doc), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                          "<R>\r\n"
                          "    <a&#x20;b&#x2F;c&#x3D;d&quot;&amp; x&#x20;y=\"q&quot;&amp;&apos;&lt;&gt;&#x0A;\xc3\xa9\">"
                          "1 &amp; \"2\" '&lt;3&gt;'&#x0A;&#x01;\xc3\xa9</a&#x20;b&#x2F;c&#x3D;d&quot;&amp;>\r\n"
                          "</R>\r\n");
}

TEST(XmlParser, WrittenDocumentsReadBackUnchanged)
{
    XmlDoc doc("Settings");
    doc.root().setAttribute("Version", 7);
    XmlElement& list = doc.root().addChild("List");
    // Values that a careless round trip would alter: line breaks, outer blanks, text that already
    // looks like an entity, and bytes that aren't valid UTF-8.
    for (const char* value : {"plain", "a\nb", "cr\rlf\r\n", "tab\tend", " blanks ", "&amp; \"q\" 'a' <>", "\xff\xfe"})
        list.addChild("Item").setValue(value);
    list.addChild("Item");
    list.addChild("odd name").setAttribute("attr name", "v\r\n\"'");

    const std::string text = write(doc);
    const XmlDoc back = kiv::parseXml(text);
    // Comparing the second output with the first covers names, values, attributes and their order
    // in one check.
    EXPECT_EQ(write(back), text);

    // a written CR survives (literal line breaks are normalised before references are decoded)
    std::vector<std::string> values;
    for (const XmlElement& item : back.root().getChild("List")->children())
        values.push_back(item.getValue());
    EXPECT_EQ(values[2], "cr\rlf\r\n");
    EXPECT_EQ(*back.root().getChild("List")->getChild("odd name")->getAttribute("attr name"), "v\r\n\"'");
}

TEST(XmlParser, Unescape)
{
    // Numeric references are decoded with two hex digits, upper or lower case: &#x41; is byte
    // 0x41, 'A'. Whatever isn't recognised stays as it stands. Decoding runs once over the text,
    // so "&amp;lt;" ends as "&lt;" and not as '<'.
    const struct { const char* text; const char* value; } cases[] = {
        {"a&#x0A;b", "a\nb"},
        {"a&#x0a;b", "a\nb"},
        {"a\r\nb", "a\nb"},          // literal CR LF
        {"a\rb", "a\nb"},            // literal lone CR
        {"a&#x0D;&#x0A;b", "a\r\nb"}, // written CR LF
        {"&#x9;", "&#x9;"},          // one digit: literal
        {"&#65;", "&#65;"},          // decimal: literal
        {"&nbsp;", "&nbsp;"},
        {"&amp;lt;", "&lt;"},        // decoded once
        {"&lt;&gt;&apos;&quot;", "<>'\""},
        {"&amp", "&amp"},            // the entity must lie inside the text
        {"&#x4", "&#x4"},
        {"&#x41", "&#x41"},
        {"&#x41;", "A"},
        {"&", "&"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kiv::xmlUnescape(c.text), c.value) << c.text;
}

TEST(XmlParser, TextAndWhiteSpace)
{
    const XmlDoc doc = kiv::parseXml("<?xml version=\"1.0\"?>\n<R>\n  \t<A>  two words  </A>\n  <B></B><C/>\n</R>\n");
    EXPECT_EQ(doc.root().getName(), "R");
    EXPECT_EQ(doc.root().getValue(), ""); // white space before the first child is dropped
    // White space is dropped only where child elements follow; text that is an element's whole
    // content keeps its outer blanks.
    EXPECT_EQ(doc.root().getChild("A")->getValue(), "  two words  ");
    EXPECT_EQ(doc.root().getChild("B")->getValue(), "");
    EXPECT_EQ(doc.root().getChild("C")->getValue(), "");
    EXPECT_EQ(childNames(doc.root()), (std::vector<std::string>{"A", "B", "C"}));
}

TEST(XmlParser, SyntaxErrors)
{
    // Each text has to be refused; where the error lies is left to ErrorPosition. An element holds
    // either text or children, so text is an error both before and after a child. Inputs that end
    // inside a tag or before the end tag count as errors too.
    for (const char* text : {
             "<R>text<A/></R>",          // mixed content
             "<R><A/>text</R>",
             "<R>a>b</R>",               // '>' inside text
             "<R a=\"x>y\"/>",
             "<R a=\"x<y\"/>",
             "<R / >",                   // '/' not followed by '>'
             "<R></S>",                  // end tag differs
             "<R/>text",                 // text after the root
             "<R><!--c-->text</R>",      // a comment before the text leaves the text empty
             "<!-- unterminated <R/>",
             "<R a=x/>",
             "<R a/>",
             "<R",
             "<R>",
             "<?xml version=\"1.0\"><R/>",
             "<?xml version=\"1.0\"?>?>",
         })
        EXPECT_TRUE(parseError(text)) << text;
}

TEST(XmlParser, DocumentStructure)
{
    // a second top-level element is parsed and dropped
    const XmlDoc two = kiv::parseXml("<A x=\"1\"><C/></A><B/>");
    EXPECT_EQ(two.root().getName(), "A");
    EXPECT_EQ(childNames(two.root()), (std::vector<std::string>{"C"}));
    // The parent link must point to the root inside the returned document, not to a place used
    // during parsing.
    EXPECT_EQ(two.root().getChild("C")->parent(), &two.root());

    // a declaration alone gives the empty root "Root"
    const XmlDoc empty = kiv::parseXml("<?xml version=\"1.1\" encoding='latin1' standalone=\"no\" other=\"x\"?>");
    // Unknown entries in the declaration, here "other", are skipped without an error.
    EXPECT_EQ(empty.root().getName(), "Root");
    EXPECT_EQ(empty.root().childCount(), 0u);
    EXPECT_EQ(empty.getVersion(), "1.1");
    EXPECT_EQ(empty.getEncoding(), "latin1");
    EXPECT_EQ(empty.getStandalone(), "no");

    // mismatched quote characters are accepted
    EXPECT_EQ(kiv::parseXml("<?xml version=\"2.0'?><R/>").getVersion(), "2.0");
    // Opening and closing quote need not match, so a value ends at the first quote of either kind.
    EXPECT_EQ(*kiv::parseXml("<R a='1\"/>").root().getAttribute("a"), "1");

    // a repeated attribute keeps the last value at the first position
    const XmlDoc dup = kiv::parseXml("<R a=\"1\" b=\"2\" a=\"3\"/>");
    EXPECT_EQ(attributeNames(dup.root()), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(*dup.root().getAttribute("a"), "3");

    // comments wherever a token is expected
    const XmlDoc comments = kiv::parseXml("<!--1--><?xml version=\"1.0\"?><!--2--><R <!--3--> a=\"1\" <!--4-->>"
                                          "<!--5--><A>v</A><!--6--></R><!--7-->");
    // Comment 5 stands before an element, which is fine; a comment before text isn't, as
    // SyntaxErrors shows.
    EXPECT_EQ(comments.root().getChild("A")->getValue(), "v");
    EXPECT_EQ(*comments.root().getAttribute("a"), "1");

    // an attribute name with an escaped blank
    EXPECT_EQ(*kiv::parseXml("<R a&#x20;b=\"v\"/>").root().getAttribute("a b"), "v");

    // byte-order mark
    EXPECT_EQ(kiv::parseXml("\xEF\xBB\xBF<R/>").root().getName(), "R");
}

TEST(XmlParser, ErrorPosition)
{
    // Rows and columns count from zero, columns in bytes. In the first case "</" takes columns 0
    // and 1 and S column 2, so the error behind the name is at 3. In the third the mark takes 0 to
    // 2, '<', R and the blank 3 to 5, and '/' is at 6.
    const struct { std::string text; uint64_t row, col; } cases[] = {
        {"<R>\r\n</S>", 1, 3},                 // behind the name that did not fit
        {"<R>\n  <A / >", 1, 5},               // at the '/'
        {"\xEF\xBB\xBF<R / >", 0, 6},          // the mark counts three bytes
        {"<R>\n\r<A>x</B>", 1, 7},             // LF CR counts as one line end
    };
    for (const auto& c : cases)
    {
        const auto e = parseError(c.text);
        // Must be ASSERT: the lines below dereference e, which is empty if the text was accepted.
        ASSERT_TRUE(e) << c.text;
        EXPECT_EQ(e->row, c.row) << c.text;
        EXPECT_EQ(e->col, c.col) << c.text;
    }
}

TEST(XmlParser, NestingDepthIsBounded)
{
    // Builds depth elements inside one another, the root included: 2 gives "<a><a></a></a>".
    auto nested = [](size_t depth)
    {
        std::string text;
        for (size_t i = 0; i < depth; ++i)
            text += "<a>";
        for (size_t i = 0; i < depth; ++i)
            text += "</a>";
        return text;
    };
    // The limit itself is still allowed, one level more is not.
    EXPECT_FALSE(parseError(nested(kiv::xmlMaxDepth)));
    EXPECT_TRUE(parseError(nested(kiv::xmlMaxDepth + 1)));
    // A million start tags without an end tag would be refused for that alone. The point is that
    // the failure arrives as an XmlParsingError and the process survives the depth.
    std::string hostile;
    for (int i = 0; i < 1000000; ++i)
        hostile += "<a>";
    EXPECT_TRUE(parseError(hostile));
}

TEST(XmlDoc, ChildAndAttributeIndexes)
{
    XmlDoc doc("R");
    XmlElement& first = doc.root().addChild("Item");
    first.setValue("1");
    doc.root().addChild("Item").setValue("2");
    EXPECT_EQ(doc.root().childCount(), 2u);
    // Adding siblings must not move existing elements: the reference taken before the second Item
    // was added is still in use here and further down. Among equal names the first one is found.
    EXPECT_EQ(doc.root().getChild("Item"), &first);
    EXPECT_EQ(&doc.root().getOrAddChild("Item"), &first);
    // Other doesn't exist yet, so it is created with its parent link set; the count goes from 2 to
    // 3.
    EXPECT_EQ(doc.root().getOrAddChild("Other").parent(), &doc.root());
    EXPECT_EQ(doc.root().childCount(), 3u);
    EXPECT_EQ(doc.root().getChild("Missing"), nullptr);

    first.setAttribute("a", "1");
    first.setAttribute("b", std::string("2"));
    // Numbers are stored as text, and setting a name again replaces the value but keeps its
    // position, so the order stays a, b.
    first.setAttribute("a", -5);
    EXPECT_EQ(attributeNames(first), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(*first.getAttribute("a"), "-5");
    EXPECT_EQ(first.getAttribute("c"), nullptr);
}

TEST(XmlDoc, SwapAndMoveKeepParentLinks)
{
    XmlDoc a("A");
    a.root().addChild("FromA").addChild("Grandchild");
    XmlDoc b("B");
    b.root().setAttribute("k", "v");
    b.root().addChild("FromB");

    // The two root objects stay in their documents and trade name, attributes and children. The
    // children must then point to their new root, which the parent checks below verify.
    a.root().swap(b.root());
    EXPECT_EQ(a.root().getName(), "B");
    EXPECT_EQ(*a.root().getAttribute("k"), "v");
    EXPECT_EQ(a.root().getChild("FromB")->parent(), &a.root());
    EXPECT_EQ(b.root().getChild("FromA")->parent(), &b.root());
    // A root has no parent, and the swap must not give it one.
    EXPECT_EQ(a.root().parent(), nullptr);

    XmlDoc moved = std::move(b);
    // The root now lives at another address, so its direct children need a new parent link.
    EXPECT_EQ(moved.root().getChild("FromA")->parent(), &moved.root());
    EXPECT_EQ(moved.root().getChild("FromA")->getChild("Grandchild")->parent(), moved.root().getChild("FromA"));
}
