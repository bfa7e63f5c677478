/*
 * Works out a dock position next to a reference pane, then lists the panes that position would
 * collide with. The second function takes the place chosen by the first and returns indices into
 * the given list; no pane is changed here.
 */
#include "ui/view/progress_pane_dock.h"

#include <algorithm>

using namespace mrq;

PaneDock mrq::dockBesideReference(const PaneDock& reference, const PaneDock& current)
{
    switch (reference.direction)
    {
        case paneDockTop:
        case paneDockBottom:
            return {reference.direction, reference.layer, reference.row + 1};
        case paneDockLeft:
        case paneDockRight:
            // The clamp keeps a reference in layer 0 from giving layer -1.
            return {paneDockTop, std::max(0, reference.layer - 1), 0};
        default:
            return current;
    }
}

std::vector<size_t> mrq::panesMakingRoom(const PaneDock& progress, const std::vector<PaneDock>& others)
{
    std::vector<size_t> moving;
    // With progress in row 2, others in rows 1, 2 and 4 of its direction and layer give indices 1
    // and 2; with rows 1 and 4 only, its place is free and nothing moves.
    if (std::find(others.begin(), others.end(), progress) == others.end())
        return moving;
    for (size_t i = 0; i < others.size(); ++i)
        if (others[i].direction == progress.direction && others[i].layer == progress.layer && others[i].row >= progress.row)
            moving.push_back(i);
    return moving;
}
