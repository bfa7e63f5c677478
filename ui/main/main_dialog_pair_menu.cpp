// The menu of an additional folder pair's arrange button and the first pair's key that moves it below
// the next pair; the commands are the window's pair operations, each under a frozen window.
#include "ui/main/main_dialog.h"

#include "kiv/i18n.h"
#include "ui/main/folder_pair.h"
#include "ui/main/grid_menu_items.h"
#include "wx+/image_resources.h"

#include <wx/wupdlock.h>

namespace mrq
{
// Turns a button or key event into an index into the additional pairs and hands it to the window's
// move and add operations. The first pair is not in that list, so index 0 is the second pair
// shown. Menu commands keep the index, not the panel, so they hold only until the list changes.
std::vector<ContextMenuItem> MainDialog::makeFolderPairMenu(size_t pairIndex)
{
    // The change is copied into the returned command, which outlives this call; the lock ends when
    // the command does.
    const auto frozen = [this](std::function<void()> change) {
        return [this, change] {
            wxWindowUpdateLocker noRepaint(this);
            change();
        };
    };
    using Kind = ContextMenuItem::Kind;
    // Moving up is enabled even for index 0, which changes places with the first pair. With three
    // additional pairs, index 2 cannot move down, as 3 < 3 fails.
    return {
        {Kind::item, kiv::translate(L"Add folder pair"), kiv::loadImage("item_add_sicon"), true, false,
         frozen([this, pairIndex] { addFolderPairBefore(pairIndex); }), {}},
        {Kind::separator, {}, {}, true, false, {}, {}},
        {Kind::item, kiv::translate(L"Move up") + L"\tAlt+Page Up", kiv::loadImage("move_up_sicon"), true, false,
         frozen([this, pairIndex] { moveFolderPairUp(pairIndex); }), {}},
        {Kind::item, kiv::translate(L"Move down") + L"\tAlt+Page Down", kiv::loadImage("move_down_sicon"), pairIndex + 1 < additionalFolderPairs.size(),
         false, frozen([this, pairIndex] { moveFolderPairDown(pairIndex); }), {}},
    };
}

void MainDialog::onShowFolderPairOptions(wxEvent& event)
{
    if (const std::optional<size_t> pos = findFolderPairIndexForWindow(event))
    {
        wxWindow& button = *additionalFolderPairs[*pos]->layout().arrangePairButton;
        popupContextMenu(button, makeFolderPairMenu(*pos), wxPoint(button.GetSize().GetWidth(), 0));
    }
}

void MainDialog::onTopFolderPairKeyEvent(wxKeyEvent& event)
{
    const int keyCode = event.GetKeyCode();
    if (!event.AltDown() || (keyCode != WXK_PAGEDOWN && keyCode != WXK_NUMPAD_PAGEDOWN))
        return event.Skip();
    // The key is consumed here without effect.
    if (additionalFolderPairs.empty())
        return;
    wxWindowUpdateLocker noRepaint(this);
    // Moving the next pair up is what moves the first one down; the focus then follows it to index
    // 0.
    moveFolderPairUp(0);
    additionalFolderPairs[0]->layout().leftFolderBox->SetFocus();
}
}
