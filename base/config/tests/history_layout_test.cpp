/*
 * Checks how configuration data is stored and restored: paths with folder macros, the history list
 * as XML, and window layouts kept per DPI scale. It also checks that item values put into a
 * command line reach a real shell unchanged. The XML tests pair each result with the failure text
 * that the reader object collects, so both the kept data and the reported element paths are
 * pinned. Path and history tests use fixed folder sets instead of the real installation. The DPI
 * scale is process-wide state, which the column tests change and then put back to 1.0.
 */
#include "base/config/config_history.h"
#include "base/config/dpi_layout.h"
#include "base/config/global_config.h"
#include "base/config/item_macros.h"
#include "base/config/stored_path_macros.h"

#include "afs/native/native.h"
#include "kiv/dpi_scale.h"
#include "kiv/shell_execute.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/xml.h"

#include <gtest/gtest.h>

using namespace mrq;

namespace
{
// The fields are the program folder, the resource folder, the portable flag and the mount point.
// The drive macro needs the flag set and a mount point other than "/", so of these three sets just
// the USB one produces or resolves it.
const PathMacroFolders installed{"/opt/mw", "/opt/mw/Resources", false, "/"};
const PathMacroFolders portableOnUsb{"/media/usb/Tools/mw", "/media/usb/Tools/mw/Resources", true, "/media/usb"};
const PathMacroFolders portableOnRoot{"/srv/mw", "/srv/mw/Resources", true, "/"};

// Puts the XML declaration in front, so the cases spell out nothing but their root element.
kiv::XmlDoc parse(const std::string& text)
{
    return kiv::parseXml("<?xml version=\"1.0\"?>" + text);
}

// Holds a DPI factor for one scope. The destructor sets 1.0, not the factor found before, so
// scopes must follow one another instead of nesting. It also runs when a failed ASSERT returns
// early, so later tests don't inherit the factor.
class ScopedDpi
{
public:
    explicit ScopedDpi(double factor) { kiv::setDpiScaleFactor(factor); }
    ~ScopedDpi() { kiv::setDpiScaleFactor(1.0); }
};
}

TEST(PathMacros, insertedAndResolved)
{
    // A folder matches on whole path components and with exact case, so /opt/mwx and /OPT/mw stay
    // as they are. Where both macros would fit, as for /media/usb/Tools/mw/x, the program folder
    // wins over the drive. Surrounding blanks are trimmed just when a macro is put in.
    const struct
    {
        const PathMacroFolders& folders;
        const char* path;
        const char* stored;
    } inserted[] = {
        {installed, "/opt/mw", "%mwr_path%"},
        {installed, " /opt/mw/Cfg/Job.mwr_gui ", "%mwr_path%/Cfg/Job.mwr_gui"},
        {installed, "/opt/mwx/a", "/opt/mwx/a"},
        {installed, "/OPT/mw/a", "/OPT/mw/a"},
        {installed, "/media/usb/Data", "/media/usb/Data"},        // installed: no drive macro
        {portableOnUsb, "/media/usb/Data", "%mwr_drive%/Data"},
        {portableOnUsb, "/media/usb", "%mwr_drive%"},
        {portableOnUsb, "/media/usb/Tools/mw/x", "%mwr_path%/x"},
        {portableOnUsb, "/media/usbx/Data", "/media/usbx/Data"},
        {portableOnUsb, " /home/me ", " /home/me "},               // no rule: untrimmed
        {portableOnRoot, "/data/x", "/data/x"},                    // the root file system is no drive
    };
    for (const auto& c : inserted)
        EXPECT_EQ(insertPathMacros(PathString(c.path), c.folders), PathString(c.stored)) << c.path;

    // Text directly behind a macro up to the next separator is dropped: "%mwr_path%xyz/a" gives
    // /opt/mw/a. One separator after the macro may be a backslash and becomes "/", while later
    // backslashes stay. Macro names are case-sensitive, and a macro that can't be resolved leaves
    // the whole text untouched, blanks included.
    const struct
    {
        const PathMacroFolders& folders;
        const char* stored;
        const char* path;
    } resolved[] = {
        {installed, "%mwr_path%", "/opt/mw"},
        {installed, " %mwr_path%/Cfg/Job.mwr_gui\t", "/opt/mw/Cfg/Job.mwr_gui"},
        {installed, "%mwr_path%\\Cfg\\Job.mwr_gui", "/opt/mw/Cfg\\Job.mwr_gui"}, // Windows-written: the rest byte-exact
        {installed, "%mwr_path%xyz/a", "/opt/mw/a"},
        {installed, "%mwr_resource%/bell.wav", "/opt/mw/Resources/bell.wav"},
        {installed, "%MWR_PATH%/x", "%MWR_PATH%/x"},
        {portableOnUsb, "%mwr_drive%/Backup", "/media/usb/Backup"},
        {portableOnUsb, "MWR:\\Backup", "/media/usb/Backup"},
        {portableOnUsb, "%mwr_drive%", "/media/usb"},
        {portableOnRoot, "%mwr_drive%/x", "%mwr_drive%/x"},
        {installed, " /plain ", " /plain "},
    };
    for (const auto& c : resolved)
        EXPECT_EQ(resolvePathMacros(PathString(c.stored), c.folders), PathString(c.path)) << c.stored;

    // a portable copy moved to another volume finds its files there
    const PathMacroFolders movedToOtherStick{"/media/stick2/Tools/mw", "/media/stick2/Tools/mw/Resources", true, "/media/stick2"};
    // The stored form in between is "%mwr_drive%/Backup", which names no volume; the second folder
    // set then supplies /media/stick2.
    EXPECT_EQ(resolvePathMacros(insertPathMacros("/media/usb/Backup", portableOnUsb), movedToOtherStick), PathString("/media/stick2/Backup"));
}

