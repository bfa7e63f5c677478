/*
 * Checks how job files are read, upgraded and written, using real files in temp folders. Input is
 * either a stored fixture or the text of currentJobText with a part spoiled. It goes through
 * readGui or readBatchConfigFile, and the tests then compare the configuration, the wording of the
 * warning and often the file itself. Looking at the file matters because reading a job of an older
 * format can rewrite it on disk. A few cases call readSettings directly, to start from a prepared
 * configuration or to see the list of failed elements.
 */
#include "base/config/job_config.h"

#include "afs/device_factory.h"
#include "base/config/tests/config_testutil.h"
#include "base/config/parallel_ops_phrases.h"
#include "kiv/file_error.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/xml.h"
#include "kiv/xml_file.h"

#include <gtest/gtest.h>

#include <array>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace mrq;
using kiv::test::native;

namespace
{
// Two groups of three directions, all to the right. Comparing with it also tells directions kept
// by change from those kept by difference, which are a different type inside SyncDirectionConfig.
const DirectionByChange allRight{{SyncDirection::right, SyncDirection::right, SyncDirection::right},
                                 {SyncDirection::right, SyncDirection::right, SyncDirection::right}};

// Reads the format from disk again, so it shows what a rewrite really stored. A root without the
// attribute gives "(none)", which fails the comparison instead of dereferencing a null pointer.
std::string formatOf(const std::string& path)
{
    const kiv::XmlDoc doc = kiv::loadXml(native(path));
    const std::string* format = doc.root().getAttribute("XmlFormat");
    return format ? *format : "(none)";
}

// timespec is a C struct without operator==. The nanoseconds are compared too, so a write within
// the same second is noticed.
bool sameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Goes the same way for all GUI job files here: load, check the type word of the root, then read.
// The path is passed along with the loaded document because the read may rewrite the file and
// names it in its warning.
ConfigReadResult<MwrGuiConfig> readGui(const std::string& path)
{
    const kiv::XmlDoc doc = kiv::loadXml(native(path));
    checkXmlType(doc, XML_TYPE_GUI, native(path));
    return readGuiConfigFile(doc, native(path));
}

// A complete job file as text, with one replacement applied to it: the cases below spoil one part each.
std::string currentJobText(const std::string& search = "", const std::string& replacement = "")
{
    MwrGuiConfig cfg;
    // One additional pair gives the text two Pair elements, which the incomplete-file test needs
    // to see the paths count up from <Pair>[1] to <Pair>[2].
    cfg.mainCfg.additionalPairs.resize(1);
    kiv::XmlDoc doc = makeConfigDoc(XML_TYPE_GUI, XML_FORMAT_GUI);
    writeSettings(guiConfigSchema(), kiv::XmlOut(doc), cfg, {.parallelOps = &cfg.mainCfg.deviceParallelOps});
    // The indentation is empty and lines end in "\n", so a search text can span several elements,
    // such as "<Left/>\n<Right/>", without spaces in between.
    std::string text = kiv::serializeXml(doc, "\n", "");
    if (!search.empty())
    {
        // Only the first match is replaced. With two pairs in the text, "<Left/>" therefore means
        // the left folder of the first pair.
        const size_t pos = text.find(search);
        // A search text that no longer occurs must fail the test; otherwise the case would quietly
        // run on an unspoiled file. The check after it is still needed, as replace throws when the
        // position is npos.
        EXPECT_NE(pos, std::string::npos) << search;
        if (pos != std::string::npos)
            text.replace(pos, search.size(), replacement);
    }
    return text;
}
}

