// Makes the three file grids behave as one list: the grid the user works in leads and the others
// follow its vertical position after it paints; horizontal scroll bars come and go together and only
// the right grid shows a vertical one; Left and Right hop between the side grids keeping the row
// (swapped in a right-to-left layout); a selection in one side grid ends the other's; a fixed-width
// column resized on one side gets the same width on the other. It also forwards the middle grid's
// mouse work to its data source. GUI thread only; nothing fails.
#pragma once

#include "ui/grids/file_grid_center.h"

#include <optional>

namespace mrq
{
class GridEventManager : public wxEvtHandler
{
public:
    GridEventManager(kiv::Grid& left, kiv::Grid& center, kiv::Grid& right, GridDataCenter& centerData);

    void setLeadGrid(kiv::Grid* grid);
    kiv::Grid* getLeadGrid() const { return leadGrid_; }
    void onPaintGrid(kiv::Grid& grid);

private:
    void trackUserGrid(kiv::Grid& grid);
    void alignScrollPositions();
    void alignScrollBars();
    void onGridKey(wxKeyEvent& event, kiv::Grid& grid);
    void onRimGroupClick(kiv::GridClickEvent& event, kiv::Grid& grid);
    void onRimLeftDown(kiv::GridClickEvent& event, kiv::Grid& other);
    void onRimRightDown(kiv::GridClickEvent& event, kiv::Grid& other, kiv::Grid& self);
    void onRimSelect(kiv::GridSelectEvent& event, kiv::Grid& other);
    void onColumnResized(kiv::GridColumnResizeEvent& event, kiv::Grid& source, kiv::Grid& target);

    kiv::Grid& left_;
    kiv::Grid& center_;
    kiv::Grid& right_;
    kiv::Grid* leadGrid_;
    GridDataCenter& centerData_;
    bool scrollBarAlignmentPending_ = false;
    bool scrollAlignmentPending_ = false;
    std::optional<kiv::ScrollBarMode> horizontalMode_; // as last applied to all three
};
}
