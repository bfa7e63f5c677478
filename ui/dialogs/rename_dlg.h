// The dialog "Rename Items": one editable text for the selected names (placeholders ❶… stand for the
// parts in which several names differ), a live preview grid of every old and new name with the
// selection of the text highlighted and its caret blinking in every new name, and Rename / Cancel.
// Rename (or Ctrl+Enter) writes exactly one new name per old name, in order, and answers accept (1);
// it stays disabled, and the rows whose new name could not name an item are marked, while the text is
// unchanged, blank, or gives a name that is empty, "." or "..", or holds '/', '\' or NUL. Cancel or the
// close box answer cancel (0) and leave the caller's list alone. The dialog never touches a file. GUI
// thread only; getDataRename throws std::runtime_error when the grid lost its data (a programming error).
#pragma once

#include "kiv/path_string.h"
#include "ui/layouts/rename_layout.h"
#include "ui/view/rename_preview.h"
#include "wx+/grid_data.h"

#include <wx/timer.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mrq
{
using kiv::PathString;
using RenameClock = std::function<std::chrono::steady_clock::time_point()>;

class GridDataRename : public kiv::GridData
{
public:
    GridDataRename(std::shared_ptr<const RenameBuf> renameBuf, RenameClock now);

    const RenamePreview& preview() const { return preview_; }
    // True when the preview changed.
    bool update(std::wstring_view fieldText, long selectionFrom, long selectionTo) { return preview_.update(fieldText, selectionFrom, selectionTo, now_()); }
    void setCaretVisible(bool visible) { caretVisible_ = visible; }
    bool caretVisible() const { return caretVisible_; }

    size_t getRowCount() const override { return preview_.rowCount(); }
    std::wstring getValue(size_t row, kiv::ColumnType colType) const override;
    void renderRowBackground(wxDC& dc, const wxRect& rect, size_t row, bool enabled, bool selected, kiv::HoverArea rowHover) override;
    void renderCell(wxDC& dc, const wxRect& rect, size_t row, kiv::ColumnType colType, bool enabled, bool selected, kiv::HoverArea rowHover) override;
    int getBestSize(wxDC& dc, size_t row, kiv::ColumnType colType) override;
    std::wstring getColumnLabel(kiv::ColumnType colType) const override;

    static constexpr kiv::ColumnType oldNameColumn{0};
    static constexpr kiv::ColumnType newNameColumn{1};

private:
    const RenameClock now_;
    RenamePreview preview_;
    bool caretVisible_ = false;
};

class RenameDialog : public RenameDlgGenerated
{
public:
    RenameDialog(wxWindow* parent, const std::vector<std::wstring>& oldNames, std::vector<PathString>& newNames,
                 RenameClock now = [] { return std::chrono::steady_clock::now(); });

    GridDataRename& getDataRename();
    void updatePreview();

    // What the tests drive in place of waiting: the timers and their ticks.
    wxTimer& previewTimer() { return previewTimer_; }
    wxTimer& caretTimer() { return caretTimer_; }
    void onCaretTick();

private:
    void onClose(wxCloseEvent& event) override;
    void onConfirm(wxCommandEvent& event) override;
    void onCancel(wxCommandEvent& event) override;
    void onTextChanged(wxCommandEvent& event);

    void fitSingleItem(const std::wstring& text, size_t itemCount);
    void fitPreviewGrid(const std::vector<std::wstring>& oldNames);

    wxTimer previewTimer_;
    wxTimer caretTimer_;
    bool caretPhase_ = false;
    const bool multipleItems_;
    std::wstring initialText_;
    std::shared_ptr<const RenameBuf> renameBuf_;
    std::vector<PathString>& newNames_;
};
}
