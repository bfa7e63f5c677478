/*
 * Shows a log as a grid of time, category picture and text, with one filter button for each
 * message type. setLog counts the entries by type, sets the buttons up and installs a new data
 * source; refreshMessageView then turns the buttons' states into a type mask and refills the
 * source's row list, and a click on a button takes the same way. The grid reads its cells on
 * demand from that source, which shares ownership of the log. Copying, selecting all and scrolling
 * also work by key, the last two even when the focus is elsewhere in the panel.
 */
#include "ui/grids/log_panel.h"

#include "ui/grids/cell_drawing.h"
#include "ui/grids/grid_data_lookup.h"
#include "ui/view/visible_control_chars.h"
#include "kiv/dpi_scale.h"
#include "kiv/format_unit.h"
#include "kiv/i18n.h"
#include "kiv/time.h"
#include "kiv/utf.h"
#include "wx+/color_theme.h"
#include "wx+/context_menu.h"
#include "wx+/drawing.h"
#include "wx+/grid_render.h"
#include "wx+/image_resources.h"
#include "wx+/image_tools.h"
#include "wx+/popup_dialog.h"

#include <wx/dcclient.h>

#include <ctime>
#include <new>

namespace mrq
{
namespace
{
using LogPtr = std::shared_ptr<const std::vector<kiv::LogEntry>>;

kiv::ColumnType toColumn(ColumnTypeMsg type) { return static_cast<kiv::ColumnType>(type); }

int iconSize() { return kiv::dipToPixels(16); }

// Rows stand for lines, not for log entries: a message of three lines takes three rows, which
// refer to the same entry. The row list is empty until refreshMessageView fills it.
class GridDataMessages : public kiv::GridData
{
public:
    explicit GridDataMessages(LogPtr log) : log_(std::move(log)) {}

    const std::vector<kiv::LogEntry>& log() const { return *log_; }
    // To be refilled only from this object's own log(), because the rows point into the entries
    // that log_ keeps alive.
    LogLineView& lines() { return lines_; }

    size_t getRowCount() const override { return lines_.rowCount(); }

    std::wstring getValue(size_t row, kiv::ColumnType colType) const override
    {
        if (const auto line = lines_.getLine(row))
            return getLogCellText(*line, static_cast<ColumnTypeMsg>(colType));
        return {};
    }

    void renderRowBackground(wxDC& dc, const wxRect& rect, size_t row, bool enabled, bool selected, kiv::HoverArea rowHover) override
    {
        // A row that isn't drawn selected gets no background here, just the border below.
        if (enabled && selected)
            GridData::renderRowBackground(dc, rect, row, enabled, selected, rowHover);
        // The lines of one message form one block.
        const auto line = lines_.getLine(row);
        const auto next = lines_.getLine(row + 1);
        // A message in rows 0 to 2 gets one border, under row 2. The last row has no next line and
        // so gets one too.
        if (!next || !line || next->entry != line->entry)
            kiv::drawRectangleBorder(dc, rect, wxColour(192, 192, 192), kiv::dipToPixels(1), wxBOTTOM);
    }

