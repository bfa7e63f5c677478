// ctest-labels: gui
// The splitter placing the three grids, and its sash drags.
#include "ui/widgets/triple_splitter.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

using namespace mrq;
using namespace kiv::test;

namespace
{
struct SplitterTest : testing::Test
{
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "splitter");
        splitter = new TripleSplitter(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
        left = new wxWindow(splitter, wxID_ANY);
        center = new wxWindow(splitter, wxID_ANY, wxDefaultPosition, wxSize(80, 10));
        right = new wxWindow(splitter, wxID_ANY);
        frame->SetClientSize(1100, 400);
        frame->Show(); // the mouse is captured only by a window on screen
        // Settled: a late size event of the frame would lay the splitter out to its client area again.
        ASSERT_TRUE(waitUntilSettled(*splitter));
    }
    void TearDown() override
    {
        frame->Destroy();
        kiv::pumpEvents();
    }
    void resize(int width)
    {
        splitter->SetSize(0, 0, width, 300);
        kiv::pumpEvents();
    }
    // The three panes as x and width each.
    std::vector<int> panes() const
    {
        return {left->GetPosition().x, left->GetSize().x, center->GetPosition().x, center->GetSize().x, right->GetPosition().x, right->GetSize().x};
    }
    void press(wxEventType type, int x) { sendMouseEvent(*splitter, type, {x, 100}); }

    wxFrame* frame = nullptr;
    TripleSplitter* splitter = nullptr;
    wxWindow* left = nullptr;
    wxWindow* center = nullptr;
    wxWindow* right = nullptr;
};

TEST_F(SplitterTest, missingWindowsLeaveThePanesAlone)
{
    resize(1000);
    EXPECT_EQ(center->GetPosition().x, 0);
    splitter->setupWindows(left, center, right);
    EXPECT_EQ(panes(), (std::vector<int>{0, 450, 460, 80, 550, 450}));
    EXPECT_EQ(left->GetSize().y, 300);
}

TEST_F(SplitterTest, draggingASashShiftsTheBlockAndCaptureLossKeepsIt)
{
    resize(1000);
    splitter->setupWindows(left, center, right);
    press(wxEVT_LEFT_DOWN, 455);
    EXPECT_TRUE(splitter->HasCapture());
    press(wxEVT_MOTION, 485);
    EXPECT_EQ(splitter->getSashOffset(), 30);
    EXPECT_EQ(panes(), (std::vector<int>{0, 480, 490, 80, 580, 420}));

    press(wxEVT_MOTION, 2000); // beyond the limit: held at what can be shown
    EXPECT_EQ(splitter->getSashOffset(), 400);
    press(wxEVT_MOTION, 485);
    EXPECT_EQ(splitter->getSashOffset(), 30);

    splitter->ReleaseMouse();
    wxMouseCaptureLostEvent lost;
    lost.SetEventObject(splitter);
    splitter->ProcessWindowEvent(lost);
    EXPECT_EQ(splitter->getSashOffset(), 30);
    press(wxEVT_MOTION, 600); // no drag any more
    EXPECT_EQ(splitter->getSashOffset(), 30);
}

TEST_F(SplitterTest, doubleClickNearASashCentresIt)
{
    resize(1000);
    splitter->setupWindows(left, center, right);
    splitter->setSashOffset(100); // sashes at 550 and 640
    press(wxEVT_LEFT_DCLICK, 544);
    EXPECT_EQ(splitter->getSashOffset(), 100);
    press(wxEVT_LEFT_DCLICK, 546);
    EXPECT_EQ(splitter->getSashOffset(), 0);
}

TEST_F(SplitterTest, narrowerThanTheCentreBlockLeavesTheSidePanesEmpty)
{
    splitter->setupWindows(left, center, right);
    resize(60);
    EXPECT_EQ(left->GetSize().x, 0);
    EXPECT_EQ(right->GetSize().x, 0);
    EXPECT_EQ(center->GetSize().x, 80);
}

TEST_F(SplitterTest, tooNarrowCentresAndADragClearsTheOffset)
{
    resize(199);
    splitter->setupWindows(left, center, right);
    splitter->setSashOffset(40);
    EXPECT_EQ(left->GetSize().x, 49);
    EXPECT_EQ(splitter->getSashOffset(), 40); // kept until a drag
    press(wxEVT_LEFT_DOWN, 52);
    press(wxEVT_MOTION, 70);
    EXPECT_EQ(splitter->getSashOffset(), 0);
    press(wxEVT_LEFT_UP, 70);
    EXPECT_FALSE(splitter->HasCapture());
}
}
