// ctest-labels: gui
// The question before deleting: four hooks, the placeholders, the window colour only behind the item
// list, all spare size to the list with the check box left and the buttons right, and the close box.
#include "ui/layouts/delete_layout.h"
#include "ui/layouts/tests/layout_testutil.h"

#include "wx+/color_theme.h"

#include "wx+/tests/gui_testutil.h"
#include "wx+/tests/hook_routing_testutil.h"

#include <gtest/gtest.h>

using namespace mrq;

namespace
{
struct Recording : DeleteDlgGenerated, kiv::test::HookRecorder
{
    Recording() : DeleteDlgGenerated(nullptr) {}
    void onClose(wxCloseEvent&) override
    {
        record("onClose");
        ++closes;
    }
    void onToggleRecycleBin(wxCommandEvent&) override { record("onToggleRecycleBin"); }
    void onConfirm(wxCommandEvent&) override { record("onConfirm"); }
    void onCancel(wxCommandEvent&) override { record("onCancel"); }
    int closes = 0;
};
}

TEST(DeleteLayout, HooksPlaceholdersAndColours)
{
    Recording dialog;
    kiv::test::fireAndExpectHooks(dialog, {
                                              {&dialog, wxEVT_CLOSE_WINDOW, "onClose"},
                                              {dialog.m_checkBoxRecycleBin, wxEVT_CHECKBOX, "onToggleRecycleBin"},
                                              {dialog.m_buttonDelete, wxEVT_BUTTON, "onConfirm"},
                                              {dialog.m_buttonCancel, wxEVT_BUTTON, "onCancel"},
                                          });
    EXPECT_EQ(dialog.GetTitle(), "Delete Items");
    EXPECT_TRUE(dialog.HasFlag(wxRESIZE_BORDER));
    EXPECT_TRUE(dialog.HasFlag(wxMAXIMIZE_BOX));
    EXPECT_EQ(dialog.m_staticTextHeader->GetLabel(), "dummy");
    EXPECT_EQ(dialog.m_buttonDelete->GetLabel(), "dummy");
    EXPECT_EQ(dialog.m_buttonDelete->GetId(), wxID_OK);
    EXPECT_EQ(dialog.GetDefaultItem(), dialog.m_buttonDelete);
    EXPECT_TRUE(test::isBold(*dialog.m_buttonDelete));
    EXPECT_EQ(dialog.m_checkBoxRecycleBin->GetLabel(), "&Trash");
    EXPECT_FALSE(dialog.m_checkBoxRecycleBin->GetValue());
    EXPECT_TRUE(dialog.m_textCtrlItemList->HasFlag(wxTE_READONLY));
    EXPECT_TRUE(dialog.m_textCtrlItemList->HasFlag(wxTE_MULTILINE));
    EXPECT_TRUE(dialog.m_textCtrlItemList->GetValue().empty());
    EXPECT_TRUE(test::windowsWithTooltips(dialog).empty());

    // The window colour lies behind the list only; header and button row show the dialog's face.
    EXPECT_EQ(dialog.GetBackgroundColour(), kiv::getSysColor(wxSYS_COLOUR_BTNFACE));
    EXPECT_EQ(dialog.m_textCtrlItemList->GetParent()->GetBackgroundColour(), kiv::getSysColor(wxSYS_COLOUR_WINDOW));
    for (wxWindow* onFace : {static_cast<wxWindow*>(dialog.m_staticTextHeader), static_cast<wxWindow*>(dialog.m_checkBoxRecycleBin),
                             static_cast<wxWindow*>(dialog.m_buttonDelete)})
        EXPECT_EQ(onFace->GetParent(), &dialog);
}

TEST(DeleteLayout, SpareSizeToTheListButtonsStayRight)
{
    Recording dialog;
    const wxSize fitted = dialog.GetSize();
    dialog.Layout();
    const wxSize list = dialog.m_textCtrlItemList->GetSize();
    const wxRect check = dialog.m_checkBoxRecycleBin->GetRect(), cancel = dialog.m_buttonCancel->GetRect();
    const wxRect header = dialog.m_staticTextHeader->GetRect();

    dialog.SetSize(fitted + wxSize(250, 180));
    dialog.Layout();
    EXPECT_EQ(dialog.m_textCtrlItemList->GetSize(), list + wxSize(250, 180));
    EXPECT_EQ(dialog.m_checkBoxRecycleBin->GetRect(), wxRect(check.x, check.y + 180, check.width, check.height));
    EXPECT_EQ(dialog.m_buttonCancel->GetRect(), wxRect(cancel.x + 250, cancel.y + 180, cancel.width, cancel.height));
    EXPECT_EQ(dialog.m_staticTextHeader->GetRect(), header);
}

TEST(DeleteLayout, TheCloseBoxReachesOnClose)
{
    Recording dialog;
    EXPECT_TRUE(test::closeThroughWindowManager(dialog, *dialog.m_checkBoxRecycleBin, [&] { return dialog.closes > 0; }));
    EXPECT_EQ(dialog.takeCalls(), std::vector<std::string>{"onClose"});
}
