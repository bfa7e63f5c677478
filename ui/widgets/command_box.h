// An editable box that remembers the values entered before (the e-mail address and the command line of
// the synchronisation settings): its open list shows the value and the history sorted; Delete on
// another highlighted entry forgets it; arrows, page keys and the wheel never step through the entries
// (the wheel scrolls what lies around the box).
// Owner-drawn like the folder box, so that Delete in the open list reaches it. GUI thread only.
#pragma once

#include "kiv/path_string.h"

#include <wx/odcombo.h>

#include <vector>

namespace mrq
{
class CommandBox : public wxOwnerDrawnComboBox
{
public:
    CommandBox(wxWindow* parent, wxWindowID id, const wxString& value = wxEmptyString, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, int n = 0, const wxString choices[] = nullptr, long style = 0,
               const wxValidator& validator = wxDefaultValidator, const wxString& name = wxASCII_STR(wxComboBoxNameStr));

    // The shown list follows at the next click into the box.
    void setHistory(const std::vector<kiv::PathString>& history, size_t historyMax);
    const std::vector<kiv::PathString>& getHistory() const { return history_; }
    void addItemHistory(); // the current value at the front

    kiv::PathString getValue() const; // trimmed
    void setValue(const kiv::PathString& value);

private:
    void setValueAndUpdateList(const std::wstring& value);
    void onKeyEvent(wxKeyEvent& event);
    bool forgetHighlightedEntry(); // true: the key is used up
    void onSelection(wxCommandEvent& event);

    std::vector<kiv::PathString> history_; // most recent first
    size_t historyMax_ = 0;
};
}
