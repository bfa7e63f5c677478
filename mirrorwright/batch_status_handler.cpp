#include "mirrorwright/batch_status_handler.h"

#include "kiv/file_error.h"
#include "kiv/format_unit.h"
#include "kiv/i18n.h"
#include "kiv/shutdown.h"
#include "kiv/string_tools.h"
#include "mirrorwright/headless_progress.h"

#include <algorithm>

using namespace mrq;
using namespace std::chrono;

namespace
{
PostSyncAction mapPostBatchAction(PostBatchAction action)
{
    switch (action)
    {
        case PostBatchAction::none:
            return PostSyncAction::none;
        case PostBatchAction::sleep:
            return PostSyncAction::sleep;
        case PostBatchAction::shutdown:
            return PostSyncAction::shutdown;
    }
    return PostSyncAction::none;
}

BatchUi completeUi(BatchUi ui)
{
    if (!ui.steadyNow)
        ui.steadyNow = [] { return steady_clock::now(); };
    if (!ui.systemNow)
        ui.systemNow = [] { return system_clock::now(); };
    if (!ui.suspendSystem)
        ui.suspendSystem = [] { kiv::suspendSystem(); };
    if (!ui.countDown)
        ui.countDown = delayAndCountDown;
    if (!ui.createProgressDialog)
        ui.createProgressDialog = [](const SyncProgressDialogArgs& args) { return createHeadlessProgressDialog(args, getStdErrProgressOutput()); };
    return ui;
}

// Popups and count-downs do not count as the run's time.
class PauseStopwatch
{
public:
    explicit PauseStopwatch(SyncProgressDialog& dlg) : dlg_(dlg), wasRunning_(dlg.timerIsRunning()) { dlg_.timerSetStatus(false); }
    ~PauseStopwatch() { dlg_.timerSetStatus(wasRunning_); }

    PauseStopwatch(const PauseStopwatch&) = delete;
    PauseStopwatch& operator=(const PauseStopwatch&) = delete;

private:
    SyncProgressDialog& dlg_;
    const bool wasRunning_;
};
}

BatchStatusHandler::BatchStatusHandler(bool showProgress, const std::wstring& jobName, system_clock::time_point startTime, bool ignoreErrors,
                                       size_t autoRetryCount, seconds autoRetryDelay, const kiv::PathString& soundFileSyncComplete,
                                       const kiv::PathString& soundFileAlertPending, const kiv::WindowLayout::Rect& dlgRect,
                                       bool autoCloseDialog, PostBatchAction postBatchAction, BatchErrorHandling batchErrorHandling, BatchUi ui)
    : jobName_(jobName),
      startTime_(startTime),
      autoRetryCount_(autoRetryCount),
      autoRetryDelay_(autoRetryDelay),
      soundFileSyncComplete_(soundFileSyncComplete),
      soundFileAlertPending_(soundFileAlertPending),
      ui_(completeUi(std::move(ui))),
      errorLog_(std::make_shared<std::vector<kiv::LogEntry>>()),
      batchErrorHandling_(batchErrorHandling)
{
    progressDlg_ = ui_.createProgressDialog(SyncProgressDialogArgs{
        .windowRect = dlgRect,
        .userRequestCancel = [this] { userRequestCancel(); },
        .syncStats = *this,
        .showProgress = showProgress,
        .autoCloseDialog = autoCloseDialog,
        .jobNames = {jobName},
        .syncStartTime = system_clock::to_time_t(startTime),
        .ignoreErrors = ignoreErrors,
        .autoRetryCount = autoRetryCount,
        .postSyncAction = mapPostBatchAction(postBatchAction),
        .runPause = &runPause(),
    });
    KIV_CHECK_CONTRACT(progressDlg_);
}

BatchStatusHandler::~BatchStatusHandler() = default; // the window is gone after showResult; after a failure it closes here

steady_clock::time_point BatchStatusHandler::now() const { return ui_.steadyNow(); }

time_t BatchStatusHandler::systemTimeNow() const { return system_clock::to_time_t(ui_.systemNow()); }

void BatchStatusHandler::appendLogEntry(const std::wstring& msg, kiv::MessageType type, time_t time)
{
    kiv::logMsg(errorLog_.ref(), msg, type, time);
    if (progressDlg_)
        progressDlg_->notifyLogEntry(errorLog_.ref().back());
}

