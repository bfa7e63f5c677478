#include "mirrorwright/batch_end_requests.h"

#include "mirrorwright/application.h"

namespace mrq
{
namespace
{
class CancelOnEndRequest : public SyncProgressDialog
{
public:
    CancelOnEndRequest(std::unique_ptr<SyncProgressDialog> display, std::function<void()> userRequestCancel, const EndRequests& endRequests) :
        display_(std::move(display)), userRequestCancel_(std::move(userRequestCancel)), endRequests_(endRequests) {}

    // A process told to end does not wait for a user to close the summary: its log and summary are
    // still to be written, and a session that ends would kill it first.
    CloseResult close(bool autoClose, bool restoreParent, SyncResult finalResult,
                      const kiv::SharedRef<const std::vector<kiv::LogEntry>>& log) override
    {
        return display_->close(autoClose || endRequests_.endRequested(), restoreParent, finalResult, log);
    }
    wxWindow* getWindowIfVisible() override { return display_->getWindowIfVisible(); }
    void initNewPhase(int itemsTotal, int64_t bytesTotal, ProcessPhase phase) override { display_->initNewPhase(itemsTotal, bytesTotal, phase); }
    void notifyProgressChange(int itemsDelta, int64_t bytesDelta) override { display_->notifyProgressChange(itemsDelta, bytesDelta); }
    void notifyLogEntry(const kiv::LogEntry& entry) override { display_->notifyLogEntry(entry); }
    void updateGui() override
    {
        display_->updateGui();
        if (endRequests_.endRequested())
            userRequestCancel_();
    }
    bool getOptionIgnoreErrors() const override { return display_->getOptionIgnoreErrors(); }
    void setOptionIgnoreErrors(bool ignoreErrors) override { display_->setOptionIgnoreErrors(ignoreErrors); }
    PostSyncAction getOptionPostSyncAction() const override { return display_->getOptionPostSyncAction(); }
    bool getOptionAutoCloseDialog() const override { return display_->getOptionAutoCloseDialog(); }
    void timerSetStatus(bool active) override { display_->timerSetStatus(active); }
    bool timerIsRunning() const override { return display_->timerIsRunning(); }
    int64_t pauseAndGetTotalTimeMs() override { return display_->pauseAndGetTotalTimeMs(); }

private:
    const std::unique_ptr<SyncProgressDialog> display_;
    const std::function<void()> userRequestCancel_;
    const EndRequests& endRequests_;
};
}

SyncProgressDialogFactory cancelOnEndRequest(SyncProgressDialogFactory createDisplay, const EndRequests& endRequests)
{
    return [createDisplay = std::move(createDisplay), &endRequests](const SyncProgressDialogArgs& args) -> std::unique_ptr<SyncProgressDialog> {
        return std::make_unique<CancelOnEndRequest>(createDisplay(args), args.userRequestCancel, endRequests);
    };
}
}
