// The launch's decisions on a desktop, recorded at the desktop route: which form of the main window
// opens with which configuration, whether it compares at once, the help popup, the colour theme
// before any window, and the warning of merged files; a batch job without -Edit runs instead.
#include "mirrorwright/application.h"
#include "mirrorwright/desktop_route.h"

#include "base/config/job_config.h"
#include "kiv/tests/sandbox_testutil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>

using namespace mrq;
using kiv::test::native;

namespace
{
// Never asks for an end, so each launch here finishes through its own decisions.
class NoEnd : public EndRequests
{
public:
    bool endRequested() const override { return false; }
    bool endsAtOnce() const override { return false; }
};

// Tells the two forms of openMainWindow() apart: without cfg the window was opened by the form
// that gets only the global settings.
struct OpenedWindow
{
    std::optional<MwrGuiConfig> cfg; // none: the last-used configuration files of the settings
    std::vector<PathString> referenceFiles;
    bool startComparison = false;
};

// Stands in for the desktop and shows nothing. The calls are kept in their order, which lets a
// test check that the theme comes before the window, and "opened" stays empty until one of the two
// forms is called.
class RecordingRoute : public DesktopRoute
{
public:
    void showCommandLineHelp(const std::wstring& helpText) override { calls.push_back(L"help: " + helpText); }
    void applyColorTheme(const GlobalConfig& /*globalCfg*/) override { calls.push_back(L"theme"); }
    void showWarningPopup(const std::wstring& text) override { calls.push_back(L"warning: " + text); }
    void showErrorPopup(const std::wstring& text) override { calls.push_back(L"error: " + text); }
    void openMainWindow(const GlobalConfig& /*globalCfg*/, const PathString& /*globalCfgFilePath*/) override
    {
        calls.push_back(L"window");
        // A fresh value clears what an earlier call stored and leaves cfg empty, the mark of the
        // last-used files.
        opened = OpenedWindow{};
    }
    void openMainWindow(const MwrGuiConfig& guiCfg, const std::vector<PathString>& referenceFiles, const GlobalConfig& /*globalCfg*/,
                        const PathString& /*globalCfgFilePath*/, bool startComparison) override
    {
        calls.push_back(L"window");
        opened = OpenedWindow{guiCfg, referenceFiles, startComparison};
    }
    BatchUi makeBatchUi(const EndRequests& /*endRequests*/) override { return {}; }
    int getDisplayScalePercent() const override { return 100; }

    std::vector<std::wstring> calls;
    std::optional<OpenedWindow> opened;
};

// The exit code starts at -1, so an expected 0 or 4 can come only from launch().
struct Launched
{
    int exitCode = -1;
    RecordingRoute route;
};

// Fills a result owned by the caller, because the application gets a pointer to the route inside
// it. The end requests are declared before the application and so outlive it.
void launch(Launched& result, const std::vector<std::string>& arguments)
{
    std::vector<PathString> args;
    for (const std::string& arg : arguments)
        args.push_back(native(arg));
    const NoEnd noEnd;
    Application app(std::chrono::system_clock::now(), noEnd, &result.route);
    result.exitCode = app.launch(args);
}
}

