// A drag of files from another program onto a window of this one, through the X server as a file
// manager makes it: a drag source of its own process (file_drag_source.cpp) offers the paths as file
// URIs, the simulated pointer presses on it, carries the drag to a point of the target window and lets
// go there. The toolkit's own drop handling runs as for a user's drag (which widget the drop lands on,
// which offer it takes), so a test sees what the user sees. Needs the harness's display (gui_testutil.h).
#pragma once

#include <wx/window.h>

#include <string>
#include <vector>

namespace kiv::test
{
enum class DragOffer
{
    uris,        // text/uri-list only
    urisAndText, // also as text, as file managers offer them
    text,        // the paths as text alone, as an editor drags a selection
};

struct FileDragResult
{
    bool started = false;               // the source began the drag
    std::vector<std::string> dataAsked; // the offers the target asked the source for: "text/uri-list", "text"
    std::vector<int> actionsShown;      // the target's answers while dragging, as GdkDragAction bits (0: refused), in order
};

// Ends with the drag: the source program is gone when this returns.
FileDragResult dragFilesOnto(wxWindow& target, wxPoint clientPos, const std::vector<std::string>& paths, DragOffer offer);

// The same with the URIs as given, as a file manager drags the items of a server or a portable device
// ("sftp://host/x", "mtp://Phone/DCIM"); with DragOffer::text they go as text.
FileDragResult dragUrisOnto(wxWindow& target, wxPoint clientPos, const std::vector<std::string>& uris, DragOffer offer);
}
