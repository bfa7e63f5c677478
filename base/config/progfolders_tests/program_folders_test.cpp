// ctest-labels: tsan
#include "base/config/program_folders.h"

#include "kiv/tests/sandbox_testutil.h"
#include "kiv/xml_doc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>

#include <sys/stat.h>

using namespace mrq;
using kiv::test::TempFolder;

namespace
{
// Single quotes make the shell take the text literally. A quote inside the text closes the string,
// adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string shellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char ch : text)
        quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return quoted + "'";
}

// The probe's "name=value" lines; runs it with the umask 000 so that modes show what the code asks for.
std::map<std::string, std::string> runProbe(const std::string& program, const std::string& home,
                                            const std::optional<std::string>& xdgConfigHome, const std::string& arg = {})
{
    // "env -u" drops an XDG_CONFIG_HOME inherited from the test run, so a case with std::nullopt
    // really runs with the variable unset. The assignment appended below sets it again for the
    // other cases.
    std::string command = "umask 000 && exec env -u XDG_CONFIG_HOME HOME=" + shellQuote(home);
    if (xdgConfigHome)
        command += " XDG_CONFIG_HOME=" + shellQuote(*xdgConfigHome);
    // arg goes in unquoted, so the empty default adds no argument to the probe. It must stay a
    // plain word such as "remove-uninstaller".
    command += " " + shellQuote(program) + " " + arg;
    std::map<std::string, std::string> values;
    FILE* pipe = ::popen(command.c_str(), "r");
    // With an empty map every later lookup yields "", so the expectations fail instead of the test
    // crashing.
    if (!pipe)
        return values;
    char line[4096];
    while (std::fgets(line, sizeof(line), pipe))
    {
        std::string text(line);
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        // Splits at the first '=', so a value may itself contain one.
        if (const size_t pos = text.find('='); pos != std::string::npos)
            values[text.substr(0, pos)] = text.substr(pos + 1);
    }
    // pclose waits for the probe to end and returns its wait status, so "0" stands for a normal
    // exit with code 0; a crash gives another number.
    values["exit"] = std::to_string(::pclose(pipe));
    return values;
}

// A copy of the probe at <folder>/X/Bin, as an unpacked portable copy would hold it.
std::string placeProbe(const TempFolder& tmp)
{
    // The Bin level matters: the code under test goes two parents up from the program file, so
    // X/Bin/Mirrorwright has X as its installation folder.
    std::filesystem::create_directories(tmp / "X/Bin");
    const std::string program = tmp / "X/Bin/Mirrorwright";
    std::filesystem::copy_file(MW_PROBE_PATH, program);
    return program;
}

// 07777 cuts off the file type bits and leaves the permissions. A missing item gives 0, which
// cannot pass for the 0700 or 0750 the tests expect.
unsigned modeOf(const std::string& path)
{
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}
}

// XDG_CONFIG_HOME is set here too, so the test shows that a copy without an uninstaller ignores it
// and creates nothing below it.
TEST(ProgramFolders, portableCopyKeepsItsSettingsInTheInstallationFolder)
{
    TempFolder tmp;
    const std::string program = placeProbe(tmp);
    auto values = runProbe(program, tmp / "home", tmp / "xdg");
    EXPECT_EQ(values["exit"], "0");
    EXPECT_EQ(values["install"], tmp / "X");
    EXPECT_EQ(values["resources"], tmp / "X/Resources");
    EXPECT_EQ(values["portable"], "1");
    EXPECT_EQ(values["config"], tmp / "X");
    EXPECT_EQ(values["logs"], tmp / "X/Logs");
    EXPECT_EQ(values["agree"], "1");
    EXPECT_FALSE(kiv::test::exists(tmp / "xdg/Mirrorwright"));
}

