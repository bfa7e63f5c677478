// The operations on the comparison result and the starts of a comparison and a synchronisation, as far
// as this version of the main window has them: the window's bindings reach them, and they leave the
// window as it is (a key is passed on); the update check at start-up unbinds itself.
#include "ui/main/main_dialog.h"

namespace mrq
{
void MainDialog::onCompare(wxCommandEvent& /*event*/) {}
void MainDialog::onStartSync(wxCommandEvent& /*event*/) {}
void MainDialog::findNext(bool /*searchAscending*/) {}
void MainDialog::swapSides() {}
void MainDialog::switchLanguage(wxLanguage /*langId*/) {}
void MainDialog::onMenuOptions() {}
void MainDialog::onMenuExportFileList() {}
void MainDialog::onStartupUpdateCheck(wxIdleEvent& event)
{
    Unbind(wxEVT_IDLE, &MainDialog::onStartupUpdateCheck, this);
    event.Skip();
}
void MainDialog::openExternalApplication(const PathString& /*commandLinePhrase*/, bool /*leftSide*/,
                                         const std::vector<FileSystemObject*>& /*selectionLeft*/, const std::vector<FileSystemObject*>& /*selectionRight*/) {}
void MainDialog::copyToAlternateFolder(const std::vector<FileSystemObject*>& /*selectionLeft*/, const std::vector<FileSystemObject*>& /*selectionRight*/) {}
void MainDialog::renameSelectedFiles(const std::vector<FileSystemObject*>& /*selectionLeft*/, const std::vector<FileSystemObject*>& /*selectionRight*/) {}
void MainDialog::deleteSelectedFiles(const std::vector<FileSystemObject*>& /*selectionLeft*/, const std::vector<FileSystemObject*>& /*selectionRight*/,
                                     bool /*moveToRecycler*/) {}
std::vector<PathString> MainDialog::getFilterPhrasesOfSelection(const std::vector<const FileSystemObject*>& /*selectionLeft*/,
                                                                const std::vector<const FileSystemObject*>& /*selectionRight*/) { return {}; }
void MainDialog::appendToGlobalFilter(const PathString& /*filterPhrase*/, bool /*include*/, bool /*onNewLine*/) {}
void MainDialog::setIncludedOfSelection(const std::vector<FileSystemObject*>& /*selection*/, bool /*setIncluded*/) {}
void MainDialog::setSyncDirectionOfSelection(const std::vector<FileSystemObject*>& /*selection*/, SyncDirection /*direction*/) {}
void MainDialog::startSyncForSelection(const std::vector<FileSystemObject*>& /*selection*/) {}
std::vector<FileSystemObject*> MainDialog::getGridSelection(bool /*fromLeft*/, bool /*fromRight*/) const { return {}; }
std::vector<FileSystemObject*> MainDialog::getTreeSelection() const { return {}; }
}
