/*
 * Sends events and key presses to dialogs, reads fonts and rectangles, and hosts panels for the
 * layout tests. The events in expectLibraryEndings go straight to a window's handlers and need no
 * shown dialog, while the key helpers show the dialog and wait for focus first.
 * closeThroughWindowManager repeats pressKeyInDialog until the caller's condition holds. PanelHost
 * owns a frame and, through it, the panel.
 */
#include "ui/layouts/tests/layout_testutil.h"

#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

namespace mrq::test
{
bool isBold(const wxWindow& window)
{
    return window.GetFont().GetWeight() == wxFONTWEIGHT_BOLD;
}

wxRect screenRect(const wxWindow& window)
{
    return wxRect(window.GetScreenPosition(), window.GetSize());
}

void expectLibraryEndings(wxDialog& dialog, ModalEnding& ending, wxWindow* okButton, wxWindow* cancelButton)
{
    const auto endingOf = [&](wxEvent&& event, wxWindow& target) {
        // Reset before each event, so that an ending left by the previous one can't pass for this
        // one's. A returned 0 means EndModal was not called.
        ending.endedWith = 0;
        target.ProcessWindowEvent(event);
        return ending.endedWith;
    };
    const auto click = [](wxWindow& button) {
        wxCommandEvent event(wxEVT_BUTTON, button.GetId());
        event.SetEventObject(&button);
        return event;
    };
    if (okButton)
    {
        EXPECT_EQ(endingOf(click(*okButton), *okButton), okButton->GetId());
    }
    if (cancelButton)
    {
        EXPECT_EQ(endingOf(click(*cancelButton), *cancelButton), wxID_CANCEL);
    }
    wxCloseEvent close(wxEVT_CLOSE_WINDOW, dialog.GetId());
    close.SetEventObject(&dialog);
    close.SetCanVeto(true);
    EXPECT_EQ(endingOf(std::move(close), dialog), wxID_CANCEL);
}

void pressKeyInDialog(wxDialog& dialog, wxWindow& focus, int keyCode, int modifiers)
{
    dialog.Show();
    // A failed ASSERT leaves only this function; the caller goes on with the failure recorded.
    ASSERT_TRUE(kiv::test::waitUntilShown(dialog));
    dialog.Raise();
    focus.SetFocus();
    ASSERT_TRUE(kiv::test::waitForFocus(focus));
    kiv::test::simulateKey(keyCode, modifiers);
}

bool closeThroughWindowManager(wxDialog& dialog, wxWindow& focus, const std::function<bool()>& closed)
{
    // Ten tries of up to two seconds' waiting each, so about 20 seconds at the most, besides
    // showing and focusing.
    for (int attempt = 0; attempt < 10; ++attempt)
    {
        pressKeyInDialog(dialog, focus, WXK_F4, wxMOD_ALT);
        if (kiv::pumpEventsUntil(closed, std::chrono::seconds(2)))
            return true;
    }
    return false;
}

namespace
{
void collectTooltips(wxWindow& root, std::vector<wxWindow*>& out)
{
    for (wxWindow* child : root.GetChildren())
    {
        if (!child->GetToolTipText().empty())
            out.push_back(child);
        collectTooltips(*child, out);
    }
}
}

std::vector<wxWindow*> windowsWithTooltips(wxWindow& root)
{
    std::vector<wxWindow*> found;
    collectTooltips(root, found);
    return found;
}

PanelHost::PanelHost(const std::function<wxWindow*(wxWindow& parent)>& make) :
    frame_(new wxFrame(nullptr, wxID_ANY, "layout test"))
{
    // make must create the panel as a child of the given parent: destroying the frame is what
    // deletes it.
    panel_ = make(*frame_);
    panel_->SetSize(panel_->GetBestSize());
}

PanelHost::~PanelHost()
{
    frame_->Destroy();
}

void PanelHost::grow(int dx, int dy)
{
    // Counted from the best size, not the current one: grow(300, 0) and then grow(550, 0) differ
    // by 250 and don't add up.
    panel_->SetSize(panel_->GetBestSize() + wxSize(dx, dy));
    panel_->Layout();
}
}
