/*
 * Checks the global settings on their way from record to XML text and back, and how older formats,
 * unreadable values and the environment change the result. Many cases write a default record as
 * text, replace parts of that text and read it through the schema in memory; those about
 * rewriting, file mode or exact bytes use a real file in a temporary folder. An invented
 * environment keeps paths and macros independent of the machine. State of the whole process, such
 * as umask, scale factor and locale, is put back by the case that sets it or confined to a child
 * process.
 */
#include "base/config/global_config_file.h"
#include "base/path_filter.h"

#include "base/config/tests/config_testutil.h"
#include "kiv/dpi_scale.h"
#include "kiv/tests/child_process_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/xml.h"
#include "kiv/xml_file.h"

#include <gtest/gtest.h>

#include <wx/uilocale.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

using namespace mrq;
using kiv::test::native;

namespace
{
// The copy is not portable and its mount point is "/", so paths below /opt/mw get the installation
// macro and no path gets the drive macro. The default log folder is derived from the second
// folder. With an empty Meld path the default record has two external apps, with a path given it
// has three.
SettingsEnvironment testEnvironment(const std::string& meldPath = "")
{
    return {{"/opt/mw", "/opt/mw/Resources", false, "/"}, "/home/me/.config/Mirrorwright", PathString(meldPath.c_str())};
}

// Writes through the schema without touching a file. Line ends of "\n" and an indent of one blank
// are part of what the search texts of the edits rely on. The context only points to the
// environment; the default argument lives until the caller's full expression ends, which covers
// the write.
std::string settingsText(const GlobalConfig& cfg, const SettingsEnvironment& env = testEnvironment())
{
    kiv::XmlDoc doc = makeConfigDoc(XML_TYPE_GLOBAL, XML_FORMAT_GLOBAL);
    writeSettings(globalConfigSchema(), kiv::XmlOut(doc), cfg, {.environment = &env});
    return kiv::serializeXml(doc, "\n", " ");
}

// The text of a default record with edits applied; every search text must be found.
std::string editedSettings(const std::vector<std::pair<std::string, std::string>>& edits)
{
    GlobalConfig cfg(testEnvironment());
    cfg.programLanguage = wxLANGUAGE_ENGLISH_US; // the same text whatever the machine's locale
    std::string text = settingsText(cfg);
    // Edits run in order on the text the earlier ones left, and each replaces the first match
    // only. A search text that is not found fails the test without ending it, so the remaining
    // edits are still tried and reported.
    for (const auto& [search, replacement] : edits)
    {
        const size_t pos = text.find(search);
        EXPECT_NE(pos, std::string::npos) << search;
        if (pos != std::string::npos)
            text.replace(pos, search.size(), replacement);
    }
    return text;
}

// A name wxWidgets does not know gives wxLANGUAGE_UNKNOWN instead of a null access.
wxLanguage languageNamed(const char* canonicalName)
{
    const wxLanguageInfo* info = wxUILocale::FindLanguageInfo(canonicalName);
    return info ? static_cast<wxLanguage>(info->Language) : wxLANGUAGE_UNKNOWN;
}

std::string canonicalName(wxLanguage language)
{
    return wxUILocale::GetLanguageCanonicalName(language).utf8_string();
}

// The record after reading and the binding's log: one element path per line, without a line end
// after the last, an attribute as "@Name" behind its element.
struct ReadResult
{
    GlobalConfig cfg;
    std::wstring failed;
};

// Calls the schema directly instead of readGlobalConfigFile, so no type is checked and nothing is
// rewritten. Reading starts from a default record: a setting that cannot be read shows up as its
// default together with a line in the log.
ReadResult readSettingsText(const std::string& text)
{
    const kiv::XmlDoc doc = kiv::parseXml(text);
    int format = 0;
    // A root without the attribute counts as format 0, older than every format a field can be
    // introduced with. The attribute must begin with a number, otherwise std::stoi throws and the
    // test fails.
    if (const std::string* f = doc.root().getAttribute("XmlFormat"))
        format = std::stoi(*f);
    ReadResult result{GlobalConfig(testEnvironment()), {}};
    const kiv::XmlIn in(doc);
    const SettingsEnvironment env = testEnvironment();
    readSettings(globalConfigSchema(), in, result.cfg, {.formatVersion = format, .environment = &env});
    result.failed = in.failedElements();
    return result;
}

// Keeps the logged messages with their types in the order they arrive and discards everything
// else; an error is answered with "ignore" so that the caller can go on.
class RecordingLog : public PhaseCallback
{
public:
    void updateDataProcessed(int, int64_t) override {}
    void updateDataTotal(int, int64_t) override {}
    void requestUiUpdate(bool) override {}
    void updateStatus(std::wstring&&) override {}
    void logMessage(const std::wstring& msg, MsgType type) override { messages.emplace_back(msg, type); }
    void reportWarning(const std::wstring&, bool&) override {}
    Response reportError(const ErrorInfo&) override { return Response::ignore; }
    void reportFatalError(const std::wstring&) override {}

