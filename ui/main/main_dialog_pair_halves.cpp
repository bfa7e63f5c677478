// The two halves of the main window's folder pairs (ui/view/bar_room_rules.h decides): the first
// pair's halves split the row so that its folder fields are equally wide, every further row's left
// part takes the first pair's left width so that the fields line up, and the Browse buttons show "…"
// alone where their texts would leave the fields short. The halves' widths are set as their
// minimums, from the pane's width, before the pane lays them out; the window's minimum is made of
// the halves' least widths (getFolderPairsLeastWidth), never of these.
#include "ui/main/main_dialog.h"

#include "ui/main/folder_pair.h"
#include "ui/view/bar_room_rules.h"
#include "wx+/layout_helpers.h"

#include <algorithm>

namespace mrq
{
namespace
{
// What the half holds beside its folder field, the Browse button in the form it shows.
int getFixedWidth(wxWindow& half, const wxWindow& folderBox) { return half.GetSizer()->CalcMin().x - folderBox.GetEffectiveMinSize().x; }

void setMinWidth(wxWindow& window, int width)
{
    if (window.GetMinSize().x != width)
        window.SetMinSize({width, -1});
}
}

FolderPairWidths MainDialog::measureFolderPair()
{
    if (!browseSaves)
    {
        const bool texts = folderPairSplit.browseTexts;
        setBrowseTexts(*leftBrowseButton, true);
        const int withTexts = leftBrowseButton->GetBestSize().x;
        setBrowseTexts(*leftBrowseButton, false);
        browseSaves = std::max(0, withTexts - leftBrowseButton->GetBestSize().x);
        setBrowseTexts(*leftBrowseButton, texts);
    }
    // Measured with the texts: the halves' fixed widths as the rule takes them.
    const int saved = folderPairSplit.browseTexts ? 0 : *browseSaves;
    return {
        .leftFixed = getFixedWidth(*firstPairLeftPanel, *leftFolderBox) + saved,
        .rightFixed = getFixedWidth(*firstPairRightPanel, *rightFolderBox) + saved,
        .browseSaves = *browseSaves,
        .fieldLeast = std::max(leftFolderBox->GetEffectiveMinSize().x, rightFolderBox->GetEffectiveMinSize().x),
    };
}

int MainDialog::getFolderPairHalvesWidth() const
{
    int width = folderPairsPanel->GetClientSize().x;
    if (wxSizerItem* firstPair = folderPairsPanel->GetSizer()->GetItem(size_t{0}); firstPair && firstPair->GetSizer())
        for (wxSizerItem* item : firstPair->GetSizer()->GetChildren())
            if (item->IsShown())
            {
                width -= kiv::getHorizontalBorder(*item);
                if (item->GetWindow() == firstPairCenterPanel)
                    width -= firstPairCenterPanel->GetEffectiveMinSize().x;
            }
    return width;
}

void MainDialog::fitFolderPairHalves(bool layoutFollows)
{
    if (IsBeingDeleted() || folderPairsPanel->GetClientSize().x <= 0)
        return;
    const FolderPairWidths widths = measureFolderPair();
    folderPairSplit = splitFolderPair(getFolderPairHalvesWidth(), widths);
    folderPairHalvesLeast = getFolderPairHalvesLeastWidth(widths);
    for (wxButton* button : {leftBrowseButton, rightBrowseButton})
        setBrowseTexts(*button, folderPairSplit.browseTexts);
    setMinWidth(*firstPairLeftPanel, folderPairSplit.left);
    setMinWidth(*firstPairRightPanel, folderPairSplit.right);
    for (FolderPairPanel* panel : additionalFolderPairs)
        if (panel->hasControls())
            alignFolderPairRow(*panel);
    if (!layoutFollows)
        folderPairsPanel->Layout();
}

void MainDialog::alignFolderPairRow(FolderPairPanel& panel)
{
    for (wxButton* button : panel.getBrowseButtons())
        setBrowseTexts(*button, folderPairSplit.browseTexts);
    setMinWidth(*panel.leftPanel, folderPairSplit.left);
    // At its least the row's halves are, the right part's minimum being a pixel: in a pane narrower
    // than that (while the window grows to its new minimum) the scroll area scrolls instead of
    // squeezing the row's controls below theirs.
    const int rightPartMin = 1;
    setMinWidth(panel, panel.GetSizer()->CalcMin().x - folderPairSplit.left - rightPartMin + folderPairHalvesLeast);
    panel.Layout(); // its size may stay as it is
}

void MainDialog::onResizeFolderPairsPanel(wxSizeEvent& event)
{
    event.Skip(); // the pane's own layout follows, with the halves' new widths
    fitFolderPairHalves(true);
}

int MainDialog::getFolderPairsLeastWidth()
{
    const FolderPairWidths widths = measureFolderPair();
    int least = folderPairsPanel->GetWindowBorderSize().x + folderPairsPanel->GetClientSize().x - getFolderPairHalvesWidth() +
                getFolderPairHalvesLeastWidth(widths);
    // The further rows lie beside the scroll area's bar.
    if (!additionalFolderPairs.empty())
        least += std::max(0, folderPairsPanel->GetClientSize().x - extraPairsScrollPanel->GetClientSize().x);
    return least;
}
}