    void renderCell(wxDC& dc, const wxRect& rect, size_t row, kiv::ColumnType colType, bool enabled, bool selected, kiv::HoverArea) override
    {
        // The DC is used for further cells, so every path has to reach the line at the end that
        // puts the colour back.
        const wxColour textColourBefore = dc.GetTextForeground();
        if (enabled && selected)
            dc.SetTextForeground(kiv::getSelectionColours().text);

        if (const auto line = lines_.getLine(row))
            switch (static_cast<ColumnTypeMsg>(colType))
            {
                case ColumnTypeMsg::time:
                    kiv::drawCellText(dc, rect, getValue(row, colType), wxALIGN_CENTER);
                    break;
                case ColumnTypeMsg::category:
                    // Only the first line of a message carries the picture, so a long message
                    // isn't marked again on each row.
                    if (line->firstLine)
                        if (const char* imageName = messageImageName(line->type))
                            kiv::drawImageAligned(dc, imageForGrid(kiv::loadImage(imageName, iconSize()), enabled), rect, wxALIGN_CENTER);
                    break;
                case ColumnTypeMsg::text:
                {
                    const int gap = kiv::getCellGap();
                    // Control characters are made visible here and not in getValue, because
                    // copying reads getValue too.
                    kiv::drawCellText(dc, wxRect(rect.x + gap, rect.y, rect.width - gap, rect.height),
                                      showControlChars(getValue(row, colType)), wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
                    break;
                }
            }
        dc.SetTextForeground(textColourBefore);
    }

    int getBestSize(wxDC& dc, size_t row, kiv::ColumnType colType) override
    {
        if (!lines_.getLine(row))
            return 0;
        // The widths have to match what renderCell draws: time is centred with a gap on both
        // sides, text has one gap on its left and is measured with its control characters made
        // visible. With a gap of 4, a content width of 100 gives 108 for time and 104 for text.
        const int gap = kiv::getCellGap();
        switch (static_cast<ColumnTypeMsg>(colType))
        {
            case ColumnTypeMsg::time: return dc.GetTextExtent(getValue(row, colType)).GetWidth() + 2 * gap;
            case ColumnTypeMsg::category: return iconSize();
            case ColumnTypeMsg::text: return dc.GetTextExtent(showControlChars(getValue(row, colType))).GetWidth() + gap;
        }
        return 0;
    }

    std::wstring getToolTip(size_t row, kiv::ColumnType colType, kiv::HoverArea) override
    {
        // The category cell shows just a picture, so the tooltip gives its meaning in words.
        return static_cast<ColumnTypeMsg>(colType) == ColumnTypeMsg::category ? getValue(row, colType) : std::wstring();
    }

    std::vector<PictureOnColour> getPictures(size_t row) const override
    {
        // The same conditions and picture size as in renderCell's category case; the two have to
        // change together.
        if (const auto line = lines_.getLine(row); line && line->firstLine)
            if (const char* imageName = messageImageName(line->type))
                return {{imageName, kiv::loadImage(imageName, iconSize()), kiv::getSysColor(wxSYS_COLOUR_WINDOW)}};
        return {};
    }

    // The panel sets the label height to 0, so there is nothing to name.
    std::wstring getColumnLabel(kiv::ColumnType) const override { return {}; }

    static const char* messageImageName(kiv::MessageType type)
    {
        switch (type)
        {
            case kiv::MessageType::info: return "msg_info";
            case kiv::MessageType::warning: return "msg_warning";
            case kiv::MessageType::error: return "msg_error";
        }
        // Reached only for a value outside the enumeration; the callers test for null and draw
        // nothing.
        return nullptr;
    }

private:
    LogLineView lines_;
    LogPtr log_; // keeps the entries alive that the rows point into
};

// The faces are made of the same two pictures for every log: composed again only when a picture changed.
// Returns whether the face was composed.
bool setupFilterButton(kiv::ToggleButton& button, LogPanel::FilterFaceSource& source, const char* imageName, const wchar_t* typeName,
                       int count)
{
    const wxImage& typeImage = kiv::loadImage(imageName, kiv::dipToPixels(24));
    const wxImage& pressedFrame = kiv::loadImage("msg_button_pressed");
    bool composed = false;
    // IsSameAs compares the shared image data and not the pixels, so the test is cheap. The source
    // starts with empty images, so the first call with valid pictures composes the face. If a
    // picture is missing, the face and the source stay as they are and the next call tries again.
    if (typeImage.IsOk() && pressedFrame.IsOk() && !(typeImage.IsSameAs(source.typeImage) && pressedFrame.IsSameAs(source.pressedFrame)))
    {
        button.init(kiv::overlayImage(pressedFrame, typeImage, wxALIGN_CENTER), kiv::toGreyScale(typeImage));
        // Pressed, the type's picture lies on the frame's middle; released, its grey is a hint.
        const int middleX = pressedFrame.GetWidth() / 2;
        const int middleY = pressedFrame.GetHeight() / 2;
        const wxColour frameMiddle(pressedFrame.GetRed(middleX, middleY), pressedFrame.GetGreen(middleX, middleY),
                                   pressedFrame.GetBlue(middleX, middleY));
        button.tellPictures({{"msg_button_pressed", pressedFrame, wxNullColour}, {imageName, typeImage, frameMiddle}}, {});
        source = {typeImage, pressedFrame};
        composed = true;
    }
    // Set on every call, even when the face is kept, because the count changes with each log:
    // three errors give "Error (3)", in the user's language.
    button.SetToolTip(kiv::translate(typeName) + L" (" + kiv::formatNumber(count) + L")");
    return composed;
}

bool isNavigationKey(int keyCode)
{
    switch (keyCode)
    {
        case WXK_END: case WXK_HOME: case WXK_LEFT: case WXK_UP: case WXK_RIGHT: case WXK_DOWN:
        case WXK_PAGEUP: case WXK_PAGEDOWN:
        // With Num Lock off, the keypad sends key codes of its own for the same movements.
        case WXK_NUMPAD_HOME: case WXK_NUMPAD_LEFT: case WXK_NUMPAD_UP: case WXK_NUMPAD_RIGHT: case WXK_NUMPAD_DOWN:
        case WXK_NUMPAD_PAGEUP: case WXK_NUMPAD_PAGEDOWN: case WXK_NUMPAD_END:
            return true;
    }
    return false;
}

bool isWithin(const wxWindow* window, const wxWindow& ancestor)
{
    // The window itself counts as within. A null window, as FindFocus returns when nothing here
    // has the focus, gives false.
    for (; window; window = window->GetParent())
        if (window == &ancestor)
            return true;
    return false;
}
}

LogPanel::LogPanel(wxWindow* parent) : LogPanelGenerated(parent)
{
    kiv::Grid& grid = *m_gridMessages;
    wxClientDC cellDc(&grid.getCellArea());
    cellDc.SetFont(grid.getCellArea().GetFont());
    // The height has to hold the text with 2 pixels of air or the 16 pixel picture, whichever is
    // larger, plus one pixel for the border under a message. At scale 1, a character height of 15
    // gives max(17, 16) + 1 = 18.
    const int rowHeight = std::max(cellDc.GetCharHeight() + kiv::dipToPixels(2), kiv::dipToPixels(16)) + kiv::dipToPixels(1);

    const int gap = kiv::getCellGap();
    // The current time serves as the sample for the column's width, with the gap on both sides
    // that getBestSize also counts.
    const int timeWidth = cellDc.GetTextExtent(kiv::formatTime(L"%X", kiv::getLocalTime())).GetWidth() + 2 * gap;
    const int categoryWidth = kiv::dipToPixels(16);

    grid.setColumnLabelHeight(0);
    grid.setRowLabelVisible(false);
    grid.setRowHeight(std::max(1, rowHeight));
    // The text column has the only stretch share, and its offset takes off the two fixed widths:
    // 70 and 16 give -86, which leaves it 414 of 500 pixels.
    grid.setColumnConfig({
        {toColumn(ColumnTypeMsg::time), timeWidth, 0, true},
        {toColumn(ColumnTypeMsg::category), categoryWidth, 0, true},
        {toColumn(ColumnTypeMsg::text), -(timeWidth + categoryWidth), 1, true},
    });

    grid.Bind(wxEVT_KEY_DOWN, &LogPanel::onGridKey, this);
    grid.Bind(kiv::GRID_EVT_CONTEXT_MENU, &LogPanel::onMsgGridContext, this);
    // A char hook event goes from the focused window up through its parents before the normal key
    // events, so the panel sees keys pressed on its buttons as well.
    Bind(wxEVT_CHAR_HOOK, &LogPanel::onPanelCharHook, this);

    // Installs a data source right away; without one, refreshMessageView would throw at the first
    // click on a filter button.
    setLog(nullptr);
}

void LogPanel::setLog(const std::shared_ptr<const std::vector<kiv::LogEntry>>& log)
{
    LogPtr shown = log;
    // A null log becomes a single info line, so the info button is shown and active and the line
    // is visible. A log that exists but has no entries is shown as it is: an empty grid with all
    // three buttons hidden.
    if (!shown)
    {
        std::vector<kiv::LogEntry> placeholder;
        kiv::logMsg(placeholder, kiv::translate(L"No log entries"), kiv::MessageType::info, std::time(nullptr));
        shown = std::make_shared<const std::vector<kiv::LogEntry>>(std::move(placeholder));
    }

    int errors = 0, warnings = 0, infos = 0;
    for (const kiv::LogEntry& entry : *shown)
        switch (entry.type)
        {
            case kiv::MessageType::error: ++errors; break;
            case kiv::MessageType::warning: ++warnings; break;
            case kiv::MessageType::info: ++infos; break;
        }

    bool layoutDue = setupFilterButton(*m_bpButtonErrors, errorFace_, "msg_error", L"Error", errors);
    // The |= evaluates its right side every time. With || a composed first face would skip the
    // setup of the other two buttons, and the same holds for the Show calls below.
    layoutDue |= setupFilterButton(*m_bpButtonWarnings, warningFace_, "msg_warning", L"Warning", warnings);
    layoutDue |= setupFilterButton(*m_bpButtonInfo, infoFace_, "msg_info", L"Info", infos);

    // After a run with errors or warnings the informational lines wait for the user to ask for them.
    m_bpButtonErrors->setActive(true);
    m_bpButtonWarnings->setActive(true);
    // With 2 warnings and 40 infos the info lines start hidden; with 40 infos alone they are
    // shown. A button hidden for a count of 0 may stay active, since no entry of its type exists
    // to be let through.
    m_bpButtonInfo->setActive(errors + warnings == 0);

    // Show tells whether the button changed; a log with the same kinds of lines keeps the layout.
    layoutDue |= m_bpButtonErrors->Show(errors > 0);
    layoutDue |= m_bpButtonWarnings->Show(warnings > 0);
    layoutDue |= m_bpButtonInfo->Show(infos > 0);
    if (layoutDue)
        Layout();

    // Has to come before the refresh, which looks up the grid's data source and fills that one's
    // rows. The button states above have to be set by then too, as they make up the mask.
    m_gridMessages->setDataSource(std::make_shared<GridDataMessages>(shown));
    refreshMessageView();
}

void LogPanel::onErrors(wxCommandEvent&) { toggleFilter(*m_bpButtonErrors); }
void LogPanel::onWarnings(wxCommandEvent&) { toggleFilter(*m_bpButtonWarnings); }
void LogPanel::onInfo(wxCommandEvent&) { toggleFilter(*m_bpButtonInfo); }

void LogPanel::toggleFilter(kiv::ToggleButton& button)
{
    button.setActive(!button.isActive());
    refreshMessageView();
}

void LogPanel::refreshMessageView()
{
    int typeMask = 0;
    if (m_bpButtonErrors->isActive())
        typeMask |= messageTypeBit(kiv::MessageType::error);
    if (m_bpButtonWarnings->isActive())
        typeMask |= messageTypeBit(kiv::MessageType::warning);
    if (m_bpButtonInfo->isActive())
        typeMask |= messageTypeBit(kiv::MessageType::info);

    // Throws std::runtime_error if the grid has no source of this class; setLog, called in the
    // constructor, sees to it that there is one.
    auto& data = getGridData<GridDataMessages>(*m_gridMessages, "m_gridMessages");
    data.lines().refill(data.log(), typeMask);
    m_gridMessages->Refresh();
}

void LogPanel::copySelectedLines()
{
    const kiv::GridData* data = m_gridMessages->getDataSource().get();
    if (!data)
        return;
    // The text of a very long selection may not fit into memory. The failure then ends in a dialog
    // instead of leaving the event handler, and if it strikes while the text is being built, the
    // clipboard isn't touched.
    try
    {
        std::vector<kiv::ColumnType> columns;
        // Hidden columns are left out, and the others are copied in the order of the grid's
        // configuration.
        for (const kiv::ColumnAttribute& attr : m_gridMessages->getColumnConfig())
            if (attr.visible)
                columns.push_back(attr.type);
        const std::wstring text = makeCopyText(m_gridMessages->getSelectedRows(), columns,
                                               [&](size_t row, kiv::ColumnType column) { return data->getValue(row, column); });
        kiv::setClipboardText(text);
    }
    catch (const std::bad_alloc& e)
    {
        kiv::showNotificationDialog(nullptr, kiv::DialogInfoType::error,
                                    kiv::PopupDialogCfg().setMainText(kiv::translate(L"Out of memory.") + L"\n\n" +
                                                                      kiv::utfConvert<std::wstring>(std::string(e.what()))));
    }
}

void LogPanel::onGridKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // Key-down events report letters as capitals whatever the Shift state, so 'C' is enough.
    // Returning without Skip() ends the handling here; other keys go on to the grid.
    if (event.ControlDown() && (key == 'C' || key == WXK_INSERT || key == WXK_NUMPAD_INSERT))
    {
        copySelectedLines();
        return;
    }
    event.Skip();
}

void LogPanel::onPanelCharHook(wxKeyEvent& event)
{
    // A key event that comes back to this handler while it is still at work, for instance through
    // the forwarding below, is only passed on, so the handler can't call itself without end.
    if (processingKeyEventHandler_)
    {
        event.Skip();
        return;
    }
    processingKeyEventHandler_ = true;
    // Clears the flag on every way out, early returns and exceptions included. If it stayed set,
    // all later keys would just be skipped.
    struct ResetFlag
    {
        bool& flag;
        ~ResetFlag() { flag = false; }
    } resetFlag{processingKeyEventHandler_};

    // The arrow and paging keys scroll the log even while a filter button has the focus.
    if (!event.ControlDown() && isNavigationKey(event.GetKeyCode()))
    {
        // With the focus already in the grid, the key reaches it by the normal way, so the event
        // is skipped below; the same goes for a grid that isn't on screen.
        if (!isWithin(wxWindow::FindFocus(), *m_gridMessages) && m_gridMessages->IsShownOnScreen())
        {
            m_gridMessages->SetFocus();
            // The event is sent on as a copy, turned into a key-down event of the cell area, since
            // a char hook event wouldn't reach the key-down handlers there. The return without
            // Skip() keeps the original key from being handled a second time.
            wxKeyEvent keyDown(event);
            keyDown.SetEventType(wxEVT_KEY_DOWN);
            keyDown.SetEventObject(&m_gridMessages->getCellArea());
            m_gridMessages->getCellArea().GetEventHandler()->ProcessEvent(keyDown);
            return;
        }
    }
    else if (event.ControlDown() && event.GetKeyCode() == 'A')
    {
        // Works from anywhere in the panel; the focus moves along, so that Ctrl+C then reaches
        // onGridKey.
        m_gridMessages->SetFocus();
        m_gridMessages->selectAllRows(kiv::SelectEventMode::notify);
        return;
    }
    event.Skip();
}

void LogPanel::onMsgGridContext(kiv::GridContextMenuEvent& event)
{
    kiv::ContextMenu menu;
    // The part after the tab only shows the shortcut; the keys themselves are handled in onGridKey
    // and onPanelCharHook. Copy is enabled only with a selection, and "Select all" only when there
    // are rows, both judged when the menu is built.
    menu.addItem(kiv::translate(L"&Copy") + L"\tCtrl+C", [this] { copySelectedLines(); }, kiv::loadImage("item_copy_sicon"),
                 !m_gridMessages->getSelectedRows().empty());
    menu.addSeparator();
    menu.addItem(kiv::translate(L"Select all") + L"\tCtrl+A", [this] { m_gridMessages->selectAllRows(kiv::SelectEventMode::notify); },
                 wxNullImage, m_gridMessages->getRowCount() > 0);
    menu.popup(*m_gridMessages, event.mousePos_);
}
}