    std::vector<std::pair<std::wstring, MsgType>> messages;
};
}

// Pins the values a new user starts with. Two of the checks go through the written text, because
// the order of the dialogs and the equality of two records are easiest to see there.
TEST(GlobalConfig, factoryValues)
{
    const GlobalConfig cfg(testEnvironment());
    EXPECT_EQ(cfg.fileTimeTolerance, 2u);
    EXPECT_EQ(cfg.logfilesMaxAgeDays, 30);
    EXPECT_EQ(cfg.logFormat, LogFileFormat::html);
    EXPECT_TRUE(cfg.lockDirectoriesDuringSync);
    EXPECT_TRUE(cfg.failSafeFileCopy);
    EXPECT_FALSE(cfg.copyLockedFiles || cfg.copyFilePermissions || cfg.verifyCopiedFiles || cfg.runWithBackgroundPriority);
    EXPECT_EQ(cfg.soundFileCompareFinished, PathString(""));
    EXPECT_EQ(cfg.soundFileSyncFinished, PathString("/opt/mw/Resources/bell.wav"));
    EXPECT_EQ(cfg.soundFileAlertPending, PathString("/opt/mw/Resources/remind.wav"));
    EXPECT_EQ(cfg.logFolderPath, PathString("/home/me/.config/Mirrorwright/Logs"));
    EXPECT_EQ(cfg.defaultFilter.include, PathString("*"));
    EXPECT_EQ(cfg.defaultFilter.exclude,
              PathString("/System Volume Information/\n/$Recycle.Bin/\n/RECYCLE?/\n/Recovery/\n*/thumbs.db\n/lost+found/\n/.Trash-*/"));
    // a volume's own folders at the base folder, not folders of those names deeper down (the paths as
    // a traversal hands them over: upper-cased)
    const NameFilter filter(cfg.defaultFilter.include, cfg.defaultFilter.exclude);
    for (const auto& [folder, passes] : std::vector<std::pair<const char*, bool>>{
             {"LOST+FOUND", false}, {".TRASH-1000", false}, {"SYSTEM VOLUME INFORMATION", false}, {"$RECYCLE.BIN", false},
             {"DOCS/LOST+FOUND", true}, {"DOCS/.TRASH-1000", true}, {".TRASH", true}, {"DOCS", true}})
        EXPECT_EQ(filter.passDirFilter(PathString(folder), nullptr), passes) << folder;
    // the view shows everything but equal and excluded items
    const ViewFilterDefault& view = cfg.viewFilterDefault;
    EXPECT_FALSE(view.equal || view.excluded);
    EXPECT_TRUE(view.conflict && view.leftOnly && view.rightOnly && view.leftNewer && view.rightNewer && view.different);
    EXPECT_TRUE(view.createLeft && view.createRight && view.updateLeft && view.updateRight && view.deleteLeft && view.deleteRight &&
                view.doNothing);
    // every confirmation and every warning is shown
    const ConfirmationDialogs& confirm = cfg.confirmDlgs;
    EXPECT_TRUE(confirm.confirmSaveConfig && confirm.confirmSyncStart && confirm.confirmCommandMassInvoke && confirm.confirmSwapSides);
    const WarningDialogs& warn = cfg.warnDlgs;
    EXPECT_TRUE(warn.warnFolderNotExisting && warn.warnFoldersDifferInCase && warn.warnDependentFolderPair && warn.warnDependentBaseFolders &&
                warn.warnSignificantDifference && warn.warnNotEnoughDiskSpace && warn.warnUnresolvedConflicts &&
                warn.warnRecycleBinNotAvailable && warn.warnDirectoryLockFailed && warn.warnVersioningFolderPartOfSync);
    EXPECT_EQ(cfg.itemPathFormatLeftGrid, ItemPathFormat::relativePath);
    EXPECT_EQ(cfg.mainDlg.overviewSortColumn, ColumnTypeTree::bytes);
    EXPECT_TRUE(cfg.dpiLayouts.empty());

    EXPECT_EQ(cfg.externalApps, (std::vector<ExternalApp>{{L"Show in file manager", "xdg-open %parent_path%"},
                                                           {L"Open with default application", "xdg-open %local_path%"}}));
    // A Meld path in the environment adds its entry behind the two fixed ones, hence back().
    EXPECT_EQ(GlobalConfig(testEnvironment("/usr/bin/meld")).externalApps.back(),
              (ExternalApp{L"Meld", "/usr/bin/meld %local_path% %local_path2%"}));
    // The path becomes part of a command line: one with a blank is put in single quotes to remain
    // a single word, while the one above is left bare.
    EXPECT_EQ(GlobalConfig(testEnvironment("/opt/my tools/meld")).externalApps.back().cmdLine,
              PathString("'/opt/my tools/meld' %local_path% %local_path2%"));

    // "OptionalDialogs" in the order of the file, not of the record
    const kiv::XmlDoc doc = kiv::parseXml(settingsText(cfg));
    // Every name is followed by a blank, the last one as well, so the expected text ends with one.
    std::string dialogs;
    for (const kiv::XmlElement& dialog : doc.root().getChild("OptionalDialogs")->children())
        dialogs += dialog.getName() + ' ';
    EXPECT_EQ(dialogs, "ConfirmStartSync ConfirmSaveConfig ConfirmSwapSides ConfirmCommandMassInvoke WarnFolderNotExisting "
                       "WarnFoldersDifferInCase WarnUnresolvedConflicts WarnNotEnoughDiskSpace WarnSignificantDifference "
                       "WarnRecycleBinNotAvailable WarnDependentFolderPair WarnDependentBaseFolders WarnDirectoryLockFailed "
                       "WarnVersioningFolderPartOfSync ");

    // two default records hold the same values in every field
    EXPECT_EQ(settingsText(GlobalConfig(testEnvironment())), settingsText(cfg));
}

