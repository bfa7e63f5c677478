/*
 * Watches one window's menu events and runs a one-shot timer while a popup is open. The open
 * handler remembers the menu and starts the timer; the close handler forgets the menu and stops
 * it. If the timer fires first, the test fails and the menu is cancelled through GTK.
 */
#include "wx+/tests/popup_menu_testutil.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>

namespace kiv::test
{
PopupMenuDeadline::PopupMenuDeadline(wxWindow& window, std::chrono::milliseconds timeLimit) : window_(window), timeLimit_(timeLimit)
{
    window_.Bind(wxEVT_MENU_OPEN, &PopupMenuDeadline::onMenuOpen, this);
    window_.Bind(wxEVT_MENU_CLOSE, &PopupMenuDeadline::onMenuClose, this);
    deadline_.Bind(wxEVT_TIMER, &PopupMenuDeadline::onDeadline, this);
}

PopupMenuDeadline::~PopupMenuDeadline()
{
    window_.Unbind(wxEVT_MENU_OPEN, &PopupMenuDeadline::onMenuOpen, this);
    window_.Unbind(wxEVT_MENU_CLOSE, &PopupMenuDeadline::onMenuClose, this);
}

void PopupMenuDeadline::onMenuOpen(wxMenuEvent& event)
{
    event.Skip();
    // With a popup already recorded, a submenu's opening neither replaces it nor restarts the time
    // limit.
    if (openMenu_ || !event.GetMenu())
        return;
    openMenu_ = event.GetMenu();
    deadline_.StartOnce(static_cast<int>(timeLimit_.count()));
}

void PopupMenuDeadline::onMenuClose(wxMenuEvent& event)
{
    event.Skip();
    if (event.GetMenu() != openMenu_)
        return;
    openMenu_ = nullptr;
    deadline_.Stop();
}

void PopupMenuDeadline::onDeadline(wxTimerEvent&)
{
    if (!openMenu_)
        return;
    ADD_FAILURE() << "the popup menu was still open " << timeLimit_.count() << " ms after it opened: the keys meant for it did not reach it";
    gtk_menu_shell_cancel(GTK_MENU_SHELL(openMenu_->m_menu));
}
}
