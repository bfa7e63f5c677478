// ctest-labels: gui
// What a control tells of the pictures it shows, and the widget-tree check that holds them to 3:1: a
// picture control's picture against what lies behind it (a docking manager's background where its
// panes have none of their own), a button's against its face, what a control told instead of its own
// picture (a button's picture beside its label in one face), a toggle's for the state it is in;
// switched-off controls, pictures greyed on purpose and pictures told away as hints are left out.
#include "wx+/shown_pictures.h"

#include "wx+/buttons.h"
#include "wx+/color_theme.h"
#include "wx+/color_tools.h"
#include "wx+/dialog_helpers.h"
#include "wx+/image_label.h"
#include "wx+/tests/contrast_testutil.h"
#include "wx+/tests/gui_testutil.h"
#include "wx+/tests/image_testutil.h"

#include <gtest/gtest.h>

#include <wx/aui/framemanager.h> // before dockart.h, which it declares nothing for
#include <wx/aui/dockart.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>

#include <functional>
#include <string>
#include <vector>

using namespace kiv;
using namespace kiv::test;

namespace
{
// By the WCAG formula these two stand at about 18:1 to each other, and either one on itself at
// 1:1, so no case built from them alone comes near the limit of 3:1.
const wxColour nearBlack(20, 20, 20);
const wxColour white(255, 255, 255);

// A square of the colour, whole: its outline is its own colour.
wxImage square(const wxColour& colour)
{
    // The size is arbitrary as far as contrast goes: every pixel has the same colour, so there is
    // one ratio to expect.
    return solidImage(12, 12, colour.Red(), colour.Green(), colour.Blue());
}

// Stands for client data that some other code has hung on a control. The control owns it after
// SetClientObject and deletes it, so the tests never do.
struct StringData : wxClientData
{
    std::string text;
};

TEST(ShownPictures, toldPicturesReplaceWhatWasToldAndLeaveAnotherClientObject)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "told");
    auto* told = new wxStaticBitmap(frame, wxID_ANY, wxBitmap());
    // Null means the control was never told anything. That differs from an empty list, checked
    // further down, which says it has no picture to be held to.
    EXPECT_EQ(getShownPictures(*told), nullptr);

    tellShownPictures(*told, {{"a", square(white), nearBlack}});
    ASSERT_NE(getShownPictures(*told), nullptr);
    ASSERT_EQ(getShownPictures(*told)->pictures.size(), 1u);
    EXPECT_EQ(getShownPictures(*told)->pictures[0].name, "a");
    // Telling again replaces the list instead of adding to it, and an empty list leaves a non-null
    // answer behind.
    tellShownPictures(*told, {});
    ASSERT_NE(getShownPictures(*told), nullptr);
    EXPECT_TRUE(getShownPictures(*told)->pictures.empty());

    auto* keeper = new wxStaticBitmap(frame, wxID_ANY, wxBitmap());
    auto* kept = new StringData;
    kept->text = "kept";
    keeper->SetClientObject(kept);
    // A control has room for one client object. Where another kind already sits there, the telling
    // has no effect: the object stays the same and the control still counts as never told.
    tellShownPictures(*keeper, {{"b", square(white), nearBlack}});
    EXPECT_EQ(keeper->GetClientObject(), kept);
    EXPECT_EQ(getShownPictures(*keeper), nullptr);
    // Destroy only marks a top-level window for deletion; the events pumped afterwards carry it
    // out before the next test starts.
    frame->Destroy();
    pumpEvents();
}

TEST(ShownPictures, toggleTellsThePicturesOfTheStateItIsIn)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "toggle");
    auto* toggle = new ToggleButton(frame, wxID_ANY, wxBitmap());
    toggle->init(square(white), square(nearBlack));
    // The first list belongs to the active state, the second to the inactive one. One picture
    // against none lets the size alone tell which list is in force.
    toggle->tellPictures({{"on", square(white), nearBlack}}, {});
    // Going back to active a second time shows that the list is restored, not merely cleared once
    // by the change to inactive.
    for (const bool active : {true, false, true})
    {
        toggle->setActive(active);
        ASSERT_NE(getShownPictures(*toggle), nullptr);
        const std::vector<PictureOnColour>& pictures = getShownPictures(*toggle)->pictures;
        EXPECT_EQ(pictures.size(), active ? 1u : 0u) << "active " << active;
    }
    frame->Destroy();
    pumpEvents();
}

