// The operations on the comparison result and the starts of a comparison and a synchronisation, as far
// as this version of the main window has them: the window's bindings reach them, and they leave the
// window as it is (a key is passed on).
#include "ui/main/main_dialog.h"

namespace mrq
{
void MainDialog::onGridKeyEvent(wxKeyEvent& event, kiv::Grid& /*grid*/, bool /*leftSide*/) { event.Skip(); }
void MainDialog::onTreeKeyEvent(wxKeyEvent& event) { event.Skip(); }
void MainDialog::onGridLabelLeftClickRim(kiv::GridLabelClickEvent& /*event*/, bool /*leftSide*/) {}
void MainDialog::onGridLabelContextRim(kiv::GridLabelClickEvent& /*event*/, bool /*leftSide*/) {}
void MainDialog::onGridLabelContextC(kiv::GridLabelClickEvent& /*event*/) {}
void MainDialog::onGridContextRimForSide(kiv::GridContextMenuEvent& /*event*/, bool /*leftSide*/) {}
void MainDialog::onGridContextRim(const std::vector<FileSystemObject*>& /*selectionLeft*/, const std::vector<FileSystemObject*>& /*selectionRight*/,
                                  const wxPoint& /*mousePos*/, bool /*leftSide*/) {}
void MainDialog::onGridRightClickRim(kiv::GridClickEvent& /*event*/, bool /*leftSide*/) {}
void MainDialog::onGridDoubleClickRim(kiv::GridClickEvent& /*event*/, bool /*leftSide*/) {}
void MainDialog::onTreeGridContext(kiv::GridContextMenuEvent& /*event*/) {}
void MainDialog::onTreeGridSelection(kiv::GridSelectEvent& /*event*/) {}
void MainDialog::onTopFolderPairKeyEvent(wxKeyEvent& event) { event.Skip(); }
void MainDialog::onShowFolderPairOptions(wxEvent& /*event*/) {}
}
