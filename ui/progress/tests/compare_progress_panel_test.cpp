// ctest-labels: gui
#include "ui/progress/compare_progress_panel.h"

#include "kiv/format_unit.h"
#include "ui/layouts/compare_progress_layout.h"
#include "ui/progress/tests/progress_testutil.h"
#include "wx+/color_theme.h"
#include "wx+/image_resources.h"
#include "wx+/picture_contrast.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

using namespace mrq;
using namespace std::chrono;

namespace
{
bool itemsShown(wxSizer& sizer)
{
    for (wxSizerItem* item : sizer.GetChildren())
        if (!item->IsShown())
            return false;
    return true;
}

class ComparePanelTest : public ::testing::Test
{
protected:
    ComparePanelTest() : frame(new wxFrame(nullptr, wxID_ANY, L"Main \u2013 title")), panel(*frame, [this] { return now; })
    {
        layout = dynamic_cast<CompareProgressDlgGenerated*>(panel.getAsWindow());
        frame->Show();
    }
    ~ComparePanelTest() override { frame->Destroy(); }

    steady_clock::time_point now = steady_clock::time_point{} + hours(1);
    test::FakeStatistics stats;
    wxFrame* frame;
    CompareProgressPanel panel;
    CompareProgressDlgGenerated* layout = nullptr;
};
}

TEST_F(ComparePanelTest, unknownTotalsShowNoRemainingFiguresAndTheTitleCountsItems)
{
    ASSERT_TRUE(layout);
    stats.phase = ProcessPhase::scanning;
    stats.status = L"a\nb";
    stats.processed = {1234, 0};
    panel.init(stats, false, 0);
    EXPECT_FALSE(layout->m_staticTextProcessed->IsShown());
    EXPECT_FALSE(layout->m_staticTextRemaining->IsShown());
    EXPECT_FALSE(layout->m_staticTextItemsRemaining->IsShown());
    EXPECT_FALSE(layout->m_staticTextTimeRemaining->IsShown());
    EXPECT_FALSE(itemsShown(*layout->m_sizerProgressGraph));
    EXPECT_FALSE(itemsShown(*layout->m_sizerErrorsRetry));
    EXPECT_FALSE(itemsShown(*layout->m_sizerErrorsIgnore));
    EXPECT_EQ(layout->m_staticTextStatus->GetLabel(), L"a b");
    EXPECT_EQ(frame->GetTitle(), kiv::formatNumber(1234) + L" Scanning...");
    EXPECT_EQ(layout->m_staticTextBytesProcessed->GetLabel(), L"");
    panel.teardown();
    EXPECT_EQ(frame->GetTitle(), L"Main \u2013 title");
}

TEST_F(ComparePanelTest, zeroTotalsRetryRowIgnoreAllAndTheStopwatch)
{
    stats.phase = ProcessPhase::comparingContent;
    stats.total = {0, 0};
    stats.processed = {0, 0};
    panel.init(stats, false, 3);
    EXPECT_EQ(frame->GetTitle(), L"0% Comparing content...");
    EXPECT_TRUE(layout->m_staticTextRemaining->IsShown());
    EXPECT_TRUE(itemsShown(*layout->m_sizerErrorsRetry));
    EXPECT_EQ(layout->m_staticTextRetryCount->GetLabel(), L"(3\u00d7)");
    EXPECT_EQ(layout->m_staticTextTimeRemaining->GetLabel(), L"\u2014"); // no samples yet
    EXPECT_TRUE(layout->m_panelProgressGraph->getAttributes().cornerTexts.at(kiv::GraphCorner::topLeft).empty());

    stats.errors = {0, 2};
    panel.updateProgressGui(false);
    EXPECT_TRUE(layout->m_panelErrorStats->IsShown());
    EXPECT_FALSE(layout->m_staticTextErrors->IsShown());
    EXPECT_TRUE(layout->m_staticTextWarnings->IsShown());
    EXPECT_EQ(layout->m_staticTextWarningCount->GetLabel(), L"2");

    EXPECT_FALSE(panel.isIgnoringErrors());
    panel.setIgnoreErrors(true);
    EXPECT_TRUE(panel.isIgnoringErrors());
    EXPECT_TRUE(itemsShown(*layout->m_sizerErrorsIgnore));

    now += seconds(5);
    panel.setStopwatchRunning(false);
    now += seconds(7);
    EXPECT_FALSE(panel.isStopwatchRunning());
    panel.setStopwatchRunning(true);
    now += seconds(1);
    EXPECT_EQ(panel.stopStopwatch(), seconds(6));
    panel.teardown();
}

