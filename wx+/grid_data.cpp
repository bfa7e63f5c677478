/*
 * Defines the event types that the grid sends, the constructors of their event classes and the
 * plain defaults of the data source. Each constructor only stores what the sender measured and
 * passes id 0 to wxEvent. The default drawing and sizing of GridData sit in wx+/grid_render.cpp.
 */
#include "wx+/grid_data.h"

namespace kiv
{
// The type numbers are handed out when the program starts, so they can be compared but not used as
// case labels.
wxDEFINE_EVENT(GRID_EVT_MOUSE_LEFT_DOWN, GridClickEvent);
wxDEFINE_EVENT(GRID_EVT_MOUSE_RIGHT_DOWN, GridClickEvent);
wxDEFINE_EVENT(GRID_EVT_MOUSE_LEFT_DCLICK, GridClickEvent);
wxDEFINE_EVENT(GRID_EVT_SELECT_RANGE, GridSelectEvent);
wxDEFINE_EVENT(GRID_EVT_LABEL_LEFT_CLICK, GridLabelClickEvent);
wxDEFINE_EVENT(GRID_EVT_LABEL_RIGHT_CLICK, GridLabelClickEvent);
wxDEFINE_EVENT(GRID_EVT_COL_RESIZE, GridColumnResizeEvent);
wxDEFINE_EVENT(GRID_EVT_CONTEXT_MENU, GridContextMenuEvent);

GridClickEvent::GridClickEvent(wxEventType type, int64_t row, HoverArea hoverArea, const wxPoint& mousePos) :
    wxEvent(0, type), row_(row), hoverArea_(hoverArea), mousePos_(mousePos)
{
}

// The type is fixed here, whereas click events take theirs as an argument because three types
// share that class.
GridSelectEvent::GridSelectEvent(size_t rowFirst, size_t rowLast, bool positive, const std::optional<GridClickEvent>& mouseClick) :
    wxEvent(0, GRID_EVT_SELECT_RANGE), rowFirst_(rowFirst), rowLast_(rowLast), positive_(positive), mouseClick_(mouseClick)
{
}

GridLabelClickEvent::GridLabelClickEvent(wxEventType type, ColumnType colType, const wxPoint& mousePos) :
    wxEvent(0, type), colType_(colType), mousePos_(mousePos)
{
}

GridColumnResizeEvent::GridColumnResizeEvent(ColumnType colType, int offset) :
    wxEvent(0, GRID_EVT_COL_RESIZE), colType_(colType), offset_(offset)
{
}

GridContextMenuEvent::GridContextMenuEvent(const wxPoint& mousePos) : wxEvent(0, GRID_EVT_CONTEXT_MENU), mousePos_(mousePos)
{
}

HoverArea GridData::getMouseHover(wxDC&, size_t, ColumnType, int, int)
{
    return HoverArea::none;
}

std::wstring GridData::getToolTip(ColumnType) const
{
    return {};
}

std::wstring GridData::getToolTip(size_t, ColumnType, HoverArea)
{
    return {};
}
}
