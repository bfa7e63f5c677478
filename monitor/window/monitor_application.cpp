#include "monitor/window/monitor_application.h"

#include "monitor/monitor_app.h"
#include "monitor/monitor_config.h"
#include "monitor/window/main_dialog.h"

#include "base/config/program_folders.h"
#include "kiv/extra_log.h"
#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/i18n.h"
#include "kiv/process_exit.h"
#include "kiv/shutdown.h"
#include "kiv/utf.h"
#include "wx+/color_theme.h"
#include "wx+/image_resources.h"
#include "wx+/popup_dialog.h"
#include "wx+/startup_error_box.h"
#include "wx+/window_class.h"

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/tooltip.h>

#include <gdk/gdk.h>
#include <glib.h>

#include <new>

namespace nwt
{
namespace
{
// Standard error, and the box as well where a desktop start left nobody reading it.
void showStartupError(const std::wstring& text)
{
    showErrorMessage(text);
    kiv::showStartupErrorBoxIfUnread(text);
}

class Application : public wxApp
{
public:
    Application(const std::vector<PathString>& arguments, GlobalUiSettings uiSettings, kiv::EndSignalWatcher& endSignals) :
        arguments_(arguments), uiSettings_(uiSettings), endSignals_(endSignals)
    {
    }

    bool OnInit() override
    {
        try
        {
            kiv::loadImageResources(kiv::appendPath(mrq::getResourceDirPath(), "Icons.zip"));
            imagesLoaded_ = true;
        }
        catch (const kiv::FileError& e)
        {
            kiv::logExtraError(e.toString());
        }

        kiv::startupSystemDark = kiv::readSystemDarkAppearance();
        kiv::applyColorThemeAtStartup(static_cast<kiv::ColorTheme>(uiSettings_.colorTheme),
                                      [](const kiv::FileError& e) { kiv::logExtraError(e.toString()); });

        wxToolTip::Enable(true);
        wxToolTip::SetAutoPop(15000);
        SetAppDisplayName(L"Nightwatcher");
        kiv::giveEveryWindowTheClass(DESKTOP_APP_ID);

        // Every signal ends the session from the event loop, also while monitoring keeps it turning
        // (not while the user's command runs); one that came during start-up is acted upon now.
        endSignals_.setHook([this](int /*signalCount*/) {
            CallAfter([] { endSession(); });
            return true;
        });
        if (endSignals_.endRequested())
            CallAfter([] { endSession(); });

        CallAfter([this] { launch(); });
        return true;
    }

    int OnRun() override
    {
        try
        {
            wxApp::OnRun();
        }
        catch (const std::bad_alloc& e)
        {
            showStartupError(kiv::translate(L"Out of memory.") + L"\n\n" + kiv::utfConvert<std::wstring>(std::string(e.what())));
            kiv::terminateProcess(4);
        }
        return 0;
    }

    int OnExit() override
    {
        endSignals_.setHook({});
        // One message for everything recorded outside a window, while the toolkit can still show it.
        if (const std::wstring text = formatExtraLog(kiv::impl::fetchExtraLogEntries()); !text.empty())
        {
            showErrorMessage(text);
            kiv::showNotificationDialog(nullptr, kiv::DialogInfoType::error, kiv::PopupDialogCfg().setDetailText(text));
        }
        if (wxTheClipboard->Open())
        {
            wxTheClipboard->Flush();
            wxTheClipboard->Close();
        }
        if (imagesLoaded_)
            kiv::releaseImageResources();
        kiv::removeSysColorsHook();
        return wxApp::OnExit();
    }

    // The windows follow the translation's writing direction.
    wxLayoutDirection GetLayoutDirection() const override { return kiv::languageLayoutIsRtl() ? wxLayout_RightToLeft : wxLayout_LeftToRight; }

private:
    static void endSession()
    {
        kiv::runShutdownCallbacks(); // the window saves its configuration
        kiv::terminateProcess(EXIT_CODE_SESSION_END);
    }

    void launch()
    {
        SetExitOnFrameDelete(false); // the window switches it on once it took over
        try
        {
            const PathString configFile = getConfigFileFromCommandLine(arguments_);
            new MainDialog(configFile, kiv::appendPath(mrq::getConfigDirPath(), "LastRun.mwr_real"));
        }
        catch (const kiv::FileError& e)
        {
            showStartupError(e.toString());
        }
        if (!GetExitOnFrameDelete())
            ExitMainLoop();
    }

    const std::vector<PathString> arguments_;
    const GlobalUiSettings uiSettings_;
    kiv::EndSignalWatcher& endSignals_;
    bool imagesLoaded_ = false;
};
}

int runMonitorWindowProgram(int argc, char* argv[], const GlobalUiSettings& uiSettings, kiv::EndSignalWatcher& endSignals)
{
    std::vector<PathString> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);

    // The windows' WM_CLASS, the name the desktop entry's StartupWMClass and the dock match.
    g_set_prgname(DESKTOP_APP_ID);
    gdk_set_program_class(DESKTOP_APP_ID);

    wxDISABLE_DEBUG_SUPPORT();
    wxLog::SetLogLevel(wxLOG_Info);
    wxApp::SetInstance(new Application(arguments, uiSettings, endSignals));
    return wxEntry(argc, argv);
}
}