TEST(PathMacros, mountPointOfTheInstallation)
{
    // The mounts are nested on purpose: "/", /media/usb and /media/usb/inner all contain
    // /media/usb/inner/x, and the deepest one must be chosen.
    const std::vector<MountEntry> mounts = parseMountInfo("22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                                          "36 22 8:17 / /media/usb rw - vfat /dev/sdb1 rw\n"
                                                          "37 22 8:18 / /media/usb/inner rw - vfat /dev/sdb2 rw\n");
    EXPECT_EQ(findMountPoint("/media/usb/Tools/mw", mounts), PathString("/media/usb"));
    EXPECT_EQ(findMountPoint("/media/usb/inner/x", mounts), PathString("/media/usb/inner"));
    // A plain text prefix test would pick /media/usb here. Matching whole components leaves just
    // the root.
    EXPECT_EQ(findMountPoint("/media/usbx", mounts), PathString("/"));
    EXPECT_EQ(findMountPoint("/media/usb", mounts), PathString("/media/usb"));
    // Asks the running system instead of the list above, so it uses the one path whose mount point
    // is the same everywhere.
    EXPECT_EQ(findSystemMountPoint("/"), PathString("/"));
}

TEST(ConfigHistory, entriesRoundTripAndBadOnesAreDropped)
{
    ConfigFileItem item;
    item.cfgFilePath = "/opt/mw/jobs/Backup.mwr_batch";
    item.lastSyncTime = 1'700'000'000;
    item.logResult = SyncResult::finishedError;
    item.logFilePath = createNativeItemPath("/opt/mw/Logs/Backup 2024.html");
    item.itemsProcessed = 12;
    item.bytesProcessed = 4096;
    item.errors = 1;
    item.backColor = RgbColor{0x0A, 0xFF, 0x80};
    // Sets nothing but the path, so the expected XML below also pins the defaults: result
    // "Stopped", counts of -1 and no colour.
    ConfigFileItem uncoloured;
    uncoloured.cfgFilePath = "/home/me/a.mwr_gui";

    // the list as the global settings hold it in "Configurations"
    struct History
    {
        std::vector<ConfigFileItem> items;
    };
    // With this mode an unreadable item is left out, the others are kept, and the failure is
    // reported for the list element instead of the item.
    const SettingField<History> historyItems = records("Item", &History::items, configFileItemSchema(), UnreadableItem::dropAndReportList);
    // Supplies the folders for the path macros. Reading and writing must use the same set here, or
    // the paths would not come back equal.
    const SettingsEnvironment env{.folders = installed};

    kiv::XmlDoc doc("Configurations");
    historyItems.write(kiv::XmlOut(doc), History{{item, uncoloured}}, {.environment = &env});
    // The colour bytes 0A, FF, 80 become "0AFF80", and an unset colour leaves the attribute out.
    // An empty log path is still written as Log="", because an item without that attribute is
    // dropped on reading.
    EXPECT_EQ(kiv::serializeXml(doc, "\n", " "),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Configurations>\n"
              " <Item LastSync=\"1700000000\" Result=\"Error\" Config=\"%mwr_path%/jobs/Backup.mwr_batch\" "
              "Log=\"%mwr_path%/Logs/Backup 2024.html\" Items=\"12\" Bytes=\"4096\" TotalTime=\"0\" Errors=\"1\" Warnings=\"-1\" Color=\"0AFF80\"/>\n"
              " <Item LastSync=\"0\" Result=\"Stopped\" Config=\"/home/me/a.mwr_gui\" Log=\"\" Items=\"-1\" Bytes=\"-1\" TotalTime=\"0\" "
              "Errors=\"-1\" Warnings=\"-1\"/>\n</Configurations>\n");

    History read;
    std::vector<ConfigFileItem>& history = read.items;
    const kiv::XmlIn in(doc);
    historyItems.read(in, read, {.environment = &env});
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].cfgFilePath, item.cfgFilePath);
    EXPECT_EQ(history[0].logFilePath, item.logFilePath);
    EXPECT_EQ(history[0].backColor, item.backColor);
    EXPECT_EQ(history[1].backColor, std::nullopt);
    // The empty Log attribute reads back as a null path, not as a failure.
    EXPECT_TRUE(AbstractFileSystem::isNullDevice(history[1].logFilePath));
    EXPECT_EQ(in.failedElements(), L"");

    // Items /a and /d survive. Item /b is dropped because "success" differs in case from
    // "Success", and /c because it has no Log. In /d the blanks around "Warning" are trimmed, and
    // the "#" makes the colour unreadable, which costs the colour but not the item.
    const kiv::XmlDoc mixed = parse("<R><Configurations>"
                                    "<Item LastSync='1' Result='Success' Config='/a' Log='' Color='00ff80'/>"
                                    "<Item LastSync='1' Result='success' Config='/b' Log=''/>"
                                    "<Item LastSync='1' Result='Warning' Config='/c'/>"
                                    "<Item LastSync='1' Result=' Warning ' Config='/d' Log='' Color='#00FF80' Items='7'/>"
                                    "</Configurations></R>");
    const kiv::XmlIn mixedIn(mixed);
    // The list still holds the two items from the first read, so the size of 2 afterwards shows
    // that reading replaces items instead of appending them.
    historyItems.read(mixedIn.child("Configurations"), read, {.environment = &env});
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].backColor, (RgbColor{0, 255, 128}));
    EXPECT_EQ(history[1].cfgFilePath, PathString("/d"));
    EXPECT_EQ(history[1].backColor, std::nullopt);
    EXPECT_EQ(history[1].itemsProcessed, 7);
    // An absent count keeps the default -1, which stays distinct from a real count of 0.
    EXPECT_EQ(history[1].errors, -1);
    EXPECT_EQ(mixedIn.failedElements(), L"<R> <Configurations>");

    // an empty list element empties the history; a missing one keeps it
    const kiv::XmlDoc empty = parse("<R><Configurations/></R>");
    const kiv::XmlIn emptyIn(empty);
    historyItems.read(emptyIn.child("Configurations"), read, {.environment = &env});
    EXPECT_TRUE(history.empty());
    EXPECT_EQ(emptyIn.failedElements(), L"");
    // Gives the missing-element case something to keep, since the previous read has just emptied
    // the list.
    history.resize(1);
    historyItems.read(emptyIn.child("Missing"), read, {.environment = &env});
    EXPECT_EQ(history.size(), 1u);
    // A missing list is reported as a failure, while the empty one above was not.
    EXPECT_EQ(emptyIn.failedElements(), L"<R> <Missing>");
}

