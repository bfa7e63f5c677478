// ctest-labels: gui
// The synchronisation progress content as built: the buttons' ids and states, the empty choice, the one
// tooltip, and the spare height shared by progress and results, then by the two graphs.
#include "ui/layouts/sync_progress_layout.h"
#include "ui/layouts/tests/layout_testutil.h"

#include "wx+/color_theme.h"

#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

using namespace mrq;
using mrq::test::PanelHost;

namespace
{
SyncProgressPanelGenerated& makeIn(PanelHost*& host)
{
    host = new PanelHost([](wxWindow& parent) { return new SyncProgressPanelGenerated(&parent, wxID_ANY, wxDefaultPosition, wxSize(-1, -1)); });
    return static_cast<SyncProgressPanelGenerated&>(host->panel());
}
}

TEST(SyncProgressLayout, ButtonsChoiceTooltipAndPlaceholders)
{
    PanelHost* hostPtr = nullptr;
    SyncProgressPanelGenerated& panel = makeIn(hostPtr);
    std::unique_ptr<PanelHost> host(hostPtr);

    EXPECT_EQ(panel.GetSizer(), panel.m_sizerRoot);
    EXPECT_EQ(panel.m_buttonClose->GetId(), wxID_OK);
    EXPECT_FALSE(panel.m_buttonClose->IsEnabled());
    EXPECT_EQ(panel.m_buttonStop->GetId(), wxID_CANCEL);
    EXPECT_TRUE(panel.m_buttonStop->IsEnabled());
    EXPECT_NE(panel.m_buttonPause->GetId(), wxID_OK);
    EXPECT_NE(panel.m_buttonPause->GetId(), wxID_CANCEL);
    EXPECT_LT(panel.m_buttonPause->GetId(), 0) << "no standard id";
    EXPECT_EQ(panel.m_buttonPause->GetLabel(), "&Pause");
    EXPECT_FALSE(panel.m_checkBoxAutoClose->GetValue());

    EXPECT_EQ(panel.m_choicePostSyncAction->GetCount(), 0u);
    EXPECT_EQ(panel.m_choicePostSyncAction->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(panel.m_notebookResult->GetPageCount(), 0u);
    EXPECT_TRUE(panel.m_notebookResult->HasFlag(wxNB_FIXEDWIDTH));

    EXPECT_EQ(test::windowsWithTooltips(panel), std::vector<wxWindow*>{panel.m_bpButtonMinimizeToTray});
    EXPECT_EQ(panel.m_bpButtonMinimizeToTray->GetToolTipText(), "Minimize to notification area");

    EXPECT_EQ(panel.m_staticTextPhase->GetLabel(), "Synchronizing...");
    EXPECT_TRUE(test::isBold(*panel.m_staticTextPhase));
    EXPECT_FALSE(test::isBold(*panel.m_staticTextPercentTotal));
    for (wxStaticText* text : {panel.m_staticTextPercentTotal, panel.m_staticTextStatus, panel.m_staticTextItemsRemaining,
                               panel.m_staticTextTimeRemaining, panel.m_staticTextWarningCount, panel.m_staticTextRetryCount})
        EXPECT_EQ(text->GetLabel(), "dummy");
    EXPECT_EQ(panel.m_panelProgress->GetBackgroundColour(), kiv::getSysColor(wxSYS_COLOUR_WINDOW));
    EXPECT_EQ(panel.m_panelTimeStats->GetBackgroundColour(), kiv::getSysColor(wxSYS_COLOUR_BTNFACE));
    EXPECT_EQ(panel.m_panelTimeStats->GetParent(), panel.m_panelProgress);
}

TEST(SyncProgressLayout, SpareHeightSharedByProgressAndResultsThenByTheGraphs)
{
    PanelHost* hostPtr = nullptr;
    SyncProgressPanelGenerated& panel = makeIn(hostPtr);
    std::unique_ptr<PanelHost> host(hostPtr);
    host->grow(0, 0);
    const int progress = panel.m_panelProgress->GetSize().y, results = panel.m_notebookResult->GetSize().y;
    const int bytes = panel.m_panelGraphBytes->GetSize().y, items = panel.m_panelGraphItems->GetSize().y;
    const int close = panel.m_buttonClose->GetSize().y;

    host->grow(0, 400);
    EXPECT_EQ(panel.m_panelProgress->GetSize().y, progress + 200);
    EXPECT_EQ(panel.m_notebookResult->GetSize().y, results + 200);
    EXPECT_EQ(panel.m_panelGraphBytes->GetSize().y, bytes + 100);
    EXPECT_EQ(panel.m_panelGraphItems->GetSize().y, items + 100);
    EXPECT_EQ(panel.m_buttonClose->GetSize().y, close);

    // Hiding the results, as the window does until the run ends, gives the progress panel all of it.
    panel.m_notebookResult->Hide();
    panel.Layout();
    EXPECT_GE(panel.m_panelProgress->GetSize().y, progress + 400);
}
