/*
 * Carries one program start from the command line to the exit code. The constructor installs the
 * log consumer first, so that errors from loading the translations and file system back ends have
 * somewhere to go. launch then follows one route: help, main window, batch job or merged
 * configurations. A null desktop_ means there is no display, and the window routes then end in an
 * error. Problems that need not stop the run go to the extra log, which the destructor flushes; a
 * FileError that does stop it is shown and raises the exit code.
 */
#include "mirrorwright/application.h"

#include "mirrorwright/command_line.h"
#include "mirrorwright/desktop_route.h"

#include "afs/device_factory.h"
#include "base/config/global_config_file.h"
#include "base/config/merge_config.h"
#include "base/config/program_folders.h"
#include "base/log/error_log.h"
#include "localization/translations.h"

#include "kiv/file_access.h"
#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/headless_session.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"
#include "kiv/thread.h"
#include "kiv/utf.h"
#include "kiv/xml_file.h"

#include <memory>
#include <mutex>

#include <unistd.h>

namespace mrq
{
namespace
{
bool endsWithAsciiNoCase(std::string_view text, std::string_view ending)
{
    // The size test comes first because the subtraction would wrap around for a text shorter than
    // the ending. "Job.MWR_BATCH" matches ".mwr_batch".
    return text.size() >= ending.size() && kiv::equalAsciiNoCase(text.substr(text.size() - ending.size()), ending);
}

SettingsEnvironment getSettingsEnvironment()
{
    return makeSettingsEnvironment(getInstallDirPath(), getResourceDirPath(), getConfigDirPath(), isPortableVersion());
}

// The settings of the file, or the defaults when there is no file yet.
GlobalConfig loadGlobalConfig(const PathString& filePath, const SettingsEnvironment& env) // throw FileError
{
    try
    {
        // The document type is checked before reading, so another kind of XML file is refused
        // instead of yielding a configuration made of defaults.
        if (getXmlTypeOfDoc(kiv::loadXml(filePath)) != XML_TYPE_GLOBAL)
            throw kiv::FileError(kiv::replaceCopy(kiv::translate(L"File %x does not contain a valid configuration."), L"%x", kiv::quotePath(filePath)));
        return readGlobalConfigFile(filePath, env).config; // elements that could not be read have their defaults
    }
    catch (const kiv::FileError&)
    {
        // Stays true if the check itself fails, so a file that may exist is never silently
        // replaced by defaults.
        bool exists = true;
        try
        {
            exists = kiv::getItemTypeIfExists(filePath).has_value();
        }
        catch (const kiv::FileError&) {}
        // The inner handler has finished by now, so this rethrows the original read error.
        if (exists)
            throw;
        return GlobalConfig(env);
    }
}

// Without a display, every route that would open the main window ends here.
void requireDesktop(const DesktopRoute* desktop)
{
    if (!desktop)
        throw kiv::FileError(kiv::translate(L"The main window cannot be shown without a display. A batch job (.mwr_batch) runs without one."));
}

// Holds the one box function shared by showStartupError and setStartupErrorBox; it is empty until
// one is set.
std::function<void(const std::wstring& text)>& startupErrorBox()
{
    static std::function<void(const std::wstring& text)> showBox;
    return showBox;
}

// Clears the flag when the batch run ends, also through an exception.
class BatchRunScope
{
public:
    explicit BatchRunScope(std::atomic<bool>& flag) : flag_(flag) { flag_ = true; }
    ~BatchRunScope() { flag_ = false; }
    BatchRunScope(const BatchRunScope&) = delete;
    BatchRunScope& operator=(const BatchRunScope&) = delete;

private:
    std::atomic<bool>& flag_;
};
}

void showStartupError(const std::wstring& text)
{
    // Standard error comes first, so the text is output even when no box is set or the caller is
    // on another thread.
    kiv::showErrorOnStandardError(text);
    if (kiv::runningOnMainThread() && startupErrorBox())
        startupErrorBox()(text);
}

void setStartupErrorBox(std::function<void(const std::wstring& text)> showBox) { startupErrorBox() = std::move(showBox); }

bool isNonInteractiveSession(const DesktopRoute* desktop) { return desktop == nullptr; }

PathString getErrorLogFilePath(std::chrono::system_clock::time_point startTime)
{
    return kiv::appendPath(getConfigDirPath(), generateErrorLogFileName(startTime));
}

void writeExtraLogFile(const std::vector<kiv::LogEntry>& entries, const PathString& filePath)
{
    try
    {
        writeErrorLogXml(entries, filePath);
    }
    catch (const kiv::FileError& e)
    {
        // Shown instead of logged: a new log entry would only lead back to the file that just
        // could not be written.
        showStartupError(e.toString());
    }
}

// Neither a missing translation nor a failing back end stops construction; both become log
// entries. Translations come first so that messages from the back ends can already be translated.
Application::Application(std::chrono::system_clock::time_point startTime, const EndRequests& endRequests, DesktopRoute* desktop) :
    endRequests_(endRequests), desktop_(desktop), errorLogFilePath_(getErrorLogFilePath(startTime))
{
    // Every entry still pending at the end lands in one file; entries arriving in several hand-overs
    // are kept together, since each write replaces the file.
    kiv::impl::installExtraLogConsumer(
        [filePath = errorLogFilePath_, written = std::make_shared<std::vector<kiv::LogEntry>>()](const std::vector<kiv::LogEntry>& entries)
        {
            written->insert(written->end(), entries.begin(), entries.end());
            writeExtraLogFile(*written, filePath);
        });

    try
    {
        initTranslations(kiv::appendPath(getResourceDirPath(), "Languages.zip"));
    }
    catch (const kiv::FileError& e)
    {
        kiv::logExtraError(e.toString());
    }

    try
    {
        initFileSystemBackEnds({getResourceDirPath(), getConfigDirPath()});
    }
    catch (const kiv::FileError& e)
    {
        kiv::logExtraError(e.toString());
    }
    catch (const kiv::SysError& e)
    {
        kiv::logExtraError(kiv::translate(L"Error during process initialization.") + L"\n\n" + e.toString());
    }
}

Application::~Application()
{
    // Comes before the flush so that errors logged during the teardown are part of that write.
    teardownFileSystemBackEnds();

    // Written now, while everything the writer needs is still there; later entries follow at exit.
    kiv::impl::flushExtraLog();
}

// The code only ever rises, so a milder result reported later cannot hide a worse one. This
// depends on ExitCode listing its values from mild to severe.
void Application::raiseExitCode(ExitCode code)
{
    if (code > exitCode_)
        exitCode_ = code;
}

// Turns a FileError from any route into an exit code and a visible message. Exceptions of other
// types pass on to the caller.
int Application::launch(const std::vector<PathString>& arguments)
{
    try
    {
        launchImpl(arguments);
    }
    catch (const kiv::FileError& e)
    {
        raiseExitCode(ExitCode::exception);
        showStartupError(e.toString());
    }
    return static_cast<int>(exitCode_);
}

void Application::launchImpl(const std::vector<PathString>& arguments)
{
    const CommandLine cmdLine = readCommandLine(arguments);
    // Returns before any settings are read, so help is available even with a damaged configuration
    // file. The text goes to standard output and, with a display, to a window as well.
    if (cmdLine.helpRequested)
    {
        const std::wstring helpText = getCommandLineHelp();
        const std::string help = kiv::utfConvert<std::string>(helpText) + "\n";
        [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, help.data(), help.size());
        if (desktop_)
            desktop_->showCommandLineHelp(helpText);
        return;
    }

    const PathString globalCfgFilePath =
        !cmdLine.globalConfigFile.empty() ? cmdLine.globalConfigFile : kiv::appendPath(getConfigDirPath(), "GlobalSettings.xml");
    const SettingsEnvironment env = getSettingsEnvironment();
    const GlobalConfig globalCfg = loadGlobalConfig(globalCfgFilePath, env);

    // The language is stored in the global settings, so it can be set only now. If that fails, the
    // language from the constructor stays active and the run goes on.
    try
    {
        setLanguage(globalCfg.programLanguage);
    }
    catch (const kiv::FileError& e)
    {
        kiv::logExtraError(e.toString());
    }

    if (desktop_)
        desktop_->applyColorTheme(globalCfg);

    if (cmdLine.configFiles.empty())
    {
        // Has to stand before the first use of desktop_ on this route, which would otherwise go
        // through a null pointer.
        requireDesktop(desktop_);
        if (cmdLine.folderPairs.empty())
        {
            desktop_->openMainWindow(globalCfg, globalCfgFilePath);
            return;
        }
        // Folder pairs without a configuration file become a new mirror configuration. It belongs
        // to no file, hence the empty file list, and 0 is the number of configuration files given.
        MwrGuiConfig guiCfg;
        guiCfg.mainCfg.syncSettings.directions = getDefaultDirections(SyncVariant::mirror);
        replaceDirectories(guiCfg.mainCfg, cmdLine.folderPairs, 0);
        desktop_->openMainWindow(guiCfg, {}, globalCfg, globalCfgFilePath, !cmdLine.editOnly);
        return;
    }

    // A job runs directly only if it is the sole file and editing was not asked for. Two batch
    // files, or one with the edit option, go on to the merge below and open in the main window.
    if (cmdLine.configFiles.size() == 1 && endsWithAsciiNoCase(cmdLine.configFiles[0].view(), ".mwr_batch") && !cmdLine.editOnly)
    {
        ConfigReadResult<MwrBatchConfig> job = readBatchConfigFile(cmdLine.configFiles[0]);
        // A job read only in part must not run, since it could synchronize with settings nobody
        // chose; its warning becomes the error that ends the launch.
        if (job.incomplete)
            throw kiv::FileError(job.warning);
        if (!job.warning.empty()) // a complete job that could not be upgraded in place runs as it is
            kiv::logExtraError(job.warning);
        replaceDirectories(job.config.guiCfg.mainCfg, cmdLine.folderPairs, cmdLine.configFiles.size());
        // Created only after the job has been read and its folders replaced, so the flag covers
        // the run itself and not errors in preparing it.
        const BatchRunScope batchRun(inBatchRun_);
        runBatchMode(job.config, cmdLine.configFiles[0], globalCfg, globalCfgFilePath);
        return;
    }

    // What the main window would open: without a display its errors still come first, as they would there.
    ConfigReadResult<MwrGuiConfig> merged = readMergedConfig(cmdLine.configFiles);
    // Folders from the command line are put in after merging, so they apply to the combined
    // configuration.
    replaceDirectories(merged.config.mainCfg, cmdLine.folderPairs, cmdLine.configFiles.size());
    requireDesktop(desktop_);
    // Unlike in a batch job, a warning does not stop this route, because the user sees it before
    // the window opens.
    if (!merged.warning.empty())
        desktop_->showWarningPopup(merged.warning);
    desktop_->openMainWindow(merged.config, cmdLine.configFiles, globalCfg, globalCfgFilePath, !cmdLine.editOnly);
}
}
