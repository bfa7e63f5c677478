// One folder input of Nightwatcher's window: a row's text field holding the folder phrase, its
// "Browse" button opening the desktop's folder chooser, and the row, field included, as drop target
// for items dragged from a file manager. The field's tooltip shows the resolved path of what it holds. A "Browse" click
// never waits longer than 200 ms for the start folder: slow folder checks are left behind. The
// selector owns no control; the controls and the shared last-picked folder outlive it. GUI thread
// only; the chooser's failure is shown as an error popup, nothing throws.
//
//   drop /data/a.txt                => /data (a file gives its folder)
//   drop /d/x, /d/y, /d/z           => /d/x (the first only)
//   drop or pick "/data/my dir "    => "/data/my dir /" (a trailing blank survives the next trim)
//   phrase "" and no folder picked  => the chooser opens at its own default, no check runs
#pragma once

#include "kiv/path_string.h"
#include "wx+/shell_item_drop.h"

#include <wx/button.h>
#include <wx/event.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace nwt
{
using kiv::PathString;

// Asked first on every drop; false leaves the drop alone.
using DroppedPathsFilter = std::function<bool(const std::vector<PathString>& droppedPaths)>;

// Whether a path can be the chooser's start folder: a folder or a link, not a file, not unreadable.
// Replaceable for tests (a check that never answers).
using FolderCheck = std::function<bool(const PathString& path)>;
FolderCheck setFolderCheck(FolderCheck check); // returns the previous one

// The desktop's folder chooser, opened at the start folder (empty: its own choice); none when the user
// cancelled. Replaceable for tests; a FileError is the chooser's failure.
using FolderPicker = std::function<std::optional<PathString>(wxWindow& parent, const PathString& startFolder)>;
FolderPicker setFolderPicker(FolderPicker picker); // returns the previous one

inline constexpr std::chrono::milliseconds FOLDER_CHECK_BUDGET{200};

// The path with '/' appended when it ends in a character that resolving a phrase trims.
PathString protectTrailingWhiteSpace(PathString path);

class FolderSelector2 : public wxEvtHandler
{
public:
    FolderSelector2(wxWindow& ownerWindow, wxWindow& dropTarget, wxButton& browseButton, wxTextCtrl& pathField, PathString& lastSelectedFolder,
                    DroppedPathsFilter dropFilter);
    ~FolderSelector2() override;
    FolderSelector2(const FolderSelector2&) = delete;
    FolderSelector2& operator=(const FolderSelector2&) = delete;

    PathString getPath() const; // as typed
    void setPath(const PathString& folderPathPhrase); // raises no text event

private:
    void onFilesDropped(kiv::FileDropEvent& event);
    void onMouseWheel(wxMouseEvent& event);
    void onEditFolderPath(wxCommandEvent& event);
    void onSelectDir(wxCommandEvent& event);

    const DroppedPathsFilter dropFilter_;
    wxWindow& ownerWindow_;
    wxWindow& dropTarget_;
    wxButton& browseButton_;
    wxTextCtrl& pathField_;
    PathString& lastSelectedFolder_;
};

// The start folder a "Browse" click opens: the resolved phrase when it is a folder, else the resolved
// last-picked folder when it differs from the phrase (both trimmed) and is one; both checks together
// wait until the deadline at most. Empty: the chooser's own choice.
PathString chooseStartFolder(const PathString& phrase, const PathString& lastSelectedFolder, std::chrono::steady_clock::time_point deadline);
}