// Each fixture is read twice. The first read must give the expected settings and bring a file
// below format 23 up to 23; the second must give the same settings from the result and leave it
// alone. A file of the newer format 24 is read but not touched.
TEST(JobFiles, olderFormatsGiveTheirRecordsAndAreRewrittenOnce)
{
    const kiv::test::TempFolder tmp;
    const struct
    {
        const char* fixture;
        // Runs on the result of both reads, so a setting lost or changed by the rewrite fails the
        // second time.
        std::function<void(const MwrGuiConfig&)> check;
    } cases[] = {
        {"gui_v0.mwr_gui",
         [](const MwrGuiConfig& cfg)
         {
             EXPECT_EQ(cfg.mainCfg.compareSettings.compareVariant, CompareVariant::content);
             EXPECT_EQ(cfg.mainCfg.compareSettings.symlinkHandling, SymlinkHandling::direct);
             EXPECT_EQ(cfg.mainCfg.compareSettings.ignoreTimeShiftMinutes, std::vector<unsigned int>{60});
             // old "Update" by content: the right-newer items are copied too
             EXPECT_EQ(cfg.mainCfg.syncSettings.directions,
                       SyncDirectionConfig(DirectionByDiff{.leftOnly = SyncDirection::right, .leftNewer = SyncDirection::right,
                                                           .rightNewer = SyncDirection::right}));
             EXPECT_EQ(cfg.mainCfg.syncSettings.deletionPolicy, DeletionPolicy::permanent);
             EXPECT_EQ(cfg.mainCfg.firstPair.folderPhraseLeft, PathString("/data/a"));
             EXPECT_TRUE(cfg.mainCfg.ignoreErrors);
             EXPECT_EQ(cfg.mainCfg.retryCount, 2u);
             EXPECT_EQ(cfg.mainCfg.retryDelay, 10u);
             EXPECT_EQ(cfg.mainCfg.postSyncCommand, L"echo done");
             EXPECT_EQ(cfg.mainCfg.postSyncCondition, PostSyncCondition::errors);
             EXPECT_EQ(cfg.mainCfg.emailAddress, "me@example.com");
             EXPECT_EQ(cfg.mainCfg.emailCondition, EmailNotifyCondition::errorOnly);
             EXPECT_EQ(cfg.gridViewType, GridViewType::difference); // from "Gui"
         }},
        {"gui_v17.mwr_gui",
         [](const MwrGuiConfig& cfg)
         {
             // Empty here, while the format 18 case below expects its text: the note is taken over
             // from that format on.
             EXPECT_EQ(cfg.mainCfg.notes, L"");
             EXPECT_EQ(cfg.mainCfg.syncSettings.directions, getDefaultDirections(SyncVariant::twoWay));
             const LocalPairConfig& pair = cfg.mainCfg.firstPair;
             // ASSERT guards the dereference in the next lines. It leaves only this lambda, so the
             // loop goes on with the second read and the other fixtures.
             ASSERT_TRUE(pair.localCompareSettings);
             EXPECT_EQ(pair.localCompareSettings->compareVariant, CompareVariant::size);
             EXPECT_EQ(pair.localCompareSettings->ignoreTimeShiftMinutes, std::vector<unsigned int>{120});
             ASSERT_TRUE(pair.localSyncSettings);
             // the pair's own size comparison: old "Custom" takes "Different" for both newer categories
             EXPECT_EQ(pair.localSyncSettings->directions,
                       SyncDirectionConfig(DirectionByDiff{SyncDirection::right, SyncDirection::left, SyncDirection::none,
                                                           SyncDirection::none}));
             // Must stop the lambda on a mismatch, because the lines below index the vector
             // without a further check.
             ASSERT_EQ(cfg.mainCfg.additionalPairs.size(), 2u);
             EXPECT_EQ(cfg.mainCfg.additionalPairs[0].folderPhraseLeft, PathString("/data/b"));
             EXPECT_EQ(cfg.mainCfg.additionalPairs[1].folderPhraseLeft, PathString("/data/c"));
             // A pair without settings of its own keeps an empty optional; it is not filled with a
             // copy of the job's settings.
             EXPECT_FALSE(cfg.mainCfg.additionalPairs[1].localSyncSettings);
         }},
        {"gui_v18.mwr_gui",
         [](const MwrGuiConfig& cfg)
         {
             EXPECT_EQ(cfg.mainCfg.notes, L"read from format 18 on");
             EXPECT_EQ(cfg.gridViewType, GridViewType::difference); // "Gui" wins up to format 18
             EXPECT_EQ(cfg.mainCfg.syncSettings.directions, getDefaultDirections(SyncVariant::mirror));
         }},
        {"gui_v19.mwr_gui",
         [](const MwrGuiConfig& cfg)
         {
             EXPECT_EQ(cfg.gridViewType, GridViewType::action); // from the root from format 19 on
             // Directions by change, unlike the format 18 case above, which expects exactly the
             // default directions of the mirror variant.
             EXPECT_EQ(cfg.mainCfg.syncSettings.directions, SyncDirectionConfig(allRight));
         }},
        {"gui_v20.mwr_gui",
         [](const MwrGuiConfig& cfg)
         {
             // format 20 by content: the old "Update" is no longer widened
             EXPECT_EQ(cfg.mainCfg.syncSettings.directions,
                       SyncDirectionConfig(DirectionByDiff{.leftOnly = SyncDirection::right, .leftNewer = SyncDirection::right}));
             EXPECT_EQ(cfg.mainCfg.syncSettings.versioningFolder, PathString("/versions"));
             EXPECT_EQ(cfg.mainCfg.syncSettings.versioningStyle, VersioningStyle::timestampFile);
             EXPECT_EQ(cfg.mainCfg.syncSettings.maxAgeDays, 30);
             EXPECT_EQ(cfg.mainCfg.syncSettings.minCount, 0);
             EXPECT_EQ(cfg.mainCfg.syncSettings.maxCount, 5);
         }},
        {"gui_v22.mwr_gui",
         [](const MwrGuiConfig& cfg)
         {
             EXPECT_EQ(cfg.mainCfg.notes, L"line 1\nline 2");
             EXPECT_EQ(cfg.mainCfg.syncSettings.directions, SyncDirectionConfig(allRight)); // mirror detecting moves
             ASSERT_EQ(cfg.mainCfg.additionalPairs.size(), 1u);
             ASSERT_TRUE(cfg.mainCfg.additionalPairs[0].localSyncSettings);
             EXPECT_EQ(cfg.mainCfg.additionalPairs[0].localSyncSettings->directions, getDefaultDirections(SyncVariant::mirror));
             EXPECT_EQ(cfg.mainCfg.globalFilter.exclude, PathString("/temp/\n*/thumbs.db"));
             EXPECT_EQ(getDeviceParallelOpsForPhrase(cfg.mainCfg.deviceParallelOps, "/data/a"), 3u); // the larger count
             EXPECT_EQ(cfg.mainCfg.firstPair.folderPhraseRight, PathString("sftp://backup.example.com/a"));
             EXPECT_EQ(cfg.mainCfg.postSyncCommand, L"notify-send \"done\"");
             EXPECT_EQ(cfg.gridViewType, GridViewType::difference);
         }},
        {"gui_v24.mwr_gui",
         [](const MwrGuiConfig& cfg)
         {
             EXPECT_EQ(cfg.mainCfg.compareSettings.compareVariant, CompareVariant::size);
             EXPECT_EQ(cfg.mainCfg.syncSettings.directions,
                       SyncDirectionConfig(DirectionByChange{{SyncDirection::right, SyncDirection::right, SyncDirection::none},
                                                             {SyncDirection::left, SyncDirection::left, SyncDirection::none}}));
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fixture);
        // A copy is needed because reading rewrites older files; the stored fixture must stay as
        // it is for the next run.
        const std::string path = mrq::test::copyFixture(c.fixture, tmp.path());
        // The conversion to std::string makes this a comparison of text. Two const char* would be
        // compared by address.
        const bool newer = std::string(c.fixture) == "gui_v24.mwr_gui";

        const ConfigReadResult<MwrGuiConfig> first = readGui(path);
        // Elements that a format did not have yet must not be reported as missing when a file of
        // that format is read.
        EXPECT_EQ(first.warning, L"");
        c.check(first.config);
        // Loads the file again after the read: an older job now carries 23, and the newer one
        // still carries its own 24.
        EXPECT_EQ(formatOf(path), newer ? "24" : "23");
        if (std::string(c.fixture) == "gui_v0.mwr_gui") // no additional pairs: exactly one "Pair"
        {
            const std::string rewritten = kiv::test::readFile(path);
            // The searches from the front and from the back meet at the same position; a second
            // "<Pair>" would pull them apart.
            EXPECT_EQ(rewritten.find("<Pair>"), rewritten.rfind("<Pair>"));
        }
        if (newer)
        {
            // Byte for byte, so even a rewrite with equal settings but other white space would be
            // caught.
            EXPECT_EQ(kiv::test::readFile(path), mrq::test::fixture(c.fixture));
        }

        // the rewritten file holds the same settings, and reading it again writes nothing
        ::utimensat(AT_FDCWD, path.c_str(), std::array<timespec, 2>{timespec{1000, 0}, timespec{1000, 0}}.data(), 0);
        // The date has just been set to 1000 seconds after the epoch. A write during this read
        // would move it to the present, which the comparison at the end of the loop body detects.
        const ConfigReadResult<MwrGuiConfig> second = readGui(path);
        EXPECT_EQ(second.warning, L"");
        c.check(second.config);
        EXPECT_TRUE(sameTime(mrq::test::modificationTime(path), timespec{1000, 0}));
    }
}

// The batch counterpart of the format 18 GUI case: there the notes and the view type come from the
// file, here both stay at their defaults although the format number is the same.
TEST(JobFiles, batchOfFormat18ReadsNoNotesAndNoViewType)
{
    const kiv::test::TempFolder tmp;
    const std::string path = mrq::test::copyFixture("batch_v18.mwr_batch", tmp.path());
    const ConfigReadResult<MwrBatchConfig> result = readBatchConfigFile(native(path));
    EXPECT_EQ(result.warning, L"");
    EXPECT_EQ(result.config.guiCfg.mainCfg.notes, L"");
    EXPECT_EQ(result.config.guiCfg.gridViewType, GridViewType::action);
    EXPECT_EQ(result.config.guiCfg.mainCfg.logFolderPhrase, PathString("/logs"));
    EXPECT_TRUE(result.config.batchCfg.minimizeProgressDialog);
    EXPECT_TRUE(result.config.batchCfg.autoCloseSummary);
    EXPECT_EQ(result.config.batchCfg.errorHandling, BatchErrorHandling::cancel);
    EXPECT_EQ(result.config.batchCfg.postBatchAction, PostBatchAction::sleep);

    // The values that were not read are still written out with their defaults, so the upgraded
    // file is complete and a later read finds no missing element for them.
    const std::string rewritten = kiv::test::readFile(path);
    EXPECT_NE(rewritten.find("XmlFormat=\"23\""), std::string::npos);
    EXPECT_NE(rewritten.find("<Notes/>"), std::string::npos);
    EXPECT_NE(rewritten.find("<GridViewType>Action</GridViewType>"), std::string::npos);
}

// Fixes the written form byte for byte: a change in element order, escaping, indentation or a
// default value fails here. The read back then shows that the same file returns what was put in.
TEST(JobFiles, writtenBatchJobEqualsTheGoldenFile)
{
    MwrBatchConfig cfg;
    // A reference into cfg, so the assignments below reach the object that is written.
    MainConfiguration& main = cfg.guiCfg.mainCfg;
    // Holds the characters that XML has to escape, and a line feed, which must survive writing and
    // reading.
    main.notes = L"Nightly <backup> & \"mirror\"\nsecond line";
    main.compareSettings.ignoreTimeShiftMinutes = {60, 90};
    main.syncSettings.directions = getDefaultDirections(SyncVariant::mirror);
    main.syncSettings.deletionPolicy = DeletionPolicy::versioning;
    main.syncSettings.versioningFolder = "/srv/versions";
    main.syncSettings.versioningStyle = VersioningStyle::timestampFile;
    main.syncSettings.maxAgeDays = 30;
    main.syncSettings.maxCount = 10;
    main.globalFilter.exclude = "*.tmp\n/cache/";
    main.firstPair.folderPhraseLeft = "/home/me/Documents";
    main.firstPair.folderPhraseRight = "/media/usb/Documents";
    // emplace_back returns a reference into the vector. It stays valid because no further pair is
    // added after this.
    LocalPairConfig& second = main.additionalPairs.emplace_back();
    second.folderPhraseLeft = "/home/me/Pictures";
    second.folderPhraseRight = "/media/usb/Pictures";
    second.localCompareSettings = CompareSettings{CompareVariant::content, SymlinkHandling::follow, {}};
    // Equal to the defaults but present: settings of a pair's own are a different state from an
    // empty optional, and the comparison of the pairs below tells the two apart.
    second.localSyncSettings = SyncSettings{};
    second.localFilter.sizeMax = 100;
    second.localFilter.sizeMaxUnit = SizeUnit::megabyte;
    setDeviceParallelOpsForPhrase(main.deviceParallelOps, "/home/me", 3);
    main.retryCount = 2;
    main.postSyncCommand = L"echo 'done'";
    main.postSyncCondition = PostSyncCondition::success;
    main.emailAddress = "me@example.com";
    main.emailCondition = EmailNotifyCondition::errorWarning;
    cfg.guiCfg.gridViewType = GridViewType::difference;
    cfg.batchCfg.autoCloseSummary = true;
    cfg.batchCfg.postBatchAction = PostBatchAction::shutdown;

    const kiv::test::TempFolder tmp;
    const std::string path = tmp / "job.mwr_batch";
    writeBatchConfigFile(cfg, native(path));
    // Compares with the stored file before anything reads the job, so the read below cannot
    // influence the result.
    EXPECT_EQ(kiv::test::readFile(path), mrq::test::fixture("golden.mwr_batch"));

    const ConfigReadResult<MwrBatchConfig> readBack = readBatchConfigFile(native(path));
    EXPECT_EQ(readBack.warning, L"");
    // Covers the local comparison, synchronization and filter of the second pair in one step,
    // through the equality of LocalPairConfig.
    EXPECT_EQ(readBack.config.guiCfg.mainCfg.additionalPairs, main.additionalPairs);
    EXPECT_EQ(readBack.config.guiCfg.mainCfg.notes, main.notes);
    EXPECT_EQ(getDeviceParallelOpsForPhrase(readBack.config.guiCfg.mainCfg.deviceParallelOps, "/home/me"), 3u);
}

// Builds a file with four gaps and fixes the exact warning. The paths come in the order of
// reading, not sorted: Errors is last although it would be first by the alphabet.
TEST(JobFiles, incompleteFileWarningNamesEachPathOnceInFirstFailureOrder)
{
    const kiv::test::TempFolder tmp;
    const std::string path = tmp / "job.mwr_gui";
    // One replacement spans the border between the two pairs and takes out both Left elements,
    // leaving each pair with just its Right.
    std::string text = currentJobText("<Left/>\n<Right/>\n</Pair>\n<Pair>\n<Left/>", "<Right/>\n</Pair>\n<Pair>");
    // 44 is the length of the search text. Only the Retry attribute is dropped, so the report
    // names @Retry and not the whole Errors element.
    text.replace(text.find("<Errors Ignore=\"false\" Retry=\"0\" Delay=\"5\"/>"), 44, "<Errors Ignore=\"false\" Delay=\"5\"/>");
    // Again the length of the search text, 14. With the number 22 the reader also asks for
    // DetectMovedFiles, which text written as format 23 does not contain; that is the first path
    // of the warning.
    text.replace(text.find("XmlFormat=\"23\""), 14, "XmlFormat=\"22\"");
    kiv::test::writeFile(path, text);

    const ConfigReadResult<MwrGuiConfig> result = readGui(path);
    EXPECT_EQ(result.warning, L"Configuration file \"" + kiv::utfConvert<std::wstring>(path) +
                                  L"\" is incomplete. The missing elements have been set to their default values.\n\n"
                                  L"The following XML elements could not be read:\n"
                                  L"<Mirrorwright> <Synchronize> <DetectMovedFiles>\n"
                                  L"<Mirrorwright> <FolderPairs> <Pair>[1] <Left>\n"
                                  L"<Mirrorwright> <FolderPairs> <Pair>[2] <Left>\n"
                                  L"<Mirrorwright> <Errors> @Retry");
    // The flag lets a caller tell missing elements from a failed rewrite, which also arrives as a
    // warning but leaves it false.
    EXPECT_TRUE(result.incomplete);
    // an incomplete file of an older format is never rewritten
    EXPECT_EQ(kiv::test::readFile(path), text);
}

// Shows how strict each kind of value is. A boolean must be the word true or false, with white
// space around it allowed. Enum words are trimmed too, but their case counts. Numbers are lenient:
// "12abc" gives 12, and "abc" or an empty text gives 0 without a report. A command keeps its
// spaces.
TEST(JobFiles, valueFormsAndWhatTheyReport)
{
    const struct
    {
        const char* search;
        const char* replacement;
        // Empty when the value is accepted. If a whole element is missing, its path alone is
        // expected, without a line for each of its attributes.
        const wchar_t* failed; // the report's paths
        // Null where only the report is of interest; the loop tests for that, since calling an
        // empty std::function throws.
        std::function<void(const MwrGuiConfig&)> check;
    } cases[] = {
        {"<Errors Ignore=\"false\" Retry=\"0\" Delay=\"5\"/>", "", L"<Mirrorwright> <Errors>", nullptr},
        {"Ignore=\"false\"", "Ignore=\"True\"", L"<Mirrorwright> <Errors> @Ignore", nullptr},
        {"Ignore=\"false\"", "Ignore=\"1\"", L"<Mirrorwright> <Errors> @Ignore", nullptr},
        {"Ignore=\"false\"", "Ignore=\"\"", L"<Mirrorwright> <Errors> @Ignore", nullptr},
        {"Ignore=\"false\"", "Ignore=\" true \"", L"", [](const MwrGuiConfig& c) { EXPECT_TRUE(c.mainCfg.ignoreErrors); }},
        {"Retry=\"0\"", "Retry=\"12abc\"", L"", [](const MwrGuiConfig& c) { EXPECT_EQ(c.mainCfg.retryCount, 12u); }},
        {"Delay=\"5\"", "Delay=\"abc\"", L"", [](const MwrGuiConfig& c) { EXPECT_EQ(c.mainCfg.retryDelay, 0u); }},
        {"Delay=\"5\"", "Delay=\"\"", L"", [](const MwrGuiConfig& c) { EXPECT_EQ(c.mainCfg.retryDelay, 0u); }},
        {"<Variant>TimeAndSize</Variant>", "<Variant> Content\t</Variant>", L"",
         [](const MwrGuiConfig& c) { EXPECT_EQ(c.mainCfg.compareSettings.compareVariant, CompareVariant::content); }},
        {"<Variant>TimeAndSize</Variant>", "<Variant>content</Variant>", L"<Mirrorwright> <Compare> <Variant>", nullptr},
        {"<Variant>TimeAndSize</Variant>", "<Variant/>", L"<Mirrorwright> <Compare> <Variant>", nullptr},
        {"<PostSyncCommand Condition=\"Completion\"/>", "<PostSyncCommand Condition=\"Completion\">  a  </PostSyncCommand>", L"",
         [](const MwrGuiConfig& c) { EXPECT_EQ(c.mainCfg.postSyncCommand, L"  a  "); }},
        {"<GridViewType>Action</GridViewType>", "", L"<Mirrorwright> <GridViewType>", nullptr},
    };
    const kiv::test::TempFolder tmp;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.search) + " => " + c.replacement);
        const std::string path = tmp / "job.mwr_gui";
        kiv::test::writeFile(path, currentJobText(c.search, c.replacement));
        const ConfigReadResult<MwrGuiConfig> result = readGui(path);
        const size_t listStart = result.warning.find(L"could not be read:\n");
        // 19 is the length of the heading searched for, so what remains is the list of paths.
        // Without the heading the list counts as empty, which matches the cases that must be
        // accepted.
        EXPECT_EQ(listStart == std::wstring::npos ? L"" : result.warning.substr(listStart + 19), c.failed);
        if (c.check)
            c.check(result.config);
    }

    // a list element with text of its own: reported, none of its items read
    std::string text = currentJobText();
    // 13 is the length of "<FolderPairs>", so begin points just behind the opening tag and the
    // replacement takes out everything up to the closing one.
    const size_t begin = text.find("<FolderPairs>") + 13;
    text.replace(begin, text.find("</FolderPairs>") - begin, "text");
    const kiv::XmlDoc doc = kiv::parseXml(text);
    MwrGuiConfig cfg;
    // Set before the read, so that a pair left untouched can be told from one reset to its
    // default.
    cfg.mainCfg.firstPair.folderPhraseLeft = "/kept";
    const kiv::XmlIn in(doc);
    // Called directly because readGui returns a new configuration and could not show what happens
    // to a value already present.
    readSettings(guiConfigSchema(), in, cfg, jobReadContext(cfg.mainCfg, XML_FORMAT_GUI));
    EXPECT_EQ(in.failedElements(), L"<Mirrorwright> <FolderPairs>");
    EXPECT_EQ(cfg.mainCfg.firstPair.folderPhraseLeft, PathString("/kept"));
}

