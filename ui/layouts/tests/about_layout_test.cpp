// ctest-labels: gui
// The about dialog: four hooks, "Close" default and of normal weight at the right edge, the forum
// button the only tooltip, the translator list scrolling vertically only and empty, the placeholders,
// and the library's endings without overrides.
#include "ui/layouts/about_layout.h"
#include "ui/layouts/tests/layout_testutil.h"
#include "ui/layouts/web_links.h"

#include "wx+/tests/gui_testutil.h"
#include "wx+/tests/hook_routing_testutil.h"

#include <gtest/gtest.h>

#include <wx/tooltip.h>

using namespace mrq;

namespace
{
struct Recording : AboutDlgGenerated, kiv::test::HookRecorder
{
    Recording() : AboutDlgGenerated(nullptr) {}
    void onClose(wxCloseEvent&) override { record("onClose"); }
    void onOpenForum(wxCommandEvent&) override { record("onOpenForum"); }
    void onSendEmail(wxCommandEvent&) override { record("onSendEmail"); }
    void onOkay(wxCommandEvent&) override { record("onOkay"); }
};
}

TEST(AboutLayout, HooksValuesAndPlacement)
{
    Recording dialog;
    kiv::test::fireAndExpectHooks(dialog, {
                                              {&dialog, wxEVT_CLOSE_WINDOW, "onClose"},
                                              {dialog.m_bpButtonForum, wxEVT_BUTTON, "onOpenForum"},
                                              {dialog.m_bpButtonEmail, wxEVT_BUTTON, "onSendEmail"},
                                              {dialog.m_buttonClose, wxEVT_BUTTON, "onOkay"},
                                          });
    EXPECT_EQ(dialog.GetTitle(), "About");
    EXPECT_FALSE(dialog.HasFlag(wxRESIZE_BORDER));
    EXPECT_EQ(dialog.m_buttonClose->GetId(), wxID_OK);
    EXPECT_EQ(dialog.m_buttonClose->GetLabel(), "Close");
    EXPECT_EQ(dialog.GetDefaultItem(), dialog.m_buttonClose);
    EXPECT_FALSE(test::isBold(*dialog.m_buttonClose));
    EXPECT_EQ(dialog.m_staticTextVersion->GetLabel(), "dummy");
    EXPECT_EQ(dialog.m_staticTextBuild->GetLabel(), "dummy");
    EXPECT_TRUE(test::isBold(*dialog.m_staticTextBuild));
    EXPECT_EQ(dialog.m_staticTextTranslation->GetLabel(), "Many thanks for translation:");
    for (const wxStaticBitmap* image : {dialog.m_bitmapLogo, dialog.m_bitmapHeader, dialog.m_bitmapPicture})
        EXPECT_FALSE(image->GetBitmap().IsOk());

    ASSERT_EQ(test::windowsWithTooltips(dialog), std::vector<wxWindow*>{dialog.m_bpButtonForum});
    EXPECT_EQ(dialog.m_bpButtonForum->GetToolTip()->GetTip(), forumUrl());
    EXPECT_TRUE(forumUrl().ends_with(L"/forum"));

    EXPECT_TRUE(dialog.m_scrolledWindowTranslators->HasFlag(wxVSCROLL));
    EXPECT_FALSE(dialog.m_scrolledWindowTranslators->HasFlag(wxHSCROLL));
    EXPECT_EQ(dialog.m_scrolledWindowTranslators->GetSizer(), dialog.m_sizerTranslators);
    EXPECT_EQ(dialog.m_sizerTranslators->GetCols(), 2);
    EXPECT_TRUE(dialog.m_sizerTranslators->IsEmpty());

    // The stretch spacer keeps "Close" at the right edge.
    EXPECT_EQ(dialog.m_buttonClose->GetRect().GetRight() + 1 + 5, dialog.GetClientSize().x);
}

TEST(AboutLayout, LibraryEndingsWithoutOverrides)
{
    test::ModalEndProbe<AboutDlgGenerated> dialog(nullptr);
    test::expectLibraryEndings(dialog, dialog, dialog.m_buttonClose, nullptr);
}
