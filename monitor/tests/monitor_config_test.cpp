#include <wx/uilocale.h>
#include "monitor/monitor_config.h"

#include "kiv/file_error.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/tests/syscall_testutil.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace nwt;
using namespace kiv::test;

namespace
{
const PathString LAUNCHER("/opt/M/Mirrorwright");

ConfigWithWarning read(const std::string& path)
{
    return impl::readConfig(native(path), [] { return LAUNCHER; });
}

std::string warningOf(const ConfigWithWarning& result) { return kiv::utfConvert<std::string>(result.warning); }

std::string realFile(int format, const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Mirrorwright XmlType=\"REAL\" XmlFormat=\"" + std::to_string(format) + "\">\r\n" + body +
           "</Mirrorwright>\r\n";
}

const std::string FULL_BODY = "    <Directories>\r\n        <Item>/data/a</Item>\r\n        <Item>[Backup]/b</Item>\r\n    </Directories>\r\n"
                              "    <Delay>7</Delay>\r\n    <Commandline>echo \"$change_path\"</Commandline>\r\n";
}

TEST(MonitorConfig, WrittenFileReadsBackAsTheSameRecord)
{
    TempFolder tmp;
    const MwrRealConfig config{{PathString("/data/a"), PathString("[Backup]/b")}, PathString("echo \"$change_path\""), 7};
    impl::writeConfig(config, native(tmp / "c.mwr_real"), native(tmp.path()));
    EXPECT_EQ(readFile(tmp / "c.mwr_real"), realFile(2, FULL_BODY));
    EXPECT_EQ(lstatItem(tmp / "c.mwr_real").st_mode & 0777, 0600u); // the configuration folder's files are private

    const ConfigWithWarning result = read(tmp / "c.mwr_real");
    EXPECT_EQ(result.config, config);
    EXPECT_EQ(warningOf(result), "");
}

TEST(MonitorConfig, OlderFormatIsRewrittenOrTheWriteErrorBecomesTheWarning)
{
    TempFolder tmp;
    writeFile(tmp / "old.mwr_real", realFile(1, FULL_BODY));
    const ConfigWithWarning result = read(tmp / "old.mwr_real");
    EXPECT_EQ(warningOf(result), "");
    EXPECT_EQ(result.config.delay, 7u);
    EXPECT_EQ(readFile(tmp / "old.mwr_real"), realFile(2, FULL_BODY));

    ASSERT_EQ(::mkdir((tmp / "ro").c_str(), 0755), 0);
    writeFile(tmp / "ro/old.mwr_real", realFile(1, FULL_BODY), 0644);
    ASSERT_EQ(::chmod((tmp / "ro").c_str(), 0555), 0);
    EXPECT_CHILD_PASSES(runAsNobody([&]() -> std::string {
        const ConfigWithWarning readOnly = read(tmp / "ro/old.mwr_real");
        if (readOnly.config.delay != 7)
            return "not read";
        const std::string warning = warningOf(readOnly);
        if (warning.find("Cannot write file") == std::string::npos || warning.find(tmp / "ro/old.mwr_real") == std::string::npos)
            return "warning: " + warning;
        return "";
    }));
    ::chmod((tmp / "ro").c_str(), 0755);
}

TEST(MonitorConfig, MissingElementGetsItsDefaultAndIsNamedWithoutRewrite)
{
    TempFolder tmp;
    const std::string content = realFile(1, "    <Directories><Folder>/x</Folder><Other>/y</Other></Directories>\r\n    <Commandline>c</Commandline>\r\n");
    writeFile(tmp / "c.mwr_real", content);
    const ConfigWithWarning result = read(tmp / "c.mwr_real");
    EXPECT_EQ(result.config.delay, 10u);
    EXPECT_EQ(result.config.directories, (std::vector<PathString>{PathString("/x"), PathString("/y")})); // any child name
    EXPECT_EQ(warningOf(result), "Configuration file \"" + tmp / "c.mwr_real" +
                                     "\" is incomplete. The missing elements have been set to their default values.\n\n"
                                     "The following XML elements could not be read:\n<Mirrorwright> <Delay>");
    EXPECT_EQ(readFile(tmp / "c.mwr_real"), content);
}