// Errors in the frame of the document end the read with an exception, unlike a missing element
// inside it, which only gives a warning.
TEST(JobFiles, frameErrors)
{
    const kiv::test::TempFolder tmp;
    const std::string path = tmp / "job.mwr_batch";
    const std::string invalid = "File \"" + path + "\" does not contain a valid configuration.";
    // The text is a complete and valid GUI job, so its type word is the only reason for the second
    // case to fail.
    const std::string body = currentJobText();
    const struct
    {
        std::string content;
        // The broken text of the last case is 50 characters long: 21 for the declaration, 13 for
        // "<Mirrorwright", a space and 15 for the attribute. The error is therefore told at column
        // 51, just behind the end.
        std::string expectedError;
    } cases[] = {
        {"<Mirrorwright XmlType=\"BATCH\" XmlFormat=\"23\"/>\n", invalid}, // no declaration
        {body, invalid},                                                     // type GUI, BATCH expected
        {"<?xml version=\"1.0\"?><Other XmlType=\"BATCH\"/>", invalid},
        {"<?xml version=\"1.0\"?><Mirrorwright XmlFormat=\"23\"/>", invalid},
        {"<?xml version=\"1.0\"?><Mirrorwright XmlType=\"BATCH\"", "Error parsing file \"" + path + "\", row 1, column 51."},
    };
    for (const auto& c : cases)
    {
        // The cases share one path and overwrite each other, which is why the messages can be put
        // together before the loop.
        kiv::test::writeFile(path, c.content);
        EXPECT_EQ(kiv::test::fileErrorText([&] { readBatchConfigFile(native(path)); }), c.expectedError) << c.content;
    }

    // a byte-order mark before the declaration is accepted; the type word of the document is told
    kiv::test::writeFile(path, "\xEF\xBB\xBF" + body);
    EXPECT_EQ(getXmlTypeOfDoc(kiv::loadXml(native(path))), "GUI");
    // The root element has another name, so the result is empty even though the attribute says
    // GUI.
    EXPECT_EQ(getXmlTypeOfDoc(kiv::parseXml("<?xml version=\"1.0\"?><Other XmlType=\"GUI\"/>")), "");
}