TEST(DpiLayouts, defaultColumnsFollowTheScale)
{
    {
        const ScopedDpi dpi(1.5);
        // The values are type, width, stretch and visibility. The stretched column's negative
        // width makes room for the other visible columns: here size alone is visible, so path gets
        // -150. The hidden 135 and 217 don't count.
        EXPECT_EQ(getFileGridDefaultColAttribs(),
                  (std::vector<ColAttribRim>{{ColumnTypeRim::path, -150, 1, true},
                                             {ColumnTypeRim::extension, 135, 0, false},
                                             {ColumnTypeRim::date, 217, 0, false},
                                             {ColumnTypeRim::size, 150, 0, true}}));
        EXPECT_EQ(kiv::getDpiScalePercent(), 150);
    }
    // Starts after the block above has closed, so the earlier destructor can't reset this factor.
    const ScopedDpi dpi(1.25);
    // The same rule with two visible fixed columns: -(106 + 52) = -158.
    EXPECT_EQ(getCfgGridDefaultColAttribs(), (std::vector<ColAttribCfg>{{ColumnTypeCfg::name, -158, 1, true},
                                                                        {ColumnTypeCfg::lastSync, 106, 0, true},
                                                                        {ColumnTypeCfg::lastLog, 52, 0, true}}));
    EXPECT_EQ(getOverviewDefaultColAttribs().front().offset, -175);
}

