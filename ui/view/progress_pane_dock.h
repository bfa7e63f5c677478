// Where the main window's progress pane docks when it first appears: beside the pane of the top
// buttons (Compare, Cancel), and which other panes make room for it. The directions are those of the
// window's dock layout (1 top, 2 right, 3 bottom, 4 left, others undocked). Plain values.
//
//   reference top, layer 0, row 1     => progress top, layer 0, row 2
//   reference left, layer 2, row 4    => progress top, layer 1, row 0
#pragma once

#include <cstddef>
#include <vector>

namespace mrq
{
struct PaneDock
{
    int direction = 0;
    int layer = 0;
    int row = 0;

    bool operator==(const PaneDock&) const = default;
};

inline constexpr int paneDockTop = 1;
inline constexpr int paneDockRight = 2;
inline constexpr int paneDockBottom = 3;
inline constexpr int paneDockLeft = 4;

// current is returned as it is for a reference that is not docked at a side.
PaneDock dockBesideReference(const PaneDock& reference, const PaneDock& current);

// The other panes that move one row further out: none unless one of them holds the progress pane's
// place, else every one in its direction and layer from its row on.
std::vector<size_t> panesMakingRoom(const PaneDock& progress, const std::vector<PaneDock>& others);
}
