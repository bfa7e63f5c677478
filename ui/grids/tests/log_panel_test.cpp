// ctest-labels: gui
// The log panel on a private display: the filter buttons follow the counts, the rows the filters, the
// copy reaches the clipboard byte for byte, and Ctrl+A and the paging keys reach the grid from a filter
// button.
#include "ui/grids/log_panel.h"

#include "kiv/format_unit.h"
#include "kiv/tests/environment_testutil.h"
#include "kiv/time.h"
#include "wx+/grid.h"

#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/sizer.h>

using namespace mrq;
using kiv::MessageType;

namespace
{
// Exposes the layout's controls, which the panel keeps for itself.
struct PanelProbe : LogPanel
{
    using LogPanel::LogPanel;
    using LogPanelGenerated::m_bpButtonErrors;
    using LogPanelGenerated::m_bpButtonInfo;
    using LogPanelGenerated::m_bpButtonWarnings;
    using LogPanelGenerated::m_gridMessages;
};

// Gives each test a fresh panel that fills a 600 by 300 frame and is on screen before the body
// runs. Tests feed it through setLog and click, then read the result from the grid's data source
// and the buttons' state.
class LogPanelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, L"log", wxPoint(0, 0), wxSize(600, 300));
        panel_ = new PanelProbe(frame_);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel_, 1, wxEXPAND);
        frame_->SetSizer(sizer);
        frame_->Show();
        // A fatal failure in SetUp makes GoogleTest skip the test body but still run TearDown, so
        // the frame is released either way.
        ASSERT_TRUE(kiv::test::waitUntilShown(*panel_->m_gridMessages));
    }
    // The panel and its sizer belong to the frame and go with it, so panel_ must not be deleted
    // separately.
    void TearDown() override { frame_->Destroy(); }

    // Stamps the entries one second apart in list order: the first gets 1'700'000'000, the third
    // 1'700'000'002. The clipboard test relies on that first value.
    static std::shared_ptr<const std::vector<kiv::LogEntry>> makeLog(const std::vector<std::pair<MessageType, const char*>>& entries)
    {
        auto log = std::make_shared<std::vector<kiv::LogEntry>>();
        int64_t time = 1'700'000'000;
        for (const auto& [type, message] : entries)
            log->push_back({time++, type, kiv::Utf8String(message)});
        return log;
    }

    kiv::Grid& grid() { return *panel_->m_gridMessages; }
    // Walks up from the focused window, since the focus may sit on a child of the grid rather than
    // on the grid itself. With no focused window the loop ends at once and the answer is false.
    bool focusInGrid()
    {
        for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
            if (w == &grid())
                return true;
        return false;
    }

    // Reads the message column of the rows the filters leave, in grid order, from the data source
    // rather than from what is painted.
    std::vector<std::wstring> texts()
    {
        std::vector<std::wstring> result;
        for (size_t row = 0; row < grid().getRowCount(); ++row)
            result.push_back(grid().getDataSource()->getValue(row, kiv::ColumnType(ColumnTypeMsg::text)));
        return result;
    }

    // Runs the button's handlers before returning, without mouse or event loop. Callers can
    // therefore check the rows on the next line, and an exception from a handler reaches them.
    static void click(wxWindow& button)
    {
        wxCommandEvent event(wxEVT_BUTTON, button.GetId());
        event.SetEventObject(&button);
        button.ProcessWindowEvent(event);
    }

    wxFrame* frame_ = nullptr;
    PanelProbe* panel_ = nullptr;
};

// Failures come back as marker texts, so a comparison fails with its reason visible. The clipboard
// is closed before either result is returned, because an open one would block later users.
std::wstring readClipboard()
{
    wxTextDataObject data;
    if (!wxTheClipboard->Open())
        return L"<clipboard not opened>";
    const bool got = wxTheClipboard->GetData(data);
    wxTheClipboard->Close();
    return got ? data.GetText().ToStdWstring() : L"<no text>";
}
}

TEST_F(LogPanelTest, WithoutALogOneInfoLineAndOnlyTheActiveInfoButton)
{
    const time_t before = std::time(nullptr);
    panel_->setLog(nullptr);
    EXPECT_EQ(texts(), std::vector<std::wstring>{L"No log entries"});
    EXPECT_FALSE(panel_->m_bpButtonErrors->IsShown());
    EXPECT_FALSE(panel_->m_bpButtonWarnings->IsShown());
    EXPECT_TRUE(panel_->m_bpButtonInfo->IsShown());
    EXPECT_TRUE(panel_->m_bpButtonInfo->isActive());
    EXPECT_EQ(panel_->m_bpButtonInfo->GetToolTipText(), L"Info (1)");

    const std::wstring shownTime = grid().getDataSource()->getValue(0, kiv::ColumnType(ColumnTypeMsg::time));
    // The text shows whole seconds and the clock may tick while the log is set, so the second
    // before the call and the present one both count as right.
    EXPECT_TRUE(shownTime == kiv::formatTime(L"%X", kiv::getLocalTime(before)) ||
                shownTime == kiv::formatTime(L"%X", kiv::getLocalTime(std::time(nullptr))));
}

