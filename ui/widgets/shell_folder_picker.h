// The desktop's own folder chooser (GTK's, through wxDirDialog) behind an interface, so that tests can
// script the user's choice. pickFolderViaShellDialog opens it in a default folder and runs the caller's
// check on the folder the user confirmed; a refused folder (the check warns the user itself) opens the
// chooser again there. GUI thread only.
//
//   user cancels                     => none, no error
//   check refuses /proc, user then picks /data => the chooser reopens in /proc; result /data
//   default folder missing           => warning "Cannot open directory %x.", the chooser opens without it
#pragma once

#include "kiv/path_string.h"

#include <wx/window.h>

#include <functional>
#include <memory>
#include <optional>

namespace mrq
{
class FolderChooser
{
public:
    virtual ~FolderChooser() = default;
    // Modal; none when the user cancelled. startFolder may be empty.
    virtual std::optional<kiv::PathString> chooseFolder(wxWindow* parent, const kiv::PathString& startFolder) = 0;
};

// Replaces the chooser of every picker (the desktop's at first); returns the previous one.
std::unique_ptr<FolderChooser> setFolderChooser(std::unique_ptr<FolderChooser> chooser);

// (parent of the warning, picked folder) => true accepts.
using PickedFolderCheck = std::function<bool(wxWindow* parent, const kiv::PathString& folderPath)>;

std::optional<kiv::PathString> pickFolderViaShellDialog(wxWindow* parent, const kiv::PathString& defaultFolderPath,
                                                        const PickedFolderCheck& check);
}