void BatchStatusHandler::addLogEntry(const std::wstring& msg, kiv::MessageType type) { appendLogEntry(msg, type, systemTimeNow()); }

void BatchStatusHandler::countDown(nanoseconds delay, const std::function<void(const std::wstring& msg)>& notifyStatus) { ui_.countDown(delay, notifyStatus); }

void BatchStatusHandler::initNewPhase(int itemsTotal, int64_t bytesTotal, ProcessPhase phase)
{
    startNewPhase(itemsTotal, bytesTotal, phase);
    progressDlg_->initNewPhase(itemsTotal, bytesTotal, phase);
    refreshForNewPhase();
}

void BatchStatusHandler::updateDataProcessed(int itemsDelta, int64_t bytesDelta)
{
    addProcessed(itemsDelta, bytesDelta);
    progressDlg_->notifyProgressChange(itemsDelta, bytesDelta);
}

void BatchStatusHandler::logMessage(const std::wstring& msg, MsgType type)
{
    appendLogEntry(msg, getLogEntryType(type), systemTimeNow());
    requestUiUpdate(false);
}

void BatchStatusHandler::forceUiUpdateNoThrow()
{
    if (progressDlg_)
        progressDlg_->updateGui();
}

wxWindow* BatchStatusHandler::getWindowIfVisible() { return progressDlg_ ? progressDlg_->getWindowIfVisible() : nullptr; }

void BatchStatusHandler::reportWarning(const std::wstring& msg, bool& warningActive)
{
    PauseStopwatch pause(*progressDlg_);
    appendLogEntry(msg, kiv::MessageType::warning, systemTimeNow()); // also when the popup is switched off

    if (!warningActive || progressDlg_->getOptionIgnoreErrors())
        return;

    // Without popups there is nobody to ask: stop as at a first error rather than wait for nobody.
    if (batchErrorHandling_ == BatchErrorHandling::cancel || !ui_.dialogs)
        cancelProcessNow(CancelReason::firstError);

    forceUiUpdateNoThrow();
    bool dontWarnAgain = false;
    kiv::PopupDialogCfg cfg;
    cfg.setDetailText(msg + L"\n\n" + kiv::translate(L"You can switch to Mirrorwright's main window to resolve this issue."))
        .setCheckBox(dontWarnAgain, kiv::translate(L"&Don't show this warning again"), kiv::ConfirmationButton::decline)
        .alertWhenPending(soundFileAlertPending_);

    switch (ui_.dialogs->showQuestionDialog(getWindowIfVisible(), kiv::DialogInfoType::warning, cfg, kiv::translate(L"&Ignore"),
                                            kiv::translate(L"&Switch")))
    {
        case kiv::ConfirmationButton::accept:
            warningActive = !dontWarnAgain;
            return;
        case kiv::ConfirmationButton::decline:
            appendLogEntry(kiv::translate(L"Switching to Mirrorwright's main window"), kiv::MessageType::info, systemTimeNow());
            switchToGuiRequested_ = true;
            cancelProcessNow(CancelReason::userRequest);
        case kiv::ConfirmationButton::acceptAll:
        case kiv::ConfirmationButton::cancel:
            break;
    }
    cancelProcessNow(CancelReason::userRequest);
}

PhaseCallback::Response BatchStatusHandler::reportError(const ErrorInfo& errorInfo)
{
    PauseStopwatch pause(*progressDlg_);
    const steady_clock::time_point steadyNow = now();
    const time_t errorTime = systemTimeNow() - duration_cast<seconds>(steadyNow - errorInfo.failTime).count();

    if (errorInfo.retryNumber < autoRetryCount_)
    {
        appendLogEntry(errorInfo.msg + L"\n-> " + kiv::translate(L"Automatic retry"), kiv::MessageType::info, errorTime);

        std::wstring statusPrefix = kiv::translate(L"Automatic retry");
        if (errorInfo.retryNumber != 0)
            statusPrefix += L' ' + kiv::formatNumber(static_cast<int64_t>(errorInfo.retryNumber + 1));
        statusPrefix += L" \u2013 ";
        const std::wstring statusSuffix = L" \u2013 " + kiv::translate(L"Error") + L": " + kiv::replaceCopy(errorInfo.msg, L'\n', L' ');

        countDown(errorInfo.failTime + autoRetryDelay_ - steadyNow,
                  [&](const std::wstring& timeRemMsg) { updateStatus(statusPrefix + timeRemMsg + statusSuffix); });
        return Response::retry;
    }

    // The error entry comes after the popup, and on every way out but a retry.
    Response response = Response::ignore;
    try
    {
        response = askAfterAutoRetries(errorInfo.msg, errorTime);
    }
    catch (CancelProcess&)
    {
        appendLogEntry(errorInfo.msg, kiv::MessageType::error, errorTime);
        throw;
    }
    if (response == Response::ignore)
        appendLogEntry(errorInfo.msg, kiv::MessageType::error, errorTime);
    return response;
}