TEST(GlobalConfig, findsMeldOnlyAsAnExecutableFileOnAnAbsolutePath)
{
    const kiv::test::TempFolder tmp;
    ::mkdir((tmp / "a").c_str(), 0755);
    ::mkdir((tmp / "b").c_str(), 0755);
    ::mkdir((tmp / "a/meld").c_str(), 0755); // a folder of that name
    kiv::test::writeFile(tmp / "b/meld", "#!/bin/sh\n", 0755);
    kiv::test::writeFile(tmp / "meld", "not executable", 0644);
    // The folder "a/meld" comes first on the path and has its execute bits set, so testing those
    // bits alone would accept it; the search must go on to the regular file in "b".
    EXPECT_EQ(findProgramOnPath("meld", tmp / "a" + ":" + tmp / "b"), native(tmp / "b/meld"));
    // Three entries that must give nothing: a folder whose "meld" has no execute bit, a relative
    // folder, and the empty entry after the last colon, which shells take for the current folder.
    EXPECT_EQ(findProgramOnPath("meld", tmp.path() + ":relative:"), PathString(""));
}

TEST(GlobalConfig, environmentOfThisProcess)
{
    const kiv::test::TempFolder tmp;
    const SettingsEnvironment env = makeSettingsEnvironment(native(tmp.path()), native(tmp / "Resources"), native(tmp.path()), true);
    EXPECT_EQ(env.folders.installDir, native(tmp.path()));
    EXPECT_TRUE(env.folders.portable);
    // The mount point depends on where the machine keeps temporary files, so only its being a
    // prefix of the path is checked; "/" satisfies this too.
    EXPECT_TRUE(tmp.path().starts_with(std::string(env.folders.installMountPoint.view())));
    EXPECT_EQ(env.meldPath, getMeldPath());
}

