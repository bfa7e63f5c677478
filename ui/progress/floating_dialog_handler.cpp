/*
 * Keeps a progress window in step with one synchronisation run: the constructor creates the
 * window, showResult closes it, and the destructor closes one that is still open. Figures go to
 * the base class first and then to the window, which was handed this handler as its statistics.
 * prepareResult settles the outcome in runResult_, which showResult requires and passes on
 * unchanged. The log is one vector shared through errorLog_, so entries added after prepareResult
 * are still in it when the window is closed.
 */
#include "ui/progress/floating_dialog_handler.h"

#include "kiv/file_error.h"
#include "kiv/i18n.h"
#include "ui/progress/sync_progress_window.h"

#include <cassert>
#include <exception>

using namespace mrq;
using namespace std::chrono;

StatusHandlerFloatingDialog::StatusHandlerFloatingDialog(wxFrame* parentFrame, const std::vector<std::wstring>& jobNames,
                                                         system_clock::time_point startTime, bool ignoreErrors, size_t autoRetryCount,
                                                         seconds autoRetryDelay, const kiv::PathString& soundFileSyncComplete,
                                                         const kiv::PathString& soundFileAlertPending, const kiv::WindowLayout::Rect& windowRect,
                                                         bool autoCloseDialog, WindowRunEnvironment environment,
                                                         SyncProgressDialogFactory createProgressDialog)
    : WindowStatusHandler(autoRetryCount, autoRetryDelay, soundFileAlertPending, std::move(environment)),
      jobNames_(jobNames),
      startTime_(startTime),
      soundFileSyncComplete_(soundFileSyncComplete),
      errorLog_(std::make_shared<std::vector<kiv::LogEntry>>())
{
    if (!createProgressDialog)
        createProgressDialog = [](const SyncProgressDialogArgs& args) { return createSyncProgressWindow(args); };
    // progressDlg_ stays null until the factory returns, so nothing the factory calls may reach
    // the header's overrides that dereference it, such as isIgnoringErrors. The cancel callback
    // captures this, so it must not be called once the handler is gone.
    progressDlg_ = createProgressDialog(SyncProgressDialogArgs{
        .windowRect = windowRect,
        .userRequestCancel = [this] { userRequestCancel(); },
        .syncStats = *this,
        .parentFrame = parentFrame,
        .showProgress = true,
        .autoCloseDialog = autoCloseDialog,
        .jobNames = jobNames,
        .syncStartTime = system_clock::to_time_t(startTime),
        .ignoreErrors = ignoreErrors,
        .autoRetryCount = autoRetryCount,
        .postSyncAction = PostSyncAction::none,
        .runPause = &runPause(),
    });
    KIV_CHECK_CONTRACT(progressDlg_);
}

StatusHandlerFloatingDialog::~StatusHandlerFloatingDialog()
{
    if (!progressDlg_)
        return;
    // Only a run left by an exception other than the cancel gets here: close the window at once and
    // keep the log with it rather than end the process.
    assert(std::uncaught_exceptions() > 0);
    try
    {
        // The result is a fixed one because prepareResult may not have run yet, which leaves
        // runResult_ empty.
        progressDlg_->close(true /*autoClose*/, true /*restoreParent*/, SyncResult::finishedError, errorLog_);
    }
    catch (...)
    {
    }
}

void StatusHandlerFloatingDialog::initNewPhase(int itemsTotal, int64_t bytesTotal, ProcessPhase phase)
{
    startNewPhase(itemsTotal, bytesTotal, phase);
    progressDlg_->initNewPhase(itemsTotal, bytesTotal, phase);
    refreshForNewPhase();
}

void StatusHandlerFloatingDialog::updateDataProcessed(int itemsDelta, int64_t bytesDelta)
{
    addProcessed(itemsDelta, bytesDelta);
    progressDlg_->notifyProgressChange(itemsDelta, bytesDelta);
}

void StatusHandlerFloatingDialog::forceUiUpdateNoThrow() { progressDlg_->updateGui(); }

