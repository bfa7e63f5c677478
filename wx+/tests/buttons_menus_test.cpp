// ctest-labels: gui
// Button images, toggle buttons, context menus and the clipboard.
#include "wx+/buttons.h"
#include "wx+/context_menu.h"
#include "wx+/tests/gui_testutil.h"
#include "wx+/tests/popup_menu_testutil.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

using namespace kiv;
using namespace kiv::test;

namespace
{
// The picture gets a real alpha channel, 255 everywhere, since InitAlpha makes an image without a
// mask fully opaque. Transparent margins added around it later can thus be told from its own
// pixels.
wxImage opaqueImage(int width, int height)
{
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), 200, 0, 0);
    image.InitAlpha();
    return image;
}

TEST(ButtonImage, minimumSizeIsRaisedToTheDefaultHeightOnBothSides)
{
    // Each side is the picture plus twice the padding plus 4, raised to the default height if
    // smaller. 16 gives 20, which 27 replaces but 10 does not; padding 5 makes it 16 + 10 + 4 =
    // 30; 40x8 becomes 44x12, of which only the height is raised to 30.
    EXPECT_EQ(buttonMinSize({16, 16}, 0, 27), wxSize(27, 27));
    EXPECT_EQ(buttonMinSize({16, 16}, 0, 10), wxSize(20, 20));
    EXPECT_EQ(buttonMinSize({16, 16}, 5, 20), wxSize(30, 30));
    EXPECT_EQ(buttonMinSize({40, 8}, 0, 30), wxSize(44, 30));
}

// Gives each test its own frame. The frame owns the controls created in it, so the tests need not
// delete them. Destroy only marks a top-level window for deletion, which is why events are pumped
// afterwards.
struct ButtonTest : testing::Test
{
    void SetUp() override { frame = new wxFrame(nullptr, wxID_ANY, "buttons"); }
    void TearDown() override
    {
        frame->Destroy();
        pumpEvents();
    }
    wxFrame* frame = nullptr;
};

TEST_F(ButtonTest, anInvalidImageClearsBothBitmapsAndKeepsTheSize)
{
    auto* button = new wxBitmapButton(frame, wxID_ANY, wxNullBitmap);
    setButtonImage(*button, opaqueImage(16, 16));
    const wxSize minSize = button->GetMinSize();
    const int h0 = wxButton::GetDefaultSize().y;
    // 20 is the 16 pixel picture plus 4 without padding. The bound is a minimum because the
    // toolkit's own best size may be larger.
    EXPECT_GE(minSize.x, std::max(20, h0));
    EXPECT_GE(minSize.y, std::max(20, h0));
    EXPECT_TRUE(button->GetBitmapLabel().IsOk());
    EXPECT_TRUE(button->GetBitmapDisabled().IsOk());

    setButtonImage(*button, wxImage());
    EXPECT_FALSE(button->GetBitmapLabel().IsOk());
    EXPECT_FALSE(button->GetBitmapDisabled().IsOk());
    EXPECT_EQ(button->GetMinSize(), minSize);
}

// GTK puts its padding and border around the picture and the label: a minimum of the picture's size
// alone would cut both.
TEST_F(ButtonTest, theMinimumIsNeverBelowTheToolkitsSize)
{
    for (const wxString label : {L"", L"Mirrorwright Forum"})
        for (int padding : {0, 5})
        {
            auto* button = new BitmapTextButton(frame, wxID_ANY, label);
            setButtonImage(*button, opaqueImage(30, 30), padding);
            // wxWidgets caches the best size. Without this call the comparison could use a size
            // measured before the picture was set.
            button->InvalidateBestSize();
            const wxSize best = button->GetBestSize();
            const wxSize minSize = button->GetMinSize();
            EXPECT_GE(minSize.x, best.x) << label << ' ' << padding;
            EXPECT_GE(minSize.y, best.y) << label << ' ' << padding;
            EXPECT_GE(minSize.x, 30 + 4 + 2 * padding) << label << ' ' << padding;
            button->Destroy();
        }
}

TEST_F(ButtonTest, toggleImagesShareOneCentredSize)
{
    auto* toggle = new ToggleButton(frame, wxID_ANY, wxNullBitmap, wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW);
    // The first picture is the one for the active state. The shared size takes the larger value of
    // each side: 20x16 and 16x20 give 20x20.
    toggle->init(opaqueImage(20, 16), opaqueImage(16, 20));
    EXPECT_FALSE(toggle->isActive());
    for (bool active : {false, true})
    {
        toggle->setActive(active);
        const wxImage shown = toggle->GetBitmapLabel().ConvertToImage();
        ASSERT_EQ(shown.GetSize(), wxSize(20, 20)) << active;
        // Active: 20x16 centred (rows 0-1 empty); inactive: 16x20 centred (columns 0-1 empty).
        const wxPoint empty = active ? wxPoint(10, 1) : wxPoint(1, 10);
        // The two points lie on either side of the picture's edge. The margin is (20 - 16) / 2 = 2
        // pixels, so index 1 is the last transparent one and index 2 the first opaque one; a
        // picture off centre by one pixel fails.
        const wxPoint filled = active ? wxPoint(10, 2) : wxPoint(2, 10);
        EXPECT_EQ(shown.GetAlpha(empty.x, empty.y), 0) << active;
        EXPECT_EQ(shown.GetAlpha(filled.x, filled.y), 255) << active;
    }
    EXPECT_TRUE(toggle->isActive());
}

