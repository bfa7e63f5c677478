// What the main window's grid menus and keys hand to the window: a menu entry with its command bound
// (check, radio and submenu entries too) shown by kiv::ContextMenu, the selection command of a chosen
// menu entry or key, and the key press of a wxWidgets key event as the key tables read it (a number
// pad key as its main key). Plain records and functions; popping a menu up needs a display.
//
//   WXK_NUMPAD_DELETE with Shift   => Key::del, shift
//   '7' or WXK_NUMPAD7             => Key::digit 7
#pragma once

#include "ui/view/context_menu_entries.h"
#include "ui/view/key_commands.h"

#include <wx/image.h>

#include <functional>
#include <string>
#include <vector>

class wxWindow;
class wxPoint;

namespace mrq
{
struct ContextMenuItem
{
    enum class Kind
    {
        item,
        check,
        radio,
        separator,
    };
    Kind kind = Kind::item;
    std::wstring label;
    wxImage image;
    bool enabled = true;
    bool checked = false;
    std::function<void()> command;
    std::vector<ContextMenuItem> submenu; // not empty: the entry opens it
};

// At client coordinates of the window.
void popupContextMenu(wxWindow& window, const std::vector<ContextMenuItem>& items, const wxPoint& pos);

struct SelectionCall
{
    SelectionCommand command = SelectionCommand::none;
    SyncDirection direction = SyncDirection::none; // setDirection
    bool include = true;                           // addFilterPhrase, setIncluded
    FilterPhraseChoice phrase;                     // addFilterPhrase
    size_t externalAppIndex = 0;                   // openExternalApp
    bool useRecycleBin = true;                     // deleteItems

    bool operator==(const SelectionCall&) const = default;
};

SelectionCall toSelectionCall(const MenuEntry& entry);
// setIncluded: include is the state the caller decided (the space key's own rule).
SelectionCall toSelectionCall(const KeyAction& action, bool include);

KeyPress toKeyPress(int keyCode, bool ctrl, bool shift, bool alt);

// A right-to-left layout swaps Alt+Left and Alt+Right, in the keys and in the menus' texts.
bool isLayoutRightToLeft(const wxWindow& window);
}