TEST_F(LogPanelTest, ErrorsHideTheInfosUntilTheInfoButtonIsPressed)
{
    // Three errors and five infos are interleaved so that the later checks also prove the log's
    // order is kept, not grouped by type.
    panel_->setLog(makeLog({{MessageType::info, "i1"}, {MessageType::error, "e1"}, {MessageType::info, "i2"}, {MessageType::error, "e2"},
                            {MessageType::info, "i3"}, {MessageType::info, "i4"}, {MessageType::error, "e3"}, {MessageType::info, "i5"}}));
    EXPECT_TRUE(panel_->m_bpButtonErrors->IsShown());
    EXPECT_TRUE(panel_->m_bpButtonErrors->isActive());
    EXPECT_EQ(panel_->m_bpButtonErrors->GetToolTipText(), L"Error (3)");
    EXPECT_FALSE(panel_->m_bpButtonWarnings->IsShown());
    EXPECT_TRUE(panel_->m_bpButtonInfo->IsShown());
    EXPECT_FALSE(panel_->m_bpButtonInfo->isActive());
    EXPECT_EQ(panel_->m_bpButtonInfo->GetToolTipText(), L"Info (5)");
    EXPECT_EQ(texts(), (std::vector<std::wstring>{L"e1", L"e2", L"e3"}));

    click(*panel_->m_bpButtonInfo);
    EXPECT_TRUE(panel_->m_bpButtonInfo->isActive());
    EXPECT_EQ(texts(), (std::vector<std::wstring>{L"i1", L"e1", L"i2", L"e2", L"i3", L"i4", L"e3", L"i5"}));
    // Leaves errors off and infos on, the reverse of the starting state, so the next setLog has
    // something to reset.
    click(*panel_->m_bpButtonErrors);
    EXPECT_EQ(texts(), (std::vector<std::wstring>{L"i1", L"i2", L"i3", L"i4", L"i5"}));

    // A new log resets the filters by its counts.
    panel_->setLog(makeLog({{MessageType::warning, "w"}, {MessageType::info, "i"}}));
    // Active and shown are separate: this log has no errors, yet the error filter is on again.
    EXPECT_TRUE(panel_->m_bpButtonErrors->isActive());
    EXPECT_FALSE(panel_->m_bpButtonInfo->isActive());
    EXPECT_EQ(texts(), std::vector<std::wstring>{L"w"});
}

TEST_F(LogPanelTest, TheShownButtonsStandApartAfterEachLogAndKeepTheirFaces)
{
    const auto rectsOfShownButtons = [&]
    {
        std::vector<wxRect> rects;
        for (wxWindow* button : {panel_->m_bpButtonErrors, panel_->m_bpButtonWarnings, panel_->m_bpButtonInfo})
            if (button->IsShown())
                rects.push_back(button->GetRect());
        return rects;
    };
    // Compares each pair once: for three buttons 0-1, 0-2 and 1-2. The emptiness check matters
    // because an empty rectangle intersects nothing and would pass as standing apart.
    const auto expectApart = [](const std::vector<wxRect>& rects)
    {
        for (size_t i = 0; i < rects.size(); ++i)
        {
            EXPECT_FALSE(rects[i].IsEmpty());
            for (size_t j = i + 1; j < rects.size(); ++j)
                EXPECT_FALSE(rects[i].Intersects(rects[j])) << i << " and " << j;
        }
    };
    panel_->setLog(makeLog({{MessageType::info, "i"}}));
    const wxBitmap infoFace = panel_->m_bpButtonInfo->GetBitmapLabel();
    panel_->setLog(makeLog({{MessageType::error, "e"}, {MessageType::warning, "w"}, {MessageType::info, "i"}}));
    const std::vector<wxRect> all = rectsOfShownButtons();
    ASSERT_EQ(all.size(), 3u);
    expectApart(all);

    panel_->setLog(makeLog({{MessageType::info, "i1"}, {MessageType::info, "i2"}})); // other counts, the same kinds as before the last
    EXPECT_EQ(panel_->m_bpButtonInfo->GetToolTipText(), L"Info (2)");
    EXPECT_TRUE(panel_->m_bpButtonInfo->isActive());
    // IsSameAs compares the data two bitmaps share, not their pixels, so an equal picture built
    // anew would fail here.
    EXPECT_TRUE(panel_->m_bpButtonInfo->GetBitmapLabel().IsSameAs(infoFace));
    panel_->setLog(makeLog({{MessageType::error, "e1"}, {MessageType::error, "e2"}, {MessageType::warning, "w"}, {MessageType::info, "i"}}));
    // Only the error count differs from the earlier three-button log, so the positions must match
    // exactly.
    EXPECT_EQ(rectsOfShownButtons(), all);
    EXPECT_EQ(panel_->m_bpButtonErrors->GetToolTipText(), L"Error (2)");
}

