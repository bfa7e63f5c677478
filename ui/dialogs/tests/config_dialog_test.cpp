// ctest-labels: gui
// The synchronisation settings dialog over plain records: driven through its controls' events, the
// answers to its popups scripted, the results read from the caller's records and the widget tree.
#include "ui/dialogs/config_dialog.h"
#include "ui/dialogs/tests/dialog_events_testutil.h"
#include "ui/layouts/tests/layout_testutil.h"
#include "wx+/tests/gui_testutil.h"

#include "afs/device_factory.h"
#include "afs/native/native.h"
#include "wx+/image_resources.h"
#include "wx+/popup_dialog.h"

#include <gtest/gtest.h>

#include <wx/valtext.h>

using namespace mrq;
using mrq::test::clickOnScreen;
using mrq::test::ModalEndProbe;
using mrq::test::typeOnScreen;

namespace
{
const BackEnd localDevice = registerBackEnd(nativeBackEnd());

void click(wxWindow& control, wxEventType type = wxEVT_BUTTON)
{
    wxCommandEvent event(type, control.GetId());
    event.SetEventObject(&control);
    if (auto* box = dynamic_cast<wxCheckBox*>(&control))
        event.SetInt(box->GetValue());
    control.ProcessWindowEvent(event);
}

void toggle(wxCheckBox& box)
{
    box.SetValue(!box.GetValue());
    click(box, wxEVT_CHECKBOX);
}

void selectEntry(wxListBox& list, int entry)
{
    list.SetSelection(entry);
    wxCommandEvent event(wxEVT_LISTBOX, list.GetId());
    event.SetEventObject(&list);
    event.SetInt(entry);
    list.ProcessWindowEvent(event);
}

// Whether the key went on past the handler.
bool keyGoesOn(wxWindow& target, wxEventType type, int keyCode, bool control = false)
{
    wxKeyEvent key(type);
    key.m_keyCode = keyCode;
    key.m_controlDown = control;
    key.SetEventObject(&target);
    target.ProcessWindowEvent(key);
    return key.GetSkipped();
}

std::vector<std::wstring> labelsOf(wxWindow& root)
{
    std::vector<std::wstring> labels;
    for (wxWindow* child : root.GetChildren())
    {
        if (dynamic_cast<wxStaticText*>(child))
            labels.push_back(child->GetLabel().ToStdWstring());
        const std::vector<std::wstring> inner = labelsOf(*child);
        labels.insert(labels.end(), inner.begin(), inner.end());
    }
    return labels;
}

LocalPairConfig pair(const char* left, const char* right)
{
    LocalPairConfig p;
    p.folderPhraseLeft = left;
    p.folderPhraseRight = right;
    return p;
}

struct Dialog : ModalEndProbe<ConfigDialog>
{
    using ModalEndProbe<ConfigDialog>::ModalEndProbe;
    ~Dialog() override { Destroy(); }
};

// The caller's side of the dialog.
struct Caller
{
    GlobalPairConfig global;
    std::vector<LocalPairConfig> pairs{pair("/srv/a", "/srv/b"), pair("", " ")};
    FilterConfig defaultFilter;
    std::vector<PathString> versioningHistory, logHistory, emailHistory, commandHistory;
    PathString versioningLast, logLast, keyFileLast;
    PathString globalLogFolder{"/default/logs"};

    std::unique_ptr<Dialog> open(SyncConfigPanel page = SyncConfigPanel::comparison, int pairIndex = -1, bool showPairList = true)
    {
        return std::make_unique<Dialog>(nullptr, page, pairIndex, showPairList, global, pairs, defaultFilter, versioningHistory, versioningLast,
                                        logHistory, logLast, globalLogFolder, 10, keyFileLast, emailHistory, 10, commandHistory, 10);
    }
};

class ConfigDialogTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { kiv::loadImageResources(kiv::PathString(MW_BINARY_DIR "/Resources/Icons.zip")); }
    ~ConfigDialogTest() override { registerCloudSetupDialog(nullptr); }
    Caller caller;
};

AfsDevice deviceOf(const char* phrase) { return createAbstractPath(PathString(phrase)).afsDevice; }

