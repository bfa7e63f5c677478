/*
 * Turns one edited text into a new name for each selected item and shows the result live.
 * RenameDialog owns the text field, buttons and timers. GridDataRename wraps the preview model
 * that the grid draws from, and both share one placeholder buffer. Text events, a poll timer and
 * the confirm handler all go through updatePreview, which feeds the field's text and selection
 * into the model and repaints on change. Confirming resolves the model's current text into names
 * and writes them to the caller's list, so the model must be up to date before it is read.
 */
#include "ui/dialogs/rename_dlg.h"

#include "kiv/dpi_scale.h"
#include "kiv/i18n.h"
#include "kiv/utf.h"
#include "ui/dialogs/dialog_keys.h"
#include "ui/dialogs/item_dialog_look.h"
#include "ui/view/item_dialog_rules.h"
#include "wx+/caret_blink.h"
#include "wx+/color_theme.h"
#include "wx+/color_tools.h"
#include "wx+/dialog_helpers.h"
#include "wx+/drawing.h"
#include "wx+/grid.h"
#include "wx+/grid_render.h"
#include "wx+/image_resources.h"
#include "wx+/popup_dialog_cfg.h"

#include <wx/valtext.h>

#include <algorithm>
#include <stdexcept>

namespace mrq
{
namespace
{
constexpr auto previewPeriod = std::chrono::milliseconds(100);

std::wstring getRenameQuestion(size_t itemCount)
{
    return kiv::translatePlural(L"Do you really want to rename the following item?", L"Do you really want to rename the following %x items?",
                                static_cast<int64_t>(itemCount));
}

// A row whose new name cannot name an item: a red tint that stays legible in either theme.
wxColour unusableRowColour()
{
    // The theme is judged by the brightness of the window background, not by a theme flag: below
    // half luminance the dark red is used, otherwise the pale one.
    const bool dark = kiv::relativeLuminance(kiv::getSysColor(wxSYS_COLOUR_WINDOW)) < 0.5;
    return dark ? wxColour(110, 30, 30) : wxColour(255, 205, 205);
}
}

// The clock is called through the member because the parameter has already been moved from. This
// relies on now_ being declared before preview_ in the class, since members are initialised in
// declaration order.
GridDataRename::GridDataRename(std::shared_ptr<const RenameBuf> renameBuf, RenameClock now) :
    now_(std::move(now)), preview_(std::move(renameBuf), now_())
{
}

std::wstring GridDataRename::getValue(size_t row, kiv::ColumnType colType) const
{
    if (row >= preview_.rowCount())
        return {};
    if (colType == oldNameColumn)
        return preview_.oldName(row);
    if (colType == newNameColumn)
        return preview_.newName(row);
    return {};
}

void GridDataRename::renderRowBackground(wxDC& dc, const wxRect& rect, size_t row, bool, bool, kiv::HoverArea)
{
    // Usable rows, and rows past the end, get no paint at all here. Hover and selection states are
    // ignored.
    if (row < preview_.rowCount() && !preview_.isUsable(row))
        kiv::clearArea(dc, rect, unusableRowColour());
}

void GridDataRename::renderCell(wxDC& dc, const wxRect& rect, size_t row, kiv::ColumnType colType, bool, bool, kiv::HoverArea)
{
    // The separator is drawn before the row check, so the column line also continues through rows
    // that hold no name.
    kiv::drawRectangleBorder(dc, rect, kiv::getSysColor(wxSYS_COLOUR_3DSHADOW), kiv::dipToPixels(1), wxRIGHT);
    if (row >= preview_.rowCount())
        return;

    wxRect textRect = rect;
    textRect.x += kiv::getCellGap();
    // The text area loses the left gap and the separator's width: with a gap of 4 and a 1 pixel
    // line, a 200 pixel cell leaves 195 pixels starting at 4.
    textRect.width -= kiv::getCellGap() + kiv::dipToPixels(1);

    if (colType == oldNameColumn)
    {
        kiv::drawCellText(dc, textRect, preview_.oldName(row));
        return;
    }
    if (colType != newNameColumn)
        return;

    const std::wstring& before = preview_.textBefore(row);
    const std::wstring& selected = preview_.textSelected(row);
    const std::wstring newName = preview_.newName(row);
    // Serves both cases below, as the left edge of the highlight or as the position of the caret.
    const int beforeWidth = dc.GetTextExtent(before).x;
    kiv::drawCellText(dc, textRect, newName);
    if (!selected.empty())
    {
        // The width is the difference of two measurements from the start of the name, so it
        // follows the text as drawn. If the part before takes 40 pixels and both parts take 100,
        // the highlight starts at 40 and is 60 wide.
        const wxRect selection(textRect.x + beforeWidth, textRect.y, dc.GetTextExtent(before + selected).x - beforeWidth, textRect.height);
        kiv::clearArea(dc, selection, kiv::getSysColor(wxSYS_COLOUR_HIGHLIGHT));
        kiv::DcClipRestorer clip(dc, selection);
        const wxColour textColour = dc.GetTextForeground();
        dc.SetTextForeground(kiv::getSysColor(wxSYS_COLOUR_HIGHLIGHTTEXT));
        // The whole name is drawn a second time at the same origin, clipped to the highlight, so
        // the recoloured letters land exactly on the first ones. Drawing just the selected part
        // could shift them.
        kiv::drawCellText(dc, textRect, newName);
        // The device context goes on to draw other cells, which would otherwise inherit the
        // highlight's text colour.
        dc.SetTextForeground(textColour);
    }
    else if (preview_.caretShown(caretVisible_, now_()))
        kiv::clearArea(dc, {textRect.x + beforeWidth, textRect.y, kiv::dipToPixels(1), textRect.height}, kiv::getSysColor(wxSYS_COLOUR_WINDOWTEXT));
}

int GridDataRename::getBestSize(wxDC& dc, size_t row, kiv::ColumnType colType)
{
    // One gap on each side plus the separator pixel. A row past the end measures as empty text and
    // gives just this padding.
    return dc.GetTextExtent(getValue(row, colType)).x + 2 * kiv::getCellGap() + kiv::dipToPixels(1);
}

std::wstring GridDataRename::getColumnLabel(kiv::ColumnType colType) const
{
    if (colType == oldNameColumn)
        return kiv::translate(L"Old name");
    if (colType == newNameColumn)
        return kiv::translate(L"New name");
    return {};
}

// newNames is kept as a reference and written on confirm, so the caller's vector must outlive the
// dialog. An empty list of old names takes the same path as a single item.
RenameDialog::RenameDialog(wxWindow* parent, const std::vector<std::wstring>& oldNames, std::vector<PathString>& newNames, RenameClock now) :
    RenameDlgGenerated(parent, wxID_ANY, kiv::translate(L"Rename Items")), multipleItems_(oldNames.size() > 1), newNames_(newNames)
{
    new kiv::MouseMoveWindow(*this);
    kiv::setMainInstructionFont(*m_staticTextHeader);

    kiv::setImage(*m_bitmapHeader, kiv::loadImage("rename"));
    m_buttonRename->SetLabelText(withoutMnemonics(kiv::translate(L"&Rename")));

    PlaceholderText placeholderText = getPlaceholderText(oldNames);
    renameBuf_ = placeholderText.renameBuf;
    m_staticTextPlaceholders->SetLabelText(placeholderHint(placeholderText.text, m_staticTextPlaceholders->GetLabelText().ToStdWstring()));

    // The grid data gets the same buffer that the text handler later resolves against. It must be
    // in place before the text is set below, because with several items that handler asks the grid
    // for it.
    m_gridNamePreview->setDataSource(std::make_shared<GridDataRename>(renameBuf_, std::move(now)));
    m_gridNamePreview->setRowLabelVisible(false);
    // Set before the grid is fitted, because fitPreviewGrid multiplies this height by the number
    // of items.
    m_gridNamePreview->setRowHeight(std::max(1, m_gridNamePreview->getCellArea().GetCharHeight() + kiv::dipToPixels(1)));

    if (multipleItems_)
        fitPreviewGrid(oldNames);
    else
        fitSingleItem(placeholderText.text, oldNames.size());

    // The text handler compares against this value, so it has to be stored before SetValue fires
    // the first event.
    initialText_ = placeholderText.text;
    m_textCtrlNewName->Bind(wxEVT_TEXT, &RenameDialog::onTextChanged, this);
    // Refuses both separators as they are typed. The finished names are still checked in
    // onConfirm.
    wxTextValidator noSeparators(wxFILTER_EXCLUDE_CHAR_LIST);
    noSeparators.SetCharExcludes(L"/\\");
    m_textCtrlNewName->SetValidator(noSeparators);
    m_textCtrlNewName->SetValue(placeholderText.text); // runs the text handler: Rename starts disabled

    if (multipleItems_)
    {
        // Moving the caret or changing the selection sends no text event, so the field is polled
        // ten times a second to keep the highlight in the grid in step.
        previewTimer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { updatePreview(); });
        previewTimer_.Start(static_cast<int>(previewPeriod.count()));
        // With blinking off the caret stays shown, and no timer runs for it.
        if (const auto blinkPhase = kiv::getCaretBlinkPhase())
        {
            caretTimer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { onCaretTick(); });
            caretTimer_.Start(static_cast<int>(blinkPhase->count()));
        }
        else
            getDataRename().setCaretVisible(true);
    }

    bindMainButtonKey(*this, *m_buttonRename);
    // The minimum sizes from the fit methods and the final labels must be known by now, as the
    // window is sized from them.
    GetSizer()->SetSizeHints(this);
    Center();
    m_textCtrlNewName->SetFocus();

    // Runs from the event loop after the focus change, which on some platforms selects the whole
    // text and would undo an earlier selection. By then the constructor has returned, so the
    // lambda reads the member initialText_ and not the local text.
    CallAfter([this] {
        const auto [from, to] = initialRenameSelection(initialText_);
        m_textCtrlNewName->SetSelection(static_cast<long>(from), static_cast<long>(to));
        updatePreview();
    });
}

