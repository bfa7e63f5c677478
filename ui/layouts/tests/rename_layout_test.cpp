// ctest-labels: gui
// Renaming: three hooks, the grey hint, the grid taking the spare height, and with grid, line and hint
// hidden the text field alone at the top with the space below it empty.
#include "ui/layouts/rename_layout.h"
#include "ui/layouts/tests/layout_testutil.h"

#include "wx+/color_theme.h"

#include "wx+/tests/gui_testutil.h"
#include "wx+/tests/hook_routing_testutil.h"

#include <gtest/gtest.h>

using namespace mrq;

namespace
{
struct Recording : RenameDlgGenerated, kiv::test::HookRecorder
{
    Recording() : RenameDlgGenerated(nullptr) {}
    void onClose(wxCloseEvent&) override { record("onClose"); }
    void onConfirm(wxCommandEvent&) override { record("onConfirm"); }
    void onCancel(wxCommandEvent&) override { record("onCancel"); }
};
}

TEST(RenameLayout, HooksValuesAndTheGridTakingTheHeight)
{
    Recording dialog;
    kiv::test::fireAndExpectHooks(dialog, {
                                              {&dialog, wxEVT_CLOSE_WINDOW, "onClose"},
                                              {dialog.m_buttonRename, wxEVT_BUTTON, "onConfirm"},
                                              {dialog.m_buttonCancel, wxEVT_BUTTON, "onCancel"},
                                          });
    EXPECT_EQ(dialog.GetTitle(), "Rename Items");
    EXPECT_EQ(dialog.m_buttonRename->GetLabel(), "&Rename");
    EXPECT_EQ(dialog.m_buttonRename->GetId(), wxID_OK);
    EXPECT_EQ(dialog.GetDefaultItem(), dialog.m_buttonRename);
    EXPECT_EQ(dialog.m_staticTextHeader->GetLabel(), "dummy");
    EXPECT_EQ(dialog.m_staticTextPlaceholders->GetLabel(), "Placeholders represent differences between the names.");
    EXPECT_EQ(dialog.m_staticTextPlaceholders->GetForegroundColour(), kiv::getSysColor(wxSYS_COLOUR_GRAYTEXT));
    EXPECT_EQ(dialog.m_gridNamePreview->getRowCount(), 0u);
    EXPECT_FALSE(dialog.m_textCtrlNewName->IsMultiLine());

    const wxSize fitted = dialog.GetSize();
    dialog.Layout();
    const wxSize grid = dialog.m_gridNamePreview->GetSize(), field = dialog.m_textCtrlNewName->GetSize();
    const wxSize hint = dialog.m_staticTextPlaceholders->GetSize();
    const wxRect rename = dialog.m_buttonRename->GetRect();
    dialog.SetSize(fitted + wxSize(200, 150));
    dialog.Layout();
    EXPECT_EQ(dialog.m_gridNamePreview->GetSize(), grid + wxSize(200, 150));
    EXPECT_EQ(dialog.m_textCtrlNewName->GetSize(), field + wxSize(200, 0));
    EXPECT_EQ(dialog.m_staticTextPlaceholders->GetSize(), hint);
    EXPECT_EQ(dialog.m_buttonRename->GetRect(), wxRect(rename.x + 200, rename.y + 150, rename.width, rename.height));
}

TEST(RenameLayout, OneItemLeavesTheFieldAloneWithTheSpaceBelowEmpty)
{
    Recording dialog;
    const wxSize fitted = dialog.GetSize();
    const int fieldHeight = dialog.m_textCtrlNewName->GetSize().y;
    dialog.m_gridNamePreview->Hide();
    dialog.m_staticLinePreview->Hide();
    dialog.m_staticTextPlaceholders->Hide();
    wxWindow* panel = dialog.m_textCtrlNewName->GetParent();
    panel->Layout();
    dialog.Layout();
    EXPECT_EQ(dialog.m_textCtrlNewName->GetPosition().y, 10);
    EXPECT_EQ(dialog.m_textCtrlNewName->GetSize().y, fieldHeight);
    EXPECT_EQ(dialog.GetSize(), fitted);
    EXPECT_GT(panel->GetSize().y, dialog.m_textCtrlNewName->GetRect().GetBottom() + 10 + fieldHeight) << "empty space below the field";
}
