#include "ui/widgets/folder_history_box.h"

#include "afs/device_factory.h"
#include "kiv/dpi_scale.h"
#include "kiv/utf.h"
#include "ui/widgets/combo_history.h"
#include "wx+/color_theme.h"
#include "wx+/layout_helpers.h"
#include "wx+/shell_item_drop.h"
#include "wx+/wheel_scroll.h"

#include <wx/combobox.h>
#include <wx/tooltip.h>
#include <wx/vlbox.h>

#include <optional>

namespace mrq
{
int getHighlightedEntry(wxOwnerDrawnComboBox& box)
{
    if (!box.IsPopupShown())
        return -1;
    auto* list = dynamic_cast<wxVListBox*>(box.GetPopupControl()->GetControl());
    return list ? list->GetSelection() : -1;
}

void replaceEntries(wxOwnerDrawnComboBox& box, const std::vector<std::wstring>& entries, const wxString& text)
{
    // Emptying the list empties the text with a text event; the rebuild as a whole sends none.
    const wxEventBlocker noTextEvents(&box, wxEVT_TEXT);
    box.Clear();
    if (!entries.empty())
    {
        wxArrayString items;
        for (const std::wstring& entry : entries)
            items.Add(entry);
        box.Append(items);
    }
    box.ChangeValue(text);
}

void removeForgottenEntry(wxOwnerDrawnComboBox& box, int entry)
{
    const wxString text = box.GetValue();
    {
        // Removing the entry that holds the text's place empties the text with a text event.
        const wxEventBlocker noTextEvents(&box, wxEVT_TEXT);
        box.Delete(entry);
    }
    // The open list repaints by itself only when its highlight moves, not when its rows change.
    if (auto* list = dynamic_cast<wxVListBox*>(box.GetPopupControl()->GetControl()))
        list->RefreshAll();
    if (box.GetValue() != text)
        box.ChangeValue(text);
}

namespace
{
// Delete used up where it forgets an entry; every other key goes on.
void forgetOnDelete(wxKeyEvent& event, const std::function<bool()>& forgetHighlighted)
{
    const int keyCode = event.GetKeyCode();
    if ((keyCode != WXK_DELETE && keyCode != WXK_NUMPAD_DELETE) || !forgetHighlighted())
        event.Skip();
}
}

bool HistoryPopup::Create(wxWindow* parent)
{
    if (!wxVListBoxComboPopup::Create(parent))
        return false;
    // The list draws its entries in its own colours, which would be the toolkit's: the theme's instead.
    kiv::setSysBackground(*this, wxSYS_COLOUR_LISTBOX);
    kiv::setSysForeground(*this, wxSYS_COLOUR_LISTBOXTEXT);
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) { forgetOnDelete(event, forgetHighlighted_); }); // else: the highlight moves
    return true;
}

FolderHistoryBox::FolderHistoryBox(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos, const wxSize& size, int n,
                                   const wxString choices[], long style, const wxValidator& validator, const wxString& name)
{
    // Created here, not by the base's constructor, so that the creation calls this class's OnThemeChange.
    Create(parent, id, value, pos, size, n, choices, style, validator, name);
    SetPopupControl(new HistoryPopup([this] { return forgetHighlightedEntry(); }));
    kiv::passFileDragsThrough(*GetTextCtrl()); // dropped folders go to the box's drop target
    // Narrow enough that a folder pair's two halves, each a box with its buttons, fit half of a laptop's
    // screen beside the side panes.
    SetMinSize({kiv::dipToPixels(90), -1});
    Bind(wxEVT_KEY_DOWN, &FolderHistoryBox::onKeyEvent, this);
    kiv::passWheelToScrollBars(*this); // its open list, made later, still scrolls by the wheel
}

void FolderHistoryBox::OnThemeChange()
{
    struct ThemeColours
    {
        wxColour window;
        wxColour windowText;
        wxVisualAttributes comboBox;
    };
    static ThemeColours cached;
    // A changed theme shows in the system colours.
    const wxColour window = kiv::getSysColor(wxSYS_COLOUR_WINDOW);
    const wxColour windowText = kiv::getSysColor(wxSYS_COLOUR_WINDOWTEXT);
    if (!cached.comboBox.colBg.IsOk() || cached.window != window || cached.windowText != windowText)
        cached = {window, windowText, wxComboBox::GetClassDefaultAttributes()};

    if (!m_hasTcBgCol)
        m_tcBgCol = cached.comboBox.colBg;
    if (!m_hasFgCol)
        SetOwnForegroundColour(cached.comboBox.colFg);
    if (!HasTransparentBackground())
        SetOwnBackgroundColour(GetParent()->GetBackgroundColour());
}

void FolderHistoryBox::DoSetToolTipText(const wxString& tip)
{
    if (tip.empty())
        UnsetToolTip();
    else if (GetToolTipText() != tip)
        DoSetToolTip(new wxToolTip(tip));
}

void FolderHistoryBox::setValue(const wxString& folderPathPhrase)
{
    ChangeValue(folderPathPhrase);
}

void FolderHistoryBox::ShowPopup()
{
    if (!IsPopupShown())
        setValueAndUpdateList(GetValue());
    wxOwnerDrawnComboBox::ShowPopup();
}

void FolderHistoryBox::HidePopup(bool generateEvent)
{
    std::optional<wxEventBlocker> sameText;
    if (IsPopupShown() && GetPopupControl()->GetStringValue() == GetValue())
        sameText.emplace(this, wxEVT_TEXT);
    wxOwnerDrawnComboBox::HidePopup(generateEvent);
}

void FolderHistoryBox::setValueAndUpdateList(const wxString& folderPathPhrase)
{
    const std::wstring text = folderPathPhrase.ToStdWstring();
    std::vector<PathString> aliases;
    try
    {
        aliases = AFS::getPathPhraseAliases(createAbstractPath(kiv::utfConvert<PathString>(text)));
    }
    catch (const kiv::FileError&) // a remote back end missing from this build: no aliases
    {
    }
    replaceEntries(*this, buildFolderHistoryChoices(text, aliases, sharedHistory_ ? &sharedHistory_->getList() : nullptr), folderPathPhrase);
}

void FolderHistoryBox::onKeyEvent(wxKeyEvent& event)
{
    forgetOnDelete(event, [this] { return forgetHighlightedEntry(); }); // else: Delete deletes a character of the text
}

bool FolderHistoryBox::forgetHighlightedEntry()
{
    const int pos = getHighlightedEntry(*this);
    const wxString boxText = GetValue();
    if (pos < 0 || !isForgettableHighlight(pos, GetCount(), GetString(pos).ToStdWstring(), boxText.ToStdWstring()))
        return false;
    if (sharedHistory_)
        sharedHistory_->removeItem(kiv::utfConvert<PathString>(GetString(pos).ToStdWstring()));
    removeForgottenEntry(*this, pos); // the folder is the same: a comparison result made of it stays
    return true;
}
}
