// ctest-labels: gui
// The download window: undecorated and on the toolkit's own background, "Cancel" the one reacting
// control (default, normal weight), the empty gauge and the placeholders, and the progress column
// and button row keeping their natural widths when the window is wider.
#include "ui/layouts/download_progress_layout.h"
#include "ui/layouts/tests/layout_testutil.h"

#include "wx+/tests/gui_testutil.h"
#include "wx+/tests/hook_routing_testutil.h"

#include <gtest/gtest.h>

using namespace mrq;

namespace
{
struct Recording : DownloadProgressDlgGenerated, kiv::test::HookRecorder
{
    Recording() : DownloadProgressDlgGenerated(nullptr) {}
    void onCancel(wxCommandEvent&) override { record("onCancel"); }
};
}

TEST(DownloadProgressLayout, OneHookNoDecorationEmptyGauge)
{
    Recording dialog;
    kiv::test::fireAndExpectHooks(dialog, {{dialog.m_buttonCancel, wxEVT_BUTTON, "onCancel"}});
    // The close event has no hook of its own, nor do the other controls' events.
    wxCloseEvent close(wxEVT_CLOSE_WINDOW, dialog.GetId());
    close.SetEventObject(&dialog);
    close.SetCanVeto(true);
    dialog.ProcessWindowEvent(close);
    EXPECT_TRUE(dialog.takeCalls().empty());

    EXPECT_EQ(dialog.GetTitle(), "");
    EXPECT_EQ(dialog.GetWindowStyleFlag() & (wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxMAXIMIZE_BOX), 0);
    EXPECT_FALSE(dialog.UseBgCol());
    EXPECT_EQ(dialog.m_gaugeProgress->GetRange(), 100);
    EXPECT_EQ(dialog.m_gaugeProgress->GetValue(), 0);
    EXPECT_EQ(dialog.m_staticTextHeader->GetLabel(), "dummy");
    EXPECT_EQ(dialog.m_staticTextDetails->GetLabel(), "dummy");
    EXPECT_FALSE(dialog.m_bitmapHeader->GetBitmap().IsOk());
    EXPECT_EQ(dialog.m_buttonCancel->GetId(), wxID_CANCEL);
    EXPECT_EQ(dialog.m_buttonCancel->GetLabel(), "Cancel");
    EXPECT_EQ(dialog.GetDefaultItem(), dialog.m_buttonCancel);
    EXPECT_FALSE(test::isBold(*dialog.m_buttonCancel));
    EXPECT_TRUE(test::windowsWithTooltips(dialog).empty());

    // The gauge fills its column; the details centred under it.
    const wxRect gauge = dialog.m_gaugeProgress->GetRect(), details = dialog.m_staticTextDetails->GetRect();
    EXPECT_EQ(gauge.x, 10);
    EXPECT_LE(std::abs((details.x + details.width / 2) - (gauge.x + gauge.width / 2)), 1);

    const wxPoint cancel = dialog.m_buttonCancel->GetPosition();
    dialog.SetSize(dialog.GetSize() + wxSize(150, 0));
    dialog.Layout();
    EXPECT_EQ(dialog.m_gaugeProgress->GetRect(), gauge);
    EXPECT_EQ(dialog.m_buttonCancel->GetPosition(), cancel + wxPoint(150, 0));
}
