// The mouse work on the grid's column labels as plain state over the visible columns: which label or
// border a position hits, resizing with its 40 DIP floor and the snap to the window's right edge,
// moving a label to a new place, and telling a click from a drag. The label window only feeds it
// positions and carries out what it answers (capture, events, repaint). Nothing here fails.
//
//   press on the first of three labels, release just left of the third's middle => order 2, 1, 3
//   press and release within 5 DIP                                             => a label click
//   drag a border to within 10 DIP of the right edge                           => columns end at it
#pragma once

#include "wx+/grid_layout.h"

#include <optional>
#include <vector>

namespace kiv
{
struct LabelAction
{
    bool resize = false;
    size_t col = 0; // index of the visible column

    bool operator==(const LabelAction&) const = default;
};

// posX unscrolled, posY in the label window; the border zone reaches 6 DIP either side when resizing
// is allowed, and the column left of a border wins.
std::optional<LabelAction> hitTestLabel(std::span<const VisibleColumn> columns, int cellAreaWidth, int posX, int posY, int labelHeight,
                                        bool resizeAllowed);

struct ColumnResizeNotice
{
    ColumnType type{};
    int offset = 0;

    bool operator==(const ColumnResizeNotice&) const = default;
};

// Sets the column's offset for the width (at least 40 DIP) and keeps every stretched column at 40 DIP
// or more; none for an index beyond the columns.
std::optional<ColumnResizeNotice> resizeColumn(std::vector<VisibleColumn>& columns, int cellAreaWidth, size_t col, int width);

// The insertion position (0 to column count) for a label dragged to the unscrolled x.
size_t getColumnInsertPos(std::span<const VisibleColumn> columns, int cellAreaWidth, int posX);

// Takes the column at from out and inserts it at the insertion position; false when nothing moves.
bool moveColumn(std::vector<VisibleColumn>& columns, size_t from, size_t insertPos);

struct ResizeDrag
{
    size_t col = 0;
    int startWidth = 0;
    int startPosX = 0;
};

struct MoveDrag
{
    size_t colFrom = 0;
    size_t colTo = 0; // insertion position
    int startPosX = 0;
    bool singleClick = true;
};

struct LabelRelease
{
    std::optional<ColumnType> clicked; // a label click: the pressed column's type (none when it is gone)
    bool moved = false;
};

// One label window's gesture: at most one resize or move drag, the hovered label and whether a
// column menu is open (it freezes the hover). posX is the label window's own x, posXUnscrolled the
// same plus the horizontal scroll offset.
class ColumnLabelGesture
{
public:
    struct Model
    {
        std::vector<VisibleColumn>& columns;
        int cellAreaWidth = 0;
        int labelHeight = 0;
        bool resizeAllowed = true;
        bool moveAllowed = true;
    };

    // True when a drag began (the window captures the mouse).
    bool press(const Model& model, int posX, int posXUnscrolled, int posY, bool doubleClick);
    // The resize notices to send, in order (a resize drag only).
    std::vector<ColumnResizeNotice> drag(const Model& model, int posX, int posXUnscrolled);
    LabelRelease release(const Model& model);
    // True when a drag existed.
    bool endDrags();

    // Hover follows the hit label unless a column menu is open; true when the hover changed.
    bool setHover(std::optional<size_t> col);
    void setContextMenuOpen(bool open) { contextMenuOpen_ = open; }

    const std::optional<ResizeDrag>& resizeDrag() const { return resizeDrag_; }
    const std::optional<MoveDrag>& moveDrag() const { return moveDrag_; }
    // The label drawn highlighted: the one resized, else the one pressed, else the hovered one.
    std::optional<size_t> getHighlightedColumn() const;
    // The insertion position while a label is really being moved.
    std::optional<size_t> getMoveMarkerPos(bool moveAllowed) const;

private:
    std::optional<ResizeDrag> resizeDrag_;
    std::optional<MoveDrag> moveDrag_;
    std::optional<size_t> hovered_;
    bool contextMenuOpen_ = false;
};
}
