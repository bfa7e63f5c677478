/*
 * Runs the settings dialog as a whole: one set of pages that shows either the common settings or
 * those of one folder pair. The dialog edits its own copies; showPairSettings loads an entry into
 * the controls, storePairSettings reads it back, and onOkay hands the copies to the caller.
 * shownPairIndex_ ties them together: -1 is the common entry, 0 and up a pair, -2 means stored and
 * nothing loaded. After a successful store the next step must therefore be to show an entry or to
 * close. Histories take a separate way and are returned by the destructor.
 */
#include "ui/dialogs/config_dialog.h"

#include "afs/device_factory.h"
#include "base/sync_operation.h"
#include "kiv/dpi_scale.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"
#include "ui/view/item_dialog_rules.h"
#include "wx+/dialog_helpers.h"
#include "wx+/image_resources.h"
#include "wx+/image_tools.h"
#include "wx+/layout_helpers.h"
#include "wx+/popup_dialog.h"

#include <wx/imaglist.h>
#include <wx/wupdlock.h>

namespace mrq
{
namespace
{
// In page order, since setPageIcon computes an image's position from the page number.
constexpr const char* pageIconNames[] = {"options_compare", "options_filter", "options_sync"};

// Every optional part filled, so that the layout pass sizes the dialog for its largest state.
GlobalPairConfig getLargestLayoutConfig()
{
    GlobalPairConfig cfg;
    cfg.syncConfig.directions = getDefaultDirections(SyncVariant::twoWay);
    cfg.syncConfig.deletionPolicy = DeletionPolicy::versioning;
    // The "dummy" texts are for measuring: the constructor puts the real configuration back before
    // it ends.
    cfg.syncConfig.versioningFolder = "dummy";
    cfg.syncConfig.versioningStyle = VersioningStyle::timestampFile;
    cfg.syncConfig.maxAgeDays = 30;
    cfg.syncConfig.minCount = 1;
    cfg.syncConfig.maxCount = 2;
    cfg.miscConfig.autoRetryCount = 1;
    cfg.miscConfig.logFolderPhrase = "dummy";
    cfg.miscConfig.notifyEmail = "dummy";
    return cfg;
}

// Goes down through the children because invalidating a window doesn't clear the sizes its
// children have cached.
void forgetBestSizes(wxWindow& window)
{
    window.InvalidateBestSize();
    for (wxWindow* child : window.GetChildren())
        forgetBestSizes(*child);
}

std::wstring getPairListEntry(const LocalPairConfig& pair)
{
    std::wstring text = getFolderPairDisplayText(resolveFolderPhrase(pair.folderPhraseLeft), resolveFolderPhrase(pair.folderPhraseRight));
    // Trimmed first, so that a pair whose display text is just blanks also gets the "<empty>"
    // entry.
    text = kiv::trimCopy(text);
    if (text.empty())
        text = L"<" + kiv::translate(L"empty") + L">";
    // The indent sets the pairs off below "All folder pairs".
    return L"    " + text;
}
}

// The references passed in are kept until the dialog is destroyed, so the caller's objects must
// outlive it. The steps below depend on their order: controls and histories first, then the pages'
// set-up, then a layout pass with the largest state, and last the real settings.
ConfigDialog::ConfigDialog(wxWindow* parent, SyncConfigPanel panelToShow, int localPairIndexToShow, bool showPairList,
                           GlobalPairConfig& globalPairConfig, std::vector<LocalPairConfig>& localPairConfigs, FilterConfig& defaultFilter,
                           std::vector<PathString>& versioningFolderHistory, PathString& versioningFolderLastSelected,
                           std::vector<PathString>& logFolderHistory, PathString& logFolderLastSelected, const PathString& globalLogFolderPhrase,
                           size_t folderHistoryMax, PathString& sftpKeyFileLastSelected, std::vector<PathString>& emailHistory,
                           size_t emailHistoryMax, std::vector<PathString>& commandHistory, size_t commandHistoryMax) :
    ConfigDlgGenerated(parent, wxID_ANY, kiv::translate(L"Synchronization Settings")),
    globalPairConfigOut_(globalPairConfig),
    localPairConfigsOut_(localPairConfigs),
    defaultFilter_(defaultFilter),
    versioningFolderHistoryOut_(versioningFolderHistory),
    logFolderHistoryOut_(logFolderHistory),
    emailHistoryOut_(emailHistory),
    commandHistoryOut_(commandHistory),
    globalPairCfg_(globalPairConfig),
    localPairCfgs_(localPairConfigs),
    showPairList_(showPairList),
    globalLogFolderPhrase_(globalLogFolderPhrase),
    showNotes_(!globalPairConfig.miscConfig.notes.empty()),
    timeSpanValue_(*timeSpanSpin),
    minSizeValue_(*minSizeSpin),
    maxSizeValue_(*maxSizeSpin),
    versionMaxAgeValue_(*versionLastDaysSpin),
    versionMinCountValue_(*versionMinCountSpin),
    versionMaxCountValue_(*versionMaxCountSpin),
    retryCountValue_(*retryCountSpin),
    retryDelayValue_(*retryDelaySpin)
{
    // Holds back repainting until the constructor ends, so the placeholder state of the layout
    // pass isn't seen.
    wxWindowUpdateLocker frozen(this);
    using kiv::translate;
    const std::wstring noneEntry = L"(" + translate(L"None") + L")";
    timeSpanUnits_ = std::make_unique<EnumChoice<TimeSpanUnit>>(
        *timeSpanChoice, std::vector<EnumChoice<TimeSpanUnit>::Entry>{{L"", noneEntry, TimeSpanUnit::none},
                                                                      {L"", translate(L"Today"), TimeSpanUnit::today},
                                                                      {L"", translate(L"This month"), TimeSpanUnit::thisMonth},
                                                                      {L"", translate(L"This year"), TimeSpanUnit::thisYear},
                                                                      {L"", translate(L"Last x days:"), TimeSpanUnit::lastDays}});
    const std::vector<EnumChoice<SizeUnit>::Entry> sizeUnits{{L"", noneEntry, SizeUnit::none},
                                                             {L"", translate(L"Byte"), SizeUnit::byte},
                                                             {L"", translate(L"KB"), SizeUnit::kilobyte},
                                                             {L"", translate(L"MB"), SizeUnit::megabyte}};
    minSizeUnits_ = std::make_unique<EnumChoice<SizeUnit>>(*minSizeUnitChoice, sizeUnits);
    maxSizeUnits_ = std::make_unique<EnumChoice<SizeUnit>>(*maxSizeUnitChoice, sizeUnits);

    // Shared with the folder box below, so an entry added by storePairSettings belongs to the list
    // the box uses, and the destructor reads that same list.
    versioningFolderHistory_ = std::make_shared<HistoryList>(versioningFolderHistory, folderHistoryMax);
    logFolderHistory_ = std::make_shared<HistoryList>(logFolderHistory, folderHistoryMax);
    // Both folder selectors read and write the number of parallel operations through the dialog,
    // and so work on the same values.
    const auto readOps = [this](const PathString& phrase) { return readDeviceParallelOps(phrase); };
    const auto writeOps = [this](const PathString& phrase, size_t ops) { writeDeviceParallelOps(phrase, ops); };
    versioningFolder_ = std::make_unique<FolderSelector>(this, *versioningPanel, *versioningBrowseButton, *versioningCloudButton,
                                                         *versioningFolderBox, versioningFolderLastSelected, sftpKeyFileLastSelected, nullptr,
                                                         nullptr, nullptr, readOps, writeOps);
    logFolder_ = std::make_unique<FolderSelector>(this, *logFolderPanel, *logFolderBrowseButton, *logFolderCloudButton, *logFolderBox,
                                                  logFolderLastSelected, sftpKeyFileLastSelected, nullptr, nullptr, nullptr, readOps, writeOps);
    versioningFolderBox->setHistory(versioningFolderHistory_);
    logFolderBox->setHistory(logFolderHistory_);

    new kiv::MouseMoveWindow(*this);

    // notebook: page p shows image 2p in colour, 2p + 1 in grey
    const int iconSize = kiv::dipToPixels(16);
    auto* images = new wxImageList(iconSize, iconSize);
    for (const char* name : pageIconNames)
    {
        const wxImage& icon = kiv::loadImage(name, iconSize);
        kiv::addToImageList(*images, kiv::resizeCanvas(icon, {iconSize, iconSize}, wxALIGN_CENTER));
        kiv::addToImageList(*images, kiv::resizeCanvas(kiv::toGreyScale(icon), {iconSize, iconSize}, wxALIGN_CENTER));
    }
    // The notebook takes ownership of the list here; it must not be deleted elsewhere.
    settingsBook->AssignImageList(images);
    settingsBook->SetPadding({kiv::dipToPixels(8), kiv::dipToPixels(8)});
    kiv::setSysBackground(*settingsBook, wxSYS_COLOUR_WINDOW);
    settingsBook->SetPageText(0, translate(L"Comparison") + L" (F6)");
    settingsBook->SetPageText(1, translate(L"Filter") + L" (F7)");
    settingsBook->SetPageText(2, translate(L"Synchronization") + L" (F8)");

    setupComparePage();
    setupFilterPage();
    setupSyncPage();
    setupGlobalSettings();
    emailAddressBox->setHistory(emailHistory, emailHistoryMax);
    postSyncCommandBox->setHistory(commandHistory, commandHistoryMax);

    // This event reaches the dialog before the focused control gets the key, so the shortcuts work
    // from any field.
    Bind(wxEVT_CHAR_HOOK, &ConfigDialog::onDialogKey, this);

    fillPairList();
    folderPairList->Show(showPairList_);
    folderPairLabel->Show(showPairList_);

    // The dialog takes the size of its largest state once, so that it never changes size later.
    globalPairCfg_ = getLargestLayoutConfig();
    // The common entry is measured because it shows the error handling, performance and extras
    // sections, which are hidden for a pair.
    showPairSettings(-1);
    forgetBestSizes(*this); // the pages' sizes of before the largest state was shown are out of date
    GetSizer()->SetSizeHints(this);
    // The toolkit fits the client area to the content once more when the window is first shown: the
    // largest state must hold then too.
    SetMinClientSize(GetClientSize());
    Center();
    // These heights must be read now, while the largest state is laid out; after the real settings
    // are shown they could be smaller.
    directionsSizer->SetMinSize({-1, changeDirectionsSizer->GetSize().GetHeight()});
    versioningPanel->SetMinSize({-1, versioningPanel->GetSize().GetHeight()});

    // Ends the layout pass. Checking is off because the placeholder values must not raise
    // questions or messages. This writes them into globalPairCfg_, so the real configuration has
    // to be restored after this call, not before.
    storePairSettings(false);
    globalPairCfg_ = globalPairConfig;
    showPairSettings(localPairIndexToShow);
    selectPage(panelToShow);

    if (showPairList_)
        folderPairList->SetFocus();
    else
        settingsBook->SetFocus();
}

// The histories go back however the dialog was closed, so entries collected before a cancel are
// kept although the settings are dropped.
ConfigDialog::~ConfigDialog()
{
    versioningFolderHistoryOut_ = versioningFolderHistory_->getList();
    logFolderHistoryOut_ = logFolderHistory_->getList();
    commandHistoryOut_ = postSyncCommandBox->getHistory();
    emailHistoryOut_ = emailAddressBox->getHistory();
}

// Entry 0 is the common configuration and pair i stands at entry i + 1; the selection code relies
// on this shift.
void ConfigDialog::fillPairList()
{
    folderPairList->Append(kiv::translate(L"All folder pairs"));
    for (const LocalPairConfig& pair : localPairCfgs_)
        folderPairList->Append(getPairListEntry(pair));
}

// ChangeSelection switches the page without sending page change events.
void ConfigDialog::selectPage(SyncConfigPanel page) { settingsBook->ChangeSelection(static_cast<size_t>(page)); }

void ConfigDialog::setPageIcon(SyncConfigPanel page, bool active)
{
    // For page 1 the coloured image is 2 and the grey one 3.
    const int image = 2 * static_cast<int>(page) + (active ? 0 : 1);
    if (settingsBook->GetPageImage(static_cast<size_t>(page)) != image)
        settingsBook->SetPageImage(static_cast<size_t>(page), image);
}

// Loads an entry into the controls without saving what they held, so storePairSettings must have
// run before if those values matter.
void ConfigDialog::showPairSettings(int pairIndex)
{
    const int lastPair = static_cast<int>(localPairCfgs_.size()) - 1;
    // An index out of range falls back to a valid entry: with two pairs 5 becomes 1, and anything
    // below -1 becomes -1. Without pairs lastPair is -1 and the common entry is shown.
    shownPairIndex_ = std::clamp(std::min(pairIndex, lastPair), -1, std::max(lastPair, -1));
    folderPairList->SetSelection(shownPairIndex_ + 1);

    const bool common = shownPairIndex_ < 0;
    // Without the pair list there is nothing to tell apart, so labels, check boxes and header
    // lines all stay hidden.
    compareCommonLabel->Show(common && showPairList_);
    compareUseLocalCheck->Show(!common && showPairList_);
    compareHeaderLine->Show(showPairList_);
    filterCommonLabel->Show(common && showPairList_);
    filterLocalLabel->Show(!common && showPairList_);
    filterHeaderLine->Show(showPairList_);
    syncCommonLabel->Show(common && showPairList_);
    syncUseLocalCheck->Show(!common && showPairList_);
    syncHeaderLine->Show(showPairList_);

    // The last argument makes the search include nested sizers.
    compareBodyPanel->GetSizer()->Show(errorHandlingSizer, common, true);
    compareBodyPanel->GetSizer()->Show(performanceSizer, common, true);
    syncBodyPanel->GetSizer()->Show(syncExtrasSizer, common, true);

    if (common)
    {
        rebuildPairDevices();
        // A plain record passed as an optional is always filled, which checks the hidden "use
        // local" box; storePairSettings relies on that for the common entry.
        showCompareConfig(globalPairCfg_.compareConfig);
        showSyncSettings(globalPairCfg_.syncConfig);
        showFilterConfig(globalPairCfg_.filter);
    }
    else
    {
        const LocalPairConfig& pair = localPairCfgs_[shownPairIndex_];
        showCompareConfig(pair.localCompareSettings);
        showSyncSettings(pair.localSyncSettings);
        showFilterConfig(pair.localFilter);
    }
    // shown for a pair too, although hidden, so that the pages always hold a complete state
    showGlobalOnlySettings(globalPairCfg_.miscConfig);

    // Showing and hiding doesn't move the remaining controls; each page has to be laid out again.
    comparePage->Layout();
    filterPage->Layout();
    syncPage->Layout();
}

// Left and right folder of the shown pair, or of each pair for the common entry. With three pairs,
// index 1 gives two paths and index -1 gives six. Must be called before shownPairIndex_ is reset
// to -2, which would count as the common entry.
std::vector<AbstractPath> ConfigDialog::getAffectedFolders() const
{
    std::vector<AbstractPath> folders;
    for (size_t i = 0; i < localPairCfgs_.size(); ++i)
        if (shownPairIndex_ < 0 || static_cast<size_t>(shownPairIndex_) == i)
        {
            folders.push_back(resolveFolderPhrase(localPairCfgs_[i].folderPhraseLeft));
            folders.push_back(resolveFolderPhrase(localPairCfgs_[i].folderPhraseRight));
        }
    return folders;
}

void ConfigDialog::reportProblem(const SettingsProblem& problem)
{
    // The page comes first: a control on a hidden page could not usefully take the focus.
    selectPage(problem.page);
    // An empty message means there is nothing to tell, and the user is just taken to the field.
    if (!problem.message.empty())
        kiv::showNotificationDialog(this, kiv::DialogInfoType::info, kiv::PopupDialogCfg().setMainText(problem.message));
    switch (problem.field)
    {
        case SettingsField::excludeFilter:
            excludeEdit->SetFocus();
            break;
        case SettingsField::versioningFolder:
            versioningFolderBox->SetFocus();
            break;
        case SettingsField::minCount:
            versionMinCountSpin->SetFocus();
            break;
        case SettingsField::logFolder:
            logFolderBox->SetFocus();
            break;
        case SettingsField::email:
            emailAddressBox->SetFocus();
            break;
    }
}

// Reads the controls into the dialog's copies. With validate on, a problem is reported and false
// returned before any setting is stored, and shownPairIndex_ stays valid, so the entry remains
// open for correction. Success leaves no entry loaded.
bool ConfigDialog::storePairSettings(bool validate)
{
    const std::optional<CompareSettings> compareCfg = readCompareConfig();
    const std::optional<SyncSettings> syncCfg = readSyncSettings();
    // Not const, unlike its neighbours: what it holds after the check is what gets stored.
    FilterConfig filter = readFilterConfig();
    const GlobalOnlySettings miscCfg = readGlobalOnlySettings();
    const bool common = shownPairIndex_ < 0;

    if (validate)
    {
        const auto confirm = [this](const std::wstring& details) {
            switch (kiv::showQuestionDialog(this, kiv::DialogInfoType::info,
                                            kiv::PopupDialogCfg().setMainText(getFilterSuggestionQuestion()).setDetailText(details),
                                            kiv::translate(L"&Change"), kiv::translate(L"Do&n't change")))
            {
                case kiv::ConfirmationButton::accept:
                    return FilterChangeAnswer::change;
                case kiv::ConfirmationButton::decline:
                    return FilterChangeAnswer::keep;
                // Closing the question without choosing counts as cancel, not as "Don't change".
                default:
                    return FilterChangeAnswer::cancel;
            }
        };
        // The global options are checked for the common entry alone; for a pair their controls are
        // hidden and the user could not correct them there.
        const SettingsCheck check = checkShownSettings(filter, syncCfg, common ? &miscCfg : nullptr, getAffectedFolders(), confirm);
        // History additions are taken over before the problem is looked at, so they survive a
        // failed check.
        versioningFolderHistory_->addItem(check.additions.versioningFolder);
        logFolderHistory_->addItem(check.additions.logFolder);
        if (check.additions.emailAndCommand)
        {
            emailAddressBox->addItemHistory();
            postSyncCommandBox->addItemHistory();
        }
        if (check.problem)
        {
            reportProblem(*check.problem);
            return false;
        }
    }

    if (common)
    {
        // both "Use local settings:" boxes are checked and hidden here, so both records exist
        globalPairCfg_.compareConfig = compareCfg.value_or(CompareSettings{});
        globalPairCfg_.syncConfig = syncCfg.value_or(SyncSettings{});
        globalPairCfg_.filter = filter;
    }
    else if (shownPairIndex_ >= 0)
    {
        LocalPairConfig& pair = localPairCfgs_[shownPairIndex_];
        // An empty optional is stored as such and means that the pair follows the common settings.
        pair.localCompareSettings = compareCfg;
        pair.localSyncSettings = syncCfg;
        pair.localFilter = filter;
    }
    // Stored for a pair too. This is harmless because showPairSettings loads the global options
    // for each entry; without that, stale control contents would overwrite them here.
    globalPairCfg_.miscConfig = miscCfg;
    // Marks the controls as stored. Calling this again before showPairSettings would take the
    // common branch.
    shownPairIndex_ = -2;
    return true;
}

void ConfigDialog::onFolderPairListSelect(wxCommandEvent&)
{
    const int entry = folderPairList->GetSelection();
    if (entry == wxNOT_FOUND)
        return;
    // The list has already moved to the new entry, so the index of the one still loaded is needed
    // to move it back if storing fails.
    const int shown = shownPairIndex_;
    if (storePairSettings(true))
        showPairSettings(entry - 1);
    else
        folderPairList->SetSelection(shown + 1);
}

// Left and right turn the pages while the list keeps the focus; other keys are skipped on, so the
// list still handles up and down itself.
void ConfigDialog::onFolderPairListKeyDown(wxKeyEvent& event)
{
    int step = 0;
    switch (event.GetKeyCode())
    {
        case WXK_LEFT:
        case WXK_NUMPAD_LEFT:
            step = -1;
            break;
        case WXK_RIGHT:
        case WXK_NUMPAD_RIGHT:
            step = 1;
            break;
        default:
            event.Skip();
            return;
    }
    // In a right to left layout the tabs run the other way, so the arrows are swapped to match
    // what is seen.
    if (folderPairList->GetLayoutDirection() == wxLayout_RightToLeft)
        step = -step;
    const int page = settingsBook->GetSelection() + step;
    // At the first and last page the key has no effect; the pages don't wrap around.
    if (0 <= page && page < static_cast<int>(settingsBook->GetPageCount()))
        settingsBook->ChangeSelection(static_cast<size_t>(page));
}

void ConfigDialog::onDialogKey(wxKeyEvent& event)
{
    if (clicksMainButton(event.GetKeyCode(), event.ControlDown()))
    {
        clickOk();
        return;
    }
    const int key = event.GetKeyCode();
    if (key == WXK_F6 || key == WXK_F7 || key == WXK_F8)
    {
        // The three key codes follow one another, so F6, F7 and F8 give pages 0, 1 and 2, as the
        // tab texts say.
        selectPage(static_cast<SyncConfigPanel>(key - WXK_F6));
        if (showPairList_)
            folderPairList->SetFocus();
        else
            settingsBook->SetFocus();
        return;
    }
    // Without this, keys not handled here would never reach the focused control.
    event.Skip();
}

// Sends the button's own event instead of calling the handler, so Enter shortcuts and
// double-clicks take the same way as a real click.
void ConfigDialog::clickOk()
{
    wxCommandEvent click(wxEVT_BUTTON, okButton->GetId());
    click.SetEventObject(okButton);
    okButton->ProcessWindowEvent(click);
}

void ConfigDialog::onOkay(wxCommandEvent&)
{
    // A failed check keeps the dialog open, with the problem's page in front.
    if (!storePairSettings(true))
        return;
    // The caller's settings are replaced here, after the shown entry was stored. Edits to other
    // pairs are already in the copies, because changing the entry stores them.
    globalPairConfigOut_ = globalPairCfg_;
    localPairConfigsOut_ = localPairCfgs_;
    EndModal(static_cast<int>(kiv::ConfirmationButton::accept));
}

// The copies are dropped and the caller's settings stay as they were.
void ConfigDialog::onCancel(wxCommandEvent&) { EndModal(static_cast<int>(kiv::ConfirmationButton::cancel)); }

// Closing the window counts as cancel, so no settings are taken over.
void ConfigDialog::onClose(wxCloseEvent&) { EndModal(static_cast<int>(kiv::ConfirmationButton::cancel)); }
}