TEST(MonitorConfig, BatchJobIsImportedWithItsFoldersAndTheLauncher)
{
    TempFolder tmp;
    const std::string job = tmp / "my job.mwr_batch";
    writeFile(job, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Mirrorwright XmlType=\"BATCH\" XmlFormat=\"23\">\n"
                   "<FolderPairs><Pair><Left>/d/A</Left><Right>/e/B</Right></Pair><Pair><Left>/d/a</Left><Right>/d/A</Right></Pair>"
                   "<Pair><Left>  </Left><Right>/e/C</Right></Pair></FolderPairs></Mirrorwright>\n");
    const ConfigWithWarning result = read(job);
    EXPECT_EQ(warningOf(result), "");
    EXPECT_EQ(result.config.directories, (std::vector<PathString>{PathString("/d/A"), PathString("/d/a"), PathString("/e/B"), PathString("/e/C")}));
    EXPECT_EQ(result.config.delay, 10u);
    EXPECT_EQ(result.config.commandline, PathString("/opt/M/Mirrorwright '" + job + "'"));

    // a name that a shell would run
    const std::string evil = tmp / "a$(touch x)'.mwr_batch";
    writeFile(evil, readFile(job));
    EXPECT_EQ(read(evil).config.commandline, PathString("/opt/M/Mirrorwright '" + tmp.path() + "/a$(touch x)'\\''.mwr_batch'"));
}

TEST(MonitorConfig, UnusableFilesAreErrorsNamingTheFile)
{
    TempFolder tmp;
    writeFile(tmp / "nopairs.mwr_batch", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Mirrorwright XmlType=\"BATCH\"><Compare/></Mirrorwright>\n");
    EXPECT_EQ(fileErrorText([&] { read(tmp / "nopairs.mwr_batch"); }),
              "File \"" + tmp / "nopairs.mwr_batch" + "\" does not contain a valid configuration.\n\n"
                                                      "The following XML elements could not be read:\n<Mirrorwright> <FolderPairs>");
    writeFile(tmp / "other.mwr_real", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Other XmlType=\"REAL\"/>\n");
    EXPECT_EQ(fileErrorText([&] { read(tmp / "other.mwr_real"); }), "File \"" + tmp / "other.mwr_real" + "\" does not contain a valid configuration.");
}

TEST(MonitorConfig, GlobalUiSettingsOfTheMainProgram)
{
    TempFolder tmp;
    const GlobalUiSettings defaults = impl::readGlobalUiSettings(native(tmp.path()));
    EXPECT_EQ(defaults.language, mrq::getDefaultLanguage());
    EXPECT_EQ(defaults.colorTheme, 0);

    const std::string head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Mirrorwright XmlType=\"GLOBAL\" XmlFormat=\"28\">";
    writeFile(tmp / "GlobalSettings.xml", head + "<Language Code=\"de_DE\"/><ColorTheme Appearance=\" Dark \"/></Mirrorwright>\n");
    const GlobalUiSettings read = impl::readGlobalUiSettings(native(tmp.path()));
    EXPECT_EQ(wxUILocale::GetLanguageCanonicalName(read.language), "de_DE");
    EXPECT_EQ(read.colorTheme, 2);

    writeFile(tmp / "GlobalSettings.xml", head + "<Language Code=\"xx_YY\"/></Mirrorwright>\n");
    EXPECT_EQ(fileErrorText([&] { impl::readGlobalUiSettings(native(tmp.path())); }),
              "File \"" + tmp / "GlobalSettings.xml" + "\" does not contain a valid configuration.\n\n"
                                                       "The following XML elements could not be read:\n<Mirrorwright> <Language> @Code\n<Mirrorwright> <ColorTheme>");
}