// Sets values that differ from the defaults across the record, so that a field lost on the way
// cannot hide behind an equal default. Among them are paths inside and outside the installation
// folder and a command with quotes and a line break, which the XML text has to carry unharmed.
TEST(GlobalSettingsFile, writtenFileReadsBackTheSameWithoutWarning)
{
    GlobalConfig cfg(testEnvironment());
    cfg.programLanguage = languageNamed("de_DE");
    cfg.appColorTheme = ColorTheme::dark;
    cfg.fileTimeTolerance = 3600;
    cfg.logFormat = LogFileFormat::text;
    cfg.warnDlgs.warnDependentBaseFolders = false;
    cfg.confirmDlgs.confirmSwapSides = false;
    cfg.soundFileCompareFinished = "/opt/mw/Resources/ding.wav";
    cfg.mainDlg.folderHistoryLeft = {"/opt/mw/jobs", "/data/photos"};
    cfg.mainDlg.lastUsedCfgFiles = {"/home/me/a.mwr_gui"};
    cfg.mainDlg.cfgGridSortColumn = ColumnTypeCfg::lastLog;
    ConfigFileItem& item = cfg.mainDlg.cfgHistory.emplace_back();
    item.cfgFilePath = "/opt/mw/Backup.mwr_batch";
    item.lastSyncTime = 1'700'000'000;
    item.logResult = SyncResult::finishedWarning;
    item.backColor = RgbColor{0, 255, 128};
    cfg.emailHistory = {L"me@example.com"};
    cfg.commandHistory = {L"echo \"done\"\nexit 0"};
    cfg.defaultFilter.exclude = "*.tmp";
    cfg.externalApps.push_back({L"Edit", "vi %item_path%"});
    cfg.lastOnlineVersion = "1.2";
    cfg.itemPathFormatRightGrid = ItemPathFormat::fullPath;

    const kiv::test::TempFolder tmp;
    const std::string path = tmp / "GlobalSettings.xml";
    // The same record and file are used twice; the second pass adds the window layouts and
    // replaces the file of the first.
    for (const bool withLayouts : {false, true})
    {
        SCOPED_TRACE(withLayouts);
        if (withLayouts)
        {
            // The negative coordinate stands for a window reaching beyond the edge of the screen
            // and must keep its sign.
            cfg.dpiLayouts[100].mainWindow = {800, 600, kiv::WindowLayout::Position{10, -20}, true};
            cfg.dpiLayouts[150].panelLayout = L"layout2|name=TopPanel";
            // operator[] has created this layout with its default columns. With one column fewer,
            // a reader that added to the defaults or ignored the list would give a different
            // result.
            cfg.dpiLayouts[150].fileColumnAttribsLeft.pop_back();
        }
        writeGlobalConfigFile(cfg, native(path), testEnvironment());
        const std::string written = kiv::test::readFile(path);
        // Looks at the raw text, since reading back would hide a path stored without its macro:
        // "/opt/mw/jobs" has to stand there as "%mwr_path%/jobs".
        EXPECT_EQ(written.find("/opt/mw/"), std::string::npos) << "stored below %mwr_path%";

        const ConfigReadResult<GlobalConfig> readBack = readGlobalConfigFile(native(path), testEnvironment());
        EXPECT_EQ(readBack.warning, L"");
        // Comparing the written texts covers every setting the schema writes, without a comparison
        // for each record type.
        EXPECT_EQ(settingsText(readBack.config), settingsText(cfg));
        // The text comparison cannot notice a macro that reading left in place, because
        // "%mwr_path%/jobs" would be written again unchanged. The path itself shows that it was
        // resolved.
        EXPECT_EQ(readBack.config.mainDlg.folderHistoryLeft[0], PathString("/opt/mw/jobs"));
        EXPECT_EQ(readBack.config.dpiLayouts, cfg.dpiLayouts);
        EXPECT_EQ(readBack.config.mainDlg.cfgHistory.at(0).backColor, item.backColor);
    }
}

// Holds the complete written form against a stored file, down to line ends and attribute order. An
// intended change of that form needs the fixture changed with it; an unintended one would make
// files differ although writing and reading still agree with each other.
TEST(GlobalSettingsFile, writtenDefaultsEqualTheGoldenFile)
{
    GlobalConfig cfg(testEnvironment("/usr/bin/meld"));
    cfg.programLanguage = wxLANGUAGE_ENGLISH_US; // the machine's locale plays no part
    // The access alone creates the entry, so the file contains one layout with default values for
    // a scale of 100 percent.
    cfg.dpiLayouts[100];
    ConfigFileItem& item = cfg.mainDlg.cfgHistory.emplace_back();
    item.cfgFilePath = "/opt/mw/Jobs/Nightly.mwr_batch";
    item.lastSyncTime = 1'700'000'000;
    item.logResult = SyncResult::finishedSuccess;
    item.backColor = RgbColor{0x12, 0xAB, 0xEF};
    // One path outside the installation folder and one inside: only the second is stored with a
    // macro.
    cfg.mainDlg.folderHistoryLeft = {"/home/me/Documents", "/opt/mw/Samples"};
    // Quotes and an ampersand bring the escaping of XML into the compared bytes.
    cfg.commandHistory = {L"notify-send \"Sync & done\""};

    const kiv::test::TempFolder tmp;
    const std::string path = tmp / "GlobalSettings.xml";
    writeGlobalConfigFile(cfg, native(path), testEnvironment("/usr/bin/meld"));
    EXPECT_EQ(kiv::test::readFile(path), mrq::test::fixture("golden_global.xml"));
}

TEST(GlobalSettingsFile, createdPrivateAndRewrittenWithItsMode)
{
    const kiv::test::TempFolder tmp;
    const std::string path = tmp / "GlobalSettings.xml";
    // The mask is process-wide and fixed here so that the result does not depend on the caller's.
    // Under 022 a file created with the customary 0666 would end as 0644, so 0600 can only come
    // from a mode asked for by the writer.
    const mode_t oldMask = ::umask(022);
    GlobalConfig cfg(testEnvironment());
    writeGlobalConfigFile(cfg, native(path), testEnvironment());
    EXPECT_EQ(mrq::test::fileMode(path), 0600u);
    ::chmod(path.c_str(), 0640);
    cfg.fileTimeTolerance = 5;
    writeGlobalConfigFile(cfg, native(path), testEnvironment());
    // 0640 is neither the private mode of a new file nor what the mask would leave of 0666; it
    // must have been taken from the file being replaced. The expectations do not end the test, so
    // the mask is restored even after a failure.
    EXPECT_EQ(mrq::test::fileMode(path), 0640u);
    ::umask(oldMask);
}

