// What a grid shows and what it reports: the data source interface a view implements (row count,
// cell texts, how rows, cells and labels are drawn, best widths, hover areas, tooltips) and the five
// events the grid sends. The events derive from wxEvent, not from a command event, so they stay with
// the grid: views bind them on the grid object itself. Nothing here throws; a data source's own
// failures are its own.
//
//   0 rows, click in the cell area => GridClickEvent row 0 (the row count), hover HoverArea::none
//   label click right of the last column => GridLabelClickEvent ColumnType::none
//   resize of a stretched column => GridColumnResizeEvent offset = width - share (may be negative)
#pragma once

#include "kiv/window_layout.h"
#include "wx+/picture_contrast.h"

#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kiv
{
// Each data source names the parts of its cells (a check box, a direction button); none: no part.
enum class HoverArea : int32_t
{
    none = -1,
};

enum class SelectEventMode
{
    notify,
    silent,
};

enum class ScrollBarMode
{
    automatic,
    always,
    never,
};

class GridData
{
public:
    virtual ~GridData() = default;

    virtual size_t getRowCount() const = 0;
    virtual std::wstring getValue(size_t row, ColumnType colType) const = 0;
    // getValue's text for a reader that goes through many cells and keeps none (the grid search): a data
    // source that holds its texts returns a view of its own and spares the copy; by default the text is
    // kept in storage. Valid until the next call with the same storage or a change of the data.
    virtual std::wstring_view viewValue(size_t row, ColumnType colType, std::wstring& storage) const
    {
        storage = getValue(row, colType);
        return storage;
    }

    // viewValue's text in two parts, for the same reader: a head that neighbouring rows share, named by
    // a key that is the same exactly where the head is, and the row's own rest. The head ends with a path
    // separator ('/' or '\'); it is written into headStorage only when its key is not knownHeadKey. A null
    // key: no head, the rest is the whole text (the default).
    struct TextParts
    {
        const void* headKey = nullptr;
        std::wstring_view rest;
    };
    virtual TextParts viewValueParts(size_t row, ColumnType colType, const void* /*knownHeadKey*/, std::wstring& /*headStorage*/,
                                     std::wstring& restStorage) const
    {
        return {nullptr, viewValue(row, colType, restStorage)};
    }

    // What every text of a column is, for the same reader: empty, one of the texts, or made of the
    // characters only, none of which combines with a neighbour (digits and separators). None by
    // default: any text.
    struct ColumnTextForms
    {
        std::wstring characters;
        std::vector<std::wstring> texts;
    };
    virtual std::optional<ColumnTextForms> getColumnTextForms(ColumnType /*colType*/) const { return std::nullopt; }

    // Whether the same reader may call viewValueParts for the column from several threads at once while
    // the data does not change, and gains by it: it then shares a long range of rows out. Not by default.
    virtual bool allowsParallelReads(ColumnType /*colType*/) const { return false; }

    // The paint DC arrives with the cell area's font, window-text colour and a clip to the rectangle;
    // an implementation that changes the text colour restores it.
    virtual void renderRowBackground(wxDC& dc, const wxRect& rect, size_t row, bool enabled, bool selected, HoverArea rowHover);
    virtual void renderCell(wxDC& dc, const wxRect& rect, size_t row, ColumnType colType, bool enabled, bool selected, HoverArea rowHover);
    // Pixels the content needs; the DC carries the cell area's font.
    virtual int getBestSize(wxDC& dc, size_t row, ColumnType colType);
    virtual HoverArea getMouseHover(wxDC& dc, size_t row, ColumnType colType, int cellRelativePosX, int cellWidth);
    virtual std::wstring getToolTip(ColumnType colType) const;
    virtual std::wstring getToolTip(size_t row, ColumnType colType, HoverArea rowHover);

    // The (text, background) pairs a row draws its texts with, unselected and selected, from the same
    // rules the drawing uses, so a check of their contrast sees what the user reads; none by default:
    // the theme's own text on the theme's own window, black on the selection.
    virtual std::vector<std::pair<wxColour, wxColour>> getTextColours(size_t /*row*/) const { return {}; }

    using PictureOnColour = kiv::PictureOnColour;
    // The pictures an unselected row draws in full colour, those it shows while the mouse is over it
    // too, from the same rules the drawing uses, for the same check of what the user sees; none by
    // default. Pictures greyed on purpose (what the other view is about) are hints, not content.
    virtual std::vector<PictureOnColour> getPictures(size_t /*row*/) const { return {}; }

    virtual std::wstring getColumnLabel(ColumnType colType) const = 0;
    virtual void renderColumnLabel(wxDC& dc, const wxRect& rect, ColumnType colType, bool enabled, bool highlighted);
};

// Positions are in the grid's client coordinates.
class GridClickEvent : public wxEvent
{
public:
    GridClickEvent(wxEventType type, int64_t row, HoverArea hoverArea, const wxPoint& mousePos);
    wxEvent* Clone() const override { return new GridClickEvent(*this); }

    int64_t row_;          // -1 above the first row, the row count below the last
    HoverArea hoverArea_;  // none when no row or no column is there
    wxPoint mousePos_;
};

class GridSelectEvent : public wxEvent
{
public:
    GridSelectEvent(size_t rowFirst, size_t rowLast, bool positive, const std::optional<GridClickEvent>& mouseClick);
    wxEvent* Clone() const override { return new GridSelectEvent(*this); }

    size_t rowFirst_;
    size_t rowLast_; // exclusive
    bool positive_;
    std::optional<GridClickEvent> mouseClick_; // the press that began a drag; none from keys and code
};

class GridLabelClickEvent : public wxEvent
{
public:
    GridLabelClickEvent(wxEventType type, ColumnType colType, const wxPoint& mousePos);
    wxEvent* Clone() const override { return new GridLabelClickEvent(*this); }

    ColumnType colType_;
    wxPoint mousePos_;
};

class GridColumnResizeEvent : public wxEvent
{
public:
    GridColumnResizeEvent(ColumnType colType, int offset);
    wxEvent* Clone() const override { return new GridColumnResizeEvent(*this); }

    ColumnType colType_;
    int offset_; // the column's new offset, not its width
};

class GridContextMenuEvent : public wxEvent
{
public:
    explicit GridContextMenuEvent(const wxPoint& mousePos);
    wxEvent* Clone() const override { return new GridContextMenuEvent(*this); }

    wxPoint mousePos_;
};

wxDECLARE_EVENT(GRID_EVT_MOUSE_LEFT_DOWN, GridClickEvent);
wxDECLARE_EVENT(GRID_EVT_MOUSE_RIGHT_DOWN, GridClickEvent);
wxDECLARE_EVENT(GRID_EVT_MOUSE_LEFT_DCLICK, GridClickEvent);
wxDECLARE_EVENT(GRID_EVT_SELECT_RANGE, GridSelectEvent);
wxDECLARE_EVENT(GRID_EVT_LABEL_LEFT_CLICK, GridLabelClickEvent);
wxDECLARE_EVENT(GRID_EVT_LABEL_RIGHT_CLICK, GridLabelClickEvent);
wxDECLARE_EVENT(GRID_EVT_COL_RESIZE, GridColumnResizeEvent);
wxDECLARE_EVENT(GRID_EVT_CONTEXT_MENU, GridContextMenuEvent);
}
