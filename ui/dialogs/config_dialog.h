// The synchronisation settings dialog: the comparison, filter and synchronisation settings of all
// folder pairs or of one pair (picked in the folder-pair list), with the settings that exist once per
// configuration (error handling, parallel operations, notification, log folder, command, notes).
// OK (or Ctrl+Enter) checks what the pages show and, when it passes, writes both configurations back
// and ends with 1; Cancel and the close box end with 0 and leave them untouched. The default filter
// changes at once through "Save", the four histories at destruction in every case. A failed check
// tells the user, brings its page to the front, focuses the field and keeps the dialog open.
// GUI thread only.
#pragma once

#include "ui/layouts/config_dialog_layout.h"
#include "ui/progress/enum_choice.h"
#include "ui/view/global_only_settings.h"
#include "ui/view/global_pair_config.h"
#include "ui/view/settings_validation.h"
#include "ui/view/sync_settings_rules.h"
#include "ui/widgets/folder_history.h"
#include "ui/widgets/folder_selector.h"
#include "wx+/spin_stored_value.h"

#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace mrq
{
class ConfigDialog : public ConfigDlgGenerated
{
public:
    ConfigDialog(wxWindow* parent, SyncConfigPanel panelToShow, int localPairIndexToShow, bool showPairList, GlobalPairConfig& globalPairConfig,
                 std::vector<LocalPairConfig>& localPairConfigs, FilterConfig& defaultFilter, std::vector<PathString>& versioningFolderHistory,
                 PathString& versioningFolderLastSelected, std::vector<PathString>& logFolderHistory, PathString& logFolderLastSelected,
                 const PathString& globalLogFolderPhrase, size_t folderHistoryMax, PathString& sftpKeyFileLastSelected,
                 std::vector<PathString>& emailHistory, size_t emailHistoryMax, std::vector<PathString>& commandHistory, size_t commandHistoryMax);
    ~ConfigDialog() override;

    // -1: the common settings; clamped to the pairs there are.
    void showPairSettings(int pairIndex);
    // Reads the pages into the configuration shown; false (nothing written) when a check failed.
    bool storePairSettings(bool validate);

    int getShownPairIndex() const { return shownPairIndex_; }

private:
    // frame
    void onClose(wxCloseEvent& event) override;
    void onFolderPairListKeyDown(wxKeyEvent& event) override;
    void onFolderPairListSelect(wxCommandEvent& event) override;
    void onOkay(wxCommandEvent& event) override;
    void onCancel(wxCommandEvent& event) override;
    void onDialogKey(wxKeyEvent& event);
    void selectPage(SyncConfigPanel page);
    void setPageIcon(SyncConfigPanel page, bool active);
    void fillPairList();
    void clickOk();
    std::vector<AbstractPath> getAffectedFolders() const;
    void reportProblem(const SettingsProblem& problem);

    // comparison page
    void setupComparePage();
    void showCompareConfig(const std::optional<CompareSettings>& config);
    std::optional<CompareSettings> readCompareConfig() const;
    CompareVariant getCompareVariantInForce() const;
    void refreshComparisonPage();
    void onCompareUseLocalToggle(wxCommandEvent& event) override;
    void onCompareTimeSizeClick(wxCommandEvent& event) override;
    void onCompareTimeSizeDoubleClick(wxMouseEvent& event) override;
    void onCompareContentClick(wxCommandEvent& event) override;
    void onCompareContentDoubleClick(wxMouseEvent& event) override;
    void onCompareSizeClick(wxCommandEvent& event) override;
    void onCompareSizeDoubleClick(wxMouseEvent& event) override;
    void onSymlinksToggle(wxCommandEvent& event) override;
    void selectCompareVariant(CompareVariant variant);

    // filter page
    void setupFilterPage();
    FilterConfig readFilterConfig() const;
    void showFilterConfig(const FilterConfig& filter);
    void refreshFilterPage();
    void onFilterChange(wxCommandEvent& event) override;
    void onFilterDefaultClick(wxCommandEvent& event) override;
    void onFilterDefaultRightDown(wxMouseEvent& event) override;
    void onFilterDefaultContext(wxCommandEvent& event) override;
    void onFilterClearClick(wxCommandEvent& event) override;
    void showFilterDefaultMenu();

    // synchronisation page
    void setupSyncPage();
    void showSyncSettings(const std::optional<SyncSettings>& settings);
    std::optional<SyncSettings> readSyncSettings() const;
    VersioningLimitControls readLimitControls() const;
    void refreshSyncPage();
    void refreshDirectionButtons();
    void refreshDeletionArea(bool enabled);
    void refreshVersioningLimits(bool enabled);
    void onSyncUseLocalToggle(wxCommandEvent& event) override;
    void onSyncTwoWayClick(wxCommandEvent& event) override;
    void onSyncTwoWayDoubleClick(wxMouseEvent& event) override;
    void onSyncMirrorClick(wxCommandEvent& event) override;
    void onSyncMirrorDoubleClick(wxMouseEvent& event) override;
    void onSyncUpdateClick(wxCommandEvent& event) override;
    void onSyncUpdateDoubleClick(wxMouseEvent& event) override;
    void onSyncCustomClick(wxCommandEvent& event) override;
    void onSyncCustomDoubleClick(wxMouseEvent& event) override;
    void onDatabaseToggle(wxCommandEvent& event) override;
    void onLeftOnlyClick(wxCommandEvent& event) override;
    void onLeftNewerClick(wxCommandEvent& event) override;
    void onDifferentClick(wxCommandEvent& event) override;
    void onRightNewerClick(wxCommandEvent& event) override;
    void onRightOnlyClick(wxCommandEvent& event) override;
    void onLeftCreateClick(wxCommandEvent& event) override;
    void onRightCreateClick(wxCommandEvent& event) override;
    void onLeftUpdateClick(wxCommandEvent& event) override;
    void onRightUpdateClick(wxCommandEvent& event) override;
    void onLeftDeleteClick(wxCommandEvent& event) override;
    void onRightDeleteClick(wxCommandEvent& event) override;
    void onRecycleBinClick(wxCommandEvent& event) override;
    void onPermanentDeleteClick(wxCommandEvent& event) override;
    void onVersioningClick(wxCommandEvent& event) override;
    void onVersioningStyleChange(wxCommandEvent& event) override;
    void onVersionLimitToggle(wxCommandEvent& event) override;
    void applySyncVariant(SyncVariant variant);
    void clickDirection(DirectionButton button);
    void setDeletionPolicy(DeletionPolicy policy);

    // settings once per configuration
    void setupGlobalSettings();
    void showGlobalOnlySettings(const GlobalOnlySettings& settings);
    GlobalOnlySettings readGlobalOnlySettings() const;
    void refreshMiscSettings();
    void rebuildPairDevices();
    size_t readDeviceParallelOps(const PathString& folderPhrase);
    void writeDeviceParallelOps(const PathString& folderPhrase, size_t parallelOps);
    void onIgnoreErrorsToggle(wxCommandEvent& event) override;
    void onAutoRetryToggle(wxCommandEvent& event) override;
    void onEmailToggle(wxCommandEvent& event) override;
    void onEmailAlwaysClick(wxCommandEvent& event) override;
    void onEmailWarningsClick(wxCommandEvent& event) override;
    void onEmailErrorsClick(wxCommandEvent& event) override;
    void onLogFolderToggle(wxCommandEvent& event) override;
    void onLogFolderShowClick(wxCommandEvent& event) override;
    void onAddNotesClick(wxCommandEvent& event) override;

    // the caller's objects
    GlobalPairConfig& globalPairConfigOut_;
    std::vector<LocalPairConfig>& localPairConfigsOut_;
    FilterConfig& defaultFilter_;
    std::vector<PathString>& versioningFolderHistoryOut_;
    std::vector<PathString>& logFolderHistoryOut_;
    std::vector<PathString>& emailHistoryOut_;
    std::vector<PathString>& commandHistoryOut_;

    // working copies
    GlobalPairConfig globalPairCfg_;
    std::vector<LocalPairConfig> localPairCfgs_;
    int shownPairIndex_ = -2; // -1: the common settings, -2: nothing still to be stored
    const bool showPairList_;
    const PathString globalLogFolderPhrase_;
    bool showNotes_;

    // page state outside the controls
    CompareVariant localCompareVariant_ = CompareVariant::timeAndSize;
    SyncDirectionConfig directions_;
    DeletionPolicy deletionPolicy_ = DeletionPolicy::recycleBin;
    EmailNotifyCondition notifyCondition_ = EmailNotifyCondition::always;
    std::set<AfsDevice, DeviceLess> pairDevices_;
    DeviceParallelOps storedDeviceCounts_;
    struct DeviceRow
    {
        AfsDevice device;
        kiv::StoredSpinValue<size_t> parallelOps;
    };
    std::vector<DeviceRow> deviceRows_;

    // Stored values beyond the spin controls' range come back as they were while left alone.
    kiv::StoredSpinValue<unsigned int> timeSpanValue_;
    kiv::StoredSpinValue<uint64_t> minSizeValue_;
    kiv::StoredSpinValue<uint64_t> maxSizeValue_;
    kiv::StoredSpinValue<int> versionMaxAgeValue_;
    kiv::StoredSpinValue<int> versionMinCountValue_;
    kiv::StoredSpinValue<int> versionMaxCountValue_;
    kiv::StoredSpinValue<size_t> retryCountValue_;
    kiv::StoredSpinValue<size_t> retryDelayValue_;

    std::unique_ptr<EnumChoice<TimeSpanUnit>> timeSpanUnits_;
    std::unique_ptr<EnumChoice<SizeUnit>> minSizeUnits_;
    std::unique_ptr<EnumChoice<SizeUnit>> maxSizeUnits_;
    std::unique_ptr<EnumChoice<VersioningStyle>> versioningStyles_;
    std::unique_ptr<EnumChoice<PostSyncCondition>> postSyncConditions_;

    std::shared_ptr<HistoryList> versioningFolderHistory_;
    std::shared_ptr<HistoryList> logFolderHistory_;
    std::unique_ptr<FolderSelector> versioningFolder_;
    std::unique_ptr<FolderSelector> logFolder_;
};
}
