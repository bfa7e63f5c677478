/*
 * Finishes a run by starting the configured command, sending the notification, choosing a log
 * folder and saving the log. The steps share the caller's log: each failure caught here goes
 * through logMessage, which appends to the vector passed by reference, so later steps see the
 * entries of earlier ones. The order therefore matters, with the command before the e-mail and the
 * first save error before the second save. The run's result stays as the summary holds it,
 * whatever these steps add to the log.
 */
#include "base/log/sync_finish.h"

#include "afs/command_failure.h"
#include "afs/device_factory.h"
#include "afs/path_macros.h"
#include "afs/secret_redaction.h"
#include "base/config/program_folders.h"
#include "base/log/email_notify.h"

#include "kiv/extra_log.h"
#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/i18n.h"
#include "kiv/shell_execute.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"
#include "kiv/utf.h"

namespace mrq
{
namespace
{
bool isErrorResult(SyncResult result) { return result == SyncResult::finishedError || result == SyncResult::aborted; }
}

bool postSyncConditionHolds(PostSyncCondition condition, SyncResult result)
{
    // Warnings count as success here, while an aborted run counts as an error. A value outside the
    // enumeration matches no case and gives false, so no command runs.
    switch (condition)
    {
        case PostSyncCondition::completion:
            return true;
        case PostSyncCondition::errors:
            return isErrorResult(result);
        case PostSyncCondition::success:
            return result == SyncResult::finishedSuccess || result == SyncResult::finishedWarning;
    }
    return false;
}

bool emailConditionHolds(EmailNotifyCondition condition, SyncResult result)
{
    switch (condition)
    {
        case EmailNotifyCondition::always:
            return true;
        case EmailNotifyCondition::errorWarning:
            // Includes aborted runs, as every result but a clean success passes.
            return result != SyncResult::finishedSuccess;
        case EmailNotifyCondition::errorOnly:
            return isErrorResult(result);
    }
    return false;
}

void runPostSyncCommand(const std::wstring& commandPhrase, const LogMessageFn& logMessage)
{
    // Macros are expanded before trimming, so blanks that an expansion leaves at either end go
    // too, and a phrase that expands to blanks alone counts as empty.
    const std::wstring command(kiv::trimCopy(std::wstring_view(
        kiv::utfConvert<std::wstring>(expandMacros(kiv::utfConvert<PathString>(commandPhrase))))));
    if (command.empty())
        return;
    // What is logged is also shown (progress window, popups, standard error): the command and its
    // output may carry the password of an address.
    const auto log = [&](const std::wstring& message, kiv::MessageType type) { logMessage(redactSecrets(message), type); };
    const std::wstring executing = kiv::translate(L"Executing command:") + L" " + command;
    try
    {
        const kiv::ShellCommandResult result = kiv::runShellCommand(kiv::utfConvert<kiv::Utf8String>(command), 100 /*ms*/);
        const std::wstring exitCodeText = kiv::replaceCopy(kiv::translate(L"Exit code %x"), L"%x", kiv::numberTo<std::wstring>(result.exitCode));
        if (result.exitCode != 0)
        {
            const std::wstring output(kiv::trimCopy(std::wstring_view(result.output)));
            // Caught by the SysError handler below, so a non-zero exit code ends as one error
            // entry. Exit code 3 with the output "disk full" reads "Exit code 3: disk full" when
            // untranslated; without output the colon is left out.
            throw kiv::SysError(exitCodeText + (output.empty() ? L"" : L": " + output));
        }
        log(executing + L" [" + exitCodeText + L"]", kiv::MessageType::info);
    }
    catch (const kiv::SysErrorTimeOut&) // still running: it goes on alone and is no error
    {
        log(executing, kiv::MessageType::info);
    }
    catch (const kiv::SysError& e)
    {
        log(commandFailure(kiv::utfConvert<PathString>(command), e.toString()).toString(), kiv::MessageType::error);
    }
}

void runPostSyncActions(const MainConfiguration& mainCfg, const ProcessSummary& summary, const std::vector<kiv::LogEntry>& log,
                        const AbstractPath& logFilePath, const NotifyStatusFn& notifyStatus, const LogMessageFn& logMessage)
{
    // Runs before the e-mail so that the command's entry is in the log that gets mailed. A failing
    // command doesn't alter summary.result: after finishedSuccess, an errorOnly notification still
    // isn't sent.
    if (postSyncConditionHolds(mainCfg.postSyncCondition, summary.result))
        runPostSyncCommand(mainCfg.postSyncCommand, logMessage);

    const std::string emailAddress(kiv::trimCopy(std::string_view(mainCfg.emailAddress)));
    if (!emailAddress.empty() && emailConditionHolds(mainCfg.emailCondition, summary.result))
    {
        // Logged ahead of the sending, so the mailed log contains this entry as well.
        logMessage(kiv::replaceCopy(kiv::translate(L"Sending email notification to %x"), L"%x", kiv::utfConvert<std::wstring>(emailAddress)),
                   kiv::MessageType::info);
        try
        {
            sendLogAsEmailImpl(emailAddress, summary, log, logFilePath, notifyStatus);
        }
        catch (const kiv::FileError& e)
        {
            logMessage(e.toString(), kiv::MessageType::error);
        }
    }
}

AbstractPath getRunLogFolder(const PathString& jobLogFolder, const PathString& globalLogFolder, const LogMessageFn& logMessage)
{
    // The job's folder takes precedence. A phrase that throws is logged and the loop goes on to
    // the next one; a null device is passed over without an entry.
    for (const PathString& phrase : {jobLogFolder, globalLogFolder})
        try
        {
            if (AbstractPath folder = createAbstractPath(phrase); !AFS::isNullDevice(folder))
                return folder;
        }
        catch (const kiv::FileError& e) // a phrase of a kind this build cannot reach
        {
            logMessage(e.toString(), kiv::MessageType::error);
        }
    return createAbstractPath(getDefaultLogFolderPath());
}

void saveRunLog(AbstractPath& logFilePath, const ProcessSummary& summary, const std::vector<kiv::LogEntry>& log, int maxAgeDays,
                LogFileFormat format, const std::set<AbstractPath>& logsToKeep, const NotifyStatusFn& notifyStatus,
                const LogMessageFn& logMessage)
{
    // Captures by reference: a second call writes to whatever logFilePath holds by then and
    // includes entries logged in between.
    const auto save = [&] { saveLogFile(logFilePath, summary, log, maxAgeDays, format, logsToKeep, notifyStatus); };
    try
    {
        save();
    }
    catch (const kiv::FileError& e)
    {
        const AbstractPath fallbackPath = AFS::appendRelPath(createAbstractPath(getDefaultLogFolderPath()), AFS::getItemName(logFilePath));
        std::wstring failure = e.toString();
        // When the failed path already was the one in the default folder, a second try is skipped
        // and the first error is reported below, once.
        if (!(fallbackPath == logFilePath))
        {
            // Must come before the second save, so that the fallback log file tells why it isn't
            // in its own folder.
            logMessage(e.toString(), kiv::MessageType::error);
            logFilePath = fallbackPath;
            try
            {
                save();
                failure.clear();
            }
            catch (const kiv::FileError& e2)
            {
                // Replaces the first error, which is already logged, so the block below reports
                // just the second one.
                failure = e2.toString();
            }
        }
        if (!failure.empty())
        {
            logMessage(failure, kiv::MessageType::error);
            kiv::logExtraError(failure);
        }
    }
}

ErrorStats countLogEntries(const std::vector<kiv::LogEntry>& log)
{
    ErrorStats stats;
    // Info entries are left out of both counts.
    for (const kiv::LogEntry& entry : log)
        if (entry.type == kiv::MessageType::error)
            ++stats.errorCount;
        else if (entry.type == kiv::MessageType::warning)
            ++stats.warningCount;
    return stats;
}
}
