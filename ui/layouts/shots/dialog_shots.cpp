// The dialogs' layouts for the eye: each as built (every placeholder reads "dummy", no images) and,
// where the texts decide the look, filled with those of a typical use.
#include "wx+/shots/shot_registry.h"

#include "ui/layouts/batch_job_layout.h"
#include "ui/layouts/cloud_setup_layout.h"
#include "ui/layouts/copy_to_layout.h"
#include "ui/layouts/delete_layout.h"
#include "ui/layouts/options_layout.h"
#include "ui/layouts/password_prompt_layout.h"
#include "ui/layouts/rename_layout.h"
#include "ui/layouts/sync_confirmation_layout.h"

namespace mrq
{
namespace
{
struct FilledSyncConfirmation : SyncConfirmationDlgGenerated
{
    FilledSyncConfirmation() : SyncConfirmationDlgGenerated(nullptr)
    {
        m_staticTextCaption->SetLabel(L"Start synchronization now?");
        m_staticTextSyncVariant->SetLabel(L"Mirror");
        const std::pair<wxStaticText*, const wchar_t*> numbers[] = {
            {m_staticTextDeleteLeft, L"0"}, {m_staticTextUpdateLeft, L"0"},     {m_staticTextCreateLeft, L"0"},
            {m_staticTextData, L"1.27 GB"}, {m_staticTextCreateRight, L"1,204"}, {m_staticTextUpdateRight, L"38"},
            {m_staticTextDeleteRight, L"7"}};
        for (const auto& [text, number] : numbers)
            text->SetLabel(number);
        GetSizer()->SetSizeHints(this);
    }
};

const kiv::ShotRegistration syncConfirmationShot{"layout-sync-confirmation", [] { return new SyncConfirmationDlgGenerated(nullptr); }};
const kiv::ShotRegistration syncConfirmationFilledShot{"layout-sync-confirmation-filled", [] { return new FilledSyncConfirmation; }};
const kiv::ShotRegistration optionsShot{"layout-options", [] { return new OptionsDlgGenerated(nullptr); }};
const kiv::ShotRegistration cloudSetupShot{"layout-cloud-setup", [] { return new CloudSetupDlgGenerated(nullptr); }};
const kiv::ShotRegistration batchJobShot{"layout-batch-job", [] { return new BatchDlgGenerated(nullptr); }};
// The item list at the minimum size its dialog gives it.
template <class ItemListDialog>
ItemListDialog* withListSize(ItemListDialog* dialog)
{
    dialog->m_textCtrlItemList->SetMinSize({400, 160});
    dialog->GetSizer()->SetSizeHints(dialog);
    return dialog;
}

const kiv::ShotRegistration deleteShot{"layout-delete", [] { return withListSize(new DeleteDlgGenerated(nullptr)); }};
const kiv::ShotRegistration copyToShot{"layout-copy-to", [] { return withListSize(new CopyToDlgGenerated(nullptr)); }};
const kiv::ShotRegistration renameShot{"layout-rename", [] { return new RenameDlgGenerated(nullptr); }};
const kiv::ShotRegistration passwordPromptShot{"layout-password-prompt", [] { return new PasswordPromptDlgGenerated(nullptr); }};
}
}
