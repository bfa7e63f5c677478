// ctest-labels: gui
// The question before a synchronisation: its hooks, the statistics grid (images first, then numbers,
// each column's tooltip on both), the default button, Enter, Esc and the close box, and the endings
// of the library's dialogs while no hook is overridden.
#include "ui/layouts/sync_confirmation_layout.h"
#include "ui/layouts/tests/layout_testutil.h"

#include "wx+/color_theme.h"

#include "wx+/tests/gui_testutil.h"
#include "wx+/tests/hook_routing_testutil.h"

#include <gtest/gtest.h>

using namespace mrq;

namespace
{
using Members = SyncConfirmationDlgGenerated;

struct Recording : Members, kiv::test::HookRecorder
{
    using Members::Members;
    void onClose(wxCloseEvent&) override
    {
        record("onClose");
        ++closes;
    }
    int closes = 0;
    void onStartSync(wxCommandEvent&) override { record("onStartSync"); }
    void onCancel(wxCommandEvent&) override { record("onCancel"); }
};

// The statistics grid: the sizer that holds the images of the outer columns.
wxFlexGridSizer& statisticsGrid(Members& dialog)
{
    return dynamic_cast<wxFlexGridSizer&>(*dialog.m_bitmapDeleteLeft->GetContainingSizer());
}
}

TEST(SyncConfirmationLayout, HooksGridTooltipsAndDefaults)
{
    Recording dialog(nullptr);
    kiv::test::fireAndExpectHooks(dialog, {
                                              {&dialog, wxEVT_CLOSE_WINDOW, "onClose"},
                                              {dialog.m_buttonStartSync, wxEVT_BUTTON, "onStartSync"},
                                              {dialog.m_buttonCancel, wxEVT_BUTTON, "onCancel"},
                                          });

    EXPECT_TRUE(dialog.GetTitle().empty());
    EXPECT_FALSE(dialog.HasFlag(wxRESIZE_BORDER));
    EXPECT_EQ(dialog.GetBackgroundColour(), kiv::getSysColor(wxSYS_COLOUR_BTNFACE));
    EXPECT_EQ(dialog.m_panelStatistics->GetBackgroundColour(), kiv::getSysColor(wxSYS_COLOUR_WINDOW));
    EXPECT_EQ(dialog.m_buttonStartSync->GetId(), wxID_OK);
    EXPECT_EQ(dialog.m_buttonCancel->GetId(), wxID_CANCEL);
    EXPECT_EQ(dialog.GetDefaultItem(), dialog.m_buttonStartSync);
    EXPECT_TRUE(test::isBold(*dialog.m_buttonStartSync));
    EXPECT_EQ(dialog.m_buttonStartSync->GetFont().GetPointSize(), wxNORMAL_FONT->GetPointSize());
    EXPECT_TRUE(test::isBold(*dialog.m_staticTextSyncVariant));
    EXPECT_FALSE(test::isBold(*dialog.m_buttonCancel));
    EXPECT_FALSE(dialog.m_checkBoxDontShowAgain->GetValue());
    EXPECT_EQ(dialog.m_checkBoxDontShowAgain->GetLabel(), "&Don't show this dialog again");
    EXPECT_EQ(dialog.m_staticTextCaption->GetLabel(), "dummy");

    // Row 1 the seven images, row 2 the seven numbers; a column's image and number share its tooltip.
    wxFlexGridSizer& grid = statisticsGrid(dialog);
    ASSERT_EQ(grid.GetItemCount(), 14u);
    EXPECT_EQ(grid.GetCols(), 7);
    const wxString expected[7] = {"Number of files and folders that will be deleted", "Number of files that will be updated",
                                  "Number of files and folders that will be created", "Total bytes to copy",
                                  "Number of files and folders that will be created", "Number of files that will be updated",
                                  "Number of files and folders that will be deleted"};
    for (size_t column = 0; column < 7; ++column)
    {
        wxWindow* image = grid.GetItem(column)->GetWindow();
        wxWindow* number = grid.GetItem(column + 7)->GetWindow();
        EXPECT_NE(dynamic_cast<wxStaticBitmap*>(image), nullptr) << column;
        ASSERT_NE(dynamic_cast<wxStaticText*>(number), nullptr) << column;
        EXPECT_EQ(number->GetLabel(), "dummy");
        EXPECT_EQ(image->GetToolTipText(), expected[column]);
        EXPECT_EQ(number->GetToolTipText(), expected[column]);
    }
    EXPECT_EQ(grid.GetItem(3)->GetWindow(), dialog.m_bitmapData);
}

TEST(SyncConfirmationLayout, LibraryEndingsWithoutOverrides)
{
    test::ModalEndProbe<Members> dialog(nullptr);
    test::expectLibraryEndings(dialog, dialog, dialog.m_buttonStartSync, dialog.m_buttonCancel);
}

TEST(SyncConfirmationLayout, EnterStartsEscCancelsTheCloseBoxCloses)
{
    Recording dialog(nullptr);
    test::pressKeyInDialog(dialog, *dialog.m_buttonStartSync, WXK_RETURN);
    EXPECT_EQ(dialog.takeCalls(), std::vector<std::string>{"onStartSync"});
    test::pressKeyInDialog(dialog, *dialog.m_checkBoxDontShowAgain, WXK_ESCAPE);
    EXPECT_EQ(dialog.takeCalls(), std::vector<std::string>{"onCancel"});
    EXPECT_TRUE(test::closeThroughWindowManager(dialog, *dialog.m_checkBoxDontShowAgain, [&] { return dialog.closes > 0; }));
    EXPECT_EQ(dialog.takeCalls(), std::vector<std::string>{"onClose"});
}