TEST(DpiLayouts, layoutElementsOfEachFormat)
{
    // Empty but present column lists, so that a case's failure text shows just the defect it is
    // about.
    const std::string columns = "<ConfigPanel/><OverviewPanel/><FilePanelLeft/><FilePanelRight/>";
    // In the failure text, [1] is the first Layout element. A layout without Scale is skipped and
    // reported, whereas "125" without "%" is filed under key 0 with no report. In the last case
    // "path" fails on its case and Size on its missing Stretch; " Date " is trimmed and kept, and
    // the list is named once.
    const struct
    {
        const char* name;
        int format;
        std::string xml;
        const wchar_t* failed;
        std::function<void(const DpiLayouts&)> check;
    } cases[] = {
        {"no scale", 28, "<Layout><MainWindow/></Layout>", L"<L> <Layout>[1] @Scale", [](const DpiLayouts& l) { EXPECT_TRUE(l.empty()); }},
        {"scale without percent", 28,
         "<Layout Scale='125'><MainWindow Width='1' Height='2' Maximized='false'/><ProgressDialog Width='3' Height='4' Maximized='true'/>"
         "<Panels>p</Panels>" + columns + "</Layout>",
         L"", [](const DpiLayouts& l) { ASSERT_EQ(l.count(0), 1u); EXPECT_FALSE(l.at(0).mainWindow.position); }},
        {"first of a scale wins", 28,
         "<Layout Scale='125%'><MainWindow Width='1' Height='2' PosX='5' Maximized='false'/><ProgressDialog Width='3' Height='4' "
         "Maximized='true'/><Panels>first</Panels>" + columns + "</Layout>"
         "<Layout Scale='125%'><MainWindow Width='9' Height='9' Maximized='false'/><ProgressDialog Width='3' Height='4' "
         "Maximized='true'/><Panels>second</Panels>" + columns + "</Layout>",
         L"",
         [](const DpiLayouts& l)
         {
             // Both elements have scale 125%, and the later one is ignored without a report.
             ASSERT_EQ(l.size(), 1u);
             EXPECT_EQ(l.at(125).panelLayout, L"first");
             EXPECT_FALSE(l.at(125).mainWindow.position); // only PosX: no position
             EXPECT_TRUE(l.at(125).fileColumnAttribsLeft.empty()); // the main window completes an empty list
         }},
        {"format 25 main dialog", 25,
         "<Layout Scale='100%'><MainDialog Width='1' Height='2' PosX='7' Maximized='true'><PanelLayout>old</PanelLayout>" + columns +
             "</MainDialog><ProgressDialog Width='3' Height='4' Maximized='false'/></Layout>",
         L"<L> <Layout>[1] <MainDialog> @PosY",
         [](const DpiLayouts& l)
         {
             // Format 25 treats a half-given position differently from format 28 above: PosX 7
             // without PosY gives {7, 0} and reports the missing attribute.
             EXPECT_EQ(l.at(100).mainWindow, (kiv::WindowLayout::Rect{1, 2, kiv::WindowLayout::Position{7, 0}, true}));
             EXPECT_EQ(l.at(100).panelLayout, L"old");
         }},
        {"unreadable columns are skipped", 28,
         "<Layout Scale='100%'><MainWindow Width='1' Height='2' Maximized='false'/><ProgressDialog Width='3' Height='4' Maximized='true'/>"
         "<Panels/><ConfigPanel/><OverviewPanel/><FilePanelLeft><Item Type='path' Visible='true' Width='1' Stretch='1'/>"
         "<Item Type='Size' Visible='true' Width='80'/><Item Type=' Date ' Visible='false' Width='-3' Stretch='0'/></FilePanelLeft>"
         "<FilePanelRight/></Layout>",
         L"<L> <Layout>[1] <FilePanelLeft>",
         [](const DpiLayouts& l) { EXPECT_EQ(l.at(100).fileColumnAttribsLeft, (std::vector<ColAttribRim>{{ColumnTypeRim::date, -3, 0, false}})); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const kiv::XmlDoc doc = parse("<L>" + c.xml + "</L>");
        // Fresh for each case, because layouts already present could hide what this read added.
        DpiLayouts layouts;
        const kiv::XmlIn in(doc);
        readDpiLayouts(in, c.format, layouts);
        EXPECT_EQ(in.failedElements(), c.failed);
        c.check(layouts);
    }

    // written: position only when set, scale with '%'
    DpiLayouts layouts;
    layouts[150].mainWindow = {800, 600, std::nullopt, false};
    layouts[150].configColumnAttribs = {{ColumnTypeCfg::lastSync, 81, 0, true}};
    // Emptied explicitly, so the expected elements are empty whatever columns a new layout starts
    // with.
    layouts[150].overviewColumnAttribs.clear();
    layouts[150].fileColumnAttribsLeft.clear();
    layouts[150].fileColumnAttribsRight.clear();
    kiv::XmlDoc out("DpiLayouts");
    writeDpiLayouts(layouts, kiv::XmlOut(out));
    // The config column lastSync is written as "Last". The progress dialog was never set, so its
    // zero size is written too.
    EXPECT_EQ(kiv::serializeXml(out, "\n", ""),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<DpiLayouts>\n<Layout Scale=\"150%\">\n"
              "<MainWindow Width=\"800\" Height=\"600\" Maximized=\"false\"/>\n"
              "<ProgressDialog Width=\"0\" Height=\"0\" Maximized=\"false\"/>\n<Panels/>\n"
              "<ConfigPanel>\n<Item Type=\"Last\" Visible=\"true\" Width=\"81\" Stretch=\"0\"/>\n</ConfigPanel>\n"
              "<OverviewPanel/>\n<FilePanelLeft/>\n<FilePanelRight/>\n</Layout>\n</DpiLayouts>\n");
}

TEST(ItemMacros, valuesArriveByteExactThroughTheShell)
{
    // Each value would change if the shell interpreted it: by splitting words, running a command,
    // expanding a variable, ending a quotation or dropping a backslash or newline.
    const std::vector<PathString> hostile = {"a b", "$(touch x)", "`touch y`", "it's", "say \"hi\"", "back\\slash", "new\nline", "$HOME", "-n"};
    const kiv::test::TempFolder tmp;
    // The macro stands bare, inside double quotes, inside single quotes, between other text in
    // both, and glued to a word. Quoting has to suit each place. printf repeats its format per
    // argument, so a value "a b" split in two would print [a][b] instead of [a b].
    for (const char* commandLine : {"printf '[%s]' %item_path%", "printf '[%s]' \"%item_path%\"", "printf '[%s]' '%item_path%'",
                                    "printf '[%s]' \"pre %item_path% post\"", "printf '[%s]' 'pre %item_path% post'",
                                    "printf '[%s]' pre-%item_path%"})
        for (const PathString& value : hostile)
        {
            // The callback receives the macro name with its percent signs and returns a list,
            // which is empty for names it doesn't know.
            const PathString expanded = expandItemMacros(PathString(commandLine), [&](std::string_view macro)
            { return macro == "%item_path%" ? std::vector<PathString>{value} : std::vector<PathString>{}; });
            // Runs inside the temporary folder, so a "touch x" that did get executed would leave
            // its file there for the check after the loops. The prefix is added after expansion
            // and so takes no part in it.
            const std::string command = "cd '" + tmp.path() + "' && " + std::string(expanded.view());
            const kiv::ConsoleResult result = kiv::runConsoleCommand("/bin/sh", {"-c", kiv::Utf8String(command.c_str())}, 10'000);
            std::string expected = std::string(value.view());
            const std::string_view line = commandLine;
            // The blank or hyphen after "pre" tells the quoted templates from the glued one, which
            // has no trailing text.
            if (line.find("pre ") != std::string_view::npos)
                expected = "pre " + expected + " post";
            else if (line.find("pre-") != std::string_view::npos)
                expected = "pre-" + expected;
            EXPECT_EQ(result.output, "[" + expected + "]") << commandLine << " with " << value.c_str() << " => " << expanded.c_str();
        }
    EXPECT_TRUE(kiv::test::listFolderNames(tmp.path()).empty()) << "a value ran a command";

    // several values, each its own word
    const PathString expanded = expandItemMacros("printf '[%s]' %item_paths%", [](std::string_view macro)
    { return macro == "%item_paths%" ? std::vector<PathString>{"a b", "c"} : std::vector<PathString>{}; });
    // Values are joined by a blank, and just the one that needs it is quoted: "a b" gets quotes, c
    // stays bare.
    EXPECT_EQ(expanded, PathString("printf '[%s]' 'a b' c"));
}
