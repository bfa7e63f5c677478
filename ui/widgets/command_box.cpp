/*
 * Connects an editable drop-down to a history of earlier values. A click into the box reads the
 * text, trims it and rebuilds the list through setValue and setValueAndUpdateList, which is when a
 * history handed to setHistory becomes visible. Delete reaches forgetHighlightedEntry from the
 * box's key handler and from the popup's, and that method takes the entry out of history_ and the
 * shown list together.
 */
#include "ui/widgets/command_box.h"

#include "kiv/dpi_scale.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"
#include "ui/widgets/combo_history.h"
#include "ui/widgets/command_history.h"
#include "ui/widgets/folder_history_box.h"
#include "wx+/wheel_scroll.h"

#include <algorithm>

namespace mrq
{
CommandBox::CommandBox(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos, const wxSize& size, int n,
                       const wxString choices[], long style, const wxValidator& validator, const wxString& name) :
    wxOwnerDrawnComboBox(parent, id, value, pos, size, n, choices, style, validator, name)
{
    SetPopupControl(new HistoryPopup([this] { return forgetHighlightedEntry(); }));
    SetMinSize({kiv::dipToPixels(150), -1});
    Bind(wxEVT_KEY_DOWN, &CommandBox::onKeyEvent, this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        setValue(getValue());
        event.Skip();
    });
    Bind(wxEVT_COMBOBOX, &CommandBox::onSelection, this);
    kiv::passWheelToScrollBars(*this);
}

void CommandBox::setHistory(const std::vector<kiv::PathString>& history, size_t historyMax)
{
    history_ = history;
    historyMax_ = historyMax;
}

void CommandBox::addItemHistory()
{
    // setHistory has to come first: until then historyMax_ is 0, and the value added would be cut
    // off again at once.
    addCommandToHistory(history_, getValue(), historyMax_);
}

kiv::PathString CommandBox::getValue() const
{
    return kiv::utfConvert<kiv::PathString>(kiv::trimCopy(GetValue().ToStdWstring()));
}

void CommandBox::setValue(const kiv::PathString& value)
{
    setValueAndUpdateList(kiv::trimCopy(kiv::utfConvert<std::wstring>(value)));
}

void CommandBox::setValueAndUpdateList(const std::wstring& value)
{
    replaceEntries(*this, buildCommandChoices(history_, value), value);
}

void CommandBox::onSelection(wxCommandEvent& event)
{
    // The toolkit puts the chosen entry into the text only after this event.
    CallAfter([this] {
        // The separation line can be chosen like any entry, so it is swapped for an empty value
        // before it can stay as the text.
        if (GetValue().ToStdWstring() == getHistorySeparationLine())
            setValueAndUpdateList({});
    });
    event.Skip();
}

void CommandBox::onKeyEvent(wxKeyEvent& event)
{
    switch (event.GetKeyCode())
    {
        case WXK_DELETE:
        case WXK_NUMPAD_DELETE:
            if (forgetHighlightedEntry())
                return;
            break;
        case WXK_UP:
        case WXK_DOWN:
        case WXK_PAGEUP:
        case WXK_PAGEDOWN:
        case WXK_NUMPAD_UP:
        case WXK_NUMPAD_DOWN:
        case WXK_NUMPAD_PAGEUP:
        case WXK_NUMPAD_PAGEDOWN:
            // Returning without Skip ends the handling here, so the base class does not get these
            // keys and cannot step to another entry.
            return;
    }
    event.Skip();
}

bool CommandBox::forgetHighlightedEntry()
{
    // This is -1 while the list is closed, so Delete then goes on to edit the text.
    const int pos = getHighlightedEntry(*this);
    const wxString boxText = GetValue();
    if (pos < 0 || !isForgettableHighlight(pos, GetCount(), GetString(pos).ToStdWstring(), boxText.ToStdWstring()))
        return false;
    const kiv::PathString item = kiv::utfConvert<kiv::PathString>(GetString(pos).ToStdWstring());
    // The list is sorted but history_ is ordered by use, so pos is no index into it and the entry
    // is looked up by its text. With history [b, a] and value x the list is x, line, a, b: a is at
    // 2 there, but at 1 in history_.
    if (std::find(history_.begin(), history_.end(), item) != history_.end())
    {
        std::erase(history_, item);
        removeForgottenEntry(*this, pos);
    }
    return true; // also the current value or the separation line: nothing to forget, nothing deleted
}
}
