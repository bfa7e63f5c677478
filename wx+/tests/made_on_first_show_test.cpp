// ctest-labels: gui
// Children made on the first show of their window: not before, once, by whichever way comes first,
// and laid out as an eager build would be.
#include "wx+/made_on_first_show.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <memory>

using namespace kiv;
using namespace kiv::test;

namespace
{
// A shown frame with a hidden panel whose sizer and button come from the callback. The panel is
// hidden before the frame is shown; otherwise showing the frame would show the panel too and the
// content would be made at once.
struct HiddenPanel
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "made on first show");
    wxPanel* panel = new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxSize(200, 100));
    wxButton* button = nullptr;
    int makes = 0;
    std::unique_ptr<MadeOnFirstShow> content;

    HiddenPanel()
    {
        panel->Hide();
        content = std::make_unique<MadeOnFirstShow>(*panel, [this] {
            ++makes;
            auto* sizer = new wxBoxSizer(wxVERTICAL);
            button = new wxButton(panel, wxID_ANY, "made");
            sizer->Add(button, 0, wxALL, 7);
            panel->SetSizer(sizer);
        });
        frame->Show();
    }
    ~HiddenPanel()
    {
        // The content refers to the panel, so it goes before the frame that owns the panel.
        // Destroy() only schedules the deletion of a top-level window; pumping events lets it
        // happen before the next test.
        content.reset();
        frame->Destroy();
        pumpEvents();
    }
};

TEST(MadeOnFirstShow, nothingIsMadeWhileTheWindowStaysHidden)
{
    HiddenPanel hidden;
    ASSERT_TRUE(waitUntilShown(*hidden.frame));
    // Hiding what is already hidden must not count as a first show, nor may the showing of the
    // parent frame.
    hidden.panel->Hide();
    EXPECT_EQ(hidden.makes, 0);
    EXPECT_FALSE(hidden.content->isMade());
    EXPECT_TRUE(hidden.panel->GetChildren().empty());
}

TEST(MadeOnFirstShow, theFirstShowOrTheFirstAskMakesItOnceAndLaysItOut)
{
    for (const bool askedFirst : {false, true})
    {
        SCOPED_TRACE(askedFirst ? "asked before the show" : "shown first");
        HiddenPanel hidden;
        ASSERT_TRUE(waitUntilShown(*hidden.frame));
        if (askedFirst)
        {
            hidden.content->ensureMade();
            EXPECT_EQ(hidden.makes, 1);
            EXPECT_FALSE(hidden.panel->IsShown()) << "asking makes the children, it does not show the window";
        }
        hidden.panel->Show();
        EXPECT_EQ(hidden.makes, 1);
        ASSERT_NE(hidden.button, nullptr);
        // The sizer's border of 7 puts the button here only if a layout follows the callback, as
        // SetSizer alone moves no child.
        EXPECT_EQ(hidden.button->GetPosition(), wxPoint(7, 7)) << "laid out by its sizer";

        hidden.panel->Hide();
        hidden.panel->Show();
        hidden.content->ensureMade();
        EXPECT_EQ(hidden.makes, 1);
        EXPECT_TRUE(hidden.content->isMade());
    }
}
}