// A complete file that only could not be upgraded is usable as it is: the caller tells it apart.
TEST(JobFiles, failedRewriteBecomesTheWarning)
{
    const kiv::test::TempFolder tmp;
    const std::string path = mrq::test::copyFixture("gui_v22.mwr_gui", tmp.path());
    ::chmod(tmp.path().c_str(), 0555);
    ::chmod(path.c_str(), 0444);
    // Runs under another user because root is not held back by permission bits. Folder and file
    // are both read-only at this point, so neither overwriting the job nor putting a new file in
    // its place can succeed.
    EXPECT_CHILD_PASSES(kiv::test::runAsNobody([&]() -> std::string
    {
        // The failures below are returned as text, and an empty text means success.
        const ConfigReadResult<MwrGuiConfig> result = readGui(path);
        if (result.config.mainCfg.notes != L"line 1\nline 2")
            return "configuration not returned";
        // Only the beginning is compared, as the rest of the message can depend on the reason the
        // system gives.
        if (!result.warning.starts_with(L"Cannot write file \"" + kiv::utfConvert<std::wstring>(path)))
            return "warning: " + kiv::utfConvert<std::string>(result.warning);
        if (result.incomplete)
            return "a failed rewrite reported as an incomplete file";
        return "";
    }));
    ::chmod(tmp.path().c_str(), 0755);
    // Checked after the folder is writable again: the file still has its old format, so the failed
    // rewrite left no half-upgraded job.
    EXPECT_EQ(formatOf(path), "22");
}

