#include "monitor/monitor_loop.h"

#include "afs/native/network_connector.h"
#include "afs/resolve_path.h"
#include "afs/secret_redaction.h"
#include "kiv/file_access.h"
#include "kiv/file_error.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/thread.h"
#include "kiv/utf.h"

#include <algorithm>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace nwt
{
using kiv::DirWatcher;
using kiv::FileError;
using namespace std::chrono_literals;

namespace
{
class ExecCommandNowException
{
};

constexpr std::string_view UNSUPPORTED_PROTOCOLS[] = {"ftp", "sftp", "mtp", "gdrive"};
// The main program's temporary copies, directory locks and sync databases.
constexpr std::string_view IGNORED_ENDINGS[] = {".mwr_tmp", ".mwr_lock", ".mwr_db"};

bool isIgnored(const PathString& path)
{
    return std::any_of(std::begin(IGNORED_ENDINGS), std::end(IGNORED_ENDINGS), [&](std::string_view ending) { return path.view().ends_with(ending); });
}

void checkProtocols(const std::vector<PathString>& phrases) // throw FileError
{
    for (const std::string_view protocol : UNSUPPORTED_PROTOCOLS)
        for (const PathString& phrase : phrases)
            if (kiv::startsWithAsciiNoCase(kiv::trimCopy(phrase.view()), std::string(protocol) + ":"))
                throw FileError(kiv::replaceCopy(kiv::translate(L"The %x protocol does not support directory monitoring:"), L"%x",
                                                 kiv::utfConvert<std::wstring>(std::string(protocol))) +
                                L"\n\n" + kiv::quotePath(PathString(mrq::redactSecrets(phrase.view()))));
}

// On a thread of its own, so a hanging network folder never stops the callbacks.
std::future<bool> startExistenceCheck(const std::function<void(const PathString&)>& check, const PathString& folderPath)
{
    return kiv::runAsync([check, folderPath] {
        try
        {
            check(folderPath);
            return true;
        }
        catch (const FileError&)
        {
            return false;
        }
    });
}

bool waitForCheck(std::future<bool>& result, const PathString& folderPath, const std::function<void(const PathString&)>& onWaiting,
                  std::chrono::milliseconds callbackInterval)
{
    while (result.wait_for(callbackInterval) != std::future_status::ready)
        onWaiting(folderPath);
    return result.get();
}

class SystemWatcher : public FolderWatcher
{
public:
    explicit SystemWatcher(const PathString& folderPath) : watcher_(folderPath) {}
    std::vector<DirWatcher::Change> takeChanges(const std::function<void()>& onTick, std::chrono::milliseconds callbackInterval) override
    {
        return watcher_.takeChanges(onTick, callbackInterval);
    }

private:
    DirWatcher watcher_;
};

// The kernel flags /proc/self/mountinfo with POLLPRI after every change of the mount table since the
// last poll. Opened once; without it the sleep is a plain one.
bool sleepUntilMountChange(std::chrono::milliseconds duration)
{
    static const int mountInfoFd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    static std::mutex pollLock; // one sleeper at a time sees each change
    if (mountInfoFd < 0)
    {
        std::this_thread::sleep_for(duration);
        return false;
    }
    const auto deadline = Clock::now() + duration;
    std::lock_guard guard(pollLock);
    for (;;)
    {
        const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd entry{mountInfoFd, POLLPRI, 0};
        const int rv = ::poll(&entry, 1, static_cast<int>(std::max<int64_t>(remaining.count(), 0)));
        if (rv > 0)
            return true;
        if (rv == 0 || errno != EINTR)
            return false;
    }
}
}

MonitorPlatform getSystemMonitorPlatform()
{
    MonitorPlatform platform;
    platform.makeWatcher = [](const PathString& folderPath) -> std::unique_ptr<FolderWatcher> { return std::make_unique<SystemWatcher>(folderPath); };
    platform.checkFolder = [](const PathString& folderPath) { kiv::getItemType(folderPath); };
    platform.recheckFolder = [](const PathString& folderPath) {
        try
        {
            mrq::connectNetworkFolder(folderPath, false /*allowUserInteraction*/);
        }
        catch (const FileError&)
        {
        }
        kiv::getItemType(folderPath);
    };
    platform.resolvePhrase = [](const PathString& phrase) { return mrq::resolvePathPhrase(phrase); };
    platform.now = [] { return Clock::now(); };
    platform.sleep = sleepUntilMountChange;
    return platform;
}

std::wstring getActionName(DirWatcher::Action action)
{
    switch (action)
    {
        case DirWatcher::Action::created:
            return L"Create";
        case DirWatcher::Action::updated:
            return L"Update";
        case DirWatcher::Action::deleted:
            return L"Delete";
        case DirWatcher::Action::folderUnavailable:
            return L"Base Folder Unavailable";
    }
    return L"Create";
}

FolderSet waitForMissingDirs(const std::vector<PathString>& folderPathPhrases, const std::function<void(const PathString& folderPath)>& onWaiting,
                             std::chrono::milliseconds callbackInterval, const MonitorPlatform& platform)
{
    checkProtocols(folderPathPhrases);
    for (;;)
    {
        struct Check
        {
            PathString phrase;
            std::future<bool> exists;
        };
        std::map<PathString, Check> checks;
        for (const PathString& phrase : folderPathPhrases)
        {
            const PathString folderPath = platform.resolvePhrase(phrase);
            if (!checks.contains(folderPath))
                checks.emplace(folderPath, Check{phrase, startExistenceCheck(platform.checkFolder, folderPath)});
        }

        FolderSet available;
        std::set<PathString> missingPhrases;
        for (auto& [folderPath, check] : checks)
            if (waitForCheck(check.exists, folderPath, onWaiting, callbackInterval))
                available.insert(folderPath);
            else
                missingPhrases.insert(check.phrase);
        if (missingPhrases.empty())
            return available;

        auto deadline = platform.now() + 1s;
        for (const PathString& phrase : missingPhrases)
            for (;;)
            {
                const PathString folderPath = platform.resolvePhrase(phrase); // a volume label or date macro may point elsewhere now
                while (platform.now() < deadline)
                {
                    onWaiting(folderPath);
                    if (platform.sleep(callbackInterval)) // something was mounted or unmounted: look at once
                        break;
                }
                std::future<bool> exists = startExistenceCheck(platform.recheckFolder, folderPath);
                if (waitForCheck(exists, folderPath, onWaiting, callbackInterval))
                    break;
                deadline = platform.now() + 1s;
            }
        // all have arrived: everything is resolved and tested again, in case one went away meanwhile
    }
}

DirWatcher::Change waitForChanges(const FolderSet& folderPaths, const std::function<void(bool readyForCommand)>& onTick,
                                  std::chrono::milliseconds callbackInterval, const MonitorPlatform& platform)
{
    if (folderPaths.empty())
        throw FileError(kiv::translate(L"A folder input field is empty."));

    const auto isAvailable = [&](const PathString& folderPath) {
        try
        {
            platform.checkFolder(folderPath);
            return true;
        }
        catch (const FileError&)
        {
            return false;
        }
    };

    std::vector<std::pair<PathString, std::unique_ptr<FolderWatcher>>> watchers;
    for (const PathString& folderPath : folderPaths)
        try
        {
            watchers.emplace_back(folderPath, platform.makeWatcher(folderPath));
        }
        catch (const FileError&)
        {
            if (!isAvailable(folderPath))
                return {DirWatcher::Action::folderUnavailable, folderPath};
            throw;
        }

    auto lastAvailabilityTest = platform.now();
    for (;;)
    {
        bool testAvailability = false;
        if (platform.now() > lastAvailabilityTest + 1s)
        {
            lastAvailabilityTest = platform.now();
            testAvailability = true;
        }

        for (auto& [folderPath, watcher] : watchers)
        {
            if (testAvailability && !isAvailable(folderPath))
                return {DirWatcher::Action::folderUnavailable, folderPath};

            std::vector<DirWatcher::Change> changes;
            try
            {
                changes = watcher->takeChanges([&] { onTick(false); }, callbackInterval);
            }
            catch (const FileError&)
            {
                if (!isAvailable(folderPath))
                    return {DirWatcher::Action::folderUnavailable, folderPath};
                throw;
            }

            const auto unavailable = std::find_if(changes.begin(), changes.end(),
                                                  [](const DirWatcher::Change& c) { return c.action == DirWatcher::Action::folderUnavailable; });
            if (unavailable != changes.end())
                return *unavailable;

            const auto reportable = std::find_if(changes.begin(), changes.end(), [](const DirWatcher::Change& c) { return !isIgnored(c.path); });
            if (reportable != changes.end())
                return *reportable;
        }
        platform.sleep(callbackInterval);
        onTick(true);
    }
}

void monitorDirectories(const std::vector<PathString>& folderPathPhrases, int64_t delaySeconds, const RunCommandFn& runCommand,
                        const UpdateUiFn& updateUi, const ReportErrorFn& reportError, std::chrono::milliseconds callbackInterval,
                        const MonitorPlatform& platform)
{
    if (folderPathPhrases.empty())
        return;

    const auto delay = std::chrono::seconds(std::max<int64_t>(delaySeconds, 0));
    const auto onWaiting = [&](const PathString& folderPath) { updateUi(&folderPath); };
    for (;;)
        try
        {
            FolderSet folderPaths = waitForMissingDirs(folderPathPhrases, onWaiting, callbackInterval, platform);
            // one run once all folders are there, even when nothing changes
            Clock::time_point nextExecTime = platform.now() + delay;
            for (;;)
            {
                DirWatcher::Change lastChange{DirWatcher::Action::created, PathString()};
                try
                {
                    for (;;)
                    {
                        lastChange = waitForChanges(folderPaths, [&](bool readyForCommand) {
                            updateUi(nullptr);
                            if (readyForCommand && platform.now() >= nextExecTime)
                                throw ExecCommandNowException();
                        }, callbackInterval, platform);

                        if (lastChange.action == DirWatcher::Action::folderUnavailable)
                            folderPaths = waitForMissingDirs(folderPathPhrases, onWaiting, callbackInterval, platform);
                        nextExecTime = platform.now() + delay;
                    }
                }
                catch (ExecCommandNowException&)
                {
                }

                try
                {
                    runCommand(lastChange.path, getActionName(lastChange.action));
                }
                catch (const FileError& e)
                {
                    reportError(e.toString());
                }
                nextExecTime = Clock::time_point::max();
            }
        }
        catch (const FileError& e)
        {
            reportError(e.toString());
        }
}
}