StatusHandlerFloatingDialog::Result StatusHandlerFloatingDialog::prepareResult()
{
    KIV_CHECK_CONTRACT(progressDlg_ && !runResult_);
    // The clock stops first, so that finishing the log is not counted in the total time.
    const int64_t totalTimeMs = progressDlg_->pauseAndGetTotalTimeMs();

    const SyncResult result = finishRunLog();
    // Both totals must be zero: a run over three empty files has {3, 0} and gets no entry. The
    // result is already settled, so this entry cannot alter it.
    if (result == SyncResult::finishedSuccess && getStatsTotal() == ProgressStats{0, 0})
        appendLog(kiv::translate(L"Nothing to synchronize"), kiv::MessageType::info, systemTimeNow());
    runResult_ = result;
    return {ProcessSummary{
                .startTime = startTime_,
                .result = result,
                .jobNames = jobNames_,
                .statsProcessed = getStatsCurrent(),
                .statsTotal = getStatsTotal(),
                .totalTimeMs = totalTimeMs,
            },
            errorLog_};
}

bool StatusHandlerFloatingDialog::countDownEndAction(const std::wstring& actionText)
{
    if (!progressDlg_->getWindowIfVisible())
        return true; // nobody sees a count-down
    try
    {
        // A stop arrives as CancelProcess and ends here: the action is dropped, while the result
        // settled by prepareResult stands.
        environment().countDown(seconds(10), [&](const std::wstring& timeRemaining) { updateStatus(actionText + L"... " + timeRemaining); });
    }
    catch (CancelProcess&)
    {
        return false;
    }
    return true;
}

StatusHandlerFloatingDialog::DlgOptions StatusHandlerFloatingDialog::showResult()
{
    KIV_CHECK_CONTRACT(progressDlg_ && runResult_);
    bool autoClose = false;
    FinalRequest finalRequest = FinalRequest::none;
    bool soundDone = false;

    // After a cancel autoClose stays false and no end action is requested, whatever the window's
    // options say.
    if (!taskCancelled())
        switch (progressDlg_->getOptionPostSyncAction())
        {
            case PostSyncAction::none:
                autoClose = progressDlg_->getOptionAutoCloseDialog();
                break;
            case PostSyncAction::exit:
                finalRequest = FinalRequest::exit;
                autoClose = true;
                break;
            case PostSyncAction::sleep:
                if (countDownEndAction(kiv::translate(L"System: Sleep")))
                {
                    // Asked after the count-down, so a change made to the option meanwhile counts.
                    // The sleep comes before the close, so the entry for a failed one is already
                    // in the log given to the window.
                    autoClose = progressDlg_->getOptionAutoCloseDialog();
                    try
                    {
                        environment().suspendSystem();
                    }
                    catch (const kiv::FileError& e)
                    {
                        appendLog(e.toString(), kiv::MessageType::error, systemTimeNow());
                    }
                    soundDone = true; // nobody hears it
                }
                break;
            case PostSyncAction::shutdown:
                if (countDownEndAction(kiv::translate(L"System: Shut down")))
                {
                    finalRequest = FinalRequest::shutdown;
                    autoClose = true;
                }
                break;
        }

    // Read afresh: a stop during the count-down counts.
    if (!soundDone && !autoClose && !taskCancelled() && !soundFileSyncComplete_.empty())
        if (const std::wstring complaints = environment().popups->playSound(soundFileSyncComplete_); !complaints.empty())
            appendLog(complaints, kiv::MessageType::info, systemTimeNow());

    // With exit or shutdown requested the parent window is not restored, as the caller is about to
    // act on that request.
    const SyncProgressDialog::CloseResult closed = progressDlg_->close(autoClose, finalRequest == FinalRequest::none, *runResult_, errorLog_);
    // Tells the destructor that the window is already closed, and makes a second showResult fail
    // its contract check.
    progressDlg_.reset();
    return {closed.autoClose, closed.windowRect, finalRequest};
}
