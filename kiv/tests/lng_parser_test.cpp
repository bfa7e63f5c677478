/*
 * Checks the parser for language files, which hold a header of "name: value" lines and then pairs
 * of source and target, either single texts or plural forms. parse returns the header and both
 * maps together, and parseError runs the same parse but returns the error it throws. Where the
 * entries are under test, the shared valid header goes before them, so that an error comes from
 * the entries. Rows and columns count from zero.
 */
#include "kiv/lng_parser.h"

#include <gtest/gtest.h>

using namespace kiv::lng;

namespace
{
// The header takes seven lines, rows 0 to 6, so text appended to it starts at row 7; the error
// positions below build on that. The plural count of 2 fits the definition, which yields 0 or 1.
const std::string header = "<header>\n"
                           "language: Deutsch\n"
                           "locale: de_DE\n"
                           "image: flag_germany\n"
                           "plural_count: 2\n"
                           "plural_definition: n==1 ? 0 : 1\n"
                           "translator: Jo Tester\n";

struct Parsed
{
    LanguageHeader header;
    SingleTextMap singles;
    PluralTextMap plurals;
};

Parsed parse(const std::string& content)
{
    Parsed p;
    parseLanguageFile(content, p.header, p.singles, p.plurals);
    return p;
}

// Content that parses is itself a failure here: it is recorded, and a default error is returned so
// that the caller's comparisons still run.
ParsingError parseError(const std::string& content)
{
    try
    {
        parse(content);
    }
    catch (const ParsingError& e)
    {
        return e;
    }
    ADD_FAILURE() << "no error";
    return {};
}

TEST(LngParser, headerAndEntries)
{
    // Line ends inside a text come out as LF, whether they were CR LF or CR, and blanks around a
    // text are trimmed. <empty> marks an entry without a translation, stored as an empty text or
    // an empty list of forms. </b> is no tag of this format and stays part of the text.
    const Parsed p = parse(header +
                           "<source>Hello<target>Hallo\n"
                           "<source>  Two\r\nlines\rhere  <target>Zwei\r\nZeilen\rhier\n"
                           "<source>Untranslated<target><empty>\n"
                           "<source>a </b> tag<target>ein </b> Tag\n"
                           "<source><pluralform>1 file<pluralform>%x files<target><pluralform>1 Datei<pluralform>%x Dateien\n"
                           "<source><pluralform>1 row<pluralform>%x rows<target><empty>\n");
    EXPECT_EQ(p.header.languageName, "Deutsch");
    EXPECT_EQ(p.header.localeName, "de_DE");
    EXPECT_EQ(p.header.flagImage, "flag_germany");
    EXPECT_EQ(p.header.pluralCount, 2);
    EXPECT_EQ(p.header.pluralDefinition, "n==1 ? 0 : 1");
    EXPECT_EQ(p.header.translatorName, "Jo Tester");

    const SingleTextMap expectedSingles{{"Hello", "Hallo"}, {"Two\nlines\nhere", "Zwei\nZeilen\nhier"},
                                        {"Untranslated", ""}, {"a </b> tag", "ein </b> Tag"}};
    EXPECT_EQ(p.singles, expectedSingles);
    const PluralTextMap expectedPlurals{{{"1 file", "%x files"}, {"1 Datei", "%x Dateien"}}, {{"1 row", "%x rows"}, {}}};
    EXPECT_EQ(p.plurals, expectedPlurals);
}

TEST(LngParser, byteOrderMarkIsSkippedButCountedInColumns)
{
    EXPECT_EQ(parse("\xEF\xBB\xBF" + header + "<source>a<target>b").singles, parse(header + "<source>a<target>b").singles);

    const ParsingError plain = parseError("<header>x: y");
    // Columns count bytes and the mark has three, so the same error lies three columns further
    // right.
    const ParsingError withBom = parseError("\xEF\xBB\xBF<header>x: y");
    EXPECT_EQ(plain.row, 0u);
    EXPECT_EQ(withBom.col, plain.col + 3);
}

TEST(LngParser, rowsAndColumnsOfErrorsForEachLineEnding)
{
    // The failing check is raised after the look-ahead token: the end of the content here.
    struct Case
    {
        const char* lineEnd;
        uint64_t row;
    };
    // The header fills rows 0 to 6 and the two entries rows 7 and 8, so the content ends on row 9
    // after two blanks, at column 2. CR LF must count as one line end, or its row would be 16 with
    // seven more for the header alone.
    const Case cases[] = {{"\n", 9}, {"\r\n", 9}, {"\r", 9}};
    for (const Case& c : cases)
    {
        std::string content = header + "<source>ok<target>gut\n<source>Done.<target>Fertig\n  ";
        std::string converted;
        for (char ch : content)
            if (ch == '\n')
                converted += c.lineEnd;
            else
                converted += ch;
        const ParsingError e = parseError(converted);
        EXPECT_EQ(e.message, L"Source text ends with a punctuation mark character \".\", but translation does not");
        EXPECT_EQ(e.row, c.row) << c.lineEnd;
        EXPECT_EQ(e.col, 2u);
    }
    // Mixed: two LF and one CR => the larger count; the position is past the token read ahead.
    const ParsingError mixed = parseError("<header>\n\n\r<target>");
    // Two LF against one CR give row 2. <target> starts right after the CR and is 8 bytes long, so
    // the position past it is column 8.
    EXPECT_EQ(mixed.row, 2u);
    EXPECT_EQ(mixed.col, 8u);
}

TEST(LngParser, formatErrors)
{
    struct Case
    {
        std::string content;
        std::wstring message;
    };
    // A missing translation has to be written as <empty>; a target with nothing after it is
    // refused. A plural source needs more than one form and a plural target. If several header
    // items are missing, one is named: without locale and the plural items it is "locale:". A
    // plural count of 3 is refused because n==1?0:1 yields only 0 and 1, so the third form would
    // never be used.
    const Case cases[] = {
        {"", L"Unexpected token"},
        {"<source>a", L"Unexpected token"},
        {"<header><source>", L"Unexpected token"},
        {header + "<target>b<source>a", L"Unexpected token"},
        {header + "<source>a<target><source>b<target>c", L"Unexpected token"},
        {header + "<source>a<target>", L"Unexpected token"},
        {header + "<source><pluralform>1 x<target>", L"Unexpected token"},
        {header + "<source><pluralform>1 x<pluralform>%x y<target>z", L"Unexpected token"},
        {header + "<source><pluralform>1 x<pluralform>%x y<target><pluralform>", L"Unexpected token"},
        {"<header>language: a\nlocale: b\nimage: c\nplural_count: 1\ntranslator: e", L"Cannot find header item \"plural_definition:\""},
        {"<header>language: a\nimage: c", L"Cannot find header item \"locale:\""},
        {"<header>locale\n: x\nlanguage: a", L"Cannot find header item \"locale:\""}, // no ":" / empty name
        {"<header>language: a\nlocale: b\nimage: c\nplural_count: 3\nplural_definition: n==1?0:1\ntranslator: e", L"Invalid plural form definition"},
        {"<header>language: a\nlocale: b\nimage: c\nplural_count: x\nplural_definition: 0\ntranslator: e", L"Invalid plural form definition"},
        {header + "<source>a: <target>b", L"Source text ends with a colon character \":\", but translation does not"},
    };
    for (const Case& c : cases)
    {
        // The trace also labels the failure that parseError records itself when a content parses
        // after all.
        SCOPED_TRACE(c.content);
        EXPECT_EQ(parseError(c.content).message, c.message);
    }
}

TEST(LngParser, duplicateSourceFirstWinsButBothAreTested)
{
    EXPECT_EQ(parse(header + "<source>Open<target>Öffnen<source>Open<target>Auf").singles.at("Open"), "Öffnen");
    // The second entry is tested before it is dropped as a duplicate, so its missing %x is an
    // error although its translation would not be used.
    EXPECT_EQ(parseError(header + "<source>Open %x<target>Öffne %x<source>Open %x<target>Öffne").message,
              L"Placeholder %x missing in translation");
}

TEST(LngParser, headerAloneIgnoresEntries)
{
    LanguageHeader h;
    // The entry after the header has an empty target, which parseLanguageFile refuses; reading
    // only the header does not reach that check.
    parseLanguageHeader(header + "<source>a<target><source>broken", h);
    EXPECT_EQ(h.localeName, "de_DE");
    EXPECT_EQ(h.pluralCount, 2);

    LanguageHeader first;
    // The first of two language items wins, and an image item without a value counts as present.
    // The plural count takes the leading number and ignores the rest, so "-7z" gives -7. It is not
    // compared with the definition here, so a caller cannot rely on its range.
    parseLanguageHeader("<header>language: one\nlanguage: two\nlocale:x\nimage:\nplural_count: -7z\nplural_definition:0\ntranslator:t", first);
    EXPECT_EQ(first.languageName, "one");
    EXPECT_EQ(first.flagImage, "");
    EXPECT_EQ(first.pluralCount, -7);
}
}