// One control in a shown frame; what the check finds wrong with it.
std::vector<std::string> faultsOf(const std::function<void(wxFrame&, wxPanel&)>& build, bool docked = false)
{
    // The hook has to be in place before the frame is made, so that its controls are built with
    // the program's colours.
    ensureSysColorsHook();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "check", wxDefaultPosition, wxSize(200, 120));
    wxAuiManager docking;
    auto* panel = new wxPanel(frame);
    panel->SetSizer(new wxBoxSizer(wxHORIZONTAL));
    // The builder needs the panel's sizer to exist already, since addPicture and addButton put
    // their control into it; the layout comes after, when there is something to lay out.
    build(*frame, *panel);
    panel->Layout();
    if (docked)
    {
        docking.SetManagedWindow(frame);
        // The panel gets no background of its own here, so the manager's near black is what lies
        // behind the picture.
        docking.GetArtProvider()->SetColour(wxAUI_DOCKART_BACKGROUND_COLOUR, nearBlack);
        docking.AddPane(panel, wxAuiPaneInfo().CenterPane());
        docking.Update();
    }
    frame->Show();
    // EXPECT rather than ASSERT: an ASSERT returns without a value, which this function cannot do,
    // and would also skip taking the window down.
    EXPECT_TRUE(waitUntilSettled(*frame));
    std::vector<std::string> faults;
    collectFaintControlPictures(*frame, faults);
    // The manager has hooked itself into the frame's event handling and must let go while the
    // frame still exists. Its own destructor runs only at the end of the function, after the frame
    // is gone.
    if (docked)
        docking.UnInit();
    frame->Destroy();
    pumpEvents();
    return faults;
}

wxStaticBitmap* addPicture(wxPanel& panel, const wxImage& picture)
{
    // The panel owns the control as its parent; the sizer only places it.
    auto* control = new wxStaticBitmap(&panel, wxID_ANY, bitmapFromImage(picture));
    panel.GetSizer()->Add(control);
    return control;
}

wxBitmapButton* addButton(wxPanel& panel, const wxImage& picture)
{
    auto* button = new wxBitmapButton(&panel, wxID_ANY, bitmapFromImage(picture));
    panel.GetSizer()->Add(button);
    return button;
}

TEST(ControlPicturesCheck, holdsWhatEachControlShowsOnWhatLiesBehindIt)
{
    // One row of the table: how to fill the panel, whether a docking manager holds it, and whether
    // the check is expected to find its picture faint.
    struct Case
    {
        std::string what;
        std::function<void(wxFrame&, wxPanel&)> build;
        bool docked;
        bool faint;
    };
    const wxColour face = getSysColor(wxSYS_COLOUR_BTNFACE); // light: white on it is faint, near black is not
    const Case cases[] = {
        {"a white picture on a white panel", [](wxFrame&, wxPanel& p) { p.SetBackgroundColour(white); addPicture(p, square(white)); }, false, true},
        {"a dark picture on a white panel", [](wxFrame&, wxPanel& p) { p.SetBackgroundColour(white); addPicture(p, square(nearBlack)); }, false, false},
        {"a white picture on a button's light face", [](wxFrame&, wxPanel& p) { addButton(p, square(white)); }, false, true},
        {"the same button switched off", [](wxFrame&, wxPanel& p) { addButton(p, square(white))->Disable(); }, false, false},
        {"the same button told to show nothing of its own", [](wxFrame&, wxPanel& p) { tellShownPictures(*addButton(p, square(white)), {}); }, false, false},
        {"a button told its white picture lies on near black",
         [](wxFrame&, wxPanel& p) { tellShownPictures(*addButton(p, square(white)), {{"on black", square(white), nearBlack}}); }, false, false},
        {"a button told a picture without a colour: on its face",
         [](wxFrame&, wxPanel& p) { tellShownPictures(*addButton(p, square(nearBlack)), {{"white", square(white), wxNullColour}}); }, false, true},
        {"a white picture on a white panel, greyed as what it stands for is off",
         [](wxFrame&, wxPanel& p) { p.SetBackgroundColour(white); setImageColouredIf(*addPicture(p, square(nearBlack)), square(white), false); }, false, false},
        {"the same picture in colour", [](wxFrame&, wxPanel& p) { p.SetBackgroundColour(white); setImageColouredIf(*addPicture(p, square(nearBlack)), square(white), true); },
         false, true},
        {"a white picture beside a button's dark label, both drawn into its face",
         [](wxFrame&, wxPanel& p) {
             // The button's bitmap holds white picture and dark label together, and the label's
             // contrast could speak for both. The fault expected here shows that the picture is
             // judged apart from the label.
             auto* button = new wxBitmapButton(&p, wxID_ANY, wxNullBitmap);
             p.GetSizer()->Add(button);
             setImageWithLabel(*button, square(white), "Label text of some length", 5, 5);
         },
         false, true},
        {"a white picture on a pane the docking manager paints near black",
         [](wxFrame&, wxPanel& p) { addPicture(p, square(white)); }, true, false},
        {"a near black picture there", [](wxFrame&, wxPanel& p) { addPicture(p, square(nearBlack)); }, true, true},
    };
    // The button cases rest on this: if the theme's face were dark enough for white to reach 3:1,
    // their expected faults would be wrong, so the test stops before running them.
    ASSERT_LT(getContrastRatio(white, face), 3.0) << "the toolkit's face " << face.GetAsString(wxC2S_HTML_SYNTAX);
    for (const Case& c : cases)
    {
        const std::vector<std::string> faults = faultsOf(c.build, c.docked);
        // Each frame holds a single picture control, so a faint case must give exactly one fault,
        // not just some.
        EXPECT_EQ(faults.size(), c.faint ? 1u : 0u) << c.what << (faults.empty() ? "" : ": " + faults[0]);
    }
}
}