TEST_F(ConfigDialogTest, pairListEntriesAndTheClampedStartEntry)
{
    struct Case
    {
        int requested;
        size_t pairs;
        int shown;
    };
    for (const Case c : {Case{7, 2, 1}, Case{-5, 2, -1}, Case{0, 0, -1}, Case{3, 0, -1}, Case{0, 2, 0}})
    {
        caller.pairs.resize(c.pairs);
        const auto dialog = caller.open(SyncConfigPanel::comparison, c.requested);
        EXPECT_EQ(dialog->getShownPairIndex(), c.shown) << c.requested;
        EXPECT_EQ(dialog->folderPairList->GetSelection(), c.shown + 1);
        ASSERT_EQ(dialog->folderPairList->GetCount(), c.pairs + 1);
        EXPECT_EQ(dialog->folderPairList->GetString(0), L"All folder pairs");
        if (c.pairs == 2)
        {
            EXPECT_EQ(dialog->folderPairList->GetString(2), L"    <empty>");
        }
        caller.pairs = {pair("/srv/a", "/srv/b"), pair("", " ")};
    }
}

TEST_F(ConfigDialogTest, withoutPairListOnlyTheCommonSettingsAndNoHeaders)
{
    const auto dialog = caller.open(SyncConfigPanel::sync, 0, false);
    EXPECT_EQ(dialog->getShownPairIndex(), 0); // the caller chose; the list just is not there
    for (wxWindow* globalOnly : std::initializer_list<wxWindow*>{dialog->ignoreErrorsCheck, dialog->parallelOpsLabel, dialog->emailCheck, dialog->logFolderPanel})
        EXPECT_FALSE(globalOnly->IsShown()) << "a pair has no settings of its own for " << globalOnly->GetLabel();
    const auto common = caller.open(SyncConfigPanel::sync, -1, false);
    for (wxWindow* hidden : std::initializer_list<wxWindow*>{common->folderPairList, common->folderPairLabel, common->compareCommonLabel,
                                                             common->compareUseLocalCheck, common->compareHeaderLine, common->filterCommonLabel,
                                                             common->filterLocalLabel, common->syncCommonLabel, common->syncHeaderLine})
        EXPECT_FALSE(hidden->IsShown()) << hidden->GetLabel();
    EXPECT_TRUE(common->emailCheck->IsShown());
    EXPECT_TRUE(common->ignoreErrorsCheck->IsShown());
}

TEST_F(ConfigDialogTest, okWritesBothConfigurationsCancelOnlyTheHistories)
{
    caller.global.syncConfig.deletionPolicy = DeletionPolicy::versioning;
    caller.global.syncConfig.versioningFolder = "/srv/versions";
    {
        const auto dialog = caller.open();
        click(*dialog->compareContentToggle);
        selectEntry(*dialog->folderPairList, 1); // stores the common settings, checked
        ASSERT_EQ(dialog->getShownPairIndex(), 0);
        toggle(*dialog->syncUseLocalCheck);
        click(*dialog->syncMirrorToggle);
        click(*dialog->cancelButton);
        EXPECT_EQ(dialog->endedWith, 0);
    }
    EXPECT_EQ(caller.global.compareConfig.compareVariant, CompareVariant::timeAndSize);
    EXPECT_FALSE(caller.pairs[0].localSyncSettings);
    ASSERT_EQ(caller.versioningHistory.size(), 1u) << "the histories are written after Cancel too";
    EXPECT_EQ(caller.versioningHistory[0].view(), "/srv/versions");

    const auto dialog = caller.open(SyncConfigPanel::sync, 0);
    toggle(*dialog->syncUseLocalCheck);
    click(*dialog->syncMirrorToggle);
    toggle(*dialog->databaseCheck);
    EXPECT_TRUE(dialog->syncMirrorToggle->isActive()) << "2 2 2 2 2 2 by change is still Mirror";
    click(*dialog->okButton);
    EXPECT_EQ(dialog->endedWith, 1);
    ASSERT_TRUE(caller.pairs[0].localSyncSettings);
    EXPECT_EQ(caller.pairs[0].localSyncSettings->directions,
              SyncDirectionConfig(DirectionByChange{{SyncDirection::right, SyncDirection::right, SyncDirection::right},
                                                    {SyncDirection::right, SyncDirection::right, SyncDirection::right}}));
    EXPECT_FALSE(caller.pairs[0].localCompareSettings);
}

