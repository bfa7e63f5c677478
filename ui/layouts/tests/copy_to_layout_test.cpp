// ctest-labels: gui
// Copying to a folder: three hooks and none on the folder row, both options ticked, the combo box
// taking the width and the list the height, Enter and the endings of the library's dialogs.
#include "ui/layouts/copy_to_layout.h"
#include "ui/layouts/tests/layout_testutil.h"

#include "wx+/color_theme.h"

#include "wx+/tests/gui_testutil.h"
#include "wx+/tests/hook_routing_testutil.h"

#include <gtest/gtest.h>

using namespace mrq;

namespace
{
struct Recording : CopyToDlgGenerated, kiv::test::HookRecorder
{
    Recording() : CopyToDlgGenerated(nullptr) {}
    void onClose(wxCloseEvent&) override { record("onClose"); }
    void onConfirm(wxCommandEvent&) override { record("onConfirm"); }
    void onCancel(wxCommandEvent&) override { record("onCancel"); }
};
}

TEST(CopyToLayout, HooksValuesAndGrowth)
{
    Recording dialog;
    kiv::test::fireAndExpectHooks(dialog, {
                                              {&dialog, wxEVT_CLOSE_WINDOW, "onClose"},
                                              {dialog.m_buttonCopy, wxEVT_BUTTON, "onConfirm"},
                                              {dialog.m_buttonCancel, wxEVT_BUTTON, "onCancel"},
                                          });
    for (wxWindow* button : {static_cast<wxWindow*>(dialog.m_buttonBrowse), static_cast<wxWindow*>(dialog.m_bpButtonOnlineStorage)})
    {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    }
    EXPECT_TRUE(dialog.takeCalls().empty());

    EXPECT_EQ(dialog.GetTitle(), "Copy Items");
    EXPECT_TRUE(dialog.HasFlag(wxMAXIMIZE_BOX));
    EXPECT_TRUE(dialog.m_checkBoxKeepRelativePaths->GetValue());
    EXPECT_TRUE(dialog.m_checkBoxOverwriteExisting->GetValue());
    EXPECT_EQ(dialog.m_staticTextHeader->GetLabel(), "dummy");
    EXPECT_TRUE(dialog.m_comboBoxTargetFolder->GetValue().empty());
    EXPECT_EQ(dialog.m_buttonBrowse->GetToolTipText(), "Select a folder");
    EXPECT_EQ(dialog.m_bpButtonOnlineStorage->GetToolTipText(), "Access online storage");
    EXPECT_EQ(dialog.GetDefaultItem(), dialog.m_buttonCopy);
    EXPECT_TRUE(test::isBold(*dialog.m_buttonCopy));
    EXPECT_EQ(dialog.m_comboBoxTargetFolder->GetParent()->GetBackgroundColour(), kiv::getSysColor(wxSYS_COLOUR_WINDOW));
    EXPECT_EQ(dialog.m_checkBoxKeepRelativePaths->GetParent(), &dialog);

    const wxSize fitted = dialog.GetSize();
    dialog.Layout();
    const wxSize list = dialog.m_textCtrlItemList->GetSize(), combo = dialog.m_comboBoxTargetFolder->GetSize();
    const wxSize browse = dialog.m_buttonBrowse->GetSize();
    dialog.SetSize(fitted + wxSize(300, 120));
    dialog.Layout();
    EXPECT_EQ(dialog.m_textCtrlItemList->GetSize(), list + wxSize(300, 120));
    EXPECT_EQ(dialog.m_comboBoxTargetFolder->GetSize().x, combo.x + 300);
    EXPECT_EQ(dialog.m_buttonBrowse->GetSize(), browse);
}

TEST(CopyToLayout, LibraryEndingsWithoutOverridesAndEnter)
{
    test::ModalEndProbe<CopyToDlgGenerated> plain(nullptr);
    test::expectLibraryEndings(plain, plain, plain.m_buttonCopy, plain.m_buttonCancel);

    Recording dialog;
    test::pressKeyInDialog(dialog, *dialog.m_buttonCopy, WXK_RETURN);
    EXPECT_EQ(dialog.takeCalls(), std::vector<std::string>{"onConfirm"});
}