// Each row turns current text into what an older or damaged file would hold, then checks both the
// log and the record. An older layout is tested by changing the format number and putting the old
// elements in place of the new ones.
TEST(GlobalSettingsFile, olderFormatsAndUnreadableValues)
{
    // Serves as a search text as well, so it must match the writer's output exactly, including the
    // blanks at the start of its lines.
    const std::string apps = "<ExternalApps>\n"
                             "  <Item Label=\"Show in file manager\">xdg-open %parent_path%</Item>\n"
                             "  <Item Label=\"Open with default application\">xdg-open %local_path%</Item>\n"
                             " </ExternalApps>";
    const struct
    {
        const char* name;
        // Where a current element must disappear, its opening and closing tags are renamed to
        // "Unused" in two edits. The document stays well-formed and the schema finds nothing under
        // the current name.
        std::vector<std::pair<std::string, std::string>> edits;
        // The complete log expected, in reading order; empty means that nothing was recorded.
        const wchar_t* failed;
        std::function<void(const GlobalConfig&)> check;
    } cases[] = {
        {"format 27 unquotes macros",
         {{"XmlFormat=\"28\"", "XmlFormat=\"27\""},
          {apps, "<ExternalApps><Item Label=\"Edit\"> notepad \"%item_path%\" </Item>"
                 "<Item Label=\"Run\">\"/opt/my tool\" \"%local_path%\"</Item></ExternalApps>"}},
         L"",
         [](const GlobalConfig& c)
         {
             // The items are indexed next, so a wrong count has to stop here. ASSERT leaves only
             // the lambda, which must return void for it; the loop over the rows goes on.
             ASSERT_EQ(c.externalApps.size(), 2u);
             // Blanks at both ends go, and so do the quotes round a macro.
             EXPECT_EQ(c.externalApps[0].cmdLine, PathString("notepad %item_path%"));
             // Quotes round ordinary text stay: the program's path contains a blank and would fall
             // apart without them, while "%local_path%" loses its quotes.
             EXPECT_EQ(c.externalApps[1].cmdLine, PathString("\"/opt/my tool\" %local_path%"));
         }},
        {"format 24 shows dependent base folders again",
         {{"XmlFormat=\"28\"", "XmlFormat=\"24\""}, {"<WarnDependentBaseFolders Show=\"true\"/>", "<WarnDependentBaseFolders Show=\"false\"/>"}},
         L"", [](const GlobalConfig& c) { EXPECT_TRUE(c.warnDlgs.warnDependentBaseFolders); }},
        {"format 25 keeps it off",
         {{"XmlFormat=\"28\"", "XmlFormat=\"25\""}, {"<WarnDependentBaseFolders Show=\"true\"/>", "<WarnDependentBaseFolders Show=\"false\"/>"}},
         L"",
         [](const GlobalConfig& c) { EXPECT_FALSE(c.warnDlgs.warnDependentBaseFolders); }},
        {"format 22 old sounds",
         {{"XmlFormat=\"28\"", "XmlFormat=\"22\""},
          {"<Sounds>", "<NotificationSound CompareFinished=\"%mwr_path%/ding.wav\" SyncFinished=\"/usr/share/sounds/gong.wav\"/><Unused>"},
          {"</Sounds>", "</Unused>"}},
         L"",
         [](const GlobalConfig& c)
         {
             EXPECT_EQ(c.soundFileCompareFinished, PathString("/opt/mw/ding.wav"));
             EXPECT_EQ(c.soundFileSyncFinished, PathString("/usr/share/sounds/gong.wav"));
             // The old element has just two sounds, so the third keeps its default and is not
             // recorded as missing.
             EXPECT_EQ(c.soundFileAlertPending, PathString("/opt/mw/Resources/remind.wav"));
         }},
        {"format 21 old exclusions",
         {{"XmlFormat=\"28\"", "XmlFormat=\"21\""}, {"<Sounds>", "<NotificationSound CompareFinished=\"\" SyncFinished=\"\"/><Unused>"},
          {"</Sounds>", "</Unused>"},
          {"<DefaultFilter>", "<DefaultExclusionFilter><Item>*\\desktop.ini</Item><Item>\\RECYCLER\\</Item><Item>*.tmp</Item>"
                              "<Item>\\system volume information\\</Item><Item>*/THUMBS.DB</Item></DefaultExclusionFilter><Unused>"},
          {"</DefaultFilter>", "</Unused>"}},
         L"",
         [](const GlobalConfig& c)
         {
             EXPECT_EQ(c.defaultFilter.exclude,
                       PathString("*.tmp\n/system volume information/\n*/THUMBS.DB\n/$Recycle.Bin/\n/RECYCLE?/\n/Recovery/"));
             EXPECT_EQ(c.defaultFilter.include, PathString("*"));
         }},
        {"format 21 without old exclusions",
         {{"XmlFormat=\"28\"", "XmlFormat=\"21\""}},
         L"<Mirrorwright> <NotificationSound>\n<Mirrorwright> <DefaultExclusionFilter>", [](const GlobalConfig& c) { EXPECT_EQ(c.defaultFilter, getDefaultFilter()); }},
        {"old language name", {{"<Language Code=\"en_US\"/>", "<Language Name=\"English (U.K.)\"/>"}}, L"",
         [](const GlobalConfig& c) { EXPECT_EQ(canonicalName(c.programLanguage), "en_GB"); }},
        {"old Norwegian name", {{"<Language Code=\"en_US\"/>", "<Language Name=\"Norwegian (Bokmal)\"/>"}}, L"",
         [](const GlobalConfig& c) { EXPECT_EQ(canonicalName(c.programLanguage), "no"); }},
        {"old name that is a description", {{"<Language Code=\"en_US\"/>", "<Language Name=\"german\"/>"}}, L"",
         [](const GlobalConfig& c) { EXPECT_EQ(canonicalName(c.programLanguage), "de"); }},
        {"language code", {{"<Language Code=\"en_US\"/>", "<Language Code=\"pt_BR\"/>"}}, L"",
         [](const GlobalConfig& c) { EXPECT_EQ(canonicalName(c.programLanguage), "pt_BR"); }},
        {"unknown language name", {{"<Language Code=\"en_US\"/>", "<Language Name=\"Klingon\"/>"}}, L"",
         [](const GlobalConfig& c) { EXPECT_EQ(c.programLanguage, getDefaultLanguage()); }},
        {"unknown language code", {{"<Language Code=\"en_US\"/>", "<Language Code=\"xx_YY\"/>"}}, L"<Mirrorwright> <Language> @Code",
         [](const GlobalConfig& c) { EXPECT_EQ(c.programLanguage, getDefaultLanguage()); }},
        {"format word in lower case", {{"Format=\"HTML\"", "Format=\"text\""}}, L"<Mirrorwright> <LogFiles> @Format",
         [](const GlobalConfig& c) { EXPECT_EQ(c.logFormat, LogFileFormat::html); }},
        {"theme without its attribute", {{"<ColorTheme Appearance=\"Default\"/>", "<ColorTheme/>"}}, L"<Mirrorwright> <ColorTheme> @Appearance",
         nullptr},
        {"external app without label", {{"<Item Label=\"Show in file manager\">", "<Item>"}}, L"<Mirrorwright> <ExternalApps>",
         [](const GlobalConfig& c)
         { EXPECT_EQ(c.externalApps, (std::vector<ExternalApp>{{L"Open with default application", "xdg-open %local_path%"}})); }},
        {"empty external apps", {{apps, "<ExternalApps/>"}}, L"", [](const GlobalConfig& c) { EXPECT_TRUE(c.externalApps.empty()); }},
        {"tolerance cannot fail", {{"Seconds=\"2\"", "Seconds=\"x\""}}, L"", [](const GlobalConfig& c) { EXPECT_EQ(c.fileTimeTolerance, 0u); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ReadResult result = readSettingsText(editedSettings(c.edits));
        // Comparing the whole log also catches a failure reported too much. The rows differ here
        // on purpose: an unknown old language name falls back to the default silently, while an
        // unknown code is recorded; a tolerance of "x" becomes 0 without an entry, while a wrong
        // log format is recorded and keeps HTML.
        EXPECT_EQ(result.failed, c.failed);
        // A row without a check is about the log alone.
        if (c.check)
            c.check(result.cfg);
    }
}

// The default of new configurations grew; a filter once stored is the user's, also where it is the
// default of its time.
TEST(GlobalSettingsFile, storedDefaultFilterOfAnEarlierVersionStaysAsStored)
{
    // Only the two items are removed and the format stays current, so no step for older files runs
    // and the five remaining items must come back exactly, with nothing added.
    const ReadResult result = readSettingsText(editedSettings({{"<Item>/lost+found/</Item>", ""}, {"<Item>/.Trash-*/</Item>", ""}}));
    EXPECT_EQ(result.failed, L"");
    EXPECT_EQ(result.cfg.defaultFilter.exclude, PathString("/System Volume Information/\n/$Recycle.Bin/\n/RECYCLE?/\n/Recovery/\n*/thumbs.db"));
}

// The default text holds two apps. Format 22 gains Meld and ends with three; with a Meld entry of
// the user's own it already has three and gains none; format 23 stays at two, as a missing entry
// there means that the user removed it.
TEST(GlobalSettingsFile, meldIsAddedToFilesOlderThan23)
{
    const std::string apps = "<Item Label=\"Open with default application\">xdg-open %local_path%</Item>";
    const struct
    {
        const char* format;
        const char* extraApp;
        size_t expectedCount;
    } cases[] = {{"22", "", 3}, {"22", "<Item Label=\"Compare (Meld)\">meld %local_path%</Item>", 3}, {"23", "", 2}};
    for (const auto& c : cases)
    {
        const kiv::XmlDoc doc = kiv::parseXml(editedSettings({{"XmlFormat=\"28\"", std::string("XmlFormat=\"") + c.format + "\""},
                                                              {apps, apps + c.extraApp}}));
        // The record is built without Meld and only the read context knows its path, so an added
        // entry can come from the reading step alone and not from the defaults.
        GlobalConfig cfg(testEnvironment());
        const SettingsEnvironment withMeld = testEnvironment("/usr/bin/meld");
        readSettings(globalConfigSchema(), kiv::XmlIn(doc), cfg, {.formatVersion = std::stoi(c.format), .environment = &withMeld});
        EXPECT_EQ(cfg.externalApps.size(), c.expectedCount) << c.format << c.extraApp;
        // Both sides are truth values: the last command mentions "meld" in the first two rows,
        // added or the user's own, and does not in the third.
        EXPECT_EQ(cfg.externalApps.back().cmdLine.view().find("meld") != std::string_view::npos, *c.extraApp || c.expectedCount == 3);
    }
}

TEST(GlobalSettingsFile, oldWindowElementsGoToTheCurrentScale)
{
    // Old files name no scale, so their window sizes are filed under the one in force while
    // reading: 1.25 gives the key 125. The factor belongs to the whole process and has to be set
    // before the read.
    kiv::setDpiScaleFactor(1.25);
    // Written out by hand because the writer knows just the current layout. Most settings are
    // absent on purpose, and so is PosY.
    const std::string text =
        "<?xml version=\"1.0\"?><Mirrorwright XmlType=\"GLOBAL\" XmlFormat=\"20\">"
        "<ProgressDialog Width=\"400\" Height=\"300\" Maximized=\"false\" AutoClose=\"true\"/>"
        "<MainDialog Width=\"1000\" Height=\"700\" PosX=\"5\" Maximized=\"true\">"
        "<ConfigPanel><Columns><Item Type=\"Name\" Visible=\"true\" Width=\"-50\" Stretch=\"1\"/></Columns></ConfigPanel>"
        "<FilePanel><ColumnsLeft PathFormat=\"Full\"><Item Type=\"Size\" Visible=\"true\" Width=\"70\" Stretch=\"0\"/></ColumnsLeft></FilePanel>"
        "<Perspective>layout2|old</Perspective></MainDialog></Mirrorwright>";
    const ReadResult result = readSettingsText(text);
    // Put back before the first ASSERT, which could leave the test early and let the factor leak
    // into later ones.
    kiv::setDpiScaleFactor(1.0);

    // The entry is dereferenced next, which an empty map would not allow.
    ASSERT_EQ(result.cfg.dpiLayouts.size(), 1u);
    const auto& [scale, layout] = *result.cfg.dpiLayouts.begin();
    EXPECT_EQ(scale, 125);
    // Sizes are taken over as stored: 400 stays 400 and is not converted by the factor.
    EXPECT_EQ(layout.progressDlg, (ProgressDialogLayout{400, 300, false}));
    // One coordinate is enough for a position; the missing PosY counts as 0 and is recorded, as
    // checked below.
    EXPECT_EQ(layout.mainWindow, (kiv::WindowLayout::Rect{1000, 700, kiv::WindowLayout::Position{5, 0}, true}));
    EXPECT_EQ(layout.configColumnAttribs, (std::vector<ColAttribCfg>{{ColumnTypeCfg::name, -50, 1, true}}));
    EXPECT_EQ(layout.fileColumnAttribsLeft, (std::vector<ColAttribRim>{{ColumnTypeRim::size, 70, 0, true}}));
    EXPECT_EQ(layout.panelLayout, L"layout2|old");
    // The path format stood on the old column list but is a setting of the record, not of the
    // layout, and so is AutoClose of the progress dialog.
    EXPECT_EQ(result.cfg.itemPathFormatLeftGrid, ItemPathFormat::fullPath);
    EXPECT_TRUE(result.cfg.progressDlgAutoClose);
    // The log is long for so sparse a document, so only two entries are looked for: the missing
    // coordinate and, at the very end, the current layout element, which is reported although the
    // old elements supplied a layout.
    EXPECT_NE(result.failed.find(L"<Mirrorwright> <MainDialog> @PosY\n"), std::wstring::npos);
    EXPECT_TRUE(result.failed.ends_with(L"<Mirrorwright> <DpiLayouts>"));
}

TEST(GlobalSettingsFile, completeOlderFileIsRewrittenOnceAnIncompleteOneNever)
{
    const kiv::test::TempFolder tmp;
    const std::string path = tmp / "GlobalSettings.xml";
    const std::string older = editedSettings({{"XmlFormat=\"28\"", "XmlFormat=\"27\""}});
    kiv::test::writeFile(path, older, 0600);
    // Reading alone brings the file to the current format, with no call to write it; the next line
    // looks at the file itself.
    EXPECT_EQ(readGlobalConfigFile(native(path), testEnvironment()).warning, L"");
    EXPECT_NE(kiv::test::readFile(path).find("XmlFormat=\"28\""), std::string::npos);

    const std::string incomplete = editedSettings({{"XmlFormat=\"28\"", "XmlFormat=\"27\""}, {"<ColorTheme Appearance=\"Default\"/>", ""}});
    kiv::test::writeFile(path, incomplete, 0600);
    EXPECT_TRUE(readGlobalConfigFile(native(path), testEnvironment()).warning.ends_with(L"\n<Mirrorwright> <ColorTheme>"));
    // The file must keep every byte. A rewrite would store the default theme as if the user had
    // chosen it, and the next read would find the file complete and no longer warn.
    EXPECT_EQ(kiv::test::readFile(path), incomplete);
}

TEST(GlobalConfig, nonDefaultSettingsAreLoggedOnce)
{
    const std::string localeFolder = kiv::test::testLocaleFolder();
    if (localeFolder.empty())
        GTEST_SKIP() << "localedef could not compile the test locales";
    // the digit grouping is read once per process: each case runs in a child of its own
    const auto describe = [&](const std::function<void(GlobalConfig&)>& change)
    {
        // The child sets the locale before anything is formatted, and its environment ends with
        // it, so neither the parent nor the next case is affected. What it prints comes back as
        // the output to compare.
        const kiv::test::ChildResult child = kiv::test::runInChild([&]
        {
            ::setenv("LOCPATH", localeFolder.c_str(), 1);
            ::setenv("LC_ALL", "en_US.UTF-8", 1);
            GlobalConfig cfg(testEnvironment());
            change(cfg);
            RecordingLog log;
            GlobalConfig::describeNonDefaults(cfg, log);
            // Each message is printed as its type number, a colon, the text and a closing bar.
            // Empty output therefore means no message at all, and a second message would show as a
            // second bar.
            for (const auto& [msg, type] : log.messages)
                std::printf("%d:%s|", static_cast<int>(type), kiv::utfConvert<std::string>(msg).c_str());
            return 0;
        });
        // Compared apart from the output: a child that crashed before printing would otherwise
        // look like one with nothing to log.
        EXPECT_EQ(child.exitCode, 0);
        return child.output;
    };
    EXPECT_EQ(describe([](GlobalConfig&) {}), "");
    // Both changes arrive in one message, one line each. The comma in "3,600" comes from the
    // grouping of the en_US locale set in the child.
    EXPECT_EQ(describe([](GlobalConfig& c)
    {
        c.failSafeFileCopy = false;
        c.fileTimeTolerance = 3600;
    }), "0:Using non-default global settings:\n    Fail-safe file copy: Disabled\n    File time tolerance: 3,600|");
    EXPECT_EQ(describe([](GlobalConfig& c)
    {
        c.copyLockedFiles = true;
        c.lockDirectoriesDuringSync = false;
    }), "0:Using non-default global settings:\n    Copy locked files: Enabled\n    Lock directories during sync: Disabled|");
    // Language and log folder differ from the defaults too, yet nothing is logged: not every
    // setting is part of this description.
    EXPECT_EQ(describe([](GlobalConfig& c)
    {
        c.programLanguage = languageNamed("fr_FR");
        c.logFolderPath = "/elsewhere";
    }), "");
}

TEST(GlobalSettingsFile, aLanguageWithoutCanonicalNameIsWrittenAsEnglish)
{
    // wxLANGUAGE_USER_DEFINED: no language was added to the table
    for (const wxLanguage language : {wxLANGUAGE_DEFAULT, wxLANGUAGE_UNKNOWN, wxLANGUAGE_USER_DEFINED})
    {
        GlobalConfig cfg(testEnvironment());
        cfg.programLanguage = language;
        // Looks for the complete element, so an empty code or a leftover name in its place would
        // fail as well.
        EXPECT_NE(settingsText(cfg).find("<Language Code=\"en_US\"/>"), std::string::npos) << language;
    }
}

// The C library's newlocale keeps its copy of LOCPATH when LOCPATH is set (a few bytes per call); the
// digit-grouping case sets LOCPATH, the program never does.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer finds this function by its name, which is why it has C linkage, and calls it
    // for suppressions built into the program. Each line has the form "leak:" and a pattern
    // matched against the call stack of the leaked allocation; other leaks are still reported.
    return "leak:__argz_add_sep\n";
}
