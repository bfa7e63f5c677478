// The synchronisation settings dialog for the eye, one shot per page: as built (every placeholder
// reads "dummy", no images, empty choices) and filled with the texts of a typical folder pair.
#include "wx+/shots/shot_registry.h"

#include "kiv/dpi_scale.h"
#include "ui/layouts/config_dialog_layout.h"
#include "wx+/color_theme.h"
#include "wx+/image_tools.h"

namespace mrq
{
namespace
{
// The values are passed to settingsBook as page indexes, 0 to 2, so their order has to match the
// order in which the layout adds its pages.
enum ConfigPage
{
    comparison,
    filter,
    synchronisation,
};

// Returns the dialog it was given, so that a registration can create, adjust and hand over a
// dialog in one expression.
ConfigDlgGenerated* showingPage(ConfigDlgGenerated* dialog, ConfigPage page)
{
    dialog->settingsBook->SetSelection(page);
    return dialog;
}

// Appends without clearing, so it is meant for a choice that is still empty. The selection is a
// zero-based index into the items: 1 with "Replace", "Time stamp [File]", "Time stamp [Folder]"
// selects the second.
void fillChoice(wxChoice& choice, std::initializer_list<const wchar_t*> items, int selection)
{
    for (const wchar_t* item : items)
        choice.Append(item);
    choice.SetSelection(selection);
}

// The window class shows a toggle's label as its image; the chosen one on a highlighted face.
void showLabelAsImage(kiv::ToggleButton& toggle, bool active)
{
    // The text is drawn as an image, where an "&" marking the shortcut letter would show up as a
    // character.
    const wxString label = wxControl::RemoveMnemonics(toggle.GetLabel());
    const wxImage text = kiv::renderTextToImage(label, toggle.GetFont(), kiv::getSysColor(wxSYS_COLOUR_BTNTEXT));
    // The margin is 12 on the left and right and 5 above and below: at 100% scaling a text of 80 x
    // 16 pixels gives a face of 104 x 26.
    const wxSize face = text.GetSize() + toggle.FromDIP(wxSize(24, 10));
    const wxColour highlight = kiv::getSysColor(wxSYS_COLOUR_HIGHLIGHT);
    const wxImage highlighted =
        kiv::overlayImage(kiv::createRectangleImage(face, highlight, highlight, 1),
                          kiv::renderTextToImage(label, toggle.GetFont(), kiv::getSysColor(wxSYS_COLOUR_HIGHLIGHTTEXT)), wxALIGN_CENTER);
    // Padding the plain text to the size of the highlighted face makes both images equally large,
    // so a toggle takes the same room whether it is active or not.
    toggle.init(highlighted, kiv::resizeCanvas(text, face, wxALIGN_CENTER));
    toggle.tellPictures({}, {}); // both faces are text
    toggle.setActive(active);
}

// Fills all three pages whichever one is asked for; the argument only decides which page is
// selected at the end.
struct FilledConfigDialog : ConfigDlgGenerated
{
    explicit FilledConfigDialog(ConfigPage page) : ConfigDlgGenerated(nullptr)
    {
        settingsBook->SetPageText(comparison, L"Comparison");
        settingsBook->SetPageText(filter, L"Filter");
        settingsBook->SetPageText(synchronisation, L"Synchronization");
        folderPairList->Append(L"Main settings");
        folderPairList->Append(L"/home/anna/Photos");
        folderPairList->Append(L"/home/anna/Music");
        folderPairList->SetSelection(0);
        filterLocalLabel->Hide();
        notesEdit->SetValue(L"Weekly backup of the photo library to the external disk.");
        kiv::setButtonImage(*addNotesButton, kiv::renderTextToImage(wxControl::RemoveMnemonics(addNotesButton->GetLabel()),
                                                                    addNotesButton->GetFont(), kiv::getSysColor(wxSYS_COLOUR_BTNTEXT)),
                            addNotesButton->FromDIP(5));

        // The texts have to be in place before SetSizeHints below, which derives the dialog's size
        // and minimum size from what its sizer then needs.
        fillComparison();
        fillFilter();
        fillSynchronisation();
        settingsBook->SetSelection(page);
        GetSizer()->SetSizeHints(this);
    }