// The first three cases vary the kind of uninstaller item, which must make no difference. The last
// two give no usable XDG folder, once unset and once relative, and must both end in .config below
// HOME.
TEST(ProgramFolders, uninstallerMakesAnInstalledCopyWithAPrivateXdgFolder)
{
    struct Case
    {
        const char* uninstaller; // "file", "folder", "exe"
        std::optional<std::string> xdgConfigHome; // relative to tmp; "rel" stands for a relative value
        const char* expectedConfig;               // relative to tmp
    };
    const Case cases[] = {
        {"file", "xdg", "xdg/Mirrorwright"},
        {"folder", "xdg", "xdg/Mirrorwright"},
        {"exe", "xdg", "xdg/Mirrorwright"},
        {"file", std::nullopt, "home/.config/Mirrorwright"},
        {"file", "rel", "home/.config/Mirrorwright"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.uninstaller) + " " + c.xdgConfigHome.value_or("<unset>"));
        TempFolder tmp;
        const std::string program = placeProbe(tmp);
        if (std::string(c.uninstaller) == "folder")
            std::filesystem::create_directory(tmp / "X/Uninstall");
        else
            kiv::test::writeFile(tmp / (std::string(c.uninstaller) == "exe" ? "X/Uninstall.exe" : "X/Uninstall"), "");

        std::optional<std::string> xdg;
        // The relative value is passed on as it stands; joined to tmp it would become absolute and
        // the case would test nothing new.
        if (c.xdgConfigHome)
            xdg = *c.xdgConfigHome == "rel" ? std::string("relative/config") : tmp / *c.xdgConfigHome;
        auto values = runProbe(program, tmp / "home", xdg);
        EXPECT_EQ(values["portable"], "0");
        EXPECT_EQ(values["config"], tmp / c.expectedConfig);
        // The '/' binds before the '+', so "/Logs" is added to the finished configuration path.
        EXPECT_EQ(values["logs"], tmp / c.expectedConfig + "/Logs");
        EXPECT_EQ(values["agree"], "1");
        // Neither "xdg" nor "home" exists before the run, so an empty extra log also shows that
        // the missing parents could be created.
        EXPECT_EQ(values["extra-log"], "0");
        EXPECT_EQ(modeOf(tmp / c.expectedConfig), 0700u); // whatever the umask (000 here)
    }
}

// Mode 0750 differs from the 0700 of a newly created folder, so finding it unchanged proves that
// an existing folder is neither replaced nor given other permissions.
TEST(ProgramFolders, existingConfigFolderIsUsedAsItIsAndRemovingTheUninstallerChangesNothingUntilRestart)
{
    TempFolder tmp;
    const std::string program = placeProbe(tmp);
    kiv::test::writeFile(tmp / "X/Uninstall", "");
    std::filesystem::create_directories(tmp / "xdg/Mirrorwright");
    ::chmod((tmp / "xdg/Mirrorwright").c_str(), 0750);

    // The probe deletes Uninstall between its two rounds of answers. The second round must repeat
    // the first because the answers are kept in function-local statics.
    auto values = runProbe(program, tmp / "home", tmp / "xdg", "remove-uninstaller");
    EXPECT_EQ(values["config"], tmp / "xdg/Mirrorwright");
    EXPECT_EQ(values["extra-log"], "0");
    EXPECT_EQ(modeOf(tmp / "xdg/Mirrorwright"), 0750u);
    EXPECT_EQ(values["portable-after"], "0");
    EXPECT_EQ(values["config-after"], tmp / "xdg/Mirrorwright");

    EXPECT_EQ(runProbe(program, tmp / "home", tmp / "xdg")["portable"], "1"); // the next start
}

// A plain file in the place of the parent makes creating xdg/Mirrorwright fail. The path must
// still be returned and the process must end normally. One entry, although the probe asks from
// eight threads and again later, shows that the creation was tried once.
TEST(ProgramFolders, configFolderThatCannotBeCreatedGoesToTheExtraLogOnly)
{
    TempFolder tmp;
    const std::string program = placeProbe(tmp);
    kiv::test::writeFile(tmp / "X/Uninstall", "");
    kiv::test::writeFile(tmp / "xdg", "a file where the folder should be");
    auto values = runProbe(program, tmp / "home", tmp / "xdg");
    EXPECT_EQ(values["exit"], "0");
    EXPECT_EQ(values["config"], tmp / "xdg/Mirrorwright");
    EXPECT_EQ(values["extra-log"], "1");
}

