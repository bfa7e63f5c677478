// ctest-labels: gui
// The batch job layout: five hooks and none for "Auto-close", the header sentence with its placeholder,
// the radio group, "Save &as..." as default, Enter and the close box, extra height to the options only.
#include "ui/layouts/batch_job_layout.h"
#include "ui/layouts/tests/layout_testutil.h"

#include "wx+/tests/gui_testutil.h"
#include "wx+/tests/hook_routing_testutil.h"

#include <gtest/gtest.h>

using namespace mrq;

namespace
{
struct Recording : BatchDlgGenerated, kiv::test::HookRecorder
{
    Recording() : BatchDlgGenerated(nullptr) {}
    void onClose(wxCloseEvent&) override
    {
        record("onClose");
        ++closes;
    }
    void onToggleRunMinimized(wxCommandEvent&) override { record("onToggleRunMinimized"); }
    void onToggleIgnoreErrors(wxCommandEvent&) override { record("onToggleIgnoreErrors"); }
    void onSaveBatchJob(wxCommandEvent&) override { record("onSaveBatchJob"); }
    void onCancel(wxCommandEvent&) override { record("onCancel"); }
    int closes = 0;
};
}

TEST(BatchJobLayout, HooksValuesAndDefaults)
{
    Recording dialog;
    kiv::test::fireAndExpectHooks(dialog, {
                                              {&dialog, wxEVT_CLOSE_WINDOW, "onClose"},
                                              {dialog.m_checkBoxRunMinimized, wxEVT_CHECKBOX, "onToggleRunMinimized"},
                                              {dialog.m_checkBoxIgnoreErrors, wxEVT_CHECKBOX, "onToggleIgnoreErrors"},
                                              {dialog.m_buttonSaveAs, wxEVT_BUTTON, "onSaveBatchJob"},
                                              {dialog.m_buttonCancel, wxEVT_BUTTON, "onCancel"},
                                          });
    wxCommandEvent autoClose(wxEVT_CHECKBOX, dialog.m_checkBoxAutoClose->GetId());
    autoClose.SetEventObject(dialog.m_checkBoxAutoClose);
    dialog.m_checkBoxAutoClose->ProcessWindowEvent(autoClose);
    EXPECT_TRUE(dialog.takeCalls().empty());

    EXPECT_EQ(dialog.GetTitle(), "Save as a Batch Job");
    EXPECT_TRUE(dialog.HasFlag(wxRESIZE_BORDER));
    EXPECT_EQ(dialog.m_staticTextHeader->GetLabel(), "Create a batch file for unattended synchronization. To start, double-click this "
                                                     "file, or run this command from a desktop launcher, cron or a systemd timer: %x");
    EXPECT_TRUE(dialog.m_radioBtnErrorDialogShow->GetValue());
    EXPECT_FALSE(dialog.m_radioBtnErrorDialogCancel->GetValue());
    EXPECT_EQ(dialog.m_radioBtnErrorDialogShow->GetToolTipText(), "Show pop-up on errors or warnings");
    EXPECT_EQ(dialog.m_radioBtnErrorDialogCancel->GetToolTipText(), "Stop synchronization at first error");
    for (wxCheckBox* check : {dialog.m_checkBoxRunMinimized, dialog.m_checkBoxAutoClose, dialog.m_checkBoxIgnoreErrors})
        EXPECT_FALSE(check->GetValue());
    EXPECT_EQ(dialog.m_choicePostSyncAction->GetCount(), 0u);
    EXPECT_EQ(dialog.m_buttonSaveAs->GetId(), wxID_SAVE);
    EXPECT_EQ(dialog.m_buttonSaveAs->GetLabel(), "Save &as...");
    EXPECT_EQ(dialog.GetDefaultItem(), dialog.m_buttonSaveAs);
    EXPECT_TRUE(test::isBold(*dialog.m_buttonSaveAs));
    EXPECT_FALSE(test::isBold(*dialog.m_buttonCancel));
    // "Auto-close" sits in the second column of the grid, under "Run minimized".
    EXPECT_EQ(dialog.m_checkBoxAutoClose->GetContainingSizer(), dialog.m_checkBoxRunMinimized->GetContainingSizer());

    const wxSize fitted = dialog.GetSize();
    dialog.Layout();
    wxWindow* options = dialog.m_checkBoxAutoClose->GetParent();
    const wxSize panel = options->GetSize();
    const wxPoint saveAs = dialog.m_buttonSaveAs->GetPosition();
    dialog.SetSize(fitted + wxSize(100, 150));
    dialog.Layout();
    EXPECT_EQ(options->GetSize(), panel + wxSize(100, 150));
    EXPECT_EQ(dialog.m_buttonSaveAs->GetPosition(), saveAs + wxPoint(100, 150));
}

TEST(BatchJobLayout, LibraryEndingsWithoutOverrides)
{
    test::ModalEndProbe<BatchDlgGenerated> dialog(nullptr);
    test::expectLibraryEndings(dialog, dialog, nullptr, dialog.m_buttonCancel);
}

TEST(BatchJobLayout, EnterSavesTheCloseBoxCloses)
{
    Recording dialog;
    test::pressKeyInDialog(dialog, *dialog.m_buttonSaveAs, WXK_RETURN);
    EXPECT_EQ(dialog.takeCalls(), std::vector<std::string>{"onSaveBatchJob"});
    EXPECT_TRUE(test::closeThroughWindowManager(dialog, *dialog.m_checkBoxAutoClose, [&] { return dialog.closes > 0; }));
    EXPECT_EQ(dialog.takeCalls(), std::vector<std::string>{"onClose"});
}
