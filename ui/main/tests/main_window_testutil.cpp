#include "ui/main/tests/main_window_testutil.h"

#include "base/config/program_folders.h"
#include "kiv/file_path.h"
#include "ui/main/main_dialog.h"
#include "ui/main/main_dialog_startup.h"
#include "wx+/event_pump.h"
#include "wx+/image_resources.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/toplevel.h>

#include <filesystem>

namespace mrq::test
{
GlobalConfig makeTestGlobalConfig()
{
    GlobalConfig globalCfg(makeSettingsEnvironment(getInstallDirPath(), getResourceDirPath(), getConfigDirPath(), isPortableVersion()));
    globalCfg.welcomeDialogLastVersion = programVersion; // the About dialog only where a test asks for it
    return globalCfg;
}

PathString MainWindowFixture::configFolder() { return getConfigDirPath(); }
PathString MainWindowFixture::globalConfigFilePath() { return kiv::appendPath(getConfigDirPath(), PathString("GlobalSettings.xml")); }
PathString MainWindowFixture::lastRunConfigFilePath() { return kiv::appendPath(getConfigDirPath(), PathString("LastRun.mwr_gui")); }

MainDialog* findNewestMainDialog()
{
    MainDialog* newest = nullptr;
    for (wxWindow* window : wxTopLevelWindows) // in creation order
        if (auto* mainDlg = dynamic_cast<MainDialog*>(window); mainDlg && !mainDlg->IsBeingDeleted())
            newest = mainDlg;
    return newest;
}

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
    static const bool imagesLoaded = []
    {
        kiv::loadImageResources(PathString(MW_BINARY_DIR "/Resources/Icons.zip"));
        return true;
    }();
    (void)imagesLoaded;
    if (!options.keepConfigFolder)
    {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(getConfigDirPath().c_str(), ec))
            std::filesystem::remove_all(entry.path(), ec);
    }
    const GlobalConfig globalCfg = options.globalConfig ? *options.globalConfig : makeTestGlobalConfig();
    MainDialog* const before = findNewestMainDialog();

    MainDialog::create(options.config ? *options.config : MwrGuiConfig(), options.referenceFiles, globalCfg, globalConfigFilePath(),
                       options.startComparison);

    window_ = findNewestMainDialog();
    if (!window_ || window_ == before)
    {
        ADD_FAILURE() << "MainDialog::create made no window";
        window_ = nullptr;
        return;
    }
    EXPECT_TRUE(kiv::test::waitUntilShown(*window_));
}

MainWindowFixture::~MainWindowFixture() { destroy(); }

bool MainWindowFixture::close()
{
    if (!window_)
        return true;
    MainDialog* const window = window_;
    window->Close(false);
    kiv::pumpEvents();
    if (!window->IsBeingDeleted())
        return false;
    window_ = nullptr;
    EXPECT_TRUE(waitUntilDeleted(window));
    return true;
}

void MainWindowFixture::destroy()
{
    if (!window_)
        return;
    MainDialog* const window = std::exchange(window_, nullptr);
    window->Destroy();
    EXPECT_TRUE(waitUntilDeleted(window));
}
}