// Calls the impl steps directly with functions that throw or return fixed paths, since the process
// path of a real run cannot be made to fail from here.
TEST(ProgramFolders, internalErrorsNameTheStepAndTheCause)
{
    const auto failing = []() -> kiv::PathString { throw kiv::FileError(L"Cannot get process information.", L"ENOENT [readlink]"); };
    auto errorText = [](const std::function<void()>& operation) {
        try
        {
            operation();
        }
        catch (const std::runtime_error& e)
        {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    // The start of the text is checked up to the colon and the end from the bracket on, so the
    // line number between them may change when the source is edited.
    const std::string processError = errorText([&] { impl::getProcessParentFolderPath(failing); });
    EXPECT_TRUE(processError.starts_with("[program_folders.cpp:")) << processError;
    EXPECT_TRUE(processError.ends_with("] Failed to get process parent folder. Cannot get process information.\n\nENOENT [readlink]"))
        << processError;

    // "/opt/x" plays no part in the result: with portable false the configuration home is asked
    // for, and that call throws.
    const std::string configError = errorText([&] { impl::getConfigDirPathImpl(false, "/opt/x", failing); });
    EXPECT_TRUE(configError.ends_with("] Failed to get config path. Cannot get process information.\n\nENOENT [readlink]"))
        << configError;

    // First parent /opt/Tool/Bin, second parent /opt/Tool.
    EXPECT_EQ(impl::getProcessParentFolderPath([] { return kiv::PathString("/opt/Tool/Bin/Mirrorwright"); }), "/opt/Tool");
    // a program file directly in the root has no installation folder above its Bin folder
    EXPECT_NE(errorText([&] { impl::getProcessParentFolderPath([] { return kiv::PathString("/Mirrorwright"); }); })
                  .find("Failed to get process parent folder."),
              std::string::npos);
}

// Runs the real install script into a temporary prefix, starts the installed probe, then runs the
// installed Uninstall twice: once on an untouched copy and once with a user's file added.
TEST(InstallLayout, installedCopyRunsInstalledAndUninstallRemovesOnlyWhatTheInstallPutThere)
{
    TempFolder tmp;
    const std::string installDir = tmp / "prefix/lib/mirrorwright";
    // This folder's own install script: the same rules as `cmake --install`, but no manifest is
    // written into the build folder.
    auto install = [&](const std::string& prefix, const std::string& component) {
        // The component limits the script to the test layout. An empty one leaves the option out,
        // which gives the normal install used at the end of the test.
        std::string command = std::string(MW_CMAKE_COMMAND) + " -DCMAKE_INSTALL_PREFIX=" + shellQuote(prefix);
        if (!component.empty())
            command += " -DCMAKE_INSTALL_COMPONENT=" + component;
        return std::system((command + " -P " + shellQuote(MW_INSTALL_SCRIPT) + " > /dev/null").c_str());
    };

    // ASSERT, because everything below works on the installed files.
    ASSERT_EQ(install(tmp / "prefix", "mw_test_layout"), 0);
    EXPECT_TRUE(kiv::test::exists(installDir + "/Bin/mw_progfolders_probe"));
    EXPECT_TRUE(std::filesystem::is_directory(installDir + "/Resources"));
    // Tests the owner's execute bit alone; the file is started directly further down.
    EXPECT_EQ(modeOf(installDir + "/Uninstall") & 0100, 0100u);

    auto values = runProbe(installDir + "/Bin/mw_progfolders_probe", tmp / "home", tmp / "xdg");
    EXPECT_EQ(values["install"], installDir);
    EXPECT_EQ(values["portable"], "0");
    EXPECT_EQ(values["config"], tmp / "xdg/Mirrorwright");

    EXPECT_EQ(std::system((shellQuote(installDir + "/Uninstall")).c_str()), 0);
    EXPECT_FALSE(kiv::test::exists(installDir));
    // The parent folder stays, as other programs may have files there.
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "prefix/lib"));
    EXPECT_TRUE(kiv::test::exists(tmp / "xdg/Mirrorwright")); // the user's settings stay

    // an item the user added keeps its folder
    ASSERT_EQ(install(tmp / "prefix", "mw_test_layout"), 0);
    kiv::test::writeFile(installDir + "/Resources/mine.txt", "user data");
    EXPECT_EQ(std::system((shellQuote(installDir + "/Uninstall")).c_str()), 0);
    // Bin and the Uninstall file itself must be gone; Resources remains just because mine.txt is
    // in it.
    EXPECT_EQ(kiv::test::listFolderNames(installDir), std::vector<std::string>{"Resources"});
    EXPECT_EQ(kiv::test::listFolderNames(installDir + "/Resources"), std::vector<std::string>{"mine.txt"});

    // the test program is no part of a normal install
    TempFolder other;
    // Without a component the script must leave the probe's layout out, so the folder does not
    // even come into being.
    ASSERT_EQ(install(other / "prefix", ""), 0);
    EXPECT_FALSE(kiv::test::exists(other / "prefix/lib/mirrorwright"));
}
