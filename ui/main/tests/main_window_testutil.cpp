/*
 * Opens and tears down a real MainDialog for a test, and refuses to run unless the configuration
 * folder lies below XDG_CONFIG_HOME. The fixture's constructor checks that, loads the images,
 * clears the folder if asked, creates the window and then finds it by searching the toolkit's list
 * of top-level windows. From then on window_ is the shared state: non-null means the fixture still
 * has a window to destroy, and close(), waitUntilGone() and destroy() reset it to null. Deletion
 * happens while events are pumped, so these methods wait for the window to leave that list.
 */
#include "ui/main/tests/main_window_testutil.h"

#include "base/config/program_folders.h"
#include "base/build_info.h"
#include "kiv/file_path.h"
#include "kiv/utf.h"
#include "ui/dialogs/update_check.h"
#include "ui/main/main_dialog.h"
#include "ui/main/main_dialog_startup.h"
#include "ui/view/update_check_rules.h"
#include "wx+/event_pump.h"
#include "wx+/image_resources.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/toplevel.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <filesystem>

namespace mrq::test
{
GlobalConfig makeTestGlobalConfig()
{
    // The static below is stamped on the first call and reused, so configurations made later in
    // the same process carry the same check time.
    GlobalConfig globalCfg(makeSettingsEnvironment(getInstallDirPath(), getResourceDirPath(), getConfigDirPath(), isPortableVersion()));
    globalCfg.welcomeDialogLastVersion = getVersionTextUtf8(); // the About dialog only where a test asks for it
    // and the start-up update check only where a test asks for it: a check of this process's start
    static const int64_t checkedAtStart =
        stampUpdateCheckTime(std::time(nullptr), kiv::utfConvert<std::string>(getVersionText()), getMachineNumberOrZero());
    globalCfg.lastUpdateCheck = checkedAtStart;
    return globalCfg;
}

PathString MainWindowFixture::configFolder() { return getConfigDirPath(); }
PathString MainWindowFixture::globalConfigFilePath() { return kiv::appendPath(getConfigDirPath(), PathString("GlobalSettings.xml")); }
PathString MainWindowFixture::lastRunConfigFilePath() { return kiv::appendPath(getConfigDirPath(), PathString("LastRun.mwr_gui")); }

namespace
{
// Run outside cmake/isolated-test, the windows would clear and write the user's own settings.
void ensureIsolatedConfigFolder()
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const std::string configDir(getConfigDirPath().view());
    // The added slash makes this a match on whole folder names: with /tmp/a as XDG_CONFIG_HOME,
    // /tmp/a/x passes and /tmp/ab/x does not. An empty variable is refused first, since the prefix
    // would then be "/" and fit every absolute path.
    if (!configHome || !*configHome || !configDir.starts_with(std::string(configHome) + "/"))
    {
        std::cerr << "The main window tests run through cmake/isolated-test only: the configuration folder " << configDir
                  << " is not below XDG_CONFIG_HOME\n";
        // Ends the whole process, not just the current test, so no later test can reach the folder
        // either.
        std::exit(1);
    }
}
}

void clearConfigFolder()
{
    ensureIsolatedConfigFolder();
    // Errors land in ec and are not reported: a folder that does not exist gives an empty loop.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(getConfigDirPath().c_str(), ec))
        std::filesystem::remove_all(entry.path(), ec);
}

void loadProgramImages()
{
    // A function-local static runs its initializer once, so further calls do nothing.
    static const bool imagesLoaded = []
    {
        kiv::loadImageResources(PathString(MW_BINARY_DIR "/Resources/Icons.zip"));
        return true;
    }();
    (void)imagesLoaded;
}

MainDialog* findNewestMainDialog()
{
    // Each match overwrites the one before, so the last created wins. A window already being
    // destroyed can still be listed and is skipped.
    MainDialog* newest = nullptr;
    for (wxWindow* window : wxTopLevelWindows) // in creation order
        if (auto* mainDlg = dynamic_cast<MainDialog*>(window); mainDlg && !mainDlg->IsBeingDeleted())
            newest = mainDlg;
    return newest;
}

// Compares addresses and never dereferences the pointer, so it may be called with a window that is
// already deleted.
bool waitUntilDeleted(const wxWindow* window)
{
    const auto isGone = [window]
    {
        for (const wxWindow* topLevel : wxTopLevelWindows)
            if (topLevel == window)
                return false;
        return true;
    };
    return kiv::pumpEventsUntil(isGone);
}

MainWindowFixture::MainWindowFixture(const MainWindowOptions& options)
{
    ensureIsolatedConfigFolder();
    loadProgramImages();
    if (!options.keepConfigFolder)
        clearConfigFolder();
    const GlobalConfig globalCfg = options.globalConfig ? *options.globalConfig : makeTestGlobalConfig();
    // Remembered to tell a new window from one that was already open: if the search below finds
    // the same one again, nothing was created.
    MainDialog* const before = findNewestMainDialog();

    const PathString globalCfgFilePath = options.globalConfigFilePath ? *options.globalConfigFilePath : globalConfigFilePath();
    if (options.fromGlobalConfig)
        MainDialog::createFromGlobalConfig(globalCfg, globalCfgFilePath);
    else
        MainDialog::create(options.config ? *options.config : MwrGuiConfig(), options.referenceFiles, globalCfg, globalCfgFilePath,
                           options.startComparison);

    window_ = findNewestMainDialog();
    if (!window_ || window_ == before)
    {
        ADD_FAILURE() << "MainDialog::create made no window";
        window_ = nullptr;
        return;
    }
    if (options.waitUntilShown)
    {
        EXPECT_TRUE(kiv::test::waitUntilShown(*window_));
    }
}

MainWindowFixture::~MainWindowFixture() { destroy(); }

bool MainWindowFixture::close()
{
    if (!window_)
        return true;
    MainDialog* const window = window_;
    window->Close(false);
    // Asked before any event runs: once the toolkit deletes the window, only its address is left.
    if (!wxTheApp->IsScheduledForDestruction(window))
        return false;
    // Reset before the wait, so the destructor does not destroy the window a second time.
    window_ = nullptr;
    EXPECT_TRUE(waitUntilDeleted(window));
    return true;
}

bool MainWindowFixture::waitUntilGone()
{
    if (!window_)
        return true;
    // On failure window_ is kept, and the destructor still destroys the window.
    if (!waitUntilDeleted(window_))
        return false;
    window_ = nullptr;
    return true;
}

void MainWindowFixture::destroy()
{
    if (!window_)
        return;
    // Emptied first, which makes a repeated call, such as the destructor's after an explicit
    // destroy(), return at once.
    MainDialog* const window = std::exchange(window_, nullptr);
    window->Destroy();
    EXPECT_TRUE(waitUntilDeleted(window));
}

void resizeTo(wxWindow& window, wxSize size)
{
    window.SetSize(size);
    // The size may take effect only after events have run, hence the wait of up to ten seconds. A
    // failed ASSERT_TRUE returns from this function alone; the calling test goes on unless it
    // checks for the failure.
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return window.GetSize() == size; }, std::chrono::seconds(10)))
        << size.x << 'x' << size.y << " asked, " << window.GetSize().x << 'x' << window.GetSize().y << " given (minimum "
        << window.GetMinSize().x << 'x' << window.GetMinSize().y << ')';
    ASSERT_TRUE(kiv::test::waitUntilSettled(window));
}
}