// Whatever set the status, a folder phrase in it shows in its display form.
TEST_F(ComparePanelTest, theStatusLineShowsNoPassword)
{
    stats.phase = ProcessPhase::scanning;
    stats.status = L"Normalizing folder paths... ftp://bob:pa/ss w@127.0.0.1/x";
    panel.init(stats, false, 0);
    EXPECT_EQ(layout->m_staticTextStatus->GetLabel(), L"Normalizing folder paths... ftp://bob:***@127.0.0.1/x");
    stats.status = L"Cannot access \"sftp://bob:p@ss@127.0.0.1/x\".\nrefused";
    panel.updateProgressGui(false);
    EXPECT_EQ(layout->m_staticTextStatus->GetLabel(), L"Cannot access \"sftp://bob:***@127.0.0.1/x\". refused");
    panel.teardown();
}

TEST_F(ComparePanelTest, aHiddenPanelKeepsItsFiguresAndCatchesUpWhenShown)
{
    stats.phase = ProcessPhase::scanning;
    stats.status = L"first";
    stats.processed = {5, 0};
    panel.init(stats, false, 0);
    ASSERT_EQ(layout->m_staticTextStatus->GetLabel(), L"first");

    panel.getAsWindow()->Hide();
    stats.status = L"second";
    stats.processed = {77, 0};
    stats.errors = {1, 0};
    panel.updateProgressGui(false);
    EXPECT_EQ(frame->GetTitle(), L"77 Scanning..."); // the title is seen while the panel is not
    EXPECT_EQ(layout->m_staticTextStatus->GetLabel(), L"first");
    EXPECT_EQ(layout->m_staticTextItemsProcessed->GetLabel(), kiv::formatNumber(5));
    EXPECT_FALSE(layout->m_panelErrorStats->IsShown());

    panel.getAsWindow()->Show();
    panel.updateProgressGui(false);
    EXPECT_EQ(layout->m_staticTextStatus->GetLabel(), L"second");
    EXPECT_EQ(layout->m_staticTextItemsProcessed->GetLabel(), kiv::formatNumber(77));
    EXPECT_TRUE(layout->m_panelErrorStats->IsShown());
    EXPECT_EQ(layout->m_staticTextErrorCount->GetLabel(), L"1");
    panel.teardown();
}

// The picture beside the item counts stands 3:1 off its pane in both themes: the desktop's white file
// icon read at 1.2:1 on the light button face.
void expectItemCountPictureReads()
{
    kiv::loadImageResources(kiv::PathString(MW_BINARY_DIR "/Resources/Icons.zip"));
    auto* frame = new wxFrame(nullptr, wxID_ANY, L"Main");
    {
        CompareProgressPanel panel(*frame, [] { return steady_clock::time_point{}; });
        auto* layout = dynamic_cast<CompareProgressDlgGenerated*>(panel.getAsWindow());
        ASSERT_TRUE(layout);
        const wxBitmap picture = layout->m_bitmapItemStat->GetBitmap();
        ASSERT_TRUE(picture.IsOk());
        const wxColour pane = layout->m_panelItemStats->GetBackgroundColour();
        EXPECT_GE(kiv::getOutlineContrast(picture.ConvertToImage(), pane).value_or(0), kiv::minPictureContrast) << pane.GetAsString(wxC2S_HTML_SYNTAX);
    }
    frame->Destroy();
    kiv::releaseImageResources();
}

TEST(ComparePanelPictures, itemCountPictureReadsInTheLightTheme)
{
    kiv::ensureSysColorsHook();
    expectItemCountPictureReads();
}

TEST(ComparePanelPictures, itemCountPictureReadsInTheDarkTheme)
{
    kiv::changeColorTheme(kiv::ColorTheme::dark);
    expectItemCountPictureReads();
}
