/*
 * Checks how parts of a job's settings are turned into XML and back: sync directions, versioning,
 * thread counts and the filter, plus the text form of the time shift list. The tests write a
 * settings object through its schema and compare the text, or parse a small document, read it
 * through the same schema and compare the resulting object. Reading does not stop at a missing or
 * malformed element; the XmlIn collects the paths of such elements, so most cases check both the
 * values and failedElements(). The format version handed to the reader decides which layout is
 * expected.
 */
#include "base/config/settings_elements.h"

#include "base/config/time_shift_list.h"
#include "base/config/parallel_ops_phrases.h"
#include "kiv/xml.h"

#include <gtest/gtest.h>

using namespace mrq;

namespace
{
kiv::XmlDoc parse(const std::string& text)
{
    return kiv::parseXml("<?xml version=\"1.0\"?>" + text);
}

// One space of indentation keeps the expected strings short while still showing the nesting.
std::string serialize(const kiv::XmlDoc& doc)
{
    return kiv::serializeXml(doc, "\n", " ");
}
}

TEST(TimeShiftList, parsesAndFormatsTheDialogText)
{
    // Items are split, converted to minutes, sorted and stripped of duplicates and zeros. "2:90"
    // gives 2 * 60 + 90 = 210, as minutes above 59 are accepted; "-1;1" gives 60 twice and keeps
    // one; ",,1:,;" has empty items that are skipped and "1:" without minutes, which is 60.
    const struct
    {
        const wchar_t* text;
        std::vector<unsigned int> minutes;
    } cases[] = {
        {L"1", {60}},          {L"1:30, 2", {90, 120}}, {L"-1;1", {60}},   {L"0:30", {30}},
        {L"abc", {}},          {L"2:90", {210}},        {L"2 1 2", {60, 120}}, {L"1\t2", {60}}, // a tab separates nothing
        {L",,1:,;", {60}},     {L"+2", {120}},          {L"0", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseTimeShiftList(c.text), c.minutes) << kiv::utfConvert<std::string>(std::wstring(c.text));

    // 125 is 2 hours and 5 minutes; the minutes are padded to two digits and left out when they
    // are 0, as in "1".
    EXPECT_EQ(formatTimeShiftList({60, 90, 125}), L"1, 1:30, 2:05");
    EXPECT_EQ(formatTimeShiftList({30}), L"0:30");
    EXPECT_EQ(formatTimeShiftList({}), L"");
    // The round trip holds because these values are ascending, distinct and not 0; the parser
    // would sort, merge or drop others.
    EXPECT_EQ(parseTimeShiftList(formatTimeShiftList({5, 60, 61, 1439})), (std::vector<unsigned int>{5, 60, 61, 1439}));
}

TEST(SyncDirections, byDifferenceIsWrittenWithoutChanges)
{
    kiv::XmlDoc doc("Synchronize");
    writeSettings(directionsSchema(), kiv::XmlOut(doc), getDefaultDirections(SyncVariant::mirror), {});
    EXPECT_EQ(serialize(doc), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Synchronize>\n"
                              " <Differences LeftOnly=\"right\" LeftNewer=\"right\" RightNewer=\"right\" RightOnly=\"right\"/>\n"
                              "</Synchronize>\n");

    // "Changes" next to "Differences" is never looked at
    const kiv::XmlDoc in = parse("<S><Differences LeftOnly='left' LeftNewer='none' RightNewer='right' RightOnly='left'/>"
                                 "<Changes><Left Create='x'/></Changes></S>");
    SyncDirectionConfig directions;
    const kiv::XmlIn xin(in);
    readSettings(directionsSchema(), xin, directions, {.formatVersion = 23});
    // Create='x' is no direction, so an empty list here shows that "Changes" was not read.
    EXPECT_EQ(xin.failedElements(), L"");
    // The positional order is left only, right only, left newer, right newer, which differs from
    // the attribute order in the XML above.
    EXPECT_EQ(directions, SyncDirectionConfig(DirectionByDiff{SyncDirection::left, SyncDirection::left, SyncDirection::none,
                                                              SyncDirection::right}));
}

TEST(SyncDirections, neitherLayoutReadsAsChangesAllNone)
{
    const kiv::XmlDoc in = parse("<S/>");
    // Starting from two-way directions shows that the reader overwrites the old value even when it
    // finds neither layout.
    SyncDirectionConfig directions = getDefaultDirections(SyncVariant::twoWay);
    const kiv::XmlIn xin(in);
    readSettings(directionsSchema(), xin, directions, {.formatVersion = 23});
    EXPECT_EQ(directions, SyncDirectionConfig(DirectionByChange{}));
    // The missing elements are reported as if the file used "Changes", one path per line, starting
    // at the root.
    EXPECT_EQ(xin.failedElements(), L"<S> <Changes> <Left>\n<S> <Changes> <Right>");
}

TEST(SyncDirections, oldVariantLayouts)
{
    // The directions not named here stay none: "Update" leaves items alone that exist only on the
    // right or are newer there.
    const DirectionByDiff update{.leftOnly = SyncDirection::right, .leftNewer = SyncDirection::right};
    // A mirror that detects moved files is expressed by change, with create, update and delete
    // going to the right on both sides. With DetectMovedFiles false the same variant stays a
    // mirror by difference.
    const DirectionByChange allRight{{SyncDirection::right, SyncDirection::right, SyncDirection::right},
                                     {SyncDirection::right, SyncDirection::right, SyncDirection::right}};
    const struct
    {
        const char* xml;
        SyncDirectionConfig expected;
        // Paths the reader has to report. For an empty root that is the variant and then the four
        // custom directions, so a missing variant is read like "Custom" and all directions end up
        // none.
        const wchar_t* failed;
    } cases[] = {
        {"<S><Variant> TwoWay </Variant></S>", getDefaultDirections(SyncVariant::twoWay), L""},
        {"<S><Variant>Mirror</Variant><DetectMovedFiles>true</DetectMovedFiles></S>", allRight, L""},
        {"<S><Variant>Mirror</Variant><DetectMovedFiles>false</DetectMovedFiles></S>", getDefaultDirections(SyncVariant::mirror), L""},
        {"<S><Variant>Update</Variant></S>", update, L""},
        {"<S><Variant>Custom</Variant><CustomDirections><LeftOnly>left</LeftOnly><RightOnly>right</RightOnly>"
         "<LeftNewer>none</LeftNewer><RightNewer>left</RightNewer></CustomDirections></S>",
         DirectionByDiff{SyncDirection::left, SyncDirection::right, SyncDirection::none, SyncDirection::left}, L""},
        {"<S/>", DirectionByDiff{},
         L"<S> <Variant>\n<S> <CustomDirections> <LeftOnly>\n<S> <CustomDirections> <RightOnly>\n"
         L"<S> <CustomDirections> <LeftNewer>\n<S> <CustomDirections> <RightNewer>"},
    };
    for (const auto& c : cases)
    {
        const kiv::XmlDoc in = parse(c.xml);
        SyncDirectionConfig directions;
        const kiv::XmlIn xin(in);
        // Format 20 selects the layout with "Variant"; the tests above pass 23 and get
        // "Differences" or "Changes".
        readSettings(directionsSchema(), xin, directions, {.formatVersion = 20});
        EXPECT_EQ(directions, c.expected) << c.xml;
        EXPECT_EQ(xin.failedElements(), c.failed) << c.xml;
    }
}

TEST(SyncConfig, upgradesOfOlderFormats)
{
    // Each case is read with its own format version and then upgraded. The expected directions are
    // those after both steps.
    const struct
    {
        const char* xml;
        int format;
        // The comparison setting changes what an old file means. The first two cases hold the same
        // XML and format: by content, right-newer items are copied to the right as well, by time
        // and size they are left alone.
        CompareVariant compareVariant;
        // Chooses between the rules for the job and for a folder pair when "Different" is missing.
        // The job reports it and sets both newer directions to none, although the file says left;
        // the pair reports nothing and keeps left for both. Where "Different" is present, as in
        // the case with "right", it replaces both newer directions.
        bool forPair;
        SyncDirectionConfig expected;
        // Holds failures of both steps. At format 22 a missing DetectMovedFiles is reported and
        // the mirror stays by difference; at format 23 the same XML is complete.
        const wchar_t* failed;
    } cases[] = {
        // format 19 by content: old "Update" also copies the right-newer items
        {"<S><Variant>Update</Variant><DetectMovedFiles>false</DetectMovedFiles></S>", 19, CompareVariant::content, false,
         DirectionByDiff{.leftOnly = SyncDirection::right, .leftNewer = SyncDirection::right, .rightNewer = SyncDirection::right}, L""},
        {"<S><Variant>Update</Variant><DetectMovedFiles>false</DetectMovedFiles></S>", 19, CompareVariant::timeAndSize, false,
         DirectionByDiff{.leftOnly = SyncDirection::right, .leftNewer = SyncDirection::right}, L""},
        {"<S><Variant>Custom</Variant><CustomDirections><LeftOnly>left</LeftOnly><RightOnly>none</RightOnly><LeftNewer>none</LeftNewer>"
         "<RightNewer>none</RightNewer><Different>right</Different></CustomDirections><DetectMovedFiles>false</DetectMovedFiles></S>",
         18, CompareVariant::size, false,
         DirectionByDiff{.leftOnly = SyncDirection::left, .leftNewer = SyncDirection::right, .rightNewer = SyncDirection::right}, L""},
        // "Different" is required for the job, optional for a pair
        {"<S><Variant>Custom</Variant><CustomDirections><LeftOnly>left</LeftOnly><RightOnly>none</RightOnly><LeftNewer>left</LeftNewer>"
         "<RightNewer>left</RightNewer></CustomDirections><DetectMovedFiles>false</DetectMovedFiles></S>",
         18, CompareVariant::size, false, DirectionByDiff{.leftOnly = SyncDirection::left}, L"<S> <CustomDirections> <Different>"},
        {"<S><Variant>Custom</Variant><CustomDirections><LeftOnly>left</LeftOnly><RightOnly>none</RightOnly><LeftNewer>left</LeftNewer>"
         "<RightNewer>left</RightNewer></CustomDirections><DetectMovedFiles>false</DetectMovedFiles></S>",
         18, CompareVariant::size, true,
         DirectionByDiff{.leftOnly = SyncDirection::left, .leftNewer = SyncDirection::left, .rightNewer = SyncDirection::left}, L""},
        // format 22: a mirror detecting moved files becomes directions by change
        {"<S><Differences LeftOnly='right' LeftNewer='right' RightNewer='right' RightOnly='right'/>"
         "<DetectMovedFiles>true</DetectMovedFiles></S>", 22, CompareVariant::timeAndSize, false,
         DirectionByChange{{SyncDirection::right, SyncDirection::right, SyncDirection::right},
                           {SyncDirection::right, SyncDirection::right, SyncDirection::right}}, L""},
        {"<S><Differences LeftOnly='right' LeftNewer='right' RightNewer='none' RightOnly='right'/>"
         "<DetectMovedFiles>true</DetectMovedFiles></S>", 22, CompareVariant::timeAndSize, false,
         DirectionByDiff{SyncDirection::right, SyncDirection::right, SyncDirection::right, SyncDirection::none}, L""},
        {"<S><Differences LeftOnly='right' LeftNewer='right' RightNewer='right' RightOnly='right'/></S>", 22,
         CompareVariant::timeAndSize, false, getDefaultDirections(SyncVariant::mirror), L"<S> <DetectMovedFiles>"},
        // format 23 asks for nothing more
        {"<S><Differences LeftOnly='right' LeftNewer='right' RightNewer='right' RightOnly='right'/></S>", 23,
         CompareVariant::timeAndSize, false, getDefaultDirections(SyncVariant::mirror), L""},
    };
    for (const auto& c : cases)
    {
        const kiv::XmlDoc in = parse(c.xml);
        // One XmlIn serves the reader and the upgrade, so the failures of both are gathered in one
        // list.
        const kiv::XmlIn xin(in);
        SyncSettings syncCfg;
        readSettings(directionsSchema(), xin, syncCfg.directions, {.formatVersion = c.format});
        // Has to follow readSettings, because it adjusts the directions already read and looks up
        // further elements in the same document. With moved files detected, it converts a mirror
        // to directions by change; the case with RightNewer='none' is no mirror and stays by
        // difference.
        upgradeOldSyncConfig(xin, c.compareVariant, syncCfg, c.format, c.forPair);
        EXPECT_EQ(syncCfg.directions, c.expected) << c.xml;
        EXPECT_EQ(xin.failedElements(), c.failed) << c.xml;
    }
}

TEST(SyncConfig, versioningLimitsOnlyWithTimeStamps)
{
    // Limits are set before the style, so the same values can be written first without and then
    // with time stamps.
    SyncSettings syncCfg;
    syncCfg.deletionPolicy = DeletionPolicy::versioning;
    syncCfg.versioningFolder = "/backup/old";
    syncCfg.maxAgeDays = 7;
    syncCfg.minCount = 2;
    syncCfg.maxCount = 0;
    {
        kiv::XmlDoc doc("S");
        writeSettings(syncSchema(), kiv::XmlOut(doc), syncCfg, {});
        // The style is the first attribute, and with the default style the age limit of 7 is not
        // written.
        EXPECT_EQ(doc.root().getChild("VersioningFolder")->attributes().begin()->first, "Style");
        EXPECT_EQ(doc.root().getChild("VersioningFolder")->getAttribute("MaxAge"), nullptr);
    }
    syncCfg.versioningStyle = VersioningStyle::timestampFolder;
    kiv::XmlDoc doc("S");
    writeSettings(syncSchema(), kiv::XmlOut(doc), syncCfg, {});
    // MaxCount is absent because its value is 0, while MaxAge and MinCount appear. The untouched
    // default directions are written by change.
    EXPECT_EQ(serialize(doc), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<S>\n"
                              " <Changes>\n  <Left Create=\"right\" Update=\"right\" Delete=\"right\"/>\n"
                              "  <Right Create=\"left\" Update=\"left\" Delete=\"left\"/>\n </Changes>\n"
                              " <DeletionPolicy>Versioning</DeletionPolicy>\n"
                              " <VersioningFolder Style=\"TimeStamp-Folder\" MaxAge=\"7\" MinCount=\"2\">/backup/old</VersioningFolder>\n"
                              "</S>\n");

    SyncSettings readBack;
    DeviceParallelOps ops;
    const kiv::XmlIn xin(doc);
    readSettings(syncSchema(), xin, readBack, {.formatVersion = 23, .parallelOps = &ops});
    // The MaxCount left out by the writer is not reported as missing; it reads back as 0 below.
    EXPECT_EQ(xin.failedElements(), L"");
    EXPECT_EQ(readBack.maxAgeDays, 7);
    EXPECT_EQ(readBack.minCount, 2);
    EXPECT_EQ(readBack.maxCount, 0);

    // with "Replace" the limits in a file are not read
    const kiv::XmlDoc replace = parse("<S><Differences LeftOnly='right' LeftNewer='right' RightNewer='right' RightOnly='right'/>"
                                      "<DeletionPolicy>Versioning</DeletionPolicy>"
                                      "<VersioningFolder Style='Replace' MaxAge='3' MaxCount='4'>/v</VersioningFolder></S>");
    SyncSettings replaced;
    readSettings(syncSchema(), kiv::XmlIn(replace), replaced, {.formatVersion = 23, .parallelOps = &ops});
    // The file says 3 and 4, yet both limits keep 0, and the style alone decides that.
    EXPECT_EQ(replaced.maxAgeDays, 0);
    EXPECT_EQ(replaced.maxCount, 0);
}

TEST(SyncConfig, threadsKeepTheLargerCount)
{
    DeviceParallelOps ops;
    setDeviceParallelOpsForPhrase(ops, "/data", 4);
    SyncSettings syncCfg;
    // This folder lies on the same device as "/data", so the count of 4 stored for that phrase is
    // written as its "Threads" attribute.
    syncCfg.versioningFolder = "/data/versions";
    kiv::XmlDoc doc("S");
    writeSettings(syncSchema(), kiv::XmlOut(doc), syncCfg, {.parallelOps = &ops});
    EXPECT_EQ(*doc.root().getChild("VersioningFolder")->getAttribute("Threads"), "4");

    // The larger of the file's count and the held one wins: 4 against 6 leaves 6, 4 against 1
    // gives 4. A file without the attribute leaves the held count as it is, so 3 stays 3.
    const struct
    {
        const char* threads;
        size_t held;
        size_t expected;
    } cases[] = {{"Threads='4'", 6, 6}, {"Threads='4'", 1, 4}, {"Threads='1'", 3, 3}, {"", 3, 3}, {"", 1, 1}};
    for (const auto& c : cases)
    {
        const kiv::XmlDoc in = parse(std::string("<S><VersioningFolder Style='Replace' ") + c.threads + ">/data/v</VersioningFolder></S>");
        // Reading changes this table, so each case needs a new one; a count left from an earlier
        // case could otherwise win.
        DeviceParallelOps held;
        setDeviceParallelOpsForPhrase(held, "/data", c.held);
        SyncSettings s;
        readSettings(syncSchema(), kiv::XmlIn(in), s, {.formatVersion = 23, .parallelOps = &held});
        EXPECT_EQ(getDeviceParallelOpsForPhrase(held, "/data"), c.expected) << c.threads << " " << c.held;
    }
}

TEST(FilterConfig, linesAreTrimmedAsAWholeAndStoredWithSlashes)
{
    FilterConfig filter;
    // Trimming applies to the end of the whole text, not to each line: "a \n\nb \n" becomes "a
    // \n\nb" and is split into "a ", "" and "b". The space after "a" and the empty line survive.
    filter.include = "a \n\nb \n";
    filter.exclude = "\\temp\\\n*\\thumbs.db";
    filter.sizeMin = 5;
    filter.sizeMinUnit = SizeUnit::kilobyte;
    kiv::XmlDoc doc("F");
    writeSettings(filterSchema(), kiv::XmlOut(doc), filter, {});
    EXPECT_EQ(serialize(doc), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<F>\n"
                              " <Include>\n  <Item>a </Item>\n  <Item/>\n  <Item>b</Item>\n </Include>\n"
                              " <Exclude>\n  <Item>/temp/</Item>\n  <Item>*/thumbs.db</Item>\n </Exclude>\n"
                              " <SizeMin Unit=\"KB\">5</SizeMin>\n <SizeMax Unit=\"None\">0</SizeMax>\n"
                              " <TimeSpan Type=\"None\">0</TimeSpan>\n</F>\n");
    FilterConfig readBack;
    const kiv::XmlIn xin(doc);
    readSettings(filterSchema(), xin, readBack, {});
    EXPECT_EQ(xin.failedElements(), L"");
    EXPECT_EQ(readBack.include, PathString("a \n\nb"));
    // Backslashes were stored as slashes and are not turned back, so the text read differs from
    // the one set above.
    EXPECT_EQ(readBack.exclude, PathString("/temp/\n*/thumbs.db"));
    EXPECT_EQ(readBack.sizeMinUnit, SizeUnit::kilobyte);

    // Mixes valid and invalid parts to show that one bad attribute does not stop the rest from
    // being read.
    const kiv::XmlDoc bad = parse("<F><Include/><Exclude><Item>x</Item></Exclude><SizeMin Unit='kb'>1</SizeMin>"
                                  "<SizeMax Unit='MB'>2</SizeMax><TimeSpan Type='x-days'>3</TimeSpan></F>");
    FilterConfig partly;
    const kiv::XmlIn badIn(bad);
    readSettings(filterSchema(), badIn, partly, {});
    // An include element without items is valid and replaces the default "*" with an empty text.
    EXPECT_EQ(partly.include, PathString(""));
    EXPECT_EQ(partly.sizeMin, 1u);
    // Unit names are case-sensitive: 'kb' is not 'KB', so the unit stays none and is reported,
    // while the number 1 is still taken.
    EXPECT_EQ(partly.sizeMinUnit, SizeUnit::none);
    // The type 'x-days' is the file's spelling of lastDays and is therefore not among the
    // failures.
    EXPECT_EQ(partly.timeSpanUnit, TimeSpanUnit::lastDays);
    EXPECT_EQ(badIn.failedElements(), L"<F> <SizeMin> @Unit");
}

TEST(FilterConfig, clipboardText)
{
    FilterConfig filter;
    filter.exclude = "*.tmp";
    filter.timeSpan = 2;
    filter.timeSpanUnit = TimeSpanUnit::lastDays;
    const std::string text = filterConfigToXmlText(filter);
    // Clipboard text uses CRLF and four spaces. The include item "*" comes from the default, as
    // the filter above sets none.
    EXPECT_TRUE(text.starts_with("<?xml version=\"1.0\"?>\r\n<Filter>\r\n    <Include>\r\n        <Item>*</Item>")) << text;
    EXPECT_EQ(filterConfigFromXmlText(text), filter);

    // The name of the root element is not checked. The lengths 8 and 9 are those of "<Filter>" and
    // "</Filter>".
    std::string otherRoot = text;
    otherRoot.replace(otherRoot.find("<Filter>"), 8, "<Other>");
    otherRoot.replace(otherRoot.find("</Filter>"), 9, "</Other>");
    EXPECT_EQ(filterConfigFromXmlText(otherRoot), filter);

    std::string noTimeSpan = text;
    // Cuts from the indentation of the time span up to the closing tag, which works because it is
    // the last element.
    noTimeSpan.erase(noTimeSpan.find("    <TimeSpan"), noTimeSpan.find("</Filter>") - noTimeSpan.find("    <TimeSpan"));
    // A missing element rejects the whole text instead of returning a partly filled filter; text
    // that is no XML gives the same result.
    EXPECT_EQ(filterConfigFromXmlText(noTimeSpan), std::nullopt);
    EXPECT_EQ(filterConfigFromXmlText("*.tmp"), std::nullopt);
}