    void fillComparison()
    {
        // Comparing pointers makes exactly one toggle of the group active, here the one for time
        // and size.
        for (kiv::ToggleButton* variant : {compareTimeSizeToggle, compareContentToggle, compareSizeToggle})
            showLabelAsImage(*variant, variant == compareTimeSizeToggle);
        compareVariantDescLabel->SetLabel(L"Identify equal files by comparing modification time and size.");
        timeShiftEdit->SetValue(L"1");
        // Each device adds two cells, its name and then its number, so three devices fill six. The
        // grid sizer places items in the order they are added, which keeps a name next to its
        // number.
        for (const wchar_t* device : {L"/home/anna", L"sftp://backup.example.org", L"/media/anna/Archive"})
        {
            parallelOpsGridSizer->Add(new wxStaticText(parallelOpsScrollPanel, wxID_ANY, device), 0, wxALIGN_CENTER_VERTICAL);
            parallelOpsGridSizer->Add(new wxSpinCtrl(parallelOpsScrollPanel, wxID_ANY, L"1", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, 2000000000, 1));
        }
        // The rows were added after the panel was laid out; FitInside recalculates the scrollable
        // area, without which the scrollbars would not know of them.
        parallelOpsScrollPanel->FitInside();
        retryCountSpin->SetValue(2);
        retryDelaySpin->SetValue(5);
    }

    void fillFilter()
    {
        includeEdit->SetValue(L"*");
        excludeEdit->SetValue(L"/.cache/\n/lost+found/\n*.tmp\n*/.Trash-*/");
        for (wxChoice* unit : {minSizeUnitChoice, maxSizeUnitChoice})
            fillChoice(*unit, {L"None", L"Byte", L"KB", L"MB"}, 0);
        fillChoice(*timeSpanChoice, {L"None", L"Today", L"This month", L"This year", L"Last x days:"}, 0);
    }

    void fillSynchronisation()
    {
        // The variants and the kinds of deletion are separate groups, each with one active toggle:
        // mirror here, versioning in the next loop.
        for (kiv::ToggleButton* variant : {syncTwoWayToggle, syncMirrorToggle, syncUpdateToggle, syncCustomToggle})
            showLabelAsImage(*variant, variant == syncMirrorToggle);
        for (kiv::ToggleButton* handling : {recycleBinToggle, permanentDeleteToggle, versioningToggle})
            showLabelAsImage(*handling, handling == versioningToggle);
        syncVariantDescLabel->SetLabel(L"Create a mirror backup of the left folder by adapting the right folder to match.");
        // Wrap puts line breaks into the current label, so it has to follow SetLabel; setting the
        // text again would lose them.
        syncVariantDescLabel->Wrap(kiv::dipToPixels(250)); // as the dialog wraps it
        deletionDescLabel->SetLabel(L"Deleted and overwritten files are kept as versions.");
        versioningFolderBox->SetValue(L"/media/anna/Archive/Versions");
        fillChoice(*versioningStyleChoice, {L"Replace", L"Time stamp [File]", L"Time stamp [Folder]"}, 1);
        // The three labels read as one file name: the full name with a trailing space, the stamp,
        // then the extension once more. This fits the style selected above, index 1, which stamps
        // the file.
        versionPreviewPrefixLabel->SetLabel(L"Photos/Summer.jpg ");
        versionPreviewStampLabel->SetLabel(L"2026-12-27 150102");
        versionPreviewSuffixLabel->SetLabel(L".jpg");
        emailAddressBox->SetValue(L"anna@example.org");
        logFolderBox->SetValue(L"/home/anna/.local/share/Mirrorwright/Logs");
        fillChoice(*postSyncConditionChoice, {L"On completion:", L"On errors:", L"On success:"}, 0);
        postSyncCommandBox->SetValue(L"systemctl suspend");
    }
};

// The registrations are constants initialised at program start, before any window can be created.
// Each therefore hands over a lambda, and the dialog comes into being when that is called.
const kiv::ShotRegistration comparePageShot{"layout-config-compare", [] { return showingPage(new ConfigDlgGenerated(nullptr), comparison); }};
const kiv::ShotRegistration filterPageShot{"layout-config-filter", [] { return showingPage(new ConfigDlgGenerated(nullptr), filter); }};
// Does without showingPage, so it shows the page that the layout itself leaves selected.
const kiv::ShotRegistration syncPageShot{"layout-config-sync", [] { return new ConfigDlgGenerated(nullptr); }};
const kiv::ShotRegistration comparePageFilledShot{"layout-config-compare-filled", [] { return new FilledConfigDialog(comparison); }};
const kiv::ShotRegistration filterPageFilledShot{"layout-config-filter-filled", [] { return new FilledConfigDialog(filter); }};
const kiv::ShotRegistration syncPageFilledShot{"layout-config-sync-filled", [] { return new FilledConfigDialog(synchronisation); }};
}
}