// Three cases: a new file in the configuration folder gets 0600, a new file in a folder below it
// gets the usual mode, and an existing file keeps the mode it has.
TEST(JobFiles, filesOfTheConfigurationFolderArePrivateAndRewritesKeepTheMode)
{
    const kiv::test::TempFolder tmp;
    const PathString configDir = native(tmp.path());
    const std::string lastRun = tmp / "LastRun.mwr_gui";
    // The mask belongs to the whole process. It is fixed here so that the expected modes do not
    // depend on the environment, and put back at the end for the tests that follow.
    const mode_t oldMask = ::umask(022);
    writeGuiConfigFile(MwrGuiConfig{}, native(lastRun), getNewConfigFileMode(native(lastRun), configDir));
    EXPECT_EQ(mrq::test::fileMode(lastRun), 0600u);
    // A trailing slash on the configuration folder must not make the file count as lying
    // elsewhere.
    EXPECT_EQ(getNewConfigFileMode(native(lastRun), native(tmp.path() + "/")), 0600u);

    const std::string elsewhere = tmp.path() + "/sub";
    ::mkdir(elsewhere.c_str(), 0755);
    const std::string job = elsewhere + "/job.mwr_gui";
    writeGuiConfigFile(MwrGuiConfig{}, native(job), getNewConfigFileMode(native(job), configDir));
    // The usual 0666 reduced by the mask 022 gives 0644.
    EXPECT_EQ(mrq::test::fileMode(job), 0644u);

    ::chmod(job.c_str(), 0640);
    MwrGuiConfig changed;
    changed.mainCfg.notes = L"changed";
    writeGuiConfigFile(changed, native(job), getNewConfigFileMode(native(job), configDir));
    // Writing changed settings must not put back 0644, the mode this file got when it was new.
    EXPECT_EQ(mrq::test::fileMode(job), 0640u);
    ::umask(oldMask);
}