PhaseCallback::Response BatchStatusHandler::askAfterAutoRetries(const std::wstring& msg, time_t errorTime)
{
    if (progressDlg_->getOptionIgnoreErrors())
        return Response::ignore;

    switch (batchErrorHandling_)
    {
        case BatchErrorHandling::showPopup:
            break;
        case BatchErrorHandling::cancel:
            cancelProcessNow(CancelReason::firstError);
        default:
            return Response::ignore;
    }
    if (!ui_.dialogs)
        cancelProcessNow(CancelReason::firstError);

    forceUiUpdateNoThrow();
    kiv::PopupDialogCfg cfg;
    cfg.setDetailText(msg).alertWhenPending(soundFileAlertPending_);

    switch (ui_.dialogs->showErrorQuestionDialog(getWindowIfVisible(), cfg, kiv::translate(L"&Ignore"), kiv::translate(L"Ignore &all"),
                                                 kiv::translate(L"&Retry")))
    {
        case kiv::ConfirmationButton::accept:
            return Response::ignore;
        case kiv::ConfirmationButton::acceptAll:
            progressDlg_->setOptionIgnoreErrors(true);
            return Response::ignore;
        case kiv::ConfirmationButton::decline:
            appendLogEntry(msg + L"\n-> " + kiv::translate(L"Retrying operation..."), kiv::MessageType::info, errorTime);
            return Response::retry;
        case kiv::ConfirmationButton::cancel:
            break;
    }
    cancelProcessNow(CancelReason::userRequest);
}

void BatchStatusHandler::reportFatalError(const std::wstring& msg)
{
    PauseStopwatch pause(*progressDlg_);
    appendLogEntry(msg, kiv::MessageType::error, systemTimeNow());

    if (progressDlg_->getOptionIgnoreErrors())
        return;

    if (batchErrorHandling_ == BatchErrorHandling::cancel || !ui_.dialogs)
        cancelProcessNow(CancelReason::firstError);

    forceUiUpdateNoThrow();
    kiv::PopupDialogCfg cfg;
    cfg.setDetailText(msg).alertWhenPending(soundFileAlertPending_);

    switch (ui_.dialogs->showConfirmationDialog3(getWindowIfVisible(), kiv::DialogInfoType::error, cfg, kiv::translate(L"&Ignore"),
                                                 kiv::translate(L"Ignore &all")))
    {
        case kiv::ConfirmationButton::accept:
            return;
        case kiv::ConfirmationButton::acceptAll:
            progressDlg_->setOptionIgnoreErrors(true);
            return;
        case kiv::ConfirmationButton::decline:
        case kiv::ConfirmationButton::cancel:
            break;
    }
    cancelProcessNow(CancelReason::userRequest);
}

ErrorStats BatchStatusHandler::getErrorStats() const
{
    const std::vector<kiv::LogEntry>& log = errorLog_.ref();
    for (size_t i = errorStatsLogSize_; i < log.size(); ++i)
        countLogEntry(log[i].type);
    errorStatsLogSize_ = log.size();
    return errorStats_;
}

void BatchStatusHandler::countLogEntry(kiv::MessageType type) const
{
    if (type == kiv::MessageType::error)
        ++errorStats_.errorCount;
    else if (type == kiv::MessageType::warning)
        ++errorStats_.warningCount;
}