TEST_F(ConfigDialogTest, failedCheckKeepsEntryPagesAndSize)
{
    const auto dialog = caller.open();
    const wxSize size = dialog->GetSize();
    click(*dialog->versioningToggle); // versioning without a folder
    dialog->versioningFolderBox->ChangeValue(wxEmptyString);

    std::vector<std::wstring> shownTexts;
    {
        kiv::test::ModalScript script;
        script.answer(L"", [&](wxDialog& popup) {
            shownTexts = labelsOf(popup);
            return 0;
        });
        selectEntry(*dialog->folderPairList, 2);
    }
    EXPECT_NE(std::find(shownTexts.begin(), shownTexts.end(), L"Please enter a target folder."), shownTexts.end());
    EXPECT_EQ(dialog->getShownPairIndex(), -1);
    EXPECT_EQ(dialog->folderPairList->GetSelection(), 0);
    EXPECT_EQ(dialog->settingsBook->GetSelection(), 2);
    EXPECT_TRUE(dialog->versioningToggle->isActive()) << "the pages keep what the user entered";

    click(*dialog->recycleBinToggle);
    selectEntry(*dialog->folderPairList, 2);
    EXPECT_EQ(dialog->getShownPairIndex(), 1);
    toggle(*dialog->compareUseLocalCheck);
    toggle(*dialog->syncUseLocalCheck);
    EXPECT_EQ(dialog->GetSize(), size) << "one size for every entry and option";
}

TEST_F(ConfigDialogTest, cancelledFilterSuggestionStaysOnTheFilterPage)
{
    const auto dialog = caller.open();
    dialog->includeEdit->ChangeValue(L"x|/SRV/A/y\u2028z");
    kiv::test::ModalScript script;
    script.answer(L"", 0);
    click(*dialog->okButton);
    EXPECT_EQ(dialog->endedWith, 0);
    EXPECT_EQ(dialog->settingsBook->GetSelection(), 1);
    EXPECT_EQ(dialog->includeEdit->GetValue(), L"x|/SRV/A/y\u2028z") << "the page still shows the user's text";
    EXPECT_EQ(caller.global.filter.include.view(), "*");

    script.answer(L"", static_cast<int>(kiv::ConfirmationButton::accept));
    click(*dialog->okButton);
    EXPECT_EQ(dialog->endedWith, 1);
    EXPECT_EQ(caller.global.filter.include.view(), "x|/y\nz");
}

TEST_F(ConfigDialogTest, keysPickPagesAndOnlyCtrlEnterIsOk)
{
    const auto dialog = caller.open();
    struct Case
    {
        int key;
        int page;
    };
    for (const Case c : {Case{WXK_F8, 2}, Case{WXK_F7, 1}, Case{WXK_F6, 0}})
    {
        EXPECT_FALSE(keyGoesOn(*dialog, wxEVT_CHAR_HOOK, c.key));
        EXPECT_EQ(dialog->settingsBook->GetSelection(), c.page);
    }
    // Left on the first page and Right on the last change nothing
    for (const Case c : {Case{WXK_LEFT, 0}, Case{WXK_RIGHT, 1}, Case{WXK_NUMPAD_RIGHT, 2}, Case{WXK_RIGHT, 2}, Case{WXK_NUMPAD_LEFT, 1}})
    {
        EXPECT_FALSE(keyGoesOn(*dialog->folderPairList, wxEVT_KEY_DOWN, c.key));
        EXPECT_EQ(dialog->settingsBook->GetSelection(), c.page);
    }
    dialog->folderPairList->SetLayoutDirection(wxLayout_RightToLeft);
    keyGoesOn(*dialog->folderPairList, wxEVT_KEY_DOWN, WXK_LEFT);
    EXPECT_EQ(dialog->settingsBook->GetSelection(), 2) << "right to left, Left goes to the next page";
    EXPECT_TRUE(keyGoesOn(*dialog->folderPairList, wxEVT_KEY_DOWN, WXK_DOWN));

    EXPECT_TRUE(keyGoesOn(*dialog, wxEVT_CHAR_HOOK, WXK_RETURN));
    EXPECT_EQ(dialog->endedWith, 0);
    EXPECT_FALSE(keyGoesOn(*dialog, wxEVT_CHAR_HOOK, WXK_NUMPAD_ENTER, true));
    EXPECT_EQ(dialog->endedWith, 1);
}

