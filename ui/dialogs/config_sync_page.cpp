/*
 * Runs the synchronization page of the configuration dialog. setupSyncPage dresses the controls
 * and creates versioningStyles_, so it has to come before showSyncSettings, which spreads a
 * settings object over directions_, deletionPolicy_ and the controls. A click changes one of these
 * two members, or is itself the new state of a control, and then refreshSyncPage works out
 * pictures, highlights, visibility and enabled states afresh. Nothing on the page is patched
 * piecemeal, so a new control needs its state set in that refresh. readSyncSettings collects the
 * members and controls into settings again.
 */
#include "ui/dialogs/config_compare_page.h"
#include "ui/dialogs/config_dialog.h"

#include "kiv/dpi_scale.h"
#include "ui/grids/file_grid_shared.h"
#include "kiv/i18n.h"
#include "wx+/dialog_helpers.h"
#include "wx+/image_resources.h"
#include "wx+/image_tools.h"
#include "wx+/shown_pictures.h"
#include "wx+/spin_ctrl_fix.h"
#include "wx+/window_layout.h"

#include <wx/wupdlock.h>

namespace mrq
{
namespace
{

// The look of a direction button depends on both the button and its present direction, so tooltip
// and picture are replaced together. The picture is mirrored for a right-to-left layout before
// both bitmaps are made from it, which keeps the normal and the grey disabled version pointing the
// same way.
void setDirectionButton(wxBitmapButton& button, DirectionButton which, SyncDirection direction)
{
    const DirectionButtonLook look = getDirectionButtonLook(which, direction);
    button.SetToolTip(look.tooltip);
    const wxImage image = mirrorIfRtl(kiv::loadImage(look.imageName));
    button.SetBitmapLabel(kiv::bitmapFromImage(image));
    button.SetBitmapDisabled(kiv::bitmapFromImage(kiv::toGreyScale(image)));
}
}

// Does the work that does not depend on the settings shown: fonts, fixed pictures, tooltips, spin
// ranges and the list of versioning styles. States that follow the settings belong in
// refreshSyncPage instead.
void ConfigDialog::setupSyncPage()
{
    using kiv::translate;
    for (kiv::ToggleButton* button : {syncTwoWayToggle, syncMirrorToggle, syncUpdateToggle, syncCustomToggle})
        kiv::setRelativeFontSize(*button, 1.25);
    setVariantButtonImages({{syncTwoWayToggle, "sync_twoway"}, {syncMirrorToggle, "sync_mirror"}, {syncUpdateToggle, "sync_update"},
                            {syncCustomToggle, "sync_custom"}},
                           false);
    syncTwoWayToggle->SetToolTip(getSyncVariantDescription(SyncVariant::twoWay));
    syncMirrorToggle->SetToolTip(getSyncVariantDescription(SyncVariant::mirror));
    syncUpdateToggle->SetToolTip(getSyncVariantDescription(SyncVariant::update));
    syncCustomToggle->SetToolTip(getSyncVariantDescription(SyncVariant::custom));

    // The icons are drawn at four fifths of the stored width: 40 pixels give 40 * 8 / 10 = 32. The
    // multiplication has to come first, because 8 / 10 in integers is 0. The result serves as
    // width and height for the whole column.
    const int categorySize = kiv::loadImage("cat_left_only").GetWidth() * 8 / 10;
    const std::tuple<wxStaticBitmap*, const char*, const wchar_t*> categories[] = {
        {leftOnlyIcon, "cat_left_only", L"Item exists on left side only"},
        {rightOnlyIcon, "cat_right_only", L"Item exists on right side only"},
        {leftNewerIcon, "cat_left_newer", L"Left side is newer"},
        {rightNewerIcon, "cat_right_newer", L"Right side is newer"},
        {differentIcon, "cat_different", L"Items have different content"}};
    for (const auto& [icon, imageName, tooltip] : categories)
    {
        kiv::setImageColouredIf(*icon, kiv::loadImage(imageName, categorySize, categorySize), false); // labels of the rows, not their choices
        icon->SetToolTip(translate(tooltip));
    }
    // The minimum width equals the width at which refreshSyncPage wraps the description, so a
    // shorter text does not make the label narrower when the variant changes.
    syncVariantDescLabel->SetMinSize({kiv::dipToPixels(250), -1});

    recycleBinToggle->SetToolTip(translate(L"Retain deleted and overwritten files in the Trash"));
    permanentDeleteToggle->SetToolTip(translate(L"Delete and overwrite files permanently"));
    versioningToggle->SetToolTip(translate(L"Move files to a user-defined folder"));
    setVariantButtonImages({{recycleBinToggle, "delete_recycler"}, {permanentDeleteToggle, "delete_permanently"},
                            {versioningToggle, "delete_versioning"}},
                           true);

    // The lower bound of 1 means that a limit is switched off by its check box and not by entering
    // 0. The upper bound of 2,000,000,000 still fits a 32-bit int, whose largest value is
    // 2,147,483,647.
    for (wxSpinCtrl* spin : {versionLastDaysSpin, versionMinCountSpin, versionMaxCountSpin})
    {
        spin->SetRange(1, 2'000'000'000);
        kiv::fixSpinCtrl(*spin);
    }
    // Each entry holds the long explanation, the short name and the value. The two time stamp
    // styles share a translated name and differ in the bracket: in English "Time stamp [Folder]"
    // and "Time stamp [File]". showSyncSettings, readSyncSettings and refreshVersioningLimits
    // dereference this pointer without a test.
    versioningStyles_ = std::make_unique<EnumChoice<VersioningStyle>>(
        *versioningStyleChoice,
        std::vector<EnumChoice<VersioningStyle>::Entry>{
            {translate(L"Move files and replace if existing"), translate(L"Replace"), VersioningStyle::replace},
            {translate(L"Move files into a time-stamped subfolder"), translate(L"Time stamp") + L" [" + translate(L"Folder") + L"]",
             VersioningStyle::timestampFolder},
            {translate(L"Append a time stamp to each file name"), translate(L"Time stamp") + L" [" + translate(L"File") + L"]",
             VersioningStyle::timestampFile}});

    // The two notes are translated separately and joined by a line break, so each must keep its
    // exact text to be found as a translation key.
    const std::wstring movedTooltip = translate(L"- Available not before the *second* synchronization") + L"\n" +
                                      translate(L"- Not supported by all file systems");
    // The element type is spelled out because the list mixes pointers to different control
    // classes, from which a plain braced list could not deduce a common type.
    for (wxWindow* window : std::initializer_list<wxWindow*>{movedLeftIcon, movedRightIcon, movedFilesLabel})
        window->SetToolTip(movedTooltip);
}

// Without settings of its own, a pair shows those of globalPairCfg_ with the check box off. The
// page then displays what is in force, while readSyncSettings still answers nullopt.
void ConfigDialog::showSyncSettings(const std::optional<SyncSettings>& settings)
{
    syncUseLocalCheck->SetValue(settings.has_value());
    const SyncSettings& shown = settings ? *settings : globalPairCfg_.syncConfig;
    directions_ = shown.directions;
    deletionPolicy_ = shown.deletionPolicy;
    setFolderPathPhrase(shown.versioningFolder, versioningFolderBox, *versioningFolderBox, nullptr);
    versioningStyles_->setSelectedValue(shown.versioningStyle);

    // The stored limits are split into a tick and a number for each spin control. Both have to be
    // in place before refreshSyncPage, since refreshVersioningLimits reads them back through
    // readLimitControls to decide what is enabled.
    const VersioningLimitControls limits = getVersioningLimitControls(shown);
    versionLastDaysCheck->SetValue(limits.maxAgeChecked);
    versionMinCountCheck->SetValue(limits.minCountChecked);
    versionMaxCountCheck->SetValue(limits.maxCountChecked);
    versionMaxAgeValue_.setValue(limits.maxAgeDays);
    versionMinCountValue_.setValue(limits.minCount);
    versionMaxCountValue_.setValue(limits.maxCount);
    refreshSyncPage();
}

// Reports the raw state of the three limits, including the number beside an unticked box. Used
// both for saving and for working out the enabled states, so the two judge the same input.
VersioningLimitControls ConfigDialog::readLimitControls() const
{
    return {.maxAgeChecked = versionLastDaysCheck->GetValue(),
            .maxAgeDays = versionMaxAgeValue_.getValue(),
            .minCountChecked = versionMinCountCheck->GetValue(),
            .minCount = versionMinCountValue_.getValue(),
            .maxCountChecked = versionMaxCountCheck->GetValue(),
            .maxCount = versionMaxCountValue_.getValue()};
}

// An unticked box yields nullopt, whatever the rest of the page holds. Otherwise directions and
// deletion policy come from the members and the remainder from the controls, and readSyncPage
// turns them into settings with regard to the comparison variant in force.
std::optional<SyncSettings> ConfigDialog::readSyncSettings() const
{
    if (!syncUseLocalCheck->GetValue())
        return std::nullopt;
    const SyncPageState page{.directions = directions_,
                             .deletionPolicy = deletionPolicy_,
                             .versioningFolder = versioningFolder_->getPath(),
                             .versioningStyle = versioningStyles_->getSelectedValue(),
                             .limits = readLimitControls()};
    return readSyncPage(page, getCompareVariantInForce());
}

void ConfigDialog::refreshSyncPage()
{
    // Painting is held back until this object goes out of scope, so the many changes below appear
    // in one step and without flicker.
    wxWindowUpdateLocker frozen(syncPage);
    const bool enabled = syncUseLocalCheck->GetValue();
    syncBodyPanel->Enable(enabled);
    setPageIcon(SyncConfigPanel::sync, enabled);

    const bool byChange = std::holds_alternative<DirectionByChange>(directions_);
    databaseCheck->SetValue(byChange);
    // One of the two sets of direction buttons is visible at a time: by category, or by change
    // when a database is used. The recursive flag also shows the children of the chosen sizer, so
    // the hiding of single category buttons further down has to come after these calls.
    directionsSizer->Show(categoryDirectionsSizer, !byChange, true);
    directionsSizer->Show(changeDirectionsSizer, byChange, true);
    refreshDirectionButtons();

    if (!byChange)
    {
        // The comparison variant decides which categories can occur. Either the two "newer" rows
        // or the one "different" row is shown, not both. With detection by change the whole
        // category sizer is hidden, so there is nothing to choose.
        const bool different = showsDifferentContent(getCompareVariantInForce());
        for (wxWindow* window : std::initializer_list<wxWindow*>{leftNewerIcon, leftNewerButton, rightNewerIcon, rightNewerButton})
            window->Show(!different);
        differentIcon->Show(different);
        differentButton->Show(different);
    }

    // These pictures are coloured only if the database is in use and the page has its own
    // settings; with either missing they turn grey.
    const bool changeActive = byChange && enabled;
    kiv::setImageColouredIf(*databaseIcon, kiv::loadImage("database", -1, kiv::dipToPixels(22)), changeActive);
    kiv::setImageColouredIf(*movedLeftIcon, kiv::loadImage("so_move_left", -1, kiv::dipToPixels(20)), changeActive);
    kiv::setImageColouredIf(*movedRightIcon, kiv::loadImage("so_move_right", -1, kiv::dipToPixels(20)), changeActive);
    movedFilesLabel->Enable(byChange);

    // The variant is not stored but derived from directions_, so a click on a single direction
    // button can move the highlight to another variant.
    const SyncVariant variant = getSyncVariant(directions_);
    kiv::setTextIfChanged(*syncVariantDescLabel, getSyncVariantDescription(variant));
    // Wrapping follows the change of text, because wxStaticText puts the line breaks into the
    // label it holds at that moment.
    syncVariantDescLabel->Wrap(kiv::dipToPixels(250));
    const std::pair<kiv::ToggleButton*, SyncVariant> variants[] = {
        {syncTwoWayToggle, SyncVariant::twoWay}, {syncMirrorToggle, SyncVariant::mirror}, {syncUpdateToggle, SyncVariant::update}, {syncCustomToggle, SyncVariant::custom}};
    // With the local settings off no variant is highlighted, although the description above still
    // names the one in force.
    for (const auto& [button, v] : variants)
        button->setActive(enabled && v == variant);

    // The deletion area shows and hides panels of its own, so the layout of the page comes last
    // and takes the final visibility into account.
    refreshDeletionArea(enabled);
    syncPage->Layout();
}

void ConfigDialog::refreshDirectionButtons()
{
    const std::pair<wxBitmapButton*, DirectionButton> buttons[] = {
        {leftOnlyButton, DirectionButton::leftOnly},       {leftNewerButton, DirectionButton::leftNewer},
        {differentButton, DirectionButton::different},     {rightNewerButton, DirectionButton::rightNewer},
        {rightOnlyButton, DirectionButton::rightOnly},     {leftCreateButton, DirectionButton::leftCreate},
        {leftUpdateButton, DirectionButton::leftUpdate},   {leftDeleteButton, DirectionButton::leftDelete},
        {rightCreateButton, DirectionButton::rightCreate}, {rightUpdateButton, DirectionButton::rightUpdate},
        {rightDeleteButton, DirectionButton::rightDelete}};
    const bool byChange = std::holds_alternative<DirectionByChange>(directions_);
    // Depends on the order of the enum: the buttons for changes start at leftCreate and those for
    // categories lie before it. With byChange true, leftDelete passes and leftOnly is skipped;
    // with false it is the reverse. Thus getButtonDirection is asked only about buttons that match
    // the alternative held in directions_.
    for (const auto& [button, which] : buttons)
        if ((which >= DirectionButton::leftCreate) == byChange)
            setDirectionButton(*button, which, getButtonDirection(directions_, which));
}

// Permanent deletion and the recycle bin share one icon and one label, which are refilled here,
// while versioning has a panel with an icon of its own. The visibility at the end swaps the two
// presentations, and the limits are refreshed only while their panel is shown.
void ConfigDialog::refreshDeletionArea(bool enabled)
{
    const std::pair<kiv::ToggleButton*, DeletionPolicy> buttons[] = {{recycleBinToggle, DeletionPolicy::recycleBin},
                                                                     {permanentDeleteToggle, DeletionPolicy::permanent},
                                                                     {versioningToggle, DeletionPolicy::versioning}};
    for (const auto& [button, policy] : buttons)
        button->setActive(enabled && policy == deletionPolicy_);

    const bool versioning = deletionPolicy_ == DeletionPolicy::versioning;
    if (deletionPolicy_ == DeletionPolicy::permanent)
    {
        kiv::setImageColouredIf(*deletionIcon, kiv::loadImage("delete_permanently"), enabled);
        kiv::setTextIfChanged(*deletionDescLabel, kiv::translate(L"Delete and overwrite files permanently"));
    }
    else if (deletionPolicy_ == DeletionPolicy::recycleBin)
    {
        // The height of the program's own picture is requested from the trash image, so a desktop
        // icon takes the same room.
        kiv::setImageColouredIf(*deletionIcon, getTrashImage(kiv::loadImage("delete_recycler").GetHeight()), enabled);
        if (isDesktopTrash())
            kiv::tellShownPictures(*deletionIcon, {}); // the desktop's
        kiv::setTextIfChanged(*deletionDescLabel, kiv::translate(L"Retain deleted and overwritten files in the Trash"));
    }
    else
        kiv::setImageColouredIf(*versioningIcon, kiv::loadImage("delete_versioning"), enabled);
    deletionIcon->Show(!versioning);
    deletionDescLabel->Show(!versioning);
    versioningPanel->Show(versioning);
    if (versioning)
        refreshVersioningLimits(enabled);
}

// Works out the preview and the limit controls from the chosen style and the ticks. Called through
// refreshDeletionArea while versioning is selected, so the controls keep their last state under
// the other policies.
void ConfigDialog::refreshVersioningLimits(bool enabled)
{
    const VersioningStyle style = versioningStyles_->getSelectedValue();
    // Selecting the same entry again changes no value, but brings the tooltip in line after the
    // user has picked another style.
    versioningStyles_->setSelectedValue(style); // the tooltip of the entry shown
    const std::array<std::wstring, 3> example = getVersioningNamingExample(style);
    // The three parts sit in separate labels: what comes before the time stamp, the stamp, and
    // what follows it. SetLabelText shows an ampersand as it is instead of taking it for a
    // mnemonic.
    versionPreviewPrefixLabel->SetLabelText(example[0]);
    versionPreviewStampLabel->SetLabelText(example[1]);
    versionPreviewSuffixLabel->SetLabelText(example[2]);

    const VersioningLimitStates states = getVersioningLimitStates(enabled, style, readLimitControls());
    // The rules may change the tick of the minimum count, so it is written back and a later
    // readLimitControls sees the corrected state. SetValue on a wxCheckBox sends no event, so this
    // does not start another refresh.
    versionMinCountCheck->SetValue(states.minCountChecked);
    versionLimitsLabel->Enable(states.labelEnabled);
    versionLastDaysCheck->Enable(states.maxAgeEnabled);
    versionMaxCountCheck->Enable(states.maxCountEnabled);
    versionMinCountCheck->Enable(states.minCountEnabled);
    versionLastDaysSpin->Enable(states.maxAgeSpinEnabled);
    versionMinCountSpin->Enable(states.minCountSpinEnabled);
    versionMaxCountSpin->Enable(states.maxCountSpinEnabled);
    versioningPanel->Layout();
}

// Replaces the directions as a whole, so choices made on single direction buttons are lost when a
// variant is clicked.
void ConfigDialog::applySyncVariant(SyncVariant variant)
{
    directions_ = getDefaultDirections(variant);
    refreshSyncPage();
}

// clickDirectionButton reports whether the click had an effect; without one the page is left as it
// is and not redrawn.
void ConfigDialog::clickDirection(DirectionButton button)
{
    if (clickDirectionButton(directions_, button))
        refreshSyncPage();
}

void ConfigDialog::setDeletionPolicy(DeletionPolicy policy)
{
    deletionPolicy_ = policy;
    refreshSyncPage();
}

// Unticking only greys the page: directions_ and deletionPolicy_ are kept, so ticking the box
// again brings back what was set before.
void ConfigDialog::onSyncUseLocalToggle(wxCommandEvent&) { refreshSyncPage(); }
void ConfigDialog::onSyncTwoWayClick(wxCommandEvent&) { applySyncVariant(SyncVariant::twoWay); }
void ConfigDialog::onSyncMirrorClick(wxCommandEvent&) { applySyncVariant(SyncVariant::mirror); }
void ConfigDialog::onSyncUpdateClick(wxCommandEvent&) { applySyncVariant(SyncVariant::update); }
void ConfigDialog::onSyncCustomClick(wxCommandEvent&) { applySyncVariant(SyncVariant::custom); }
// A double click is a choice and a confirmation in one. The variant has to be applied before
// clickOk, so that directions_ already holds it when the dialog is confirmed. The other three
// double clicks work the same way.
void ConfigDialog::onSyncTwoWayDoubleClick(wxMouseEvent&)
{
    applySyncVariant(SyncVariant::twoWay);
    clickOk();
}
void ConfigDialog::onSyncMirrorDoubleClick(wxMouseEvent&)
{
    applySyncVariant(SyncVariant::mirror);
    clickOk();
}
void ConfigDialog::onSyncUpdateDoubleClick(wxMouseEvent&)
{
    applySyncVariant(SyncVariant::update);
    clickOk();
}
void ConfigDialog::onSyncCustomDoubleClick(wxMouseEvent&)
{
    applySyncVariant(SyncVariant::custom);
    clickOk();
}
// The new state is taken from directions_ and not from the box; the refresh then sets the tick
// from the result, so the two cannot drift apart.
void ConfigDialog::onDatabaseToggle(wxCommandEvent&)
{
    directions_ = toggleChangeDetection(directions_);
    refreshSyncPage();
}
void ConfigDialog::onLeftOnlyClick(wxCommandEvent&) { clickDirection(DirectionButton::leftOnly); }
void ConfigDialog::onLeftNewerClick(wxCommandEvent&) { clickDirection(DirectionButton::leftNewer); }
void ConfigDialog::onDifferentClick(wxCommandEvent&) { clickDirection(DirectionButton::different); }
void ConfigDialog::onRightNewerClick(wxCommandEvent&) { clickDirection(DirectionButton::rightNewer); }
void ConfigDialog::onRightOnlyClick(wxCommandEvent&) { clickDirection(DirectionButton::rightOnly); }
void ConfigDialog::onLeftCreateClick(wxCommandEvent&) { clickDirection(DirectionButton::leftCreate); }
void ConfigDialog::onRightCreateClick(wxCommandEvent&) { clickDirection(DirectionButton::rightCreate); }
void ConfigDialog::onLeftUpdateClick(wxCommandEvent&) { clickDirection(DirectionButton::leftUpdate); }
void ConfigDialog::onRightUpdateClick(wxCommandEvent&) { clickDirection(DirectionButton::rightUpdate); }
void ConfigDialog::onLeftDeleteClick(wxCommandEvent&) { clickDirection(DirectionButton::leftDelete); }
void ConfigDialog::onRightDeleteClick(wxCommandEvent&) { clickDirection(DirectionButton::rightDelete); }
void ConfigDialog::onRecycleBinClick(wxCommandEvent&) { setDeletionPolicy(DeletionPolicy::recycleBin); }
void ConfigDialog::onPermanentDeleteClick(wxCommandEvent&) { setDeletionPolicy(DeletionPolicy::permanent); }
void ConfigDialog::onVersioningClick(wxCommandEvent&) { setDeletionPolicy(DeletionPolicy::versioning); }
// The style, like the limits below, lives in its controls, so there is no member to update before
// the refresh.
void ConfigDialog::onVersioningStyleChange(wxCommandEvent&) { refreshSyncPage(); }
void ConfigDialog::onVersionLimitToggle(wxCommandEvent&) { refreshSyncPage(); }
}
