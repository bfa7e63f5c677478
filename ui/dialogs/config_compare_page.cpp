/*
 * Draws the two faces of the variant buttons and runs the settings dialog's comparison page. The
 * page's state is localCompareVariant_ together with its controls: showCompareConfig loads it,
 * readCompareConfig collects it again, and refreshComparisonPage derives button states, icon,
 * description and enabling from it. Handlers change the state first and refresh afterwards. Where
 * the variant in force may change, the synchronisation page is refreshed as well.
 */
#include "ui/dialogs/config_compare_page.h"
#include "ui/dialogs/config_dialog.h"

#include "base/config/time_shift_list.h"
#include "ui/grids/file_grid_shared.h"
#include "ui/view/item_dialog_rules.h"
#include "kiv/dpi_scale.h"
#include "wx+/dialog_helpers.h"
#include "wx+/image_resources.h"
#include "wx+/image_tools.h"
#include "wx+/window_layout.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/valtext.h>

namespace mrq
{
namespace
{
// Indexed by the number of a CompareVariant, so the order must follow that enumeration.
constexpr const char* compareVariantImages[] = {"cmp_time", "cmp_content", "cmp_size"};

// Without an application object the answer is left to right.
bool isRightToLeft() { return wxTheApp && wxTheApp->GetLayoutDirection() == wxLayout_RightToLeft; }

// The trash can is the desktop's where its icon theme has one. The chosen option's icon stands out
// on its plate.
wxImage getVariantIcon(const std::string& imageName, bool active)
{
    const int height = kiv::dipToPixels(16);
    // The trash can is never mirrored, whether it comes from the theme or from the image archive;
    // other icons follow the reading direction.
    const wxImage icon = imageName == "delete_recycler" ? getTrashImage(height) : mirrorIfRtl(kiv::loadImage(imageName, -1, height));
    return active ? kiv::pictureOnChosenPlate(icon) : icon;
}

// Here iconBeforeCaption means left of the caption on screen: the caller has already worked in the
// reading direction.
wxImage createVariantButtonLabel(const kiv::ToggleButton& button, const std::string& imageName, bool active, bool iconBeforeCaption)
{
    // The caption becomes part of a picture, so its mnemonic marker is removed first. Font and
    // colour come from the button, which must have its final font by now.
    const wxImage caption = kiv::renderTextToImage(withoutMnemonics(button.GetLabel().ToStdWstring()), button.GetFont(),
                                                   active ? kiv::getChosenPlateColours().text : button.GetForegroundColour());
    wxImage icon = getVariantIcon(imageName, active);
    if (!active)
        icon = kiv::toGreyScale(icon);

    const int gap = std::max(0, kiv::dipToPixels(5));
    wxImage label;
    if (iconBeforeCaption)
        label = kiv::joinImages(icon, caption, kiv::ImageJoinDirection::horizontal, kiv::ImageJoinAlignment::centre, gap);
    else
    {
        // At 100 % scaling, a caption of 60 x 14 and an icon of 16 x 16 give 60 + 5 + 16 = 81 by
        // 16; the margins below make that 95 by 28.
        const wxSize size(caption.GetWidth() + gap + icon.GetWidth(), std::max(caption.GetHeight(), icon.GetHeight()));
        label = kiv::resizeCanvas(caption, size, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
        label = kiv::overlayImage(label, kiv::resizeCanvas(icon, {icon.GetWidth(), size.GetHeight()}, wxALIGN_CENTER_VERTICAL),
                                  wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    }
    return kiv::resizeCanvas(label, {label.GetWidth() + kiv::dipToPixels(14), label.GetHeight() + kiv::dipToPixels(12)}, wxALIGN_CENTER);
}
}

wxImage getTrashImage(int height)
{
    const wxBitmap themed = wxArtProvider::GetBitmap("user-trash-full", wxART_OTHER, {height, height});
    if (themed.IsOk())
        return themed.ConvertToImage();
    return kiv::loadImage("delete_recycler", -1, height);
}

// Must ask for the same art name as getTrashImage, or the answer would not match the picture
// drawn.
bool isDesktopTrash()
{
    return wxArtProvider::GetBitmap("user-trash-full", wxART_OTHER).IsOk();
}

void setVariantButtonImages(const std::vector<std::pair<kiv::ToggleButton*, std::string>>& buttons, bool iconBeforeCaption)
{
    const bool leftToRight = !isRightToLeft();
    // Turns reading order into screen order. Icon before caption gives icon left in a left to
    // right layout and icon right in a right to left one; icon after caption gives the reverse.
    const bool iconFirst = iconBeforeCaption == leftToRight;
    // The label is pushed to the side its icon is on, so the icons of buttons with captions of
    // different length line up.
    const int alignment = (iconBeforeCaption == leftToRight ? wxALIGN_LEFT : wxALIGN_RIGHT) | wxALIGN_CENTER_VERTICAL;

    const kiv::ChosenPlateColours chosen = kiv::getChosenPlateColours();
    // Two passes are needed: the common size is known only after each label has been measured, and
    // no face can be padded to it before that.
    wxSize common;
    for (const auto& [button, imageName] : buttons)
    {
        const wxImage inactive = createVariantButtonLabel(*button, imageName, false, iconFirst);
        common.IncTo(inactive.GetSize());
    }
    for (const auto& [button, imageName] : buttons)
    {
        const wxImage inactive = kiv::resizeCanvas(createVariantButtonLabel(*button, imageName, false, iconFirst), common, alignment);
        const wxImage plate = kiv::createRectangleImage(common, chosen.plate, chosen.frame, std::max(1, kiv::dipToPixels(1)));
        const wxImage active = kiv::overlayImage(plate, createVariantButtonLabel(*button, imageName, true, iconFirst), alignment);
        button->init(active, inactive, 0);
        // The captions are text; the options not chosen grey their icons on purpose.
        const bool desktops = imageName == "delete_recycler" && isDesktopTrash();
        // Stays empty for the theme's trash can, since that picture is not one of the program's
        // own.
        std::vector<kiv::PictureOnColour> shownWhenActive;
        if (!desktops)
            shownWhenActive.push_back({imageName, getVariantIcon(imageName, true), chosen.plate});
        button->tellPictures(std::move(shownWhenActive), {});
    }
}

void ConfigDialog::setupComparePage()
{
    // The fonts must be set before the images are made, because the captions are drawn with the
    // button's font at that moment.
    for (kiv::ToggleButton* button : {compareTimeSizeToggle, compareContentToggle, compareSizeToggle})
        kiv::setRelativeFontSize(*button, 1.25);
    setVariantButtonImages({{compareTimeSizeToggle, "cmp_time"}, {compareContentToggle, "cmp_content"}, {compareSizeToggle, "cmp_size"}}, true);
    compareTimeSizeToggle->SetToolTip(getCompareVariantDescription(CompareVariant::timeAndSize));
    compareContentToggle->SetToolTip(getCompareVariantDescription(CompareVariant::content));
    compareSizeToggle->SetToolTip(getCompareVariantDescription(CompareVariant::size));
    compareVariantDescLabel->SetMinSize({kiv::dipToPixels(250), -1});

    // Limits which characters can be typed; the meaning of the text is worked out by
    // parseTimeShiftList when the page is read.
    wxTextValidator timeShiftChars(wxFILTER_INCLUDE_CHAR_LIST);
    timeShiftChars.SetCharIncludes("0123456789+-;,: ");
    timeShiftEdit->SetValidator(timeShiftChars);
}

// Without settings of its own a pair shows the common ones, with the box unchecked, so the user
// sees what applies to it. The common settings themselves arrive as a filled optional, which
// checks the box.
void ConfigDialog::showCompareConfig(const std::optional<CompareSettings>& config)
{
    compareUseLocalCheck->SetValue(config.has_value());
    const CompareSettings& shown = config ? *config : globalPairCfg_.compareConfig;
    localCompareVariant_ = shown.compareVariant;
    symlinksCheck->SetValue(shown.symlinkHandling != SymlinkHandling::exclude);
    // With links excluded the "follow" option is still selected, so ticking the links box later
    // starts from a definite choice.
    if (shown.symlinkHandling == SymlinkHandling::direct)
        symlinksAsLinkRadio->SetValue(true);
    else
        symlinksFollowRadio->SetValue(true);
    // ChangeValue sends no text event, so loading a configuration does not look like typing.
    timeShiftEdit->ChangeValue(formatTimeShiftList(shown.ignoreTimeShiftMinutes));
    refreshComparisonPage();
}

// An unchecked box gives no settings at all, whatever the disabled controls show, so the pair goes
// on using the common ones. For the common settings the hidden box is checked and a record is
// returned.
std::optional<CompareSettings> ConfigDialog::readCompareConfig() const
{
    if (!compareUseLocalCheck->GetValue())
        return std::nullopt;
    CompareSettings config;
    config.compareVariant = localCompareVariant_;
    config.symlinkHandling = !symlinksCheck->GetValue()           ? SymlinkHandling::exclude
                             : symlinksAsLinkRadio->GetValue()    ? SymlinkHandling::direct
                                                                  : SymlinkHandling::follow;
    config.ignoreTimeShiftMinutes = parseTimeShiftList(timeShiftEdit->GetValue().ToStdWstring());
    return config;
}

// The variant that counts for the shown entry: with the box unchecked the common one, even if
// localCompareVariant_ differs.
CompareVariant ConfigDialog::getCompareVariantInForce() const
{
    return compareUseLocalCheck->GetValue() ? localCompareVariant_ : globalPairCfg_.compareConfig.compareVariant;
}

void ConfigDialog::refreshComparisonPage()
{
    const bool active = compareUseLocalCheck->GetValue();
    compareBodyPanel->Enable(active);
    setPageIcon(SyncConfigPanel::comparison, active);

    const std::pair<kiv::ToggleButton*, CompareVariant> buttons[] = {{compareTimeSizeToggle, CompareVariant::timeAndSize},
                                                                     {compareContentToggle, CompareVariant::content},
                                                                     {compareSizeToggle, CompareVariant::size}};
    // With local settings off, no button is active. A button already in the right state is left
    // alone.
    for (const auto& [button, variant] : buttons)
        if (const bool on = active && variant == localCompareVariant_; button->isActive() != on)
            button->setActive(on);

    const auto variantIndex = static_cast<size_t>(localCompareVariant_);
    // A value beyond the table clears the icon instead of reading past the end.
    if (variantIndex < std::size(compareVariantImages))
    {
        const wxImage& icon = kiv::loadImage(compareVariantImages[variantIndex]);
        kiv::setImageColouredIf(*compareVariantIcon, icon, active);
    }
    else
        kiv::setImage(*compareVariantIcon, wxNullImage);

    const std::wstring description = getCompareVariantDescription(localCompareVariant_);
    if (compareVariantDescLabel->GetLabel() != description)
    {
        compareVariantDescLabel->SetLabelText(description);
        compareVariantDescLabel->Wrap(kiv::dipToPixels(250));
    }
    // The link options need both conditions: local settings in use and links not excluded.
    symlinksFollowRadio->Enable(active && symlinksCheck->GetValue());
    symlinksAsLinkRadio->Enable(active && symlinksCheck->GetValue());
}

void ConfigDialog::selectCompareVariant(CompareVariant variant)
{
    // Must be set before the refreshes, which work from it.
    localCompareVariant_ = variant;
    refreshComparisonPage();
    refreshSyncPage(); // the categories offered depend on the comparison variant in force
}

// Switching the box can change the variant in force, for instance from a local "content" to a
// common "size", so the synchronisation page must follow.
void ConfigDialog::onCompareUseLocalToggle(wxCommandEvent&)
{
    refreshComparisonPage();
    refreshSyncPage();
}
void ConfigDialog::onCompareTimeSizeClick(wxCommandEvent&) { selectCompareVariant(CompareVariant::timeAndSize); }
void ConfigDialog::onCompareContentClick(wxCommandEvent&) { selectCompareVariant(CompareVariant::content); }
void ConfigDialog::onCompareSizeClick(wxCommandEvent&) { selectCompareVariant(CompareVariant::size); }
void ConfigDialog::onCompareTimeSizeDoubleClick(wxMouseEvent&)
{
    // Select before confirming: clickOk leads to storing the page, and that reads
    // localCompareVariant_.
    selectCompareVariant(CompareVariant::timeAndSize);
    clickOk();
}
void ConfigDialog::onCompareContentDoubleClick(wxMouseEvent&)
{
    selectCompareVariant(CompareVariant::content);
    clickOk();
}
void ConfigDialog::onCompareSizeDoubleClick(wxMouseEvent&)
{
    selectCompareVariant(CompareVariant::size);
    clickOk();
}
// Affects the enabling of the two link options, not the variant, so the synchronisation page needs
// no refresh.
void ConfigDialog::onSymlinksToggle(wxCommandEvent&) { refreshComparisonPage(); }
}
