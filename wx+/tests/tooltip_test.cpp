// ctest-labels: gui
// The tooltip: updated only when its content changes, moved with the mouse.
#include "wx+/tooltip.h"
#include "wx+/tests/gui_testutil.h"

#include "kiv/dpi_scale.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

using namespace kiv;
using namespace kiv::test;

namespace
{
// The arrow gets its mark on each occurrence, even at the end of the text, and text without arrows
// comes back unchanged.
TEST(TooltipText, everyDownwardArrowGetsALeftToRightMark)
{
    EXPECT_EQ(tooltipLabel(L"plain"), L"plain");
    EXPECT_EQ(tooltipLabel(L"a\u2935b\u2935"), L"a\u200E\u2935b\u200E\u2935");
    // Left to right, x is 100 + 20 = 120; y is 50 + 20 = 70 in both directions.
    EXPECT_EQ(tooltipPosition({100, 50}, 20, 80, false), wxPoint(120, 70));
    EXPECT_EQ(tooltipPosition({100, 50}, 20, 80, true), wxPoint(0, 70)); // right edge 20 left of the mouse
}

// The popup is made as a child of the parent window on the first show, so null here means that no
// show has happened yet.
Tooltip::TooltipDlgGenerated* popupOf(wxWindow& parent)
{
    for (wxWindow* child : parent.GetChildren())
        if (auto* popup = dynamic_cast<Tooltip::TooltipDlgGenerated*>(child))
            return popup;
    return nullptr;
}

TEST(Tooltip, sameContentOnlyMovesNoImageClearsAndRefits)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "tooltip");
    frame->Show();
    ASSERT_TRUE(waitUntilShown(*frame));
    Tooltip tip(*frame);
    tip.hide(); // before any show: nothing
    EXPECT_EQ(popupOf(*frame), nullptr);

    wxImage image(24, 24);
    tip.show(L"Copy new item to right", {100, 100}, &image);
    Tooltip::TooltipDlgGenerated* popup = popupOf(*frame);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsShown());
    const wxSize fitted = popup->GetSize();
    EXPECT_GT(fitted.y, 24);

    // The minimum goes down first, because the fit has set one that could keep the popup from
    // shrinking to 10x10.
    popup->SetMinSize(wxSize(10, 10)); // a refit would undo this
    popup->SetSize(wxSize(10, 10));
    // A copied wxImage shares its pixel data, so it counts as the same image although its address
    // differs.
    const wxImage sameObject = image;
    tip.show(L"Copy new item to right", {200, 150}, &sameObject);
    EXPECT_EQ(popup->GetSize(), wxSize(10, 10));
    const int gap = dipToPixels(20);
    EXPECT_EQ(popup->GetPosition(), wxPoint(200 + gap, 150 + gap));

    // Leaving out the image counts as a change of image: the old one is cleared and the popup
    // refitted, even with the same text.
    tip.show(L"Copy new item to right", {200, 150});
    EXPECT_FALSE(popup->tipImage->GetBitmap().IsOk());
    EXPECT_NE(popup->GetSize(), wxSize(10, 10));
    EXPECT_LT(popup->GetSize().x, fitted.x); // without the image

    tip.show(L"Tom & Jerry.txt", {200, 150}); // a name: the '&' shows
    EXPECT_EQ(popup->tipText->GetLabelText(), L"Tom & Jerry.txt");

    tip.hide();
    EXPECT_FALSE(popup->IsShown());
    frame->Destroy();
    pumpEvents();
}
}
