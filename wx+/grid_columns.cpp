/*
 * Turns mouse positions over the column labels into resizes, moves and clicks. The free functions
 * do the arithmetic on the visible columns, walking their computed widths from left to right.
 * ColumnLabelGesture holds the state between events: a press starts a resize or a move, drags
 * update it, and release ends it. A resize changes the columns during the drag, whereas a move
 * changes them only on release.
 */
#include "wx+/grid_columns.h"

#include "kiv/dpi_scale.h"

#include <cstdlib>

namespace kiv
{
std::optional<LabelAction> hitTestLabel(std::span<const VisibleColumn> columns, int cellAreaWidth, int posX, int posY, int labelHeight,
                                        bool resizeAllowed)
{
    if (posY < 0 || posY >= labelHeight || posX < 0)
        return std::nullopt;
    // With resizing off the zone is 0, and since no distance is below 0, the edge test never
    // matches.
    const int zone = resizeAllowed ? dipToPixels(6) : 0;
    int rightEdge = 0;
    size_t col = 0;
    for (const ColumnWidth& cw : computeColumnWidths(columns, cellAreaWidth))
    {
        rightEdge += cw.width;
        // Tested before the label itself, so the zone reaches into the next column: with an edge
        // at 100 and a zone of 6, positions 95 to 105 all resize the left column.
        if (std::abs(posX - rightEdge) < zone)
            return LabelAction{true, col};
        if (posX < rightEdge)
            return LabelAction{false, col};
        ++col;
    }
    return std::nullopt;
}

std::optional<ColumnResizeNotice> resizeColumn(std::vector<VisibleColumn>& columns, int cellAreaWidth, size_t col, int width)
{
    if (col >= columns.size())
        return std::nullopt;
    const std::vector<int> shares = getStretchShares(columns, cellAreaWidth);
    const int minWidth = dipToPixels(40);

    // The offset is the difference from the column's stretch share: a width of 200 with a share of
    // 120 gives 80.
    columns[col].offset = std::max(width, minWidth) - shares[col];
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].stretch > 0)
            columns[i].offset = std::max(columns[i].offset, minWidth - shares[i]);
    return ColumnResizeNotice{columns[col].type, columns[col].offset};
}

size_t getColumnInsertPos(std::span<const VisibleColumn> columns, int cellAreaWidth, int posX)
{
    int rightEdge = 0;
    size_t col = 0;
    for (const ColumnWidth& cw : computeColumnWidths(columns, cellAreaWidth))
    {
        rightEdge += cw.width;
        // The column's middle decides: with two columns of 100, position 49 gives 0, 50 to 149
        // give 1, and 150 falls through to the end.
        if (posX < rightEdge - cw.width / 2)
            return col;
        ++col;
    }
    return columns.size();
}

bool moveColumn(std::vector<VisibleColumn>& columns, size_t from, size_t insertPos)
{
    // insertPos counts with the moved column still in place, so for column 1 both 1 and 2 mean no
    // move, while 3 becomes place 2.
    size_t to = insertPos;
    if (from < to)
        --to; // the place once the moved column is taken out
    if (from >= columns.size() || to >= columns.size() || from == to)
        return false;
    const VisibleColumn moved = columns[from];
    columns.erase(columns.begin() + static_cast<ptrdiff_t>(from));
    columns.insert(columns.begin() + static_cast<ptrdiff_t>(to), moved);
    return true;
}

bool ColumnLabelGesture::press(const Model& model, int posX, int posXUnscrolled, int posY, bool doubleClick)
{
    endDrags();
    const std::optional<LabelAction> action =
        hitTestLabel(model.columns, model.cellAreaWidth, posXUnscrolled, posY, model.labelHeight, model.resizeAllowed);
    if (!action)
        return false;
    if (action->resize)
    {
        // No drag has begun here, so a double click on an edge is left to the caller.
        if (doubleClick)
            return false;
        const int width = computeColumnWidths(model.columns, model.cellAreaWidth)[action->col].width;
        resizeDrag_ = ResizeDrag{action->col, width, posX};
        return true;
    }
    moveDrag_ = MoveDrag{action->col, action->col, posX, true};
    return true;
}

std::vector<ColumnResizeNotice> ColumnLabelGesture::drag(const Model& model, int posX, int posXUnscrolled)
{
    std::vector<ColumnResizeNotice> notices;
    if (resizeDrag_)
    {
        // Measured from the press, not the last event, so a drag stopped at the minimum width
        // doesn't drift from the pointer.
        const int newWidth = resizeDrag_->startWidth + posX - resizeDrag_->startPosX;
        if (const auto notice = resizeColumn(model.columns, model.cellAreaWidth, resizeDrag_->col, newWidth))
            notices.push_back(*notice);
        // Close enough to the right edge: end the columns exactly there rather than leave a sliver.
        const int gap = model.cellAreaWidth - getTotalColumnWidth(model.columns, model.cellAreaWidth);
        // With an area of 500 and a total of 493, a width of 140 becomes 147. Both notices name
        // the same column, and the later one holds its final offset.
        if (std::abs(gap) < dipToPixels(10))
            if (const auto notice = resizeColumn(model.columns, model.cellAreaWidth, resizeDrag_->col, newWidth + gap))
                notices.push_back(*notice);
    }
    else if (moveDrag_ && std::abs(posX - moveDrag_->startPosX) > dipToPixels(5))
    {
        // Never set back during the drag: returning to the start doesn't make it a click again,
        // and colTo keeps its last value.
        moveDrag_->singleClick = false;
        moveDrag_->colTo = getColumnInsertPos(model.columns, model.cellAreaWidth, posXUnscrolled);
    }
    return notices;
}

LabelRelease ColumnLabelGesture::release(const Model& model)
{
    LabelRelease result;
    resizeDrag_.reset();
    if (moveDrag_)
    {
        if (moveDrag_->singleClick)
            result.clicked = moveDrag_->colFrom < model.columns.size() ? model.columns[moveDrag_->colFrom].type : ColumnType::none;
        else if (model.moveAllowed)
            result.moved = moveColumn(model.columns, moveDrag_->colFrom, moveDrag_->colTo);
        moveDrag_.reset();
    }
    return result;
}

bool ColumnLabelGesture::endDrags()
{
    const bool existed = resizeDrag_ || moveDrag_;
    resizeDrag_.reset();
    moveDrag_.reset();
    return existed;
}

bool ColumnLabelGesture::setHover(std::optional<size_t> col)
{
    if (contextMenuOpen_ || hovered_ == col)
        return false;
    hovered_ = col;
    return true;
}

std::optional<size_t> ColumnLabelGesture::getHighlightedColumn() const
{
    if (resizeDrag_)
        return resizeDrag_->col;
    if (moveDrag_)
        return moveDrag_->colFrom;
    return hovered_;
}

std::optional<size_t> ColumnLabelGesture::getMoveMarkerPos(bool moveAllowed) const
{
    if (moveAllowed && moveDrag_ && !moveDrag_->singleClick)
        return moveDrag_->colTo;
    return std::nullopt;
}
}
