// The result area of the main window: how the last long operation ended, what it processed and left,
// how long it took, its log in the log pane, and the log button marked for errors or warnings.
#include "ui/main/main_dialog.h"

#include "kiv/dpi_scale.h"
#include "ui/grids/log_panel.h"
#include "ui/main/toggle_images.h"
#include "ui/view/result_area_texts.h"
#include "wx+/color_theme.h"
#include "wx+/dialog_helpers.h"
#include "wx+/image_resources.h"
#include "wx+/image_tools.h"

namespace mrq
{
void MainDialog::setLastOperationLog(const ProcessSummary& summary, const std::shared_ptr<const std::vector<kiv::LogEntry>>& errorLog)
{
    const bool paneMade = logPaneContent.isMade();
    lastOperation = {summary, errorLog};
    if (paneMade)
        fillLogPane();
    else
        logPaneContent.ensureMade(); // what an operation reports stays readable in the pane's labels
    setLogToggleImage();
}

void MainDialog::fillLogPane()
{
    const ResultAreaTexts texts = getResultAreaTexts(lastOperation.summary, lastOperation.errorLog.get());
    kiv::setImage(*resultIcon, texts.resultImage ? kiv::loadImage(texts.resultImage) : wxNullImage);
    resultLabel->SetLabelText(texts.statusText);
    itemsProcessedLabel->SetLabelText(texts.processedItems);
    bytesProcessedLabel->SetLabelText(texts.processedBytes);
    for (wxWindow* remaining : std::initializer_list<wxWindow*>{processedLabel, remainingLabel, itemsRemainingLabel, bytesRemainingLabel})
        remaining->Show(texts.remainingShown);
    if (texts.remainingShown)
    {
        itemsRemainingLabel->SetLabelText(texts.remainingItems);
        bytesRemainingLabel->SetLabelText(texts.remainingBytes);
    }
    timeElapsedLabel->SetLabelText(texts.totalTime);
    logView().setLog(lastOperation.errorLog);
    logPane().Layout();
}

void MainDialog::setLogToggleImage()
{
    const ResultAreaTexts texts = getResultAreaTexts(lastOperation.summary, lastOperation.errorLog.get());
    wxImage logImage = kiv::loadImage("log_file");
    if (texts.messageMarker)
    {
        const int markerSize = kiv::dipToPixels(16);
        logImage = kiv::overlayImage(logImage, kiv::loadImage(texts.messageMarker, markerSize, markerSize), wxALIGN_RIGHT | wxALIGN_BOTTOM);
    }
    const wxImage framed = makeFramedImage(logImage, kiv::dipToPixels(10), getViewTypeImageHeight());
    showLogToggle->init(framed, logImage, toggleImagePadding());
    showLogToggle->tellPictures({{"", framed, wxNullColour}, {"log_file", logImage, kiv::getSysColor(wxSYS_COLOUR_WINDOW)}}, {{"log_file", logImage, wxNullColour}});
    showLogToggle->Show(lastOperation.errorLog != nullptr);
}
}
