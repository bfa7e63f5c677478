// Before the configuration is saved as a batch job: the settings only a batch job has (progress
// window minimised and closed at the end, what to do on errors and when finished) and the
// configuration's "Ignore errors", with how the saved file is started. "Save &as..." (or Ctrl+Enter)
// gives the caller the edited settings and answers saveAs; the caller then picks the file. Cancel, the
// close box and Escape answer cancel and leave the caller's settings alone. GUI thread only; nothing
// fails: a value outside its enumeration selects nothing and reads back as 0.
#pragma once

#include "base/config/program_folders.h"
#include "ui/layouts/batch_job_layout.h"
#include "ui/progress/enum_choice.h"
#include "ui/view/batch_job_rules.h"

namespace mrq
{
class BatchDialog : public BatchDlgGenerated
{
public:
    // installDir: where the launcher lies that the explanation names.
    BatchDialog(wxWindow* parent, BatchDialogConfig& dlgCfg, const kiv::PathString& installDir = getInstallDirPath());

    // The settings as the controls show them.
    BatchDialogConfig getConfig() const;

private:
    void onClose(wxCloseEvent& event) override;
    void onToggleRunMinimized(wxCommandEvent& event) override;
    void onToggleIgnoreErrors(wxCommandEvent& event) override;
    void onSaveBatchJob(wxCommandEvent& event) override;
    void onCancel(wxCommandEvent& event) override;

    void setConfig(const BatchDialogConfig& dlgCfg);
    void updateGui();

    BatchDialogConfig& dlgCfgOut_;
    EnumChoice<PostBatchAction> postBatchAction_;
};
}
