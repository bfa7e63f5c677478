// ctest-labels: gui
// The highlight question: three hooks, the spin's range and start, the sentence on one line with the
// spin centred under it, and the content panel keeping its best width when the dialog is wider.
#include "ui/layouts/highlight_layout.h"
#include "ui/layouts/tests/layout_testutil.h"

#include "wx+/tests/gui_testutil.h"
#include "wx+/tests/hook_routing_testutil.h"

#include <gtest/gtest.h>

using namespace mrq;

namespace
{
// Its overrides record a name and don't call the layout's own handlers, so the dialog stays open
// after the close, OK and Cancel events and can still be measured.
struct Recording : CfgHighlightDlgGenerated, kiv::test::HookRecorder
{
    Recording() : CfgHighlightDlgGenerated(nullptr) {}
    void onClose(wxCloseEvent&) override { record("onClose"); }
    void onOkay(wxCommandEvent&) override { record("onOkay"); }
    void onCancel(wxCommandEvent&) override { record("onCancel"); }
};
}

TEST(HighlightLayout, HooksValuesAndPlacement)
{
    Recording dialog;
    kiv::test::fireAndExpectHooks(dialog, {
                                              {&dialog, wxEVT_CLOSE_WINDOW, "onClose"},
                                              {dialog.m_buttonOkay, wxEVT_BUTTON, "onOkay"},
                                              {dialog.m_buttonCancel, wxEVT_BUTTON, "onCancel"},
                                          });
    EXPECT_EQ(dialog.GetTitle(), "Highlight Configurations");
    EXPECT_FALSE(dialog.HasFlag(wxRESIZE_BORDER));
    EXPECT_EQ(dialog.m_staticTextHighlight->GetLabel(),
              "Highlight configurations that have not been run for more than the following number of days:");
    EXPECT_EQ(dialog.m_spinCtrlOverdueDays->GetMin(), 0);
    EXPECT_EQ(dialog.m_spinCtrlOverdueDays->GetMax(), 2000000000);
    EXPECT_EQ(dialog.m_spinCtrlOverdueDays->GetValue(), 0);
    EXPECT_EQ(dialog.GetDefaultItem(), dialog.m_buttonOkay);
    EXPECT_TRUE(test::isBold(*dialog.m_buttonOkay));
    EXPECT_FALSE(test::isBold(*dialog.m_buttonCancel));

    // Unwrapped: one line of text; the spin centred under it.
    EXPECT_LT(dialog.m_staticTextHighlight->GetSize().y, 2 * dialog.m_staticTextHighlight->GetCharHeight());
    // Both rectangles are relative to the same parent, so their centres compare directly. Halving
    // an odd width rounds down, hence the one pixel allowed: a text at 0 and 250 wide and a spin
    // at 100 and 51 wide both give 125.
    const wxRect text = dialog.m_staticTextHighlight->GetRect(), spin = dialog.m_spinCtrlOverdueDays->GetRect();
    EXPECT_LE(std::abs((spin.x + spin.width / 2) - (text.x + text.width / 2)), 1);

    wxWindow* panel = dialog.m_staticTextHighlight->GetParent();
    const wxSize panelSize = panel->GetSize();
    dialog.SetSize(dialog.GetSize() + wxSize(120, 0));
    // Runs the sizers at once, without waiting for the resize to be handled in the event loop.
    // Comparing the whole size also catches a change in height.
    dialog.Layout();
    EXPECT_EQ(panel->GetSize(), panelSize);
}

TEST(HighlightLayout, LibraryEndingsWithoutOverrides)
{
    // The probe keeps the layout's own handlers. Recording would not do here, because its
    // overrides swallow the very events that should end the modal run.
    test::ModalEndProbe<CfgHighlightDlgGenerated> dialog(nullptr);
    test::expectLibraryEndings(dialog, dialog, dialog.m_buttonOkay, dialog.m_buttonCancel);
}
