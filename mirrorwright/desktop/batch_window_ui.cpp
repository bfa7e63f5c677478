#include "mirrorwright/desktop/batch_window_ui.h"

#include "mirrorwright/batch_end_requests.h"

#include "kiv/dpi_scale.h"
#include "kiv/utf.h"
#include "ui/dialogs/password_prompt_dlg.h"
#include "ui/progress/sync_progress_window.h"
#include "ui/progress/window_status_handler.h"
#include "wx+/popup_dialog.h"

namespace mrq
{
namespace
{
// The questions the window status handlers ask as well come from their one implementation.
class WidgetBatchDialogs : public BatchDialogs
{
public:
    kiv::ConfirmationButton showQuestionDialog(wxWindow* parent, kiv::DialogInfoType type, const kiv::PopupDialogCfg& cfg,
                                               const std::wstring& labelAccept, const std::wstring& labelDecline) override
    {
        return kiv::showQuestionDialog(parent, type, cfg, labelAccept, labelDecline);
    }
    kiv::ConfirmationButton showErrorQuestionDialog(wxWindow* parent, const kiv::PopupDialogCfg& cfg, const std::wstring& labelAccept,
                                                    const std::wstring& labelAcceptAll, const std::wstring& labelDecline) override
    {
        return getWidgetRunPopups().showErrorQuestionDialog(parent, cfg, labelAccept, labelAcceptAll, labelDecline);
    }
    kiv::ConfirmationButton showConfirmationDialog3(wxWindow* parent, kiv::DialogInfoType type, const kiv::PopupDialogCfg& cfg,
                                                    const std::wstring& labelAccept, const std::wstring& labelAcceptAll) override
    {
        return getWidgetRunPopups().showConfirmationDialog3(parent, type, cfg, labelAccept, labelAcceptAll);
    }
    void showNotificationDialog(wxWindow* parent, kiv::DialogInfoType type, const kiv::PopupDialogCfg& cfg) override
    {
        kiv::showNotificationDialog(parent, type, cfg);
    }
    kiv::ConfirmationButton showPasswordPrompt(wxWindow* parent, const std::wstring& msg, const std::wstring& lastErrorMsg,
                                               std::wstring& password) override
    {
        kiv::PathString entered = kiv::utfConvert<kiv::PathString>(password);
        const auto answer = static_cast<kiv::ConfirmationButton>(mrq::showPasswordPrompt(parent, msg, lastErrorMsg, entered));
        if (answer == kiv::ConfirmationButton::accept)
            password = kiv::utfConvert<std::wstring>(entered);
        return answer;
    }
    std::wstring playSound(const kiv::PathString& soundFilePath) override { return getWidgetRunPopups().playSound(soundFilePath); }
};
}

BatchUi makeWindowBatchUi(const EndRequests& endRequests)
{
    static WidgetBatchDialogs dialogs;
    BatchUi ui;
    // The window itself minimises to its icon, or only into the taskbar where no desktop hosts icons.
    ui.createProgressDialog = cancelOnEndRequest([](const SyncProgressDialogArgs& args) { return createSyncProgressWindow(args); }, endRequests);
    ui.dialogs = &dialogs;
    return ui;
}

int getDisplayScalePercent() { return kiv::getDpiScalePercent(); }
}
