// A modal dialog to pick a folder on any device the abstract file system reaches (FTP, SFTP, cloud
// drives, which the desktop's chooser does not): the device's folders as a tree from the root "/",
// each folder listed once, in the background, the first time it is opened; the tree opens down to the
// caller's folder, or to the nearest existing folder above it ("Scanning... /<path>" meanwhile).
// Listing errors show as the node's error image and tooltip, and in a popup when the user opened the
// node. Closing the dialog while listings run returns at once: their results are dropped and nothing
// of the dialog runs after it is gone. GUI thread only; a listing's failure is never thrown.
//
//   /a/b/c exists        => root, a, b expanded; c selected, not listed
//   /a/missing/x         => error popup over the parent; the search selects a
#pragma once

#include "afs/abstract.h"
#include "wx+/popup_dialog_cfg.h"

#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

#include <functional>
#include <memory>

namespace kiv
{
class AsyncGuiQueue;
}

namespace mrq
{
// accept: the path holds the chosen folder (same device); cancel: unchanged.
kiv::ConfirmationButton showAbstractFolderPicker(wxWindow* parent, AbstractPath& folderPath);

// The dialog itself, for the window tests; use showAbstractFolderPicker.
class AbstractFolderPickerDlg : public wxDialog
{
public:
    AbstractFolderPickerDlg(wxWindow* parent, AbstractPath& folderPath);
    ~AbstractFolderPickerDlg() override;

    wxTreeCtrl& getTree() { return *treeCtrl_; }
    wxStaticText& getStatusText() { return *staticTextStatus_; }
    // The text of a node's listing error (its tooltip); empty when none.
    std::wstring getErrorText(const wxTreeItemId& node) const;

private:
    void populateNodeThen(const wxTreeItemId& node, const std::function<void()>& continuation, bool popupErrors);
    void navigateToExistingPath(const wxTreeItemId& node, const std::vector<PathString>& components, kiv::ItemType leafType);
    void findAndNavigateToExistingPath(const AbstractPath& folderPath);
    void onExpandNode(wxTreeEvent& event);
    void onOkay(wxCommandEvent& event);
    void onCancel(wxCommandEvent& event);
    void onClose(wxCloseEvent& event);
    void onCharHook(wxKeyEvent& event);

    AbstractPath& folderPath_;
    wxStaticText* staticTextStatus_;
    wxTreeCtrl* treeCtrl_;
    wxButton* buttonOkay_;
    std::unique_ptr<kiv::AsyncGuiQueue> guiQueue_; // destroyed first: no continuation outlives the dialog
};
}