TEST(JobFiles, phraseOfAnUnavailableDeviceKeepsItsTextAndDropsItsCount)
{
    // Stands in for a device that is not connected: the back end claims phrases starting with
    // "mtp:" but throws when asked for a path. The return value is the back end registered before,
    // kept to be restored.
    const BackEnd previous = registerBackEnd(
        {DeviceKind::mtp,
         {[](const PathString& phrase) { return phrase.view().starts_with("mtp:"); },
          [](const PathString& phrase) -> AbstractPath { throw kiv::FileError(L"Cannot access " + kiv::quotePath(phrase)); }},
         {},
         {}});
    // The thread count is an attribute of the folder element. Storing it needs the device behind
    // the phrase, which cannot be resolved here.
    const kiv::XmlDoc doc = kiv::parseXml(currentJobText("<Left/>", "<Left Threads=\"4\">mtp:Phone/DCIM</Left>"));
    MwrGuiConfig cfg;
    const kiv::XmlIn in(doc);
    readSettings(guiConfigSchema(), in, cfg, jobReadContext(cfg.mainCfg, XML_FORMAT_GUI));
    // Restored right after the read, ahead of the checks, since the registration is shared by all
    // tests of the process.
    registerBackEnd(previous);

    // The unreachable device is not a fault of the file, so nothing is reported: the phrase stays
    // as text and just the count of 4 is dropped.
    EXPECT_EQ(in.failedElements(), L"");
    EXPECT_EQ(cfg.mainCfg.firstPair.folderPhraseLeft, PathString("mtp:Phone/DCIM"));
    EXPECT_TRUE(cfg.mainCfg.deviceParallelOps.empty());
}

// Only the last extension goes, so "Backup.daily.mwr_batch" gives "Backup.daily". A dot in a
// folder name, as in "/jobs.d/Backup", must not be taken for the start of an extension.
TEST(JobFiles, jobNameIsTheFileNameWithoutItsExtension)
{
    const struct
    {
        const char* path;
        const wchar_t* name;
    } cases[] = {
        {"/jobs/Backup.daily.mwr_batch", L"Backup.daily"},
        {"/jobs/Backup", L"Backup"},
        {"Backup.mwr_gui", L"Backup"},
        {"/jobs/back\\up.mwr_gui", L"back\\up"}, // '\' is part of a Linux name
        {"/jobs.d/Backup", L"Backup"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getJobNameFromPath(c.path), c.name) << c.path;
}
