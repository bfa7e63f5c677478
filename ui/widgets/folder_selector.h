// One folder input made of controls a window already has: a folder history box with the phrase, a
// browse button (the desktop's folder chooser; for a portable device's folder the device folder
// picker), an online-storage button (the cloud setup dialog), an
// optional label with the resolved path or the hint "Drag & drop", and one or two windows that take
// dropped folders (the box takes them too, its text field included). Whenever the user changes the folder (typing, dropping, browsing, online storage) the
// selector sends EVENT_FOLDER_PATH_CHANGED synchronously to whoever bound it on the selector. Beside it:
// setFolderPathPhrase (a phrase shown in a box with tooltip and label) and openFolderInShell. GUI thread
// only, except the existence checks of the browse button (detached threads, 200 ms for both together).
//
//   drop of a file               => its parent folder        drop of two folders => this side and the sibling
//   online storage confirmed unchanged => no event           phrase text changed only => one event
//   no cloud setup registered    => the online-storage button is disabled
//   browse from "mtp:/Phone/Card/DCIM" (it exists) => the device folder picker opens at DCIM
#pragma once

#include "afs/abstract.h"
#include "ui/widgets/folder_history_box.h"
#include "wx+/shell_item_drop.h"

#include <wx/button.h>
#include <wx/event.h>
#include <wx/stattext.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace mrq
{
wxDECLARE_EVENT(EVENT_FOLDER_PATH_CHANGED, wxCommandEvent);

// The cloud setup dialog: (parent, phrase in/out, last SFTP key file in/out, parallel operations
// in/out, whether they may be changed) => 1 when the user confirmed (phrase and count then written).
using CloudSetupDialog = std::function<int(wxWindow* parent, PathString& folderPathPhrase, PathString& sftpKeyFileLastSelected,
                                           size_t& parallelOps, bool canChangeParallelOps)>;
// Registered once at start-up by the program that has the dialog; selectors made before stay disabled.
void registerCloudSetupDialog(CloudSetupDialog dialog);

class FolderSelector : public wxEvtHandler
{
public:
    FolderSelector(wxWindow* parent, wxWindow& dropWindow, wxButton& selectFolderButton, wxButton& selectAltFolderButton,
                   FolderHistoryBox& folderComboBox, PathString& folderLastSelected, PathString& sftpKeyFileLastSelected,
                   wxStaticText* staticText, wxWindow* dropWindow2,
                   const std::function<bool(const std::vector<PathString>& paths)>& droppedPathsFilter,
                   const std::function<size_t(const PathString& folderPathPhrase)>& getDeviceParallelOps,
                   const std::function<void(const PathString& folderPathPhrase, size_t parallelOps)>& setDeviceParallelOps);
    ~FolderSelector() override;
    FolderSelector(const FolderSelector&) = delete;
    FolderSelector& operator=(const FolderSelector&) = delete;

    PathString getPath() const;
    void setPath(const PathString& folderPathPhrase); // sends no event
    void setSiblingSelector(FolderSelector* sibling) { siblingSelector_ = sibling; }

private:
    void onItemPathDropped(kiv::FileDropEvent& event);
    void onEditFolderPath(wxCommandEvent& event);
    void onSelectFolder(wxCommandEvent& event);
    void onSelectAltFolder(wxCommandEvent& event);
    void sendPathChanged();

    const std::function<bool(const std::vector<PathString>& paths)> droppedPathsFilter_;
    const std::function<size_t(const PathString& folderPathPhrase)> getDeviceParallelOps_;
    const std::function<void(const PathString& folderPathPhrase, size_t parallelOps)> setDeviceParallelOps_;
    wxWindow* parent_;
    wxWindow& dropWindow_;
    wxWindow* dropWindow2_;
    wxButton& selectFolderButton_;
    wxButton& selectAltFolderButton_;
    FolderHistoryBox& folderComboBox_;
    PathString& folderLastSelected_;
    PathString& sftpKeyFileLastSelected_;
    wxStaticText* staticText_;
    FolderSelector* siblingSelector_ = nullptr;
};

// Shows the phrase in the box (its list follows when it opens), the resolved phrase as tooltip of the tooltip
// window, and in the label the resolved phrase where it differs from the text (also as the label's
// tooltip), else the hint.
void setFolderPathPhrase(const PathString& folderPathPhrase, FolderHistoryBox* comboBox, wxWindow& tooltipWnd, wxStaticText* staticText);

// The label for a selector's resolved path: a long path is shortened in the middle with "…" where the
// label's room ends, so it never widens its window; its sizer gives it the room (wxEXPAND).
wxStaticText* makeResolvedPathLabel(wxWindow* parent, const wxString& text);

// A drop that holds at least one local, network, portable-device or server path (also as the URI a
// file manager names a server's or a device's item by: item_uri_phrase.h).
bool acceptShellItemPaths(const std::vector<PathString>& shellItemPaths);
// The folder phrase of a dropped item: a file's parent folder (a server's item is taken as a folder);
// a trailing blank kept with a separator.
PathString getDroppedFolderPathPhrase(const PathString& shellItemPath);
// The browse button's check: refused folders get a warning over the parent.
bool checkShellPickedFolder(wxWindow* parent, const PathString& folderPath);
// Where the browse button opens: in the desktop's chooser at a local folder, or, since that chooser
// reaches no portable device, in the device folder picker at the device's folder. The box's folder
// first, then the last one picked; each only when folderExists says so. Neither: the desktop's chooser
// without a start.
struct BrowseStart
{
    PathString localFolder;
    std::optional<AbstractPath> deviceFolder;
};
BrowseStart findBrowseStart(const PathString& boxPhrase, const PathString& folderLastSelected,
                            const std::function<bool(const AbstractPath& folder)>& folderExists);
// Whether the folder exists, asked on a detached thread; false when the answer misses the deadline.
bool folderExistsWithin(std::chrono::steady_clock::time_point deadline, const AbstractPath& folderPath);

// A cloud folder in the browser, any other folder with the desktop's default application. FileError.
void openFolderInShell(const AbstractPath& folderPath);
}
