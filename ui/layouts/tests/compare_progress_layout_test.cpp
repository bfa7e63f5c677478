// ctest-labels: gui
// The comparison's progress pane as built: placeholders, fonts and backgrounds, the spare width going
// to the graph alone, the content centred vertically, and hidden groups giving their width back.
#include "ui/layouts/compare_progress_layout.h"
#include "ui/layouts/tests/layout_testutil.h"

#include "wx+/color_theme.h"

#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

using namespace mrq;
using mrq::test::PanelHost;

namespace
{
using ComparePanel = CompareProgressDlgGenerated;

ComparePanel* make(wxWindow& parent)
{
    return new ComparePanel(&parent, wxID_ANY, wxDefaultPosition, wxSize(-1, -1));
}
}

TEST(CompareProgressLayout, BuiltWithPlaceholdersBoldCountersAndThemeBackgrounds)
{
    PanelHost host([](wxWindow& parent) { return make(parent); });
    auto& panel = static_cast<ComparePanel&>(host.panel());

    // Framed in the theme's colour, not by GTK. (The toolkit adds tab traversal to every panel, so
    // only the border is seen.)
    EXPECT_EQ(panel.GetWindowStyleFlag() & wxBORDER_MASK, wxBORDER_NONE);
    EXPECT_EQ(panel.GetBackgroundColour(), kiv::getSysColor(wxSYS_COLOUR_WINDOW));
    for (wxWindow* stats : {panel.m_panelItemStats, panel.m_panelTimeStats, panel.m_panelErrorStats})
    {
        EXPECT_EQ(stats->GetBackgroundColour(), kiv::getSysColor(wxSYS_COLOUR_BTNFACE));
        EXPECT_FALSE(stats->HasFlag(wxBORDER_RAISED));
    }
    EXPECT_EQ(panel.m_panelProgressGraph->GetBackgroundColour(), kiv::getSysColor(wxSYS_COLOUR_BTNFACE));

    for (wxStaticText* text : {panel.m_staticTextStatus, panel.m_staticTextItemsProcessed, panel.m_staticTextBytesProcessed,
                               panel.m_staticTextTimeElapsed, panel.m_staticTextErrorCount, panel.m_staticTextRetryCount})
        EXPECT_EQ(text->GetLabel(), "dummy");
    EXPECT_EQ(panel.m_staticTextProcessed->GetLabel(), "Processed:");

    for (wxStaticText* bold : {panel.m_staticTextItemsProcessed, panel.m_staticTextTimeElapsed, panel.m_staticTextTimeRemaining,
                               panel.m_staticTextErrorCount})
        EXPECT_TRUE(test::isBold(*bold)) << bold->GetLabel();
    for (wxStaticText* normal : {panel.m_staticTextBytesProcessed, panel.m_staticTextStatus, panel.m_staticTextProcessed})
        EXPECT_FALSE(test::isBold(*normal));
    // The statistics panels sit on the pane's own counters' parents as the outline has them.
    EXPECT_EQ(panel.m_staticTextItemsProcessed->GetParent(), panel.m_panelItemStats);
    EXPECT_EQ(panel.m_staticTextRetryCount->GetParent(), &panel);
}

TEST(CompareProgressLayout, SpareWidthToTheGraphSpareHeightSplitAboveAndBelow)
{
    PanelHost host([](wxWindow& parent) { return make(parent); });
    auto& panel = static_cast<ComparePanel&>(host.panel());
    host.grow(0, 0);
    const wxSize graph = panel.m_panelProgressGraph->GetSize();
    const wxSize items = panel.m_panelItemStats->GetSize();
    const int statusTop = panel.m_staticTextStatus->GetPosition().y;

    host.grow(300, 200);
    EXPECT_EQ(panel.m_panelProgressGraph->GetSize().x, graph.x + 300);
    EXPECT_EQ(panel.m_panelItemStats->GetSize(), items);
    EXPECT_EQ(panel.m_panelProgressGraph->GetSize().y, graph.y);
    EXPECT_EQ(panel.m_staticTextStatus->GetPosition().y, statusTop + 100);

    // A hidden group gives its width back to the graph at the next layout.
    const int withRetry = panel.m_panelProgressGraph->GetSize().x;
    panel.m_sizerErrorsRetry->ShowItems(false);
    panel.GetSizer()->Show(panel.m_sizerErrorsRetry, false, true);
    panel.m_sizerErrorsIgnore->ShowItems(false);
    panel.GetSizer()->Show(panel.m_sizerErrorsIgnore, false, true);
    panel.Layout();
    EXPECT_GT(panel.m_panelProgressGraph->GetSize().x, withRetry);
}