void RenameDialog::fitSingleItem(const std::wstring& text, size_t itemCount)
{
    m_gridNamePreview->Hide();
    m_staticLinePreview->Hide();
    m_staticTextPlaceholders->Hide();
    // At 100 % scaling a 300 pixel name gives a field of 370 pixels, and the header still gets its
    // minimum of 400. Very long names stop at 900 and scroll inside the field.
    const int width = std::min(kiv::dipToPixels(900), m_textCtrlNewName->GetTextExtent(text).x + kiv::dipToPixels(50) + 20);
    m_textCtrlNewName->SetMinSize({width, -1});
    setHeaderText(*m_staticTextHeader, getRenameQuestion(itemCount), std::max(width, kiv::dipToPixels(400)));
}

void RenameDialog::fitPreviewGrid(const std::vector<std::wstring>& oldNames)
{
    const size_t itemCount = oldNames.size();
    wxWindow& cells = m_gridNamePreview->getCellArea();
    int widest = 0;
    for (std::wstring_view name : namesToMeasure(oldNames))
        widest = std::max(widest, cells.GetTextExtent(std::wstring(name)).x);

    const int gap = kiv::dipToPixels(4);
    // For a widest name of 200 pixels at 100 % scaling this is 200 + 10 + 1 + 8 = 219.
    const int oldNameWidth = widest + kiv::dipToPixels(10) + kiv::dipToPixels(1) + 2 * gap;
    // The second column's offset is the negative of the first one's, so the offsets cancel out,
    // and it alone has a stretch share.
    m_gridNamePreview->setColumnConfig({{GridDataRename::oldNameColumn, oldNameWidth, 0, true}, {GridDataRename::newNameColumn, -oldNameWidth, 1, true}});

    const int labelBarHeight = cells.GetCharHeight() + kiv::dipToPixels(12);
    m_gridNamePreview->setColumnLabelHeight(labelBarHeight);
    const int width = std::min(kiv::dipToPixels(900), oldNameWidth + widest + kiv::dipToPixels(50) + kiv::dipToPixels(1) + 2 * gap + kiv::dipToPixels(25));
    // Computed in 64 bits and capped before the cast, so a huge selection cannot overflow int.
    // With a 28 pixel label bar and 17 pixel rows, 14 items need 266 pixels, while 100 items would
    // need 1728 and are cut to 400.
    const int64_t allRowsHeight = labelBarHeight + static_cast<int64_t>(oldNames.size()) * m_gridNamePreview->getRowHeight();
    m_gridNamePreview->SetMinSize({width, static_cast<int>(std::min<int64_t>(kiv::dipToPixels(400), allRowsHeight))});
    setHeaderText(*m_staticTextHeader, getRenameQuestion(itemCount), std::max(width, kiv::dipToPixels(400)));
    m_gridNamePreview->updateWindowSizes();
    m_gridNamePreview->Refresh();
}