TEST(LaunchRoute, TheCommandLineChoosesTheMainWindowsForm)
{
    const kiv::test::TempFolder tmp;
    std::filesystem::create_directories(tmp / "L");
    std::filesystem::create_directories(tmp / "R");
    MwrGuiConfig gui;
    // Only the left folder is set; the job below has the same one. Each case that reads a file can
    // therefore be checked by its left folder, whichever file supplies the first pair.
    gui.mainCfg.firstPair.folderPhraseLeft = native(tmp / "L");
    writeGuiConfigFile(gui, native(tmp / "a.mwr_gui"));
    MwrBatchConfig job;
    job.guiCfg.mainCfg.firstPair.folderPhraseLeft = native(tmp / "L");
    job.guiCfg.mainCfg.firstPair.folderPhraseRight = native(tmp / "R");
    writeBatchConfigFile(job, native(tmp / "job.mwr_batch"));

    // With -DirPair the pair alone starts a comparison, while adding -EDIT turns that off. The odd
    // spellings in that case also show that the case of option names does not matter.
    const struct
    {
        std::vector<std::string> arguments;
        bool lastUsedFiles;
        std::vector<std::string> referenceFiles;
        bool startComparison;
        bool mirrorOfTheCommandLinePair;
    } cases[] = {
        {{}, true, {}, false, false},
        {{"-DirPair", tmp / "L", tmp / "R"}, false, {}, true, true},
        {{"-EDIT", "-dirpair", tmp / "L", tmp / "R"}, false, {}, false, true},
        {{"-Edit", tmp / "job.mwr_batch"}, false, {tmp / "job.mwr_batch"}, false, false},
        {{tmp / "a.mwr_gui"}, false, {tmp / "a.mwr_gui"}, true, false},
        {{tmp / "a.mwr_gui", tmp / "job.mwr_batch"}, false, {tmp / "a.mwr_gui", tmp / "job.mwr_batch"}, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        Launched r;
        launch(r, c.arguments);
        EXPECT_EQ(r.exitCode, 0);
        // The whole list is compared, so a help, warning or error popup would fail the case too,
        // also where two files are given.
        EXPECT_EQ(r.route.calls, (std::vector<std::wstring>{L"theme", L"window"}));
        // ASSERT, because the lines below read through the optional.
        ASSERT_TRUE(r.route.opened);
        EXPECT_EQ(!r.route.opened->cfg, c.lastUsedFiles);
        // There is no configuration to look at in this form, and cfg must not be read when empty.
        if (c.lastUsedFiles)
            continue;
        std::vector<PathString> referenceFiles;
        for (const std::string& file : c.referenceFiles)
            referenceFiles.push_back(native(file));
        // Compared with their order, which is that of the command line.
        EXPECT_EQ(r.route.opened->referenceFiles, referenceFiles);
        EXPECT_EQ(r.route.opened->startComparison, c.startComparison);
        const MainConfiguration& mainCfg = r.route.opened->cfg->mainCfg;
        if (c.mirrorOfTheCommandLinePair)
        {
            EXPECT_EQ(mainCfg.firstPair.folderPhraseLeft, native(tmp / "L"));
            EXPECT_EQ(mainCfg.firstPair.folderPhraseRight, native(tmp / "R"));
            EXPECT_EQ(mainCfg.syncSettings.directions, getDefaultDirections(SyncVariant::mirror));
        }
        else
            EXPECT_EQ(mainCfg.firstPair.folderPhraseLeft, native(tmp / "L"));
    }
}

TEST(LaunchRoute, HelpIsThePopupAndFailuresOpenNothing)
{
    const kiv::test::TempFolder tmp;
    {
        Launched r;
        // Help wins over -Edit, and the last argument, which names no configuration, does not turn
        // the launch into a failure.
        launch(r, {"-Edit", "/?", "not read"});
        EXPECT_EQ(r.exitCode, 0);
        // One call means that not even the theme was applied. ASSERT guards the access to the
        // first element.
        ASSERT_EQ(r.route.calls.size(), 1u);
        EXPECT_TRUE(r.route.calls[0].starts_with(L"help: Syntax:\n")) << r.route.calls[0];
    }
    // An unsuitable file name, a pair with one folder, and a pair followed by two configurations.
    // The first list spells out its type because the type of the others is deduced from it.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"notes.txt"}, {"-DirPair", tmp / "L"},
                                                      {"-DirPair", tmp / "L", tmp / "R", tmp / "a.mwr_gui", tmp / "b.mwr_gui"}})
    {
        SCOPED_TRACE(testing::PrintToString(arguments));
        Launched r;
        launch(r, arguments);
        EXPECT_EQ(r.exitCode, 4);
        // Only the window is ruled out here; how the failure is reported is left open.
        EXPECT_FALSE(r.route.opened);
    }
}