// Presses the keys once the menu shows: the menu grabs the keyboard, so they go to it.
class MenuDriver
{
public:
    // Has to exist before popup is called, since popup returns only once the menu is closed. The
    // open event starts the timer, and the timer sends the keys from within the menu's event loop.
    // The deadline member covers the case that the keys get lost.
    MenuDriver(wxWindow& window, std::vector<int> keys) : window_(window), deadline_(window), keys_(std::move(keys))
    {
        window.Bind(wxEVT_MENU_OPEN, &MenuDriver::onMenuOpen, this);
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            wxUIActionSimulator sim;
            for (int key : keys_)
                sim.Char(key);
        });
    }

    // The frame outlives the driver, and one test binds two drivers to it in turn. A handler left
    // behind would be called on a destroyed object.
    ~MenuDriver() { window_.Unbind(wxEVT_MENU_OPEN, &MenuDriver::onMenuOpen, this); }

private:
    void onMenuOpen(wxMenuEvent& event)
    {
        event.Skip();
        // A further open event, such as one for a submenu, must not start the timer again: the
        // whole key sequence would be sent twice.
        if (!started_)
        {
            started_ = true;
            timer_.StartOnce(300); // mapped and grabbed by then
        }
    }

    wxWindow& window_;
    const PopupMenuDeadline deadline_;
    std::vector<int> keys_;
    bool started_ = false;
    wxTimer timer_;
};

TEST_F(ButtonTest, chosenCommandRunsBeforePopupReturnsADisabledOneNever)
{
    frame->SetClientSize(300, 200);
    frame->Show();
    ASSERT_TRUE(waitUntilShown(*frame));
    std::vector<std::string> ran;
    {
        ContextMenu menu;
        menu.addItem("disabled", [&] { ran.push_back("disabled"); }, wxNullImage, false);
        menu.addItem("first", [&] { ran.push_back("first"); });
        menu.addSeparator();
        menu.addCheckItem("check", [&] { ran.push_back("check"); }, true);
        // A single Down passes over the disabled entry and selects "first", which Return then
        // runs.
        MenuDriver driver(*frame, {WXK_DOWN, WXK_RETURN});
        menu.popup(*frame, {20, 20});
        // Checked right after popup with no events handled in between, so a command merely queued
        // for later would be missing here.
        EXPECT_EQ(ran, std::vector<std::string>{"first"});
    }
    ran.clear();
    {
        ContextMenu menu;
        ContextMenu submenu;
        submenu.addItem("inner", [&] { ran.push_back("inner"); });
        menu.addSubmenu("more", submenu);
        // Down selects "more", Right opens its submenu on the first entry, Return runs that entry.
        MenuDriver driver(*frame, {WXK_DOWN, WXK_RIGHT, WXK_RETURN});
        menu.popup(*frame, {20, 20});
        EXPECT_EQ(ran, std::vector<std::string>{"inner"});
    }
}

TEST_F(ButtonTest, aPopupMenuWhoseKeysWereLostIsClosedByItsDeadlineFailingTheTest)
{
    frame->SetClientSize(300, 200);
    frame->Show();
    ASSERT_TRUE(waitUntilShown(*frame));
    bool ran = false;
    testing::TestPartResultArray failures;
    {
        // Sends failures of this thread to the array instead of the test's result. It is built
        // before the deadline and so destroyed after it: even a failure reported by the deadline's
        // destructor is caught. The block must end before the checks below, or their own failures
        // would land in the array too.
        const testing::ScopedFakeTestPartResultReporter reporter(testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        const PopupMenuDeadline deadline(*frame, std::chrono::milliseconds(500));
        ContextMenu menu;
        menu.addItem("first", [&] { ran = true; });
        menu.popup(*frame, {20, 20}); // no key comes: only the deadline ends it
    }
    EXPECT_FALSE(ran);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.GetTestPartResult(0).nonfatally_failed());
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("the popup menu was still open"), std::string::npos);
}

TEST(Clipboard, textIsPutUnchangedAndAHeldClipboardIsANoOp)
{
    // The outer blanks and the CR LF would reveal any trimming or conversion of line ends.
    const wxString text = " two\r\nlines ";
    setClipboardText(text);
    // Stays open until the end of the test, which is what makes the second setClipboardText find
    // the clipboard held.
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject data;
    EXPECT_TRUE(wxTheClipboard->GetData(data));
    EXPECT_EQ(data.GetText(), text);

    setClipboardText("while held"); // returns at once, nothing changes
    // A new object, so that the text cannot be a leftover of the first read.
    wxTextDataObject again;
    EXPECT_TRUE(wxTheClipboard->GetData(again));
    EXPECT_EQ(again.GetText(), text);
    wxTheClipboard->Close();
}
}
