/*
 * Checks that a settings table alone is enough to write, read and validate a setting. The first
 * test extends the batch job with an element, an attribute and a list of records known only to the
 * table here, then runs them through writing, reading and the check for incomplete files. The
 * second reads stored sample files and writes them again, which has to reproduce them exactly.
 */
#include "base/config/settings_schema.h"

#include "base/config/global_config_file.h"
#include "base/config/job_config.h"
#include "base/config/tests/config_testutil.h"
#include "kiv/xml.h"

#include <gtest/gtest.h>

using namespace mrq;

namespace
{
// A job with settings the job files do not know yet: one element with text and attribute, and a list
// of records, declared only in the table below.
struct Column
{
    std::string name;
    int width = 0;
};

// Wraps the real job instead of deriving from it; the table embeds the job's fields, so both sets
// of elements share one root.
struct ExtendedJob
{
    MwrBatchConfig job;
    std::wstring owner;
    // The default has to differ from the 7 used in the test, so that a skipped read can be told
    // from a successful one.
    int priority = 5;
    std::vector<Column> columns;
};

// A column without "Name" is incomplete, one without "Width" is not.
const SettingsSchema<Column> columnSchema{
    attribute("Name", &Column::name),
    attribute("Width", &Column::width).optional(),
};

// Elements are written in the order of this table. since(24) makes the reader ignore the new
// elements in files of an older format, so they are neither required nor read there.
const SettingsSchema<ExtendedJob> extendedJobSchema{
    embed(&ExtendedJob::job, batchConfigSchema()),
    child("Owner", value(&ExtendedJob::owner), attribute("Priority", &ExtendedJob::priority)).since(24),
    child("Columns", records("Column", &ExtendedJob::columns, columnSchema)).since(24),
};

// No indentation, so the expected elements can be inserted into the text without matching leading
// spaces.
std::string textOf(const kiv::XmlDoc& doc)
{
    return kiv::serializeXml(doc, "\n", "");
}

std::string writtenText(const ExtendedJob& extended)
{
    kiv::XmlDoc doc = makeConfigDoc(XML_TYPE_BATCH, 24);
    writeSettings(extendedJobSchema, kiv::XmlOut(doc), extended, {.parallelOps = &extended.job.guiCfg.mainCfg.deviceParallelOps});
    return textOf(doc);
}

struct ReadBack
{
    ExtendedJob job;
    std::wstring failed;
};

// The format is given by the caller and not taken from the text, so one text can be read as format
// 24 and as 23.
ReadBack readText(const std::string& text, int format)
{
    const kiv::XmlDoc doc = kiv::parseXml(text);
    ReadBack result;
    const kiv::XmlIn in(doc);
    readSettings(extendedJobSchema, in, result.job,
                 {.formatVersion = format, .parallelOps = &result.job.job.guiCfg.mainCfg.deviceParallelOps});
    result.failed = in.failedElements();
    return result;
}
}