TEST_F(ConfigDialogTest, comparisonPageReadBackAndLocalGreying)
{
    caller.global.compareConfig.compareVariant = static_cast<CompareVariant>(3);
    {
        const auto dialog = caller.open();
        EXPECT_EQ(dialog->compareVariantDescLabel->GetLabel(), L"Error");
        for (const kiv::ToggleButton* b : {dialog->compareTimeSizeToggle, dialog->compareContentToggle, dialog->compareSizeToggle})
            EXPECT_FALSE(b->isActive());
    }
    caller.global.compareConfig.compareVariant = CompareVariant::size;
    const auto dialog = caller.open(SyncConfigPanel::comparison, 0);
    EXPECT_FALSE(dialog->compareUseLocalCheck->GetValue());
    EXPECT_FALSE(dialog->compareBodyPanel->IsEnabled()) << "the common values, greyed";
    EXPECT_FALSE(dialog->compareSizeToggle->isActive());

    const auto* validator = dynamic_cast<wxTextValidator*>(dialog->timeShiftEdit->GetValidator());
    ASSERT_TRUE(validator);
    EXPECT_TRUE(validator->IsValid(L"+1:30; -2,0 ").empty());
    EXPECT_FALSE(validator->IsValid(L"1h").empty());

    toggle(*dialog->compareUseLocalCheck);
    EXPECT_TRUE(dialog->compareSizeToggle->isActive()) << "the common values become the pair's starting point";
    toggle(*dialog->symlinksCheck);
    EXPECT_TRUE(dialog->symlinksFollowRadio->IsEnabled());
    dialog->timeShiftEdit->ChangeValue(L"");
    click(*dialog->okButton);
    ASSERT_TRUE(caller.pairs[0].localCompareSettings);
    EXPECT_EQ(caller.pairs[0].localCompareSettings->compareVariant, CompareVariant::size);
    EXPECT_EQ(caller.pairs[0].localCompareSettings->symlinkHandling, SymlinkHandling::follow);
    EXPECT_TRUE(caller.pairs[0].localCompareSettings->ignoreTimeShiftMinutes.empty());
}

TEST_F(ConfigDialogTest, syncPageDirectionsAndVersioningLimits)
{
    caller.global.compareConfig.compareVariant = CompareVariant::content;
    const auto dialog = caller.open(SyncConfigPanel::sync);
    click(*dialog->syncCustomToggle);
    EXPECT_TRUE(dialog->differentButton->IsShown());
    EXPECT_FALSE(dialog->leftNewerButton->IsShown());
    click(*dialog->leftCreateButton); // not shown: changes nothing
    click(*dialog->differentButton);  // right => left, for both newer categories
    EXPECT_EQ(dialog->differentButton->GetToolTipText(), L"Update left item");

    click(*dialog->versioningToggle);
    dialog->versioningFolderBox->ChangeValue(L"/srv/v");
    dialog->versioningStyleChoice->SetSelection(2);
    click(*dialog->versioningStyleChoice, wxEVT_CHOICE);
    // the example names a file as a Linux desktop would, the stamp before its extension
    EXPECT_EQ(dialog->versionPreviewPrefixLabel->GetLabelText() + dialog->versionPreviewStampLabel->GetLabelText() +
                  dialog->versionPreviewSuffixLabel->GetLabelText(),
              L"/Documents/report.odt YYYY-MM-DD hhmmss.odt");
    dialog->versionLastDaysCheck->SetValue(true);
    dialog->versionMinCountCheck->SetValue(true);
    dialog->versionMaxCountCheck->SetValue(true);
    click(*dialog->versionLastDaysCheck, wxEVT_CHECKBOX);
    EXPECT_TRUE(dialog->versionMinCountSpin->IsEnabled());
    toggle(*dialog->versionLastDaysCheck);
    EXPECT_FALSE(dialog->versionMinCountCheck->GetValue()) << "unchecking \"Last x days:\" unchecks \"Minimum:\"";

    dialog->versioningStyleChoice->SetSelection(0); // "Replace"
    click(*dialog->versioningStyleChoice, wxEVT_CHOICE);
    for (wxWindow* limit : std::initializer_list<wxWindow*>{dialog->versionLastDaysCheck, dialog->versionMaxCountCheck, dialog->versionMaxCountSpin})
        EXPECT_FALSE(limit->IsEnabled());
    click(*dialog->okButton);
    ASSERT_EQ(dialog->endedWith, 1);
    const SyncSettings& stored = caller.global.syncConfig;
    EXPECT_EQ(stored.directions, SyncDirectionConfig(DirectionByDiff{SyncDirection::right, SyncDirection::left, SyncDirection::left,
                                                                     SyncDirection::left}));
    EXPECT_EQ(std::tuple(stored.maxAgeDays, stored.minCount, stored.maxCount), std::tuple(0, 0, 0));
    EXPECT_EQ(stored.versioningFolder.view(), "/srv/v");
}