BatchStatusHandler::Result BatchStatusHandler::finishRun()
{
    KIV_CHECK_CONTRACT(progressDlg_ && !finalResult_);
    const int64_t totalTimeMs = progressDlg_->pauseAndGetTotalTimeMs();

    std::vector<kiv::LogEntry>& log = errorLog_.ref();
    if (std::vector<kiv::LogEntry> extraLog = kiv::impl::fetchExtraLogEntries(); !extraLog.empty())
    {
        // Older entries go in front of those counted already: the counts take them by type, not by place.
        getErrorStats();
        for (const kiv::LogEntry& entry : extraLog)
        {
            countLogEntry(entry.type);
            progressDlg_->notifyLogEntry(entry);
        }
        log.insert(log.end(), std::make_move_iterator(extraLog.begin()), std::make_move_iterator(extraLog.end()));
        errorStatsLogSize_ = log.size();
        std::stable_sort(log.begin(), log.end(), [](const kiv::LogEntry& lhs, const kiv::LogEntry& rhs) { return lhs.time < rhs.time; });
    }

    SyncResult result = SyncResult::finishedSuccess;
    if (taskCancelled())
    {
        appendLogEntry(kiv::translate(L"Stopped"), kiv::MessageType::error, systemTimeNow());
        result = SyncResult::aborted;
    }
    else if (std::any_of(log.begin(), log.end(), [](const kiv::LogEntry& e) { return e.type == kiv::MessageType::error; }))
        result = SyncResult::finishedError;
    else if (std::any_of(log.begin(), log.end(), [](const kiv::LogEntry& e) { return e.type == kiv::MessageType::warning; }))
        result = SyncResult::finishedWarning;
    else if (getStatsTotal() == ProgressStats{0, 0})
        appendLogEntry(kiv::translate(L"Nothing to synchronize"), kiv::MessageType::info, systemTimeNow());

    finalResult_ = result;
    return {ProcessSummary{
                .startTime = startTime_,
                .result = result,
                .jobNames = {jobName_},
                .statsProcessed = getStatsCurrent(),
                .statsTotal = getStatsTotal(),
                .totalTimeMs = totalTimeMs,
            },
            errorLog_};
}

bool BatchStatusHandler::proceedWithShutdown(const std::wstring& operationName)
{
    if (!progressDlg_->getWindowIfVisible())
        return true; // nobody sees a count-down

    try
    {
        countDown(10s, [&](const std::wstring& timeRemMsg) {
            try
            {
                updateStatus(operationName + L"... " + timeRemMsg);
            }
            catch (CancelProcess&)
            {
                // A run stopped at its first error still ends with the chosen action; only the user stops it.
                if (taskCancelled() == CancelReason::userRequest)
                    throw;
            }
        });
    }
    catch (CancelProcess&)
    {
        return false;
    }
    return true;
}

BatchStatusHandler::DlgOptions BatchStatusHandler::showResult()
{
    KIV_CHECK_CONTRACT(progressDlg_ && finalResult_);
    FinalRequest finalRequest = FinalRequest::none;
    bool autoClose = false;
    bool slept = false;

    if (taskCancelled() == CancelReason::userRequest)
    {
        if (switchToGuiRequested_)
        {
            finalRequest = FinalRequest::switchToMainWindow;
            autoClose = true;
        }
    }
    else
        switch (progressDlg_->getOptionPostSyncAction())
        {
            case PostSyncAction::none:
                autoClose = progressDlg_->getOptionAutoCloseDialog();
                break;
            case PostSyncAction::exit:
                break; // no end action of a batch run: the window waits for the user
            case PostSyncAction::sleep:
                if (proceedWithShutdown(kiv::translate(L"System: Sleep")))
                {
                    autoClose = progressDlg_->getOptionAutoCloseDialog();
                    try
                    {
                        ui_.suspendSystem();
                    }
                    catch (const kiv::FileError& e)
                    {
                        appendLogEntry(e.toString(), kiv::MessageType::error, systemTimeNow());
                    }
                    slept = true;
                }
                break;
            case PostSyncAction::shutdown:
                if (proceedWithShutdown(kiv::translate(L"System: Shut down")))
                {
                    finalRequest = FinalRequest::shutdown;
                    autoClose = true;
                }
                break;
        }

    // Read afresh: a cancel during the count-down counts.
    if (taskCancelled() != CancelReason::userRequest && !autoClose && !slept && !soundFileSyncComplete_.empty() && ui_.dialogs)
        if (const std::wstring soundMessages = ui_.dialogs->playSound(soundFileSyncComplete_); !soundMessages.empty())
            appendLogEntry(soundMessages, kiv::MessageType::info, systemTimeNow());

    const kiv::WindowLayout::Rect dlgRect = progressDlg_->close(autoClose, true /*restoreParent*/, *finalResult_, errorLog_).windowRect;
    progressDlg_.reset();
    return {dlgRect, finalRequest};
}
