// Files and folders dragged from a file manager onto a window: setupShellItemDrop makes the window a
// drop site, and a drop queues one FileDropEvent with every item, in the source's order, to the
// window's own event handler (not a command event: it does not travel to the parents, so the owner
// binds it on the window itself). The items are asked for as the drag enters, and the window decides
// then: a disabled window (or one inside a disabled dialog), a drag without items, a filter that
// answers false or a filter that throws refuses, the cursor shows it at once and nothing arrives at the
// drop; otherwise the drag shows a link (else copy, else move) and the drop delivers what the filter
// saw. An item is a local path for a file URI and the URI itself for any other (a server's or a
// portable device's item): the filter decides whether it can use that (drop_decision.h).
// Symbolic links arrive as themselves. GUI thread only; nothing here throws except resolveShellItemPath.
//
//   resolveShellItemPath("file:///tmp/a%20b") => "/tmp/a b"
//   resolveShellItemPath("docs/x") in /home/me => "/home/me/docs/x"
//   resolveShellItemPath("https://host/x") => FileError "Cannot determine final path for "https://host/x"."
#pragma once

#include "kiv/path_string.h"

#include <wx/event.h>
#include <wx/window.h>

#include <vector>

namespace kiv
{
class FileDropEvent : public wxEvent
{
public:
    explicit FileDropEvent(const std::vector<PathString>& itemPaths);
    wxEvent* Clone() const override { return new FileDropEvent(*this); }

    const std::vector<PathString>& getPaths() const { return itemPaths_; }

private:
    std::vector<PathString> itemPaths_;
};

wxDECLARE_EVENT(EVENT_SHELL_ITEMS_DROPPED, FileDropEvent);

// May be null: every drag with items is taken. False refuses the drag. Asked once per entering drag.
using ShellItemDropFilter = bool (*)(const std::vector<PathString>& itemPaths);

// Once per window; the window owns the drop target from then on.
void setupShellItemDrop(wxWindow& dropWindow, ShellItemDropFilter acceptDrop);

// A text field takes dropped text of its own, and a file manager offers its files as text too: over the
// field a drag of files would type "file:///..." into it, or, offered as files alone, be refused. A
// field passed here hands drags that bring files on to the drop target of the windows around it;
// dragged text still drops into the field. Once per field.
void passFileDragsThrough(wxWindow& textField);

// The absolute local path of an item named by a path (relative ones against the current folder) or by a
// file:// URI; "." and ".." steps are resolved by name, links are not followed. FileError otherwise.
PathString resolveShellItemPath(const PathString& itemPath);
}