// Ticking and unticking the version limits moves nothing: the check boxes, the spin controls and the
// panel keep their places and sizes, a spin control off while its limit is.
TEST_F(ConfigDialogTest, theVersionLimitsRowsStayWhereTheyAreWhateverIsTicked)
{
    caller.global.syncConfig.deletionPolicy = DeletionPolicy::versioning;
    caller.global.syncConfig.versioningFolder = "/srv/versions";
    caller.global.syncConfig.versioningStyle = VersioningStyle::timestampFile;
    const auto dialog = caller.open(SyncConfigPanel::sync);
    const std::vector<wxWindow*> limitControls{dialog->versionLimitsLabel, dialog->versionLastDaysCheck, dialog->versionMinCountCheck,
                                               dialog->versionMaxCountCheck, dialog->versionLastDaysSpin, dialog->versionMinCountSpin,
                                               dialog->versionMaxCountSpin};
    const auto places = [&] {
        std::vector<wxRect> rects{dialog->versioningPanel->GetRect()};
        for (wxWindow* control : limitControls)
            rects.push_back(control->IsShown() ? control->GetRect() : wxRect());
        return rects;
    };
    const std::vector<wxRect> untouched = places();

    const struct
    {
        wxCheckBox* box;
        wxSpinCtrl* spin;
    } limits[] = {{dialog->versionLastDaysCheck, dialog->versionLastDaysSpin},
                  {dialog->versionMinCountCheck, dialog->versionMinCountSpin},
                  {dialog->versionMaxCountCheck, dialog->versionMaxCountSpin}};
    for (const auto& limit : limits)
    {
        SCOPED_TRACE(limit.box->GetLabel().utf8_string());
        toggle(*limit.box);
        EXPECT_EQ(places(), untouched);
        EXPECT_EQ(limit.spin->IsEnabled(), limit.box->GetValue());
    }
    for (const auto& limit : limits)
    {
        if (limit.box->GetValue())
            toggle(*limit.box);
        EXPECT_EQ(places(), untouched);
        EXPECT_FALSE(limit.spin->IsEnabled());
    }
}

// The hint of an empty log folder names the global one in its display form.
TEST_F(ConfigDialogTest, theLogFoldersHintShowsNoPassword)
{
    caller.globalLogFolder = PathString("ftp://bob:pa/ss w@127.0.0.1/logs");
    const auto dialog = caller.open(SyncConfigPanel::sync);
    EXPECT_EQ(dialog->logFolderBox->GetHint(), L"ftp://bob:***@127.0.0.1/logs");
}

TEST_F(ConfigDialogTest, globalOnlySettingsReadBackAndChecked)
{
    caller.emailHistory = {PathString("old@example.com")};
    const auto dialog = caller.open(SyncConfigPanel::sync);
    EXPECT_EQ(dialog->emailAddressBox->GetValue(), L"old@example.com") << "the hidden box offers the newest address";
    EXPECT_FALSE(dialog->emailAddressBox->IsShown());
    toggle(*dialog->emailCheck);
    EXPECT_TRUE(dialog->emailAddressBox->IsShown());
    EXPECT_EQ(dialog->emailErrorsButton->GetToolTipText(), L"Error");
    dialog->emailAddressBox->setValue(PathString(""));
    toggle(*dialog->logFolderCheck);
    dialog->logFolderBox->ChangeValue(L"/srv/logs");

    kiv::test::ModalScript script;
    std::vector<std::wstring> shownTexts;
    script.answer(L"", [&](wxDialog& popup) {
        shownTexts = labelsOf(popup);
        return 0;
    });
    click(*dialog->okButton);
    EXPECT_EQ(dialog->endedWith, 0);
    EXPECT_NE(std::find(shownTexts.begin(), shownTexts.end(), L"Please enter a valid email address."), shownTexts.end());

    dialog->emailAddressBox->setValue(PathString("me@example.com"));
    click(*dialog->okButton);
    EXPECT_EQ(dialog->endedWith, 1);
    EXPECT_EQ(caller.global.miscConfig.notifyEmail, "me@example.com");
    EXPECT_EQ(caller.global.miscConfig.logFolderPhrase.view(), "/srv/logs");
}

