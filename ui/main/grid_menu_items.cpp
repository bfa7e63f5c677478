/*
 * Turns a tree of menu records into a popup, and turns menu choices and key presses into one
 * common call record. A popup is built depth first: a submenu is filled by the same recursive
 * function before its parent takes it, and the menu is shown when the whole tree stands. Both
 * toSelectionCall overloads yield the same record, so whatever runs a command needs no knowledge
 * of where it came from.
 */
#include "ui/main/grid_menu_items.h"

#include "wx+/context_menu.h"

#include <wx/defs.h>
#include <wx/window.h>

namespace mrq
{
namespace
{
void addItems(kiv::ContextMenu& menu, const std::vector<ContextMenuItem>& items)
{
    for (const ContextMenuItem& item : items)
        switch (item.kind)
        {
            case ContextMenuItem::Kind::separator:
                menu.addSeparator();
                break;
            case ContextMenuItem::Kind::check:
                menu.addCheckItem(item.label, item.command, item.checked, item.enabled);
                break;
            case ContextMenuItem::Kind::radio:
                menu.addRadioItem(item.label, item.command, item.checked, item.enabled);
                break;
            case ContextMenuItem::Kind::item:
                // A submenu wins over the command: with entries below it, the item's own command
                // is not bound. The checked state is not read for this kind.
                if (item.submenu.empty())
                    menu.addItem(item.label, item.command, item.image, item.enabled);
                else
                {
                    kiv::ContextMenu submenu;
                    addItems(submenu, item.submenu);
                    menu.addSubmenu(item.label, submenu, item.image, item.enabled);
                }
                break;
        }
}
}

void popupContextMenu(wxWindow& window, const std::vector<ContextMenuItem>& items, const wxPoint& pos)
{
    kiv::ContextMenu menu;
    addItems(menu, items);
    menu.popup(window, pos);
}

// The recycle bin flag is fixed at true for a menu entry, while a key action brings its own.
SelectionCall toSelectionCall(const MenuEntry& entry)
{
    return {entry.command, entry.direction, entry.include, entry.phrase, entry.externalAppIndex, true};
}

// The phrase stays empty here, and include comes from the caller because it is not taken from the
// action.
SelectionCall toSelectionCall(const KeyAction& action, bool include)
{
    return {action.command, action.direction, include, {}, action.externalAppIndex, action.useRecycleBin};
}

KeyPress toKeyPress(int keyCode, bool ctrl, bool shift, bool alt)
{
    KeyPress press;
    press.ctrl = ctrl;
    press.shift = shift;
    press.alt = alt;
    // The digit is the distance from '0', so '7' gives 55 - 48 = 7; the number pad range below
    // counts from its own zero in the same way.
    if (keyCode >= '0' && keyCode <= '9')
    {
        press.key = Key::digit;
        press.digit = keyCode - '0';
        return press;
    }
    if (keyCode >= WXK_NUMPAD0 && keyCode <= WXK_NUMPAD9)
    {
        press.key = Key::digit;
        press.digit = keyCode - WXK_NUMPAD0;
        return press;
    }
    // Both cases of a letter give the same key, so Shift is known from its flag alone. A code
    // without a case leaves press.key at its default, with the modifiers still filled in.
    switch (keyCode)
    {
        case 'C': case 'c': press.key = Key::c; break;
        case 'T': case 't': press.key = Key::t; break;
        case WXK_INSERT: case WXK_NUMPAD_INSERT: press.key = Key::insert; break;
        case WXK_LEFT: case WXK_NUMPAD_LEFT: press.key = Key::left; break;
        case WXK_RIGHT: case WXK_NUMPAD_RIGHT: press.key = Key::right; break;
        case WXK_UP: case WXK_NUMPAD_UP: press.key = Key::up; break;
        case WXK_DOWN: case WXK_NUMPAD_DOWN: press.key = Key::down; break;
        case WXK_RETURN: case WXK_NUMPAD_ENTER: press.key = Key::enter; break;
        case WXK_SPACE: case WXK_NUMPAD_SPACE: press.key = Key::space; break;
        case WXK_DELETE: case WXK_NUMPAD_DELETE: press.key = Key::del; break;
        case WXK_F2: case WXK_NUMPAD_F2: press.key = Key::f2; break;
        default: break;
    }
    return press;
}

bool isLayoutRightToLeft(const wxWindow& window) { return window.GetLayoutDirection() == wxLayout_RightToLeft; }
}
