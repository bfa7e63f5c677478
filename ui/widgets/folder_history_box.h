// The editable box of every folder field: its text is a folder path phrase, its open list the folder's
// aliases and the shared history (folder_history.h). The box shows the history but never adds to it;
// Delete on another highlighted entry of the open list forgets that entry. The wheel over the closed
// box scrolls the area around it and never changes the folder. Files dragged onto its text
// field go to the drop target of the box or of a window around it, not into the text. Owner-drawn,
// because GTK's native combo popup grabs the keyboard: a key pressed in its open list never reaches the
// box, and the highlighted entry cannot be read; the owner-drawn list hands Delete over (HistoryPopup).
// GUI thread only; nothing here fails.
#pragma once

#include "ui/widgets/folder_history.h"

#include <wx/odcombo.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mrq
{
// Delete on the highlighted entry of an owner-drawn box's open list: the entry's position, or -1 when
// the list is closed (the selection then is the text's own entry).
int getHighlightedEntry(wxOwnerDrawnComboBox& box);

// The open list replaced and the text set, without a text event.
void replaceEntries(wxOwnerDrawnComboBox& box, const std::vector<std::wstring>& entries, const wxString& text);

// A forgotten entry taken out of the list, also while it is open, which then shows the rows without
// it at once; a blank row left in its place would be chosen as an empty text. The text stays as it
// was, so no text event says it changed.
void removeForgottenEntry(wxOwnerDrawnComboBox& box, int entry);

// The open list of a history box. While it is open it has the keyboard, so a key never reaches the box:
// Delete there asks forgetHighlighted (true: the entry was forgotten and the key is used up), any other
// key moves the highlight as in every list. Given to the box right after it is created.
class HistoryPopup : public wxVListBoxComboPopup
{
public:
    explicit HistoryPopup(std::function<bool()> forgetHighlighted) : forgetHighlighted_(std::move(forgetHighlighted)) {}
    bool Create(wxWindow* parent) override;

private:
    const std::function<bool()> forgetHighlighted_;
};

class FolderHistoryBox : public wxOwnerDrawnComboBox
{
public:
    FolderHistoryBox(wxWindow* parent, wxWindowID id, const wxString& value = wxEmptyString, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize, int n = 0, const wxString choices[] = nullptr, long style = 0,
                     const wxValidator& validator = wxDefaultValidator, const wxString& name = wxASCII_STR(wxComboBoxNameStr));

    void setHistory(std::shared_ptr<HistoryList> history) { sharedHistory_ = std::move(history); }
    // Sets the text without a text event and rebuilds the open list.
    void setValueAndUpdateList(const wxString& folderPathPhrase);
    // Sets the text without a text event; the open list follows when it next opens. A window showing
    // many boxes sets them all without building lists nobody looks at.
    void setValue(const wxString& folderPathPhrase);

    // The list is rebuilt just before it opens (button, keyboard or Popup), so that entries added or
    // forgotten elsewhere show.
    void ShowPopup() override;
    // Closing the list puts the list's value into the text with a text event, also when the user chose
    // nothing (Escape): an unchanged folder sends none, so that it does not look like an edit.
    void HidePopup(bool generateEvent) override;

protected:
    // The base asks GTK for a combo box's theme colours by building and dropping a throw-away GTK
    // combo box each time, the dearest part of making a box; the colours are read once per theme
    // and applied as the base applies them.
    void OnThemeChange() override;
    // The base gives a changed tip text to the box alone, and the pointer rests on the text field,
    // which kept the first tip; every tip goes to all parts of the box, none removes it from all.
    void DoSetToolTipText(const wxString& tip) override;

private:
    void onKeyEvent(wxKeyEvent& event);
    bool forgetHighlightedEntry(); // true: the key is used up

    std::shared_ptr<HistoryList> sharedHistory_;
};
}