TEST_F(LogPanelTest, AnEmptyLogShowsNoRowAndNoButton)
{
    // An empty log differs from a null one, which yields a placeholder row and an info button.
    panel_->setLog(std::make_shared<const std::vector<kiv::LogEntry>>());
    EXPECT_EQ(grid().getRowCount(), 0u);
    for (wxWindow* button : {panel_->m_bpButtonErrors, panel_->m_bpButtonWarnings, panel_->m_bpButtonInfo})
        EXPECT_FALSE(button->IsShown());
}

TEST_F(LogPanelTest, LargeCountsUseDigitGrouping)
{
    std::vector<std::pair<MessageType, const char*>> entries(1234, {MessageType::warning, "w"});
    panel_->setLog(makeLog(entries));
    // The expected number goes through formatNumber because the separator depends on the locale.
    EXPECT_EQ(panel_->m_bpButtonWarnings->GetToolTipText(), L"Warning (" + kiv::formatNumber(1234) + L")");
}

TEST_F(LogPanelTest, CtrlCCopiesTheSelectedLinesToTheClipboard)
{
    kiv::test::ScopedTimeZone tz("UTC");
    panel_->setLog(makeLog({{MessageType::error, "a\n\nb"}, {MessageType::error, "c"}}));
    // The end row is exclusive: this takes rows 0 and 1, "a" and "b" of the first entry, whose
    // blank middle line gets no row. "c" stays out.
    grid().selectRange(0, 2, true);
    ASSERT_TRUE(kiv::test::sendKeyDown(grid(), 'C', wxMOD_CONTROL));
    const std::wstring time = kiv::formatTime(L"%X", kiv::getLocalTime(1'700'000'000));
    // The second line of a message has empty time and type fields; its two tabs keep the text in
    // the third column.
    EXPECT_EQ(readClipboard(), time + L"\tError\ta\n\t\tb\n");
}

TEST_F(LogPanelTest, CtrlAAndPageDownFromAFilterButtonReachTheGrid)
{
    std::vector<std::pair<MessageType, const char*>> entries(60, {MessageType::error, "line"});
    panel_->setLog(makeLog(entries));
    ASSERT_TRUE(kiv::test::waitUntilSettled(*frame_));
    panel_->m_bpButtonErrors->SetFocus();
    ASSERT_TRUE(kiv::test::waitForFocus(*panel_->m_bpButtonErrors));

    kiv::test::simulateKey(WXK_PAGEDOWN);
    // How far a page reaches depends on the window's height, so only leaving row 0 is required.
    EXPECT_GT(grid().getGridCursor(), 0u);
    EXPECT_TRUE(focusInGrid());

    // The first key moved the focus into the grid. Without putting it back, Ctrl+A would go
    // straight there and prove nothing about the button.
    panel_->m_bpButtonErrors->SetFocus();
    ASSERT_TRUE(kiv::test::waitForFocus(*panel_->m_bpButtonErrors));
    kiv::test::simulateKey('a', wxMOD_CONTROL); // lower case: no Shift
    EXPECT_EQ(grid().getSelectedRows().size(), 60u);
    EXPECT_TRUE(focusInGrid());
}

TEST_F(LogPanelTest, AForeignDataSourceIsAProgrammingError)
{
    panel_->setLog(makeLog({{MessageType::error, "e"}}));
    struct Foreign : kiv::GridData
    {
        size_t getRowCount() const override { return 0; }
        std::wstring getValue(size_t, kiv::ColumnType) const override { return {}; }
        std::wstring getColumnLabel(kiv::ColumnType) const override { return {}; }
    };
    // Swaps the source behind the panel's back; the next filter click has to notice that it is not
    // the panel's own.
    grid().setDataSource(std::make_shared<Foreign>());
    try
    {
        click(*panel_->m_bpButtonErrors);
        // Reached only if the click throws nothing.
        FAIL() << "no error";
    }
    catch (const std::runtime_error& e)
    {
        const std::string text = e.what();
        EXPECT_NE(text.find("log_panel"), std::string::npos) << text;
        EXPECT_NE(text.find("] m_gridMessages was not initialized."), std::string::npos) << text;
    }
}
