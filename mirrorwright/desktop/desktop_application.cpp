#include "mirrorwright/desktop/desktop_application.h"

#include "mirrorwright/application.h"
#include "mirrorwright/desktop/window_route.h"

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
#include "wx+/startup_error_box.h"
#include "wx+/taskbar.h"
#include "wx+/window_class.h"

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/debug.h>
#include <wx/init.h>
#include <wx/tooltip.h>

#include <gdk/gdk.h>
#include <glib.h>

#include <cstdio>
#include <new>
#include <optional>

namespace mrq
{
namespace
{
[[noreturn]] void endOutOfMemory(const std::bad_alloc& e)
{
    showStartupError(kiv::translate(L"Out of memory.") + L"\n\n" + kiv::utfConvert<std::wstring>(std::string(e.what())));
    kiv::terminateProcess(static_cast<uint32_t>(ExitCode::exception));
}

void installStartupErrorBox()
{
    if (kiv::standardErrorReachesNoOne())
        setStartupErrorBox(kiv::showStartupErrorBox);
}

class DesktopApplication : public wxApp
{
public:
    DesktopApplication(std::chrono::system_clock::time_point startTime, kiv::EndSignalWatcher& endSignals, std::vector<PathString> arguments) :
        startTime_(startTime), endSignals_(endSignals), endRequests_(endSignals), arguments_(std::move(arguments))
    {
        // The application id, also as the name the toolkit gives its windows (their class: wx+/window_class.h).
        SetAppName(kiv::desktopAppId);
    }

    bool OnInit() override
    {
        core_.emplace(startTime_, endRequests_, &route_); // the error log, the translations, the back ends

        try
        {
            kiv::loadImageResources(kiv::appendPath(getResourceDirPath(), "Icons.zip"));
            imagesLoaded_ = true;
        }
        catch (const kiv::FileError& e)
        {
            kiv::logExtraError(e.toString());
        }

        wxToolTip::Enable(true);
        wxToolTip::SetAutoPop(15000); // GTK sets no width limit a program would have to lift
        SetAppDisplayName(L"Mirrorwright");
        kiv::giveEveryWindowTheClass(kiv::desktopAppId);
        // The desktop's identity is the application id the process took before the toolkit started;
        // a window has none of its own to set.

        installStartupErrorBox();

        endSignals_.setHook([this](int /*signalCount*/) {
            if (core_->inBatchRun())
                return false; // the run cancels at its next progress report; a second signal ends it at once
            CallAfter([this] { endSession(); });
            return true;
        });
        if (endSignals_.endRequested()) // a signal before the hook: nothing has been started that it could cancel
            CallAfter([this] { endSession(); });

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
            endOutOfMemory(e);
        }
        return static_cast<int>(core_->exitCode());
    }

    int OnExit() override
    {
        try
        {
            endSignals_.setHook({}); // what the hook reaches goes now; a late signal takes the watcher's own rule
            if (wxTheClipboard->Open()) // what the program put there stays available after it ends
            {
                wxTheClipboard->Flush();
                wxTheClipboard->Close();
            }
            if (imagesLoaded_)
            {
                kiv::releaseImageResources();
                imagesLoaded_ = false;
            }
            kiv::removeSysColorsHook();
            core_.reset(); // the back ends' teardown; what is left in the extra log goes into the error log file
            setStartupErrorBox({});
        }
        catch (const std::bad_alloc& e)
        {
            endOutOfMemory(e);
        }
        return wxApp::OnExit();
    }

    wxLayoutDirection GetLayoutDirection() const override { return kiv::languageLayoutIsRtl() ? wxLayout_RightToLeft : wxLayout_LeftToRight; }

private:
    void launch()
    {
        SetExitOnFrameDelete(false); // the main window switches it on: the program then runs until it closes
        core_->launch(arguments_);
        if (!GetExitOnFrameDelete())
            ExitMainLoop();
    }

    // Told to end outside a batch run: the windows save what they keep, nothing else runs.
    static void endSession()
    {
        std::fflush(nullptr);
        kiv::runShutdownCallbacks();
        kiv::terminateProcess(static_cast<uint32_t>(ExitCode::cancelled));
    }

    const std::chrono::system_clock::time_point startTime_;
    kiv::EndSignalWatcher& endSignals_;
    EndSignalRequests endRequests_;
    const std::vector<PathString> arguments_;
    WindowRoute route_;
    std::optional<Application> core_;
    bool imagesLoaded_ = false;
};

// No assertion of the toolkit ever stops the program with a dialog of its own, in any build.
void prepareToolkit()
{
    g_set_prgname(kiv::desktopAppId); // before the toolkit starts: GDK takes the windows' class from it
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
}
}

int runDesktopApplication(int argc, char* argv[], std::chrono::system_clock::time_point startTime, kiv::EndSignalWatcher& endSignals)
{
    std::vector<PathString> arguments; // as given: the shell has split them already
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);

    prepareToolkit();
    gdk_set_program_class(kiv::desktopAppId); // else the toolkit derives the class from the display name
    wxApp::SetInstance(new DesktopApplication(startTime, endSignals, std::move(arguments)));
    return wxEntry(argc, argv);
}

void showEarlyStartupError(int argc, char* argv[], const std::wstring& text)
{
    showStartupError(text);
    if (!kiv::standardErrorReachesNoOne())
        return;
    prepareToolkit();
    if (wxEntryStart(argc, argv))
    {
        wxTheApp->SetAppDisplayName(L"Mirrorwright");
        kiv::showStartupErrorBox(text);
        wxEntryCleanup();
    }
}
}
