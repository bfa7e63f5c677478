#include "ui/dialogs/config_dialog.h"

#include "afs/device_factory.h"
#include "afs/secret_redaction.h"
#include "kiv/dpi_scale.h"
#include "kiv/file_error.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"
#include "ui/dialogs/options_dlg.h"
#include "ui/view/item_dialog_rules.h"
#include "wx+/buttons.h"
#include "wx+/dialog_helpers.h"
#include "wx+/image_label.h"
#include "wx+/image_resources.h"
#include "wx+/image_tools.h"
#include "wx+/popup_dialog.h"
#include "wx+/spin_ctrl_fix.h"

#include <wx/wupdlock.h>

namespace mrq
{
namespace
{
wxImage coloured(const wxImage& image, bool active) { return active ? image : kiv::toGreyScale(image); }

// The error icon, then the warning and success icons where the level includes them; left-out icons
// leave transparent space, so that the three buttons are equally wide.
wxImage getNotifyConditionImage(EmailNotifyCondition condition)
{
    const int height = kiv::dipToPixels(16);
    const wxImage& error = kiv::loadImage("msg_error", -1, height);
    const wxImage& warning = kiv::loadImage("msg_warning", -1, height);
    const wxImage& success = kiv::loadImage("msg_success", -1, height);
    const auto join = [](const wxImage& a, const wxImage& b) {
        return kiv::joinImages(a, b, kiv::ImageJoinDirection::horizontal, kiv::ImageJoinAlignment::centre, 0);
    };
    const auto blank = [](const wxImage& like) { return kiv::resizeCanvas(wxImage(1, 1), like.GetSize(), wxALIGN_LEFT); };
    const bool withWarning = condition != EmailNotifyCondition::errorOnly;
    const bool withSuccess = condition == EmailNotifyCondition::always;
    return join(join(error, withWarning ? warning : blank(warning)), withSuccess ? success : blank(success));
}

// A local volume's root alone is a path such as "/", which reads as a stray character beside its count:
// it is named as the local disk it is.
std::wstring getDeviceRootText(const AfsDevice& device)
{
    const std::wstring root = AFS::getDisplayPath(AbstractPath(device, AfsPath()));
    if (device.ref().getDeviceKind() == DeviceKind::native)
        return kiv::translate(L"Local disk") + L' ' + root;
    return root;
}
}

void ConfigDialog::setupGlobalSettings()
{
    using kiv::translate;
    for (wxSpinCtrl* spin : {retryCountSpin, retryDelaySpin})
        kiv::fixSpinCtrl(*spin);
    retryCountSpin->SetRange(1, 2'000'000'000);
    retryDelaySpin->SetRange(0, 2'000'000'000);

    postSyncConditions_ = std::make_unique<EnumChoice<PostSyncCondition>>(
        *postSyncConditionChoice, std::vector<EnumChoice<PostSyncCondition>::Entry>{
                                      {L"", translate(L"On completion:"), PostSyncCondition::completion},
                                      {L"", translate(L"On errors:"), PostSyncCondition::errors},
                                      {L"", translate(L"On success:"), PostSyncCondition::success}});

    setFileManagerImage(*logFolderShowButton);
    logFolderShowButton->SetToolTip(translate(L"Show in file manager"));
    logFolderBox->SetHint(kiv::utfConvert<std::wstring>(redactSecrets(globalLogFolderPhrase_.view())));
    emailAddressBox->SetHint(L"john.doe@example.com");
    postSyncCommandBox->SetHint(translate(L"Example:") + L" systemctl poweroff");

    kiv::setImage(*performanceIcon, kiv::loadImage("speed"));
    kiv::setImageWithLabel(*addNotesButton, kiv::loadImage("notes", kiv::dipToPixels(16)), withoutMnemonics(addNotesButton->GetLabel().ToStdWstring()), kiv::dipToPixels(5),
                           kiv::dipToPixels(5));
    kiv::setImage(*notesIcon, kiv::loadImage("notes", kiv::dipToPixels(20)));
    const std::wstring notes = kiv::trimCopy(globalPairCfg_.miscConfig.notes);
    const size_t lines = notes.empty() ? 0 : std::count(notes.begin(), notes.end(), L'\n') + 1;
    const double rows = notes.empty() ? 5 : lines >= 11 ? 10.5 : static_cast<double>(lines);
    notesEdit->SetMinSize({-1, kiv::charsToPixels(*notesEdit, rows)});
}

void ConfigDialog::rebuildPairDevices()
{
    pairDevices_.clear();
    const auto addPairDevice = [this](const PathString& phrase) {
        const AbstractPath path = resolveFolderPhrase(phrase);
        if (!AFS::isNullDevice(path))
            pairDevices_.insert(path.afsDevice);
    };
    for (const LocalPairConfig& pair : localPairCfgs_)
    {
        addPairDevice(pair.folderPhraseLeft);
        addPairDevice(pair.folderPhraseRight);
        if (pair.localSyncSettings && pair.localSyncSettings->deletionPolicy == DeletionPolicy::versioning)
            addPairDevice(pair.localSyncSettings->versioningFolder);
    }
    if (globalPairCfg_.syncConfig.deletionPolicy == DeletionPolicy::versioning)
        addPairDevice(globalPairCfg_.syncConfig.versioningFolder);
}

void ConfigDialog::showGlobalOnlySettings(const GlobalOnlySettings& settings)
{
    storedDeviceCounts_ = settings.parallelOpsPerDevice;

    // one row per listed device: surplus rows go from the front, missing ones are appended
    while (deviceRows_.size() > pairDevices_.size())
    {
        parallelOpsGridSizer->GetItem(size_t{0})->GetWindow()->Destroy();
        parallelOpsGridSizer->GetItem(size_t{0})->GetWindow()->Destroy();
        deviceRows_.erase(deviceRows_.begin());
    }
    size_t row = 0;
    for (const AfsDevice& device : pairDevices_)
    {
        if (row == deviceRows_.size())
        {
            auto* spin = new wxSpinCtrl(parallelOpsScrollPanel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                        wxSP_ARROW_KEYS, 1, 2'000'000'000, 1);
            kiv::fixSpinCtrl(*spin);
            parallelOpsGridSizer->Add(spin, 0, wxALIGN_CENTER_VERTICAL);
            parallelOpsGridSizer->Add(new wxStaticText(parallelOpsScrollPanel, wxID_ANY, wxEmptyString), 0,
                                      wxALIGN_CENTER_VERTICAL | wxLEFT, kiv::dipToPixels(5));
            deviceRows_.push_back({device, kiv::StoredSpinValue<size_t>(*spin)});
        }
        deviceRows_[row].device = device;
        deviceRows_[row].parallelOps.setValue(getDeviceParallelOps(storedDeviceCounts_, device));
        static_cast<wxControl*>(parallelOpsGridSizer->GetItem(2 * row + 1)->GetWindow())->SetLabelText(getDeviceRootText(device));
        ++row;
    }
    parallelOpsLabel->Enable(!pairDevices_.empty());
    parallelOpsScrollPanel->Layout();
    parallelOpsScrollPanel->FitInside();

    const std::vector<PathString>& emails = emailAddressBox->getHistory();
    const GlobalOnlyControls controls = getGlobalOnlyControls(settings, globalLogFolderPhrase_,
                                                              emails.empty() ? std::wstring() : kiv::utfConvert<std::wstring>(emails.front()));
    ignoreErrorsCheck->SetValue(controls.ignoreErrors);
    autoRetryCheck->SetValue(controls.autoRetry);
    retryCountValue_.setValue(controls.retryCount);
    retryDelayValue_.setValue(controls.retryDelay);
    postSyncCommandBox->setValue(kiv::utfConvert<PathString>(controls.command));
    postSyncConditions_->setSelectedValue(controls.postSyncCondition);
    logFolderCheck->SetValue(controls.changeLogFolder);
    setFolderPathPhrase(controls.logFolder, logFolderBox, *logFolderBox, nullptr);
    emailCheck->SetValue(controls.sendEmail);
    emailAddressBox->setValue(kiv::utfConvert<PathString>(controls.email));
    notifyCondition_ = controls.notifyCondition;
    notesEdit->ChangeValue(controls.notes);
    refreshMiscSettings();
}

GlobalOnlySettings ConfigDialog::readGlobalOnlySettings() const
{
    GlobalOnlyControls controls;
    controls.ignoreErrors = ignoreErrorsCheck->GetValue();
    controls.autoRetry = autoRetryCheck->GetValue();
    controls.retryCount = retryCountValue_.getValue();
    controls.retryDelay = retryDelayValue_.getValue();
    controls.command = kiv::utfConvert<std::wstring>(postSyncCommandBox->getValue());
    controls.postSyncCondition = postSyncConditions_->getSelectedValue();
    controls.changeLogFolder = logFolderCheck->GetValue();
    controls.logFolder = logFolder_->getPath();
    controls.sendEmail = emailCheck->GetValue();
    controls.email = kiv::utfConvert<std::wstring>(emailAddressBox->getValue());
    controls.notifyCondition = notifyCondition_;
    controls.notes = notesEdit->GetValue().ToStdWstring();

    DeviceRows rows;
    for (const DeviceRow& row : deviceRows_)
        rows.emplace_back(row.device, std::max<size_t>(1, row.parallelOps.getValue()));
    return readGlobalOnlyControls(controls, storedDeviceCounts_, rows);
}

void ConfigDialog::refreshMiscSettings()
{
    addNotesButton->Show(!showNotes_);
    notesPanel->Show(showNotes_);
    if (shownPairIndex_ != -1)
        return;
    const GlobalOnlySettings settings = readGlobalOnlySettings();

    kiv::setImageColouredIf(*ignoreErrorsIcon, kiv::loadImage("error_ignore_active"), settings.ignoreErrors);
    kiv::setImageColouredIf(*autoRetryIcon, kiv::loadImage("error_retry"), settings.autoRetryCount != 0);
    retryGridSizer->ShowItems(settings.autoRetryCount != 0);
    comparePage->Layout();

    const bool notify = emailCheck->GetValue();
    kiv::setImageColouredIf(*emailIcon, kiv::loadImage("email"), notify);
    emailAddressBox->Show(notify);
    const std::pair<wxBitmapButton*, EmailNotifyCondition> conditions[] = {{emailAlwaysButton, EmailNotifyCondition::always},
                                                                           {emailWarningsButton, EmailNotifyCondition::errorWarning},
                                                                           {emailErrorsButton, EmailNotifyCondition::errorOnly}};
    for (const auto& [button, condition] : conditions)
    {
        button->Show(notify);
        if (!notify)
            continue; // a switched-off notification keeps its old pictures
        button->SetToolTip(getNotifyConditionTooltip(condition));
        const wxImage image = getNotifyConditionImage(condition);
        button->SetBitmapLabel(kiv::bitmapFromImage(coloured(image, condition == notifyCondition_)));
        button->SetBitmapDisabled(kiv::bitmapFromImage(kiv::toGreyScale(image)));
    }

    const bool ownLogFolder = logFolderCheck->GetValue();
    kiv::setImageColouredIf(*logFolderIcon, kiv::loadImage("log_file", -1, kiv::dipToPixels(20)), ownLogFolder);
    logFolderBox->Enable(ownLogFolder);
    logFolderBrowseButton->Show(ownLogFolder);
    logFolderCloudButton->Show(ownLogFolder);

    syncBodyPanel->Layout();
    syncBodyPanel->Refresh();
    logFolderPanel->Refresh();
}

// The controls hold the common values whatever is shown, and OK reads them back: a count set while a
// single pair is shown must go into them too, or it would be overwritten by the value they held.
size_t ConfigDialog::readDeviceParallelOps(const PathString& folderPhrase)
{
    return getDeviceParallelOps(readGlobalOnlySettings().parallelOpsPerDevice, resolveFolderPhrase(folderPhrase).afsDevice);
}

void ConfigDialog::writeDeviceParallelOps(const PathString& folderPhrase, size_t parallelOps)
{
    GlobalOnlySettings settings = readGlobalOnlySettings();
    setDeviceParallelOps(settings.parallelOpsPerDevice, resolveFolderPhrase(folderPhrase).afsDevice, parallelOps);
    showGlobalOnlySettings(settings);
}

void ConfigDialog::onIgnoreErrorsToggle(wxCommandEvent&) { refreshMiscSettings(); }
void ConfigDialog::onAutoRetryToggle(wxCommandEvent&) { refreshMiscSettings(); }
void ConfigDialog::onLogFolderToggle(wxCommandEvent&) { refreshMiscSettings(); }

void ConfigDialog::onEmailToggle(wxCommandEvent&)
{
    refreshMiscSettings();
    if (emailCheck->GetValue())
        emailAddressBox->SetFocus();
}

void ConfigDialog::onEmailAlwaysClick(wxCommandEvent&)
{
    notifyCondition_ = EmailNotifyCondition::always;
    refreshMiscSettings();
}
void ConfigDialog::onEmailWarningsClick(wxCommandEvent&)
{
    notifyCondition_ = EmailNotifyCondition::errorWarning;
    refreshMiscSettings();
}
void ConfigDialog::onEmailErrorsClick(wxCommandEvent&)
{
    notifyCondition_ = EmailNotifyCondition::errorOnly;
    refreshMiscSettings();
}

void ConfigDialog::onLogFolderShowClick(wxCommandEvent&)
{
    if (shownPairIndex_ != -1)
        return;
    AbstractPath folder = resolveFolderPhrase(readGlobalOnlySettings().logFolderPhrase);
    if (AFS::isNullDevice(folder))
        folder = resolveFolderPhrase(globalLogFolderPhrase_);
    try
    {
        openFolderInShell(folder);
    }
    catch (const kiv::FileError& e)
    {
        kiv::showNotificationDialog(this, kiv::DialogInfoType::error, kiv::PopupDialogCfg().setDetailText(e.toString()));
    }
}

void ConfigDialog::onAddNotesClick(wxCommandEvent&)
{
    showNotes_ = true;
    refreshMiscSettings();
    GetSizer()->SetSizeHints(this);
    notesEdit->SetFocus();
}
}