TEST(SettingsSchema, fieldsAddedToADescriptionRoundTripWithoutAReaderOrWriterOfTheirOwn)
{
    ExtendedJob extended;
    extended.job.guiCfg.mainCfg.notes = L"nightly";
    extended.job.guiCfg.mainCfg.firstPair.folderPhraseLeft = "/home/me";
    extended.job.batchCfg.autoCloseSummary = true;
    extended.owner = L"me & you";
    extended.priority = 7;
    extended.columns = {{"Name", 120}, {"Size", -3}};

    // the job's own elements come out as the job file writes them, the new ones after them
    kiv::XmlDoc jobDoc = makeConfigDoc(XML_TYPE_BATCH, 24);
    writeSettings(batchConfigSchema(), kiv::XmlOut(jobDoc), extended.job, {.parallelOps = &extended.job.guiCfg.mainCfg.deviceParallelOps});
    std::string expected = textOf(jobDoc);
    // The new elements belong directly before the closing root tag, which rfind locates as the
    // last match.
    expected.insert(expected.rfind("</Mirrorwright>"), "<Owner Priority=\"7\">me &amp; you</Owner>\n<Columns>\n"
                                                       "<Column Name=\"Name\" Width=\"120\"/>\n<Column Name=\"Size\" Width=\"-3\"/>\n"
                                                       "</Columns>\n");
    const std::string text = writtenText(extended);
    EXPECT_EQ(text, expected);

    const ReadBack readBack = readText(text, 24);
    EXPECT_EQ(readBack.failed, L"");
    EXPECT_EQ(readBack.job.owner, L"me & you");
    EXPECT_EQ(readBack.job.priority, 7);
    ASSERT_EQ(readBack.job.columns.size(), 2u);
    EXPECT_EQ(readBack.job.columns[1].name, "Size");
    EXPECT_EQ(readBack.job.columns[1].width, -3);
    EXPECT_EQ(readBack.job.job.guiCfg.mainCfg.notes, L"nightly");
    EXPECT_TRUE(readBack.job.job.batchCfg.autoCloseSummary);
    // Writing the result again also covers settings that have no check of their own above.
    EXPECT_EQ(writtenText(readBack.job), text);

    // the incomplete-file check comes from the same table: a file of the new format must hold the new
    // elements, an older one is complete without them
    std::string withoutOwner = text;
    // The 9 added is the length of "</Owner>" and its line break, so the whole line goes.
    withoutOwner.erase(withoutOwner.find("<Owner"), withoutOwner.find("</Owner>\n") + 9 - withoutOwner.find("<Owner"));
    withoutOwner.replace(withoutOwner.find(" Width=\"120\""), 12, "");
    // "Width" was removed too, but it is optional, so "Owner" is the only failure.
    EXPECT_EQ(readText(withoutOwner, 24).failed, L"<Mirrorwright> <Owner>");
    const ReadBack older = readText(withoutOwner, 23);
    EXPECT_EQ(older.failed, L"");
    EXPECT_EQ(older.job.owner, L"");
    EXPECT_EQ(older.job.priority, 5);
    // The text still holds "Columns"; read as format 23 it is skipped, although present.
    EXPECT_TRUE(older.job.columns.empty());

    std::string badPriority = text;
    // Removes the attribute altogether; unlike "Width" it is required, and its path is reported
    // with an @.
    badPriority.replace(badPriority.find("Priority=\"7\""), 12, "");
    EXPECT_EQ(readText(badPriority, 24).failed, L"<Mirrorwright> <Owner> @Priority");
}

// A setting written but not read would come out as its default here.
TEST(SettingsSchema, everySettingOfTheGoldenFilesIsReadBack)
{
    const kiv::XmlDoc golden = kiv::parseXml(mrq::test::fixture("golden.mwr_batch"));
    MwrBatchConfig job;
    readSettings(batchConfigSchema(), kiv::XmlIn(golden), job, {.formatVersion = XML_FORMAT_BATCH, .parallelOps = &job.guiCfg.mainCfg.deviceParallelOps});
    kiv::XmlDoc doc = makeConfigDoc(XML_TYPE_BATCH, XML_FORMAT_BATCH);
    writeSettings(batchConfigSchema(), kiv::XmlOut(doc), job, {.parallelOps = &job.guiCfg.mainCfg.deviceParallelOps});
    // Compared as text, so element order, line breaks and the four-space indentation count as
    // well.
    EXPECT_EQ(kiv::serializeXml(doc, "\r\n", "    "), mrq::test::fixture("golden.mwr_batch"));

    // Fixed paths keep the result independent of the machine; reading and writing get the same
    // environment.
    const SettingsEnvironment env{{"/opt/mw", "/opt/mw/Resources", false, "/"}, "/home/me/.config/Mirrorwright", "/usr/bin/meld"};
    const kiv::XmlDoc goldenGlobal = kiv::parseXml(mrq::test::fixture("golden_global.xml"));
    GlobalConfig cfg(env);
    readSettings(globalConfigSchema(), kiv::XmlIn(goldenGlobal), cfg, {.formatVersion = XML_FORMAT_GLOBAL, .environment = &env});
    kiv::XmlDoc globalDoc = makeConfigDoc(XML_TYPE_GLOBAL, XML_FORMAT_GLOBAL);
    writeSettings(globalConfigSchema(), kiv::XmlOut(globalDoc), cfg, {.environment = &env});
    EXPECT_EQ(kiv::serializeXml(globalDoc, "\r\n", "    "), mrq::test::fixture("golden_global.xml"));
}
