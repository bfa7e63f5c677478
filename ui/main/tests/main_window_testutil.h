// Opens a real main window for a window test: MainDialog::create with a configuration (default: the
// default one), its files and a global settings record of this process's own configuration folder
// (cmake/isolated-test gives each test process a temporary one). The fixture finds the window that
// create made, waits until it is shown, and at its end destroys it and lets the toolkit delete it;
// files the window wrote stay in the configuration folder for the test to read until the next fixture
// clears it. Failures are test failures; nothing throws.
#pragma once

#include "base/config/global_config.h"
#include "base/config/job_config.h"

#include <optional>
#include <vector>

#include <wx/gdicmn.h>

class wxWindow;

namespace mrq
{
class MainDialog;
}

namespace mrq::test
{
// The factory settings of this process's folders, the About dialog already shown for this version and
// the update check made at the start of this process.
GlobalConfig makeTestGlobalConfig();

struct MainWindowOptions
{
    std::optional<MwrGuiConfig> config;   // none: the default configuration
    std::vector<PathString> referenceFiles;
    std::optional<GlobalConfig> globalConfig; // none: makeTestGlobalConfig()
    bool startComparison = false;
    bool keepConfigFolder = false; // false: the configuration folder's files are removed first
    // The application's ordinary start (MainDialog::createFromGlobalConfig): config and referenceFiles
    // are not used.
    bool fromGlobalConfig = false;
    std::optional<PathString> globalConfigFilePath; // none: globalConfigFilePath()
    bool waitUntilShown = true; // false: no event runs before the fixture returns
};

class MainWindowFixture
{
public:
    explicit MainWindowFixture(const MainWindowOptions& options = {});
    MainWindowFixture(const MainWindowFixture&) = delete;
    MainWindowFixture& operator=(const MainWindowFixture&) = delete;
    ~MainWindowFixture(); // closes the window unless close() already did

    MainDialog& window() const { return *window_; }
    MainDialog* get() const { return window_; }

    // A vetoable close, as the user's: true when the window went away.
    bool close();
    // For a window that destroys itself later (a forced close during an operation): true once the
    // toolkit deleted it.
    bool waitUntilGone();
    // Destroys the window without asking (the end of a test, a close that cannot be vetoed).
    void destroy();

    static PathString configFolder();
    static PathString globalConfigFilePath(); // GlobalSettings.xml of the configuration folder
    static PathString lastRunConfigFilePath(); // LastRun.mwr_gui of the configuration folder

private:
    MainDialog* window_ = nullptr;
};

// Removes every file and folder of this process's configuration folder.
void clearConfigFolder();

// The program's images, loaded once per process: what a window needs before MainDialog::create.
void loadProgramImages();

// The main window most recently created, or null.
MainDialog* findNewestMainDialog();
// Lets the toolkit delete windows whose destruction is pending; true when window is gone then.
bool waitUntilDeleted(const wxWindow* window);
// The window resized as asked and settled there; a test failure naming what was given and the
// window's minimum where it is not.
void resizeTo(wxWindow& window, wxSize size);
}