TEST_F(ConfigDialogTest, parallelOperationsSetWhileAPairIsShownSurviveOk)
{
    caller.pairs[0].localSyncSettings = SyncSettings{};
    caller.pairs[0].localSyncSettings->deletionPolicy = DeletionPolicy::versioning;
    caller.pairs[0].localSyncSettings->versioningFolder = "/srv/versions";
    registerCloudSetupDialog([](wxWindow*, PathString&, PathString&, size_t& parallelOps, bool canChange) {
        EXPECT_TRUE(canChange);
        parallelOps = 5;
        return 1;
    });
    const auto dialog = caller.open(SyncConfigPanel::sync, 0);
    dialog->Show();
    ASSERT_TRUE(kiv::test::waitUntilSettled(*dialog));
    ASSERT_TRUE(dialog->versioningCloudButton->IsShownOnScreen());
    clickOnScreen(*dialog->versioningCloudButton);
    clickOnScreen(*dialog->okButton);
    ASSERT_EQ(dialog->endedWith, 1);
    EXPECT_EQ(getDeviceParallelOps(caller.global.miscConfig.parallelOpsPerDevice, deviceOf("/srv/versions")), 5u)
        << "the hidden common controls must not overwrite the count";
}

TEST_F(ConfigDialogTest, declinedFilterSuggestionKeepsTheItemAsTyped)
{
    caller.pairs = {pair("/data", "/backup")};
    const auto dialog = caller.open(SyncConfigPanel::filter);
    typeOnScreen(*dialog->excludeEdit, "/data/cache/");
    kiv::test::ModalScript script;
    script.answer(L"", static_cast<int>(kiv::ConfirmationButton::decline));
    clickOnScreen(*dialog->okButton);
    EXPECT_EQ(dialog->endedWith, 1) << "declining the change is no reason to stay";
    EXPECT_EQ(caller.global.filter.exclude.view(), "/data/cache/");
}

TEST_F(ConfigDialogTest, storedValuesBeyondTheSpinRangesSurviveOk)
{
    // all of them above the controls' 2,000,000,000
    FilterConfig& filter = caller.global.filter;
    filter.timeSpan = 3'000'000'000u;
    filter.timeSpanUnit = TimeSpanUnit::lastDays;
    filter.sizeMin = 4'000'000'000;
    filter.sizeMinUnit = SizeUnit::byte;
    filter.sizeMax = 5'000'000'000;
    filter.sizeMaxUnit = SizeUnit::byte;
    SyncSettings& sync = caller.global.syncConfig;
    sync.deletionPolicy = DeletionPolicy::versioning;
    sync.versioningFolder = "/srv/versions";
    sync.versioningStyle = VersioningStyle::timestampFile;
    sync.maxAgeDays = INT32_MAX;
    sync.minCount = INT32_MAX - 1;
    sync.maxCount = INT32_MAX;
    GlobalOnlySettings& misc = caller.global.miscConfig;
    misc.autoRetryCount = 6'000'000'000;
    misc.autoRetryDelay = 7'000'000'000;
    setDeviceParallelOps(misc.parallelOpsPerDevice, deviceOf("/srv/a"), 8'000'000'000);
    const GlobalPairConfig before = caller.global;
    {
        const auto dialog = caller.open(SyncConfigPanel::filter);
        EXPECT_EQ(dialog->maxSizeSpin->GetValue(), 2'000'000'000) << "shown as far as the control goes";
            clickOnScreen(*dialog->okButton);
        ASSERT_EQ(dialog->endedWith, 1);
    }
    EXPECT_EQ(caller.global.filter, before.filter);
    EXPECT_EQ(std::tuple(caller.global.syncConfig.maxAgeDays, caller.global.syncConfig.minCount, caller.global.syncConfig.maxCount),
              std::tuple(INT32_MAX, INT32_MAX - 1, INT32_MAX));
    EXPECT_EQ(caller.global.miscConfig.autoRetryCount, 6'000'000'000u);
    EXPECT_EQ(caller.global.miscConfig.autoRetryDelay, 7'000'000'000u);
    EXPECT_EQ(getDeviceParallelOps(caller.global.miscConfig.parallelOpsPerDevice, deviceOf("/srv/a")), 8'000'000'000u);

    // a value the user typed over one of them is taken as typed
    const auto dialog = caller.open(SyncConfigPanel::filter);
    typeOnScreen(*dialog->maxSizeSpin, "7");
    clickOnScreen(*dialog->okButton);
    ASSERT_EQ(dialog->endedWith, 1);
    EXPECT_EQ(caller.global.filter.sizeMax, 7u);
    EXPECT_EQ(caller.global.filter.sizeMin, 4'000'000'000u);
}
}