// The cast gives null both for a missing data source and for one of another type, and either case
// throws. The reference stays valid only while the grid keeps this data source.
GridDataRename& RenameDialog::getDataRename()
{
    if (auto* data = dynamic_cast<GridDataRename*>(m_gridNamePreview->getDataSource().get()))
        return *data;
    throw std::runtime_error(std::string("[") + __FILE__ + ":" + std::to_string(__LINE__) + "] m_gridRenamePreview was not initialized.");
}

void RenameDialog::updatePreview()
{
    long from = 0;
    long to = 0;
    // Without a selection both ends are the insertion point, which is how the model learns where
    // the caret is.
    m_textCtrlNewName->GetSelection(&from, &to);
    if (getDataRename().update(m_textCtrlNewName->GetValue().ToStdWstring(), from, to))
        m_gridNamePreview->Refresh();
}

// The phase starts as false, so the first tick shows the caret. It repaints on each tick, as the
// model itself has not changed.
void RenameDialog::onCaretTick()
{
    caretPhase_ = !caretPhase_;
    getDataRename().setCaretVisible(caretPhase_);
    m_gridNamePreview->Refresh();
}

void RenameDialog::onTextChanged(wxCommandEvent& event)
{
    if (multipleItems_)
        updatePreview();
    const TrimmedText trimmed = trimRenameText(m_textCtrlNewName->GetValue().ToStdWstring());
    // The button follows the trimmed text, so adding blanks at the ends does not count as a
    // change.
    m_buttonRename->Enable(renameAllowed(trimmed.text, initialText_, resolvePlaceholders(trimmed.text, *renameBuf_)));
    event.Skip();
}

void RenameDialog::onConfirm(wxCommandEvent&)
{
    // With a single item neither the timer nor the text handler feeds the model, so without this
    // call the names would come from the text the dialog opened with.
    updatePreview();
    const std::vector<std::wstring> names = getDataRename().preview().resolveCurrentText();
    // Ctrl+Enter reaches here also while the button is off: a name that cannot be an item never leaves.
    if (!std::all_of(names.begin(), names.end(), [](const std::wstring& name) { return isUsableItemName(name); }))
        return;
    // Cleared only after every name has passed, so a refused confirmation leaves the caller's list
    // as it was.
    newNames_.clear();
    for (const std::wstring& name : names)
        newNames_.push_back(kiv::utfConvert<PathString>(name));
    EndModal(static_cast<int>(kiv::ConfirmationButton::accept));
}

void RenameDialog::onCancel(wxCommandEvent&)
{
    EndModal(static_cast<int>(kiv::ConfirmationButton::cancel));
}

void RenameDialog::onClose(wxCloseEvent&)
{
    EndModal(static_cast<int>(kiv::ConfirmationButton::cancel));
}
}
